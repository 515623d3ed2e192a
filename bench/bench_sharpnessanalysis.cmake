# The analysis runs in the window, decoding through the plug-in and drawing
# through the plotter in bin/; the clip is encoded by the test helper.
target_link_libraries(bench_sharpnessanalysis PRIVATE vtapp grey_clip Qt6::Widgets)
add_dependencies(bench_sharpnessanalysis ffmpeg plotter)
