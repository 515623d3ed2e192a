/*
 * Encodes one second of mono silence with FFmpeg's AAC encoder and muxes it into the named
 * container. ClipEncoding holds the muxer, codec, frame and packet, so every early return frees
 * whatever was made. Its send method drains encoded packets into the muxer. Each failure returns
 * false with its reason in *why.
 */
#include "audio_clip.h"
#include "clip_encoding.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace {

bool fail(std::string* why, const std::string& reason)
{
    if (why)
        *why = reason;
    return false;
}

} // namespace

bool writeSilentAudio(const std::string& path, std::string* why, const std::string& container)
{
    constexpr int kRate = 44100;
    // Sets FFmpeg's log level for the whole process, not just this encoder.
    av_log_set_level(AV_LOG_ERROR);
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!encoder)
        return fail(why, "no AAC encoder in this FFmpeg");
    ClipEncoding e;
    if (avformat_alloc_output_context2(&e.output, nullptr, container.c_str(), path.c_str()) < 0)
        return fail(why, "no " + container + " muxer");
    e.codec = avcodec_alloc_context3(encoder);
    e.codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    e.codec->sample_rate = kRate;
    av_channel_layout_default(&e.codec->ch_layout, 1);
    e.codec->bit_rate = 64000;
    e.codec->time_base = {1, kRate};
    // Muxers such as MP4 want the codec's configuration in the stream header rather than in the
    // packets.
    if (e.output->oformat->flags & AVFMT_GLOBALHEADER)
        e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(e.codec, encoder, nullptr) < 0)
        return fail(why, "cannot open the AAC encoder");

    e.stream = avformat_new_stream(e.output, nullptr);
    avcodec_parameters_from_context(e.stream->codecpar, e.codec);
    e.stream->time_base = e.codec->time_base;
    if (avio_open(&e.output->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(e.output, nullptr) < 0)
        return fail(why, "cannot write " + path);

    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    e.frame->format = e.codec->sample_fmt;
    // frame_size is known only once the encoder is open, so the frame buffer is allocated after
    // avcodec_open2.
    e.frame->nb_samples = e.codec->frame_size;
    e.frame->sample_rate = kRate;
    av_channel_layout_copy(&e.frame->ch_layout, &e.codec->ch_layout);
    if (av_frame_get_buffer(e.frame, 0) < 0)
        return fail(why, "no memory");
    // Time base is 1/44100, so pts counts samples. With AAC's 1024-sample frames, starts run 0,
    // 1024, … 44032, which is 44 frames and 45056 samples.
    for (int64_t start = 0; start < kRate; start += e.codec->frame_size) {
        // The encoder may still hold a reference to the previous buffer, so the frame is made
        // writable before it is silenced again.
        if (av_frame_make_writable(e.frame) < 0
            || av_samples_set_silence(e.frame->data, 0, e.frame->nb_samples, 1, e.codec->sample_fmt) < 0)
            return fail(why, "no memory");
        e.frame->pts = start;
        if (!e.send(e.frame))
            return fail(why, "encoding failed");
    }
    // Sending null flushes the encoder's delayed packets before the trailer is written.
    if (!e.send(nullptr) || av_write_trailer(e.output) < 0)
        return fail(why, "finishing the file failed");
    return true;
}
