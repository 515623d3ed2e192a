target_link_libraries(bench_comparisonmode PRIVATE vtapp Qt6::Widgets)
