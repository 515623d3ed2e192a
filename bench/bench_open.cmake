target_link_libraries(bench_open PRIVATE vtapp Qt6::Widgets)
