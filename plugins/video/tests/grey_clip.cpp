/*
 * Encodes test clips through FFmpeg: writeGreyClip sets up a muxer and an encoder in a
 * ClipEncoding, fills each frame from the caller's picture or with the flat grey of greyOfFrame,
 * stamps it and sends it. It then drains the encoder and writes the trailer. Each early return
 * leaves the freeing of what was allocated so far to the ClipEncoding destructor.
 */
#include "grey_clip.h"
#include "clip_encoding.h"

#include <cmath>
#include <cstdint>
#include <cstring>

extern "C" {
#include <libavutil/opt.h>
}

int greyOfFrame(int k)
{
    // Steps of 8 from 10 that wrap every 30 frames: frame 0 gives 10, frame 29 gives 242, and
    // frame 30 gives 10 again.
    return 10 + (8 * k) % 240;
}

namespace {

int sampleBytes(const GreyClip& clip)
{
    return clip.bitDepth > 8 ? 2 : 1;
}

void fillRow(uint8_t* row, int samples, int value, int bytes)
{
    for (int x = 0; x < samples; ++x)
        if (bytes == 2)
            reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(value);
        else
            row[x] = static_cast<uint8_t>(value);
}

// Studio-range luma of the grey, neutral chroma.
void paintGrey(int grey, const GreyClip& clip, AVFrame* frame)
{
    // scale is 1 for 8 bits and 4 for 10 bits, which moves 8-bit levels to the 10-bit range.
    const int scale = 1 << (clip.bitDepth - 8), bytes = sampleBytes(clip);
    // Maps 0..255 onto 16..235: grey 10 gives 16 + 8.59, rounded to 25, or 98 at 10 bits.
    const int luma = static_cast<int>(std::lround((16 + grey * 219.0 / 255.0) * scale));
    for (int y = 0; y < clip.height; ++y)
        fillRow(frame->data[0] + y * frame->linesize[0], clip.width, luma, bytes);
    for (int plane = 1; plane < 3; ++plane)
        for (int y = 0; y < clip.height / 2; ++y)
            fillRow(frame->data[plane] + y * frame->linesize[plane], clip.width / 2, 128 * scale, bytes);
}

bool copyPicture(const std::string& i420, const GreyClip& clip, AVFrame* frame)
{
    const int chromaWidth = clip.width / 2, chromaHeight = clip.height / 2, bytes = sampleBytes(clip);
    // For 64 x 48 at 8 bits: 3072 luma bytes plus 2 x 32 x 24 chroma bytes make 4608, and 10 bits
    // doubles that to 9216.
    if (i420.size() != (size_t(clip.width) * clip.height + 2 * size_t(chromaWidth) * chromaHeight) * bytes)
        return false;
    const char* from = i420.data();
    for (int plane = 0; plane < 3; ++plane) {
        // Rows are copied one at a time because the frame's linesize can be wider than a packed
        // row.
        const int rowBytes = (plane ? chromaWidth : clip.width) * bytes;
        const int height = plane ? chromaHeight : clip.height;
        for (int y = 0; y < height; ++y, from += rowBytes)
            std::memcpy(frame->data[plane] + y * frame->linesize[plane], from, rowBytes);
    }
    return true;
}

bool fail(std::string* why, const std::string& reason)
{
    if (why)
        *why = reason;
    return false;
}

} // namespace

bool writeGreyClip(const std::string& path, const GreyClip& clip, std::string* why)
{
    // Sets FFmpeg's process-wide log level, not just the level for this clip.
    av_log_set_level(AV_LOG_ERROR);
    const AVCodec* encoder = avcodec_find_encoder_by_name(clip.encoder.c_str());
    if (!encoder)
        return fail(why, "no " + clip.encoder + " encoder in this FFmpeg");
    ClipEncoding e;
    if (avformat_alloc_output_context2(&e.output, nullptr, clip.container.c_str(), path.c_str()) < 0)
        return fail(why, "no " + clip.container + " muxer");
    e.codec = avcodec_alloc_context3(encoder);
    e.codec->width = clip.width;
    e.codec->height = clip.height;
    const AVPixelFormat format = clip.bitDepth > 8 ? AV_PIX_FMT_YUV420P10 : AV_PIX_FMT_YUV420P;
    e.codec->pix_fmt = format;
    // Variable-rate clips count time in half frame periods.
    const int ticksPerFrame = clip.variableRate ? 2 : 1;
    // At 25 fps a variable-rate clip gets a time base of 1/50 s, so a pts counts half frames.
    e.codec->time_base = {1, clip.fps * ticksPerFrame};
    e.codec->framerate = {clip.fps, 1};
    e.codec->gop_size = clip.gop;
    e.codec->max_b_frames = clip.bFrames;
    e.codec->thread_count = 1;
    if (clip.encoder == "libx264") {
        av_opt_set(e.codec->priv_data, "preset", "veryfast", 0);
        av_opt_set(e.codec->priv_data, "x264-params", "scenecut=0:qp=12", 0);
    } else if (clip.encoder == "libx265") {
        // x265 writes its settings to stderr unless told otherwise.
        av_opt_set(e.codec->priv_data, "x265-params", "log-level=error", 0);
    } else {
        // MJPEG takes studio-range 4:2:0 only as an unofficial extension.
        e.codec->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
        // Together with global_quality, the quantizer is fixed at 2 instead of being
        // rate-controlled.
        e.codec->flags |= AV_CODEC_FLAG_QSCALE;
        e.codec->global_quality = FF_QP2LAMBDA * 2;
    }
    // Muxers that carry codec headers in the container need them as extradata, not repeated in the
    // stream.
    if (e.output->oformat->flags & AVFMT_GLOBALHEADER)
        e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(e.codec, encoder, nullptr) < 0)
        return fail(why, "cannot open " + clip.encoder);

    e.stream = avformat_new_stream(e.output, nullptr);
    // Copied after avcodec_open2 so that the stream gets the extradata the open encoder produced.
    avcodec_parameters_from_context(e.stream->codecpar, e.codec);
    e.stream->time_base = e.codec->time_base;
    AVDictionary* options = nullptr;
    if (clip.indexFirst)
        av_dict_set(&options, "movflags", "faststart", 0);
    // The header is written only when the file was opened.
    const bool started = avio_open(&e.output->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0
        && avformat_write_header(e.output, &options) >= 0;
    av_dict_free(&options);
    if (!started)
        return fail(why, "cannot write " + path);

    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    e.frame->format = format;
    e.frame->width = clip.width;
    e.frame->height = clip.height;
    if (av_frame_get_buffer(e.frame, 0) < 0)
        return fail(why, "no memory");
    for (int k = 0; k < clip.frames; ++k) {
        // The encoder may still hold a reference to the last frame's buffer, so frame k is painted
        // into a buffer of its own.
        if (av_frame_make_writable(e.frame) < 0)
            return fail(why, "no memory");
        if (clip.picture) {
            if (!copyPicture(clip.picture(k), clip, e.frame))
                return fail(why, "picture of frame " + std::to_string(k) + " has the wrong size");
        } else {
            paintGrey(greyOfFrame(k), clip, e.frame);
        }
        // In half periods, frames 0 to 4 get 0, 3, 4, 6 and 8: gaps of 3, 1, 2 and 2, repeating
        // every four frames.
        e.frame->pts = clip.variableRate ? 2 * k + (k % 4 == 1 ? 1 : 0) : k;
        if (!e.send(e.frame))
            return fail(why, "encoding failed");
    }
    // Sending nullptr flushes the frames the encoder held back for B-frames, and this must happen
    // before the trailer.
    if (!e.send(nullptr) || av_write_trailer(e.output) < 0)
        return fail(why, "finishing the clip failed");
    return true;
}
