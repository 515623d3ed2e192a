# Start-up is timed on whole processes: the program itself, a plain Qt main
# window built beside it, and YUView when it is installed. Each is started
# with the first-paint probe preloaded, which reports its first image sent
# to the X server.
add_executable(startup_probe_qt ${CMAKE_CURRENT_SOURCE_DIR}/startup/probe_qt.cpp)
target_link_libraries(startup_probe_qt PRIVATE Qt6::Widgets)
add_library(firstpaint MODULE ${CMAKE_CURRENT_SOURCE_DIR}/startup/firstpaint.cpp)
target_link_libraries(firstpaint PRIVATE ${CMAKE_DL_LIBS})
# The program starts as a user's does, its plug-ins beside it.
add_dependencies(bench_startup startup_probe_qt firstpaint vantorel ffmpeg plotter pictures faces)
