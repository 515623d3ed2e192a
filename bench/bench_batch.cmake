target_link_libraries(bench_batch PRIVATE kvtbatch renderedchart)
target_include_directories(bench_batch PRIVATE ${CMAKE_SOURCE_DIR}/libkvt/mtf/tests)
# The program it runs and the plug-in that draws the program's charts.
add_dependencies(bench_batch vantorel-batch plotter)
