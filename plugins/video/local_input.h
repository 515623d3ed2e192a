#pragma once

struct AVFormatContext;

#include <cstdint>
#include <memory>

struct FrameSize {
    int width = 0;
    int height = 0;
};

struct LocalInputCloser {
    void operator()(AVFormatContext* format) const;
};
// A demuxer reading a file through a descriptor the caller owns, which must
// stay open until the demuxer is gone.
using LocalInput = std::unique_ptr<AVFormatContext, LocalInputCloser>;

// Demuxes the regular file open on fd, from its start, and reads its stream
// information; `name` only tells the file's kind by its extension and names
// it in FFmpeg's messages. Null when the file is in a format the program
// does not open or cannot be understood; and when a video stream's header
// declares frames of more than maxPixels pixels, whose size then goes to
// *refused. No picture is decoded before that check, and those decoded
// while reading the stream information are held to decoderLimit pixels.
// Reads never move fd's own offset, so the same descriptor can be demuxed
// again from the start.
LocalInput openLocalInput(int fd, const char* name, int64_t maxPixels, int64_t decoderLimit, FrameSize* refused);
