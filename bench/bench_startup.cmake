# Start-up is timed on whole processes: the program's start-up path and a
# bare Qt main window, each built as a probe beside the benchmark.
foreach(probe vantorel qt)
  add_executable(startup_probe_${probe} ${CMAKE_CURRENT_SOURCE_DIR}/startup/probe_${probe}.cpp)
  add_dependencies(bench_startup startup_probe_${probe})
endforeach()
target_link_libraries(startup_probe_vantorel PRIVATE vtapp)
target_link_libraries(startup_probe_qt PRIVATE Qt6::Widgets)
# The program starts without a box only when its video plug-in lies beside it.
add_dependencies(bench_startup ffmpeg)
