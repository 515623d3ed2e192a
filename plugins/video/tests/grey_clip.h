#pragma once

#include <functional>
#include <string>

// Test clips whose frame k is one flat grey, so that every decoded frame
// tells which frame it is.
struct GreyClip {
    std::string encoder = "libx264"; // an FFmpeg encoder name
    std::string container = "mp4"; // an FFmpeg muxer name ("h264" for an elementary stream)
    int width = 64;
    int height = 48;
    int frames = 30;
    int fps = 25;
    int gop = 12;
    int bFrames = 2;
    // Frames at uneven times (gaps of 1.5, 0.5, 1 and 1 frame periods).
    bool variableRate = false;
    // MP4: the index ahead of the frames, as files made for streaming have
    // it, so that a file cut short still announces every frame.
    bool indexFirst = false;
    // When set, frame k is this planar 4:2:0 picture instead of the grey:
    // width x height luma samples, then the two quarter-size chroma planes.
    std::function<std::string(int k)> picture;
    // Bits per sample: 8, or 10 with every sample two bytes in host order
    // (also in picture).
    int bitDepth = 8;
};

// The grey (0..255, as 8-bit BGR shows it) painted into frame k.
int greyOfFrame(int k);

// Encodes the clip to path. False, with the reason in *why, when the
// encoder is missing or anything fails.
bool writeGreyClip(const std::string& path, const GreyClip& clip, std::string* why);
