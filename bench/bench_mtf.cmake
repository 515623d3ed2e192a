target_link_libraries(bench_mtf PRIVATE kvt)
target_include_directories(bench_mtf PRIVATE ${CMAKE_SOURCE_DIR}/libkvt/mtf/tests)
