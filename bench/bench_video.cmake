# The video benchmark decodes through the bridge and the plug-in in bin/.
target_link_libraries(bench_video PRIVATE kvt)
add_dependencies(bench_video ffmpeg)
