# The window's docks draw through the plotting plug-in in bin/.
target_link_libraries(bench_analysis PRIVATE vtapp Qt6::Widgets)
add_dependencies(bench_analysis plotter)
