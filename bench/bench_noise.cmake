target_link_libraries(bench_noise PRIVATE kvt)
