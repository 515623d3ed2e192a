#include "clip_encoding.h"

ClipEncoding::~ClipEncoding()
{
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (output) {
        if (output->pb)
            avio_closep(&output->pb);
        avformat_free_context(output);
    }
}

bool ClipEncoding::send(const AVFrame* input)
{
    if (avcodec_send_frame(codec, input) < 0)
        return false;
    while (avcodec_receive_packet(codec, packet) == 0) {
        // Without a duration the MP4 edit list would cut off the last video
        // frame. Sound has no frame rate, and its encoder gives durations.
        if (packet->duration <= 0 && codec->framerate.num > 0)
            packet->duration = codec->time_base.den / codec->framerate.num;
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(output, packet) < 0)
            return false;
    }
    return true;
}
