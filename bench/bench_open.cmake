target_link_libraries(bench_open PRIVATE vtapp Qt6::Widgets)
# Fresh-process openings: the program started on a file, and the watcher that
# sees a frame of the fixture on the screen, the same for every program.
add_executable(open_probe_vantorel ${CMAKE_CURRENT_SOURCE_DIR}/open/probe_open_vantorel.cpp)
target_link_libraries(open_probe_vantorel PRIVATE vtapp)
target_include_directories(open_probe_vantorel PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_executable(open_screenwatch ${CMAKE_CURRENT_SOURCE_DIR}/open/screenwatch.cpp)
target_link_libraries(open_screenwatch PRIVATE Qt6::Gui)
add_dependencies(bench_open open_probe_vantorel open_screenwatch ffmpeg)
