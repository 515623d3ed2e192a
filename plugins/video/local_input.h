#pragma once

struct AVFormatContext;

#include <cstdint>

struct FrameSize {
    int width = 0;
    int height = 0;
};

// Opens a local file for demuxing and reads its stream information. Returns
// null when the file cannot be opened, is not a regular file, is in a format
// the program does not open, or cannot be understood; and when a video
// stream's header declares frames of more than maxPixels pixels, whose size
// then goes to *refused. No picture is decoded before that check, and those
// decoded while reading the stream information are held to decoderLimit
// pixels.
AVFormatContext* openLocalInput(const char* path, int64_t maxPixels, int64_t decoderLimit, FrameSize* refused);
