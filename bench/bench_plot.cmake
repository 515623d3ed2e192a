# The plotting benchmark draws through the bridge and the plug-in in bin/.
target_link_libraries(bench_plot PRIVATE vtplot)
add_dependencies(bench_plot plotter)
