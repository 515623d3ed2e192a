set(VT_QT_TEST_FUNCTIONS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/VtQtTestFunctions.cmake)

# Tests that drive the plotting bridge against the recording double of the
# plug-in run from here, away from the real plug-in in bin/.
set(VT_PLOT_DOUBLE_DIR ${CMAKE_BINARY_DIR}/plot_double)

# vt_add_test(NAME SOURCES src... [LIBS lib...] [QT] [NOCODECS] [DIR dir] [TIMEOUT s])
#   Builds one test executable and registers it with CTest.
#   QT: a QtTest/Qt-widgets test, run offscreen with Qt's own leaks ignored.
#     Each of its test functions is a CTest entry of its own, NAME.function,
#     listed after every build of the executable (see VtQtTestFunctions.cmake).
#   GTEST: with QT, a GoogleTest binary that needs Qt: one entry, Qt's setting.
#   NOCODECS: OpenCV's codecs are not linked, so that the test sees what the
#     code under test loads by itself.
#   DIR: output directory (default: bin/, next to the program and plug-ins).
#   TIMEOUT: seconds per entry (default 300).
function(vt_add_test name)
  cmake_parse_arguments(T "QT;GTEST;NOCODECS" "DIR;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  # Tests write and check their fixtures with OpenCV's codecs directly; what
  # they test reads pictures through the still-picture plug-in in bin/.
  if(NOT T_NOCODECS)
    target_link_libraries(${name} PRIVATE opencv::imgcodecs)
  endif()
  add_dependencies(${name} pictures)
  if(T_GTEST OR NOT T_QT)
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  endif()
  if(T_DIR)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${T_DIR})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(env "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  if(T_QT)
    list(APPEND env "QT_QPA_PLATFORM=offscreen" "ASAN_OPTIONS=detect_leaks=0")
  else()
    list(APPEND env "ASAN_OPTIONS=detect_leaks=1")
  endif()
  # A QtTest binary lists its functions; a GoogleTest one, Qt or not, would
  # run its whole suite when asked to, so it stays one entry.
  if(T_QT AND NOT T_GTEST)
    vt_add_qt_test_functions(${name} ${T_TIMEOUT} "${env}")
  else()
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}")
  endif()
endfunction()

# The entries of a Qt test are only known once it is built: the build writes
# them, and CTest reads them through an include file that stands in with a
# failing entry while the test is not built yet.
function(vt_add_qt_test_functions name timeout env)
  set(listed ${CMAKE_CURRENT_BINARY_DIR}/${name}_functions.cmake)
  string(REPLACE ";" "|" env_arg "${env}")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D BINARY=$<TARGET_FILE:${name}> -D TEST=${name} -D OUTPUT=${listed}
      -D WORKDIR=${CMAKE_BINARY_DIR} -D TIMEOUT=${timeout} "-D ENVIRONMENT=${env_arg}"
      -P ${VT_QT_TEST_FUNCTIONS_SCRIPT}
    BYPRODUCTS ${listed}
    VERBATIM)
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${include}
    "if(EXISTS [=[${listed}]=])\n"
    "  include([=[${listed}]=])\n"
    "else()\n"
    "  add_test([=[${name}.NOT_BUILT]=] [=[${name}.NOT_BUILT]=])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()

# Adds every <subfolder>/tests below the current folder that has a CMakeLists.txt.
function(vt_add_test_folders)
  file(GLOB_RECURSE dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/tests)
  foreach(dir ${dirs})
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${dir})
      add_subdirectory(${dir} ${CMAKE_CURRENT_BINARY_DIR}/${rel})
    endif()
  endforeach()
endfunction()
