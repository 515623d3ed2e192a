#pragma once

// One clip of each kind of video the open dialog offers: the containers
// and elementary streams the plug-in accepts, each with a codec it is
// commonly found with.

#include "grey_clip.h"

struct DialogClip {
    const char* name;
    const char* extension;
    const char* encoder;
    const char* container; // FFmpeg muxer name
    bool variableRate;
    int bFrames;

    GreyClip clip() const
    {
        GreyClip c;
        c.encoder = encoder;
        c.container = container;
        c.variableRate = variableRate;
        c.bFrames = bFrames;
        return c;
    }
};

inline constexpr DialogClip kDialogClips[] = {
    {"h264.mp4", "mp4", "libx264", "mp4", false, 2},        {"h264-variable.mp4", "mp4", "libx264", "mp4", true, 2},
    {"h264.mov", "mov", "libx264", "mov", false, 2},        {"h264.264", "264", "libx264", "h264", false, 2},
    {"hevc.265", "265", "libx265", "hevc", false, 2},       {"hevc.hevc", "hevc", "libx265", "hevc", false, 2},
    {"hevc.mkv", "mkv", "libx265", "matroska", false, 2},   {"mpeg4.avi", "avi", "mpeg4", "avi", false, 2},
    {"wmv2.wmv", "wmv", "wmv2", "asf", false, 0},           {"vp8.webm", "webm", "libvpx", "webm", false, 0},
    {"vp9.mkv", "mkv", "libvpx-vp9", "matroska", false, 0}, {"flv1.flv", "flv", "flv", "flv", false, 0},
};
