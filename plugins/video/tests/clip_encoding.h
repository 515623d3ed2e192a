#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// What the test files are encoded with: the muxer, the encoder, the frame
// sent to it and its packets, freed together. The fields are filled by the
// writer of each kind of file; send() passes a frame (nullptr to drain the
// encoder) and writes every packet that comes out.
struct ClipEncoding {
    AVFormatContext* output = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    AVStream* stream = nullptr;

    ClipEncoding() = default;
    ClipEncoding(const ClipEncoding&) = delete;
    ClipEncoding& operator=(const ClipEncoding&) = delete;
    ~ClipEncoding();

    bool send(const AVFrame* input);
};
