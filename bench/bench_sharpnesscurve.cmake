# The window draws the curve through the plotting plug-in in bin/.
target_link_libraries(bench_sharpnesscurve PRIVATE vtapp Qt6::Widgets)
add_dependencies(bench_sharpnesscurve plotter)
