target_link_libraries(bench_compare PRIVATE kvt)
target_include_directories(bench_compare PRIVATE ${CMAKE_SOURCE_DIR}/libkvt/kvt/tests)
