# The docks draw through the plotting plug-in in bin/.
target_link_libraries(bench_tonedocks PRIVATE vtapp)
add_dependencies(bench_tonedocks plotter)
