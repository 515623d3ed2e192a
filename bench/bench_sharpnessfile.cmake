target_link_libraries(bench_sharpnessfile PRIVATE vtapp Qt6::Widgets)
# The window loads the video plug-in after its first paint.
add_dependencies(bench_sharpnessfile ffmpeg)
