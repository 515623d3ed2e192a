# The chart benchmark draws through the bridge and the plug-in in bin/.
target_link_libraries(bench_charts PRIVATE vtcharts)
add_dependencies(bench_charts plotter)
