#include "video_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "local_input.h"

namespace {

// Demuxers that present still pictures, raw sample dumps or text as video.
// Such files belong to the picture loader or the raw-settings dialog.
bool isPictureOrRawDemuxer(const char* name)
{
    const std::string demuxer = name ? name : "";
    const auto endsWith = [&demuxer](const std::string& tail) {
        return demuxer.size() >= tail.size() &&
               demuxer.compare(demuxer.size() - tail.size(), tail.size(), tail) == 0;
    };
    return demuxer.find("image2") != std::string::npos || endsWith("_pipe") ||
           demuxer == "rawvideo" || demuxer == "tty" || demuxer == "bin" || demuxer == "xbin" ||
           demuxer == "idf" || demuxer == "adf";
}

SwsContext* converterFor(SwsContext* cached, const AVFrame* frame, AVPixelFormat target)
{
    SwsContext* converter = sws_getCachedContext(cached, frame->width, frame->height,
                                                 static_cast<AVPixelFormat>(frame->format), frame->width,
                                                 frame->height, target, SWS_BICUBIC, nullptr, nullptr,
                                                 nullptr);
    if (converter) {
        const int colorspace = frame->colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : frame->colorspace;
        const int fullRange = frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
        int* inverse = nullptr;
        int* table = nullptr;
        int sourceRange = 0, targetRange = 0, brightness = 0, contrast = 0, saturation = 0;
        // Keep whatever range sws chose for the deprecated full-range formats.
        if (sws_getColorspaceDetails(converter, &inverse, &sourceRange, &table, &targetRange, &brightness,
                                     &contrast, &saturation) >= 0)
            sws_setColorspaceDetails(converter, sws_getCoefficients(colorspace), sourceRange | fullRange,
                                     table, 1, brightness, contrast, saturation);
    }
    return converter;
}

} // namespace

VideoDecoder::~VideoDecoder()
{
    close();
}

void VideoDecoder::close()
{
    sws_freeContext(toBgr_);
    sws_freeContext(toGrey_);
    toBgr_ = toGrey_ = nullptr;
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
    std::vector<uint8_t>().swap(pixels_);
    stream_ = -1;
    current_ = -1;
    firstPending_ = haveFrame_ = flushing_ = ended_ = seekable_ = false;
    lastKeyFrame_ = -1;
    longestGop_ = 0;
    skipUntil_ = AV_NOPTS_VALUE;
}

bool VideoDecoder::open(const char* path)
{
    close();
    if (!path)
        return false;
    path_ = path;
    if (!openStream()) {
        close();
        return false;
    }
    return true;
}

bool VideoDecoder::openStream()
{
    format_ = openLocalInput(path_.c_str());
    if (!format_ || isPictureOrRawDemuxer(format_->iformat->name))
        return false;
    const AVCodec* decoder = nullptr;
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream_ < 0 || !decoder)
        return false;
    AVStream* stream = format_->streams[stream_];
    if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)
        return false;
    for (unsigned i = 0; i < format_->nb_streams; ++i)
        if (static_cast<int>(i) != stream_)
            format_->streams[i]->discard = AVDISCARD_ALL;

    codec_ = avcodec_alloc_context3(decoder);
    if (!codec_ || avcodec_parameters_to_context(codec_, stream->codecpar) < 0)
        return false;
    codec_->thread_count = 0;
    codec_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    codec_->pkt_timebase = stream->time_base;
    if (avcodec_open2(codec_, decoder, nullptr) < 0)
        return false;
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!packet_ || !frame_)
        return false;

    timeBase_ = stream->time_base;
    frameRate_ = av_guess_frame_rate(format_, stream, nullptr);

    // A file is a video only when a frame really comes out of it.
    if (!decodeNext() || frame_->width <= 0 || frame_->height <= 0 ||
        av_image_check_size(frame_->width, frame_->height, 0, nullptr) < 0)
        return false;
    firstTimestamp_ = frame_->best_effort_timestamp;
    seekable_ = !(format_->iformat->flags & AVFMT_NOTIMESTAMPS) && firstTimestamp_ != AV_NOPTS_VALUE &&
                frameRate_.num > 0 && frameRate_.den > 0 && timeBase_.num > 0 && format_->pb &&
                (format_->pb->seekable & AVIO_SEEKABLE_NORMAL);
    firstPending_ = true;
    return true;
}

bool VideoDecoder::decodeNext()
{
    for (;;) {
        const int received = avcodec_receive_frame(codec_, frame_);
        if (received == 0)
            return true;
        if (received != AVERROR(EAGAIN) || flushing_)
            return false;
        // The decoder wants more input: feed it the next packet of our stream.
        for (;;) {
            if (av_read_frame(format_, packet_) < 0) {
                flushing_ = true;
                avcodec_send_packet(codec_, nullptr);
                break;
            }
            const bool ours = packet_->stream_index == stream_;
            // On the way to a sought frame, frames before it that nothing
            // refers to need not be decoded at all.
            if (ours)
                codec_->skip_frame = skipUntil_ != AV_NOPTS_VALUE && packet_->pts != AV_NOPTS_VALUE &&
                                             packet_->pts < skipUntil_
                                         ? AVDISCARD_NONREF
                                         : AVDISCARD_DEFAULT;
            // A damaged packet is skipped; the decoder resynchronises on the next one.
            const bool accepted = ours && avcodec_send_packet(codec_, packet_) == 0;
            av_packet_unref(packet_);
            if (accepted)
                break;
        }
    }
}

void VideoDecoder::noteKeyFrame()
{
    if (!(frame_->key_frame))
        return;
    if (lastKeyFrame_ >= 0 && current_ > lastKeyFrame_)
        longestGop_ = std::max(longestGop_, current_ - lastKeyFrame_);
    lastKeyFrame_ = current_;
}

bool VideoDecoder::grab()
{
    if (!format_)
        return false;
    if (firstPending_) {
        firstPending_ = false;
        current_ = 0;
        haveFrame_ = true;
        noteKeyFrame();
        return true;
    }
    if (ended_ || !decodeNext()) {
        ended_ = true;
        haveFrame_ = false;
        return false;
    }
    ++current_;
    haveFrame_ = true;
    noteKeyFrame();
    return true;
}

bool VideoDecoder::retrieve(unsigned char** data, int* step, int* width, int* height, int* channels,
                            VidletFrameStats* stats, bool grey)
{
    if (!haveFrame_ || !data || !width || !height)
        return false;
    SwsContext*& converter = grey ? toGrey_ : toBgr_;
    converter = converterFor(converter, frame_, grey ? AV_PIX_FMT_GRAY8 : AV_PIX_FMT_BGR24);
    if (!converter)
        return false;
    const int pixelBytes = grey ? 1 : 3;
    const int rowBytes = frame_->width * pixelBytes;
    pixels_.resize(static_cast<size_t>(rowBytes) * static_cast<size_t>(frame_->height));
    uint8_t* planes[4] = {pixels_.data(), nullptr, nullptr, nullptr};
    int strides[4] = {rowBytes, 0, 0, 0};
    if (sws_scale(converter, frame_->data, frame_->linesize, 0, frame_->height, planes, strides) !=
        frame_->height)
        return false;

    *data = pixels_.data();
    *width = frame_->width;
    *height = frame_->height;
    if (step)
        *step = rowBytes;
    if (channels)
        *channels = pixelBytes;
    if (stats) {
        stats->frameIndex = static_cast<int32_t>(std::min<int64_t>(current_, INT32_MAX));
        stats->timeMs = static_cast<int32_t>(std::clamp(positionMs(), double(INT32_MIN), double(INT32_MAX)));
        stats->packetBytes = frame_->pkt_size;
        stats->keyFrame = frame_->key_frame ? 1 : 0;
        const char type = av_get_picture_type_char(frame_->pict_type);
        stats->pictureType = type == '?' ? 0 : static_cast<uint8_t>(type);
    }
    return true;
}

int64_t VideoDecoder::indexOfCurrentFrame() const
{
    const int64_t timestamp = frame_->best_effort_timestamp;
    if (timestamp == AV_NOPTS_VALUE)
        return -1;
    return av_rescale_q_rnd(timestamp - firstTimestamp_, timeBase_, av_inv_q(frameRate_),
                            static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

int64_t VideoDecoder::timestampOf(int64_t index) const
{
    return firstTimestamp_ + av_rescale_q(index, av_inv_q(frameRate_), timeBase_);
}

double VideoDecoder::positionMs() const
{
    if (current_ < 0)
        return 0.0;
    if (seekable_ && haveFrame_ && frame_->best_effort_timestamp != AV_NOPTS_VALUE)
        return static_cast<double>(frame_->best_effort_timestamp - firstTimestamp_) * av_q2d(timeBase_) * 1000.0;
    const double rate = frameRate();
    return rate > 0 ? static_cast<double>(current_) * 1000.0 / rate : 0.0;
}

double VideoDecoder::frameRate() const
{
    return frameRate_.num > 0 && frameRate_.den > 0 ? av_q2d(frameRate_) : 0.0;
}

double VideoDecoder::frameCount() const
{
    if (!format_)
        return 0.0;
    const AVStream* stream = format_->streams[stream_];
    if (stream->nb_frames > 0)
        return static_cast<double>(stream->nb_frames);
    const double rate = frameRate();
    // A duration guessed from the bit rate says nothing about the frame count.
    if (rate > 0 && format_->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE) {
        double seconds = 0;
        if (stream->duration > 0 && stream->duration != AV_NOPTS_VALUE)
            seconds = stream->duration * av_q2d(stream->time_base);
        else if (format_->duration > 0 && format_->duration != AV_NOPTS_VALUE)
            seconds = format_->duration / static_cast<double>(AV_TIME_BASE);
        if (seconds > 0)
            return std::floor(seconds * rate + 0.5);
    }
    return VIDLET_UNKNOWN_FRAME_COUNT;
}

bool VideoDecoder::skipForwardTo(int64_t index)
{
    while (current_ < index || firstPending_)
        if (!grab())
            return false;
    return current_ == index;
}

// Seeking beats decoding forward only when a key frame lies after the
// current frame and at or before the target.
bool VideoDecoder::keyFrameAhead(int64_t index) const
{
    AVStream* stream = format_->streams[stream_];
    // Right after opening, frame_ already holds frame 0.
    if ((haveFrame_ || firstPending_) && avformat_index_get_entries_count(stream) > 0) {
        const int entry = av_index_search_timestamp(stream, timestampOf(index), AVSEEK_FLAG_BACKWARD);
        const AVIndexEntry* key = entry >= 0 ? avformat_index_get_entry(stream, entry) : nullptr;
        if (key)
            return key->timestamp > frame_->best_effort_timestamp;
    }
    // No index: trust the longest key frame distance seen so far.
    return index - current_ > std::max<int64_t>(longestGop_, 1);
}

bool VideoDecoder::seekByTimestamp(int64_t index)
{
    if (av_seek_frame(format_, stream_, timestampOf(index), AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    avcodec_flush_buffers(codec_);
    firstPending_ = flushing_ = ended_ = haveFrame_ = false;
    lastKeyFrame_ = -1;
    skipUntil_ = timestampOf(index);
    const bool landed = decodeUntil(index);
    skipUntil_ = AV_NOPTS_VALUE;
    return landed;
}

bool VideoDecoder::decodeUntil(int64_t index)
{
    for (;;) {
        if (!decodeNext())
            return false;
        const int64_t landed = indexOfCurrentFrame();
        // Without a time stamp, or past the target, the position is unknown.
        if (landed < 0 || landed > index)
            return false;
        current_ = landed;
        noteKeyFrame();
        if (landed == index) {
            haveFrame_ = true;
            return true;
        }
    }
}

bool VideoDecoder::seek(int64_t index)
{
    if (!format_ || index < 0)
        return false;
    if (index == current_ && haveFrame_)
        return true;
    if (index > current_ && !(seekable_ && keyFrameAhead(index)))
        return skipForwardTo(index);
    if (seekable_ && seekByTimestamp(index))
        return true;
    // Streams that cannot seek, or time stamps that do not map to frames:
    // start again from the beginning and count frames.
    const std::string path = path_;
    return open(path.c_str()) && skipForwardTo(index);
}
