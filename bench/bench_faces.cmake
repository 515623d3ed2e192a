target_link_libraries(bench_faces PRIVATE kvtdetection)
target_include_directories(bench_faces PRIVATE ${CMAKE_SOURCE_DIR}/libkvt/detection/tests)
