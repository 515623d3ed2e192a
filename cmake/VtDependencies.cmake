# Debian ships OpenCV 4.6 without a CMake package unless the whole
# libopencv-dev is installed; the project only needs a few modules.
find_path(OpenCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
set(VT_OPENCV_MODULES core imgproc imgcodecs objdetect photo)
foreach(module ${VT_OPENCV_MODULES})
  find_library(OpenCV_${module}_LIBRARY opencv_${module} REQUIRED)
  if(NOT TARGET opencv::${module})
    add_library(opencv::${module} SHARED IMPORTED)
    set_target_properties(opencv::${module} PROPERTIES
      IMPORTED_LOCATION ${OpenCV_${module}_LIBRARY}
      INTERFACE_INCLUDE_DIRECTORIES ${OpenCV_INCLUDE_DIR})
  endif()
endforeach()

find_package(PNG REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(PkgConfig REQUIRED)

find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Svg Network Test)
