#include "video_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include <sys/stat.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {

SwsContext* converterFor(SwsContext* cached, const AVFrame* frame, AVPixelFormat target)
{
    SwsContext* converter
        = sws_getCachedContext(cached, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                               frame->width, frame->height, target, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (converter) {
        const int colorspace = frame->colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : frame->colorspace;
        const int fullRange = frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
        int* inverse = nullptr;
        int* table = nullptr;
        int sourceRange = 0, targetRange = 0, brightness = 0, contrast = 0, saturation = 0;
        // Keep whatever range sws chose for the deprecated full-range formats.
        if (sws_getColorspaceDetails(converter, &inverse, &sourceRange, &table, &targetRange, &brightness, &contrast,
                                     &saturation)
            >= 0)
            sws_setColorspaceDetails(converter, sws_getCoefficients(colorspace), sourceRange | fullRange, table, 1,
                                     brightness, contrast, saturation);
    }
    return converter;
}

// Whether a frame's pixels are coded as luma and chroma, as a camera's YUV
// is: grey, RGB, palette and Bayer formats are not, nor XYZ, which carries
// no flag of its own.
bool isYuvCoded(const AVFrame* frame)
{
    if (frame->format == AV_PIX_FMT_XYZ12LE || frame->format == AV_PIX_FMT_XYZ12BE)
        return false;
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    constexpr uint64_t kNotYuv = AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BAYER
        | AV_PIX_FMT_FLAG_FLOAT | AV_PIX_FMT_FLAG_HWACCEL;
    return format && !(format->flags & kNotYuv) && format->nb_components >= 3 && format->comp[0].depth >= 8
        && format->comp[0].depth <= 16;
}

// The luma samples of a YUV-coded frame as decoded, width x height bytes
// packed: the grey that a raw dump of the same frames gives, with none of
// the stretch to full range that a conversion to grey makes. Deeper samples
// are rounded to their top 8 bits.
void copyLuma(const AVFrame* frame, uint8_t* out)
{
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    const AVComponentDescriptor& luma = format->comp[0];
    const int width = frame->width;
    if (luma.depth == 8 && luma.step == 1 && luma.shift == 0) {
        for (int y = 0; y < frame->height; ++y)
            std::memcpy(out + static_cast<size_t>(y) * width,
                        frame->data[luma.plane] + static_cast<ptrdiff_t>(y) * frame->linesize[luma.plane] + luma.offset,
                        width);
        return;
    }
    std::vector<uint16_t> row(width);
    const uint8_t* planes[4] = {frame->data[0], frame->data[1], frame->data[2], frame->data[3]};
    const int drop = luma.depth - 8;
    const unsigned half = drop > 0 ? 1u << (drop - 1) : 0;
    for (int y = 0; y < frame->height; ++y) {
        av_read_image_line2(row.data(), planes, frame->linesize, format, 0, y, 0, width, 0, 2);
        uint8_t* line = out + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            line[x] = static_cast<uint8_t>(std::min((row[x] + half) >> drop, 255u));
    }
}

// Names the open file by device, inode, size and modification time, so
// that what was learned about it is forgotten when it changes.
std::string fileIdentity(int fd)
{
    struct stat info { };
    if (fstat(fd, &info) != 0)
        return {};
    return std::to_string(info.st_dev) + ':' + std::to_string(info.st_ino) + '\n' + std::to_string(info.st_size) + '\n'
        + std::to_string(info.st_mtim.tv_sec) + '.' + std::to_string(info.st_mtim.tv_nsec);
}

} // namespace

VideoDecoder::~VideoDecoder()
{
    close();
}

void VideoDecoder::close()
{
    closeStream();
    file_.reset();
}

void VideoDecoder::closeStream()
{
    sws_freeContext(toBgr_);
    sws_freeContext(toGrey_);
    toBgr_ = toGrey_ = nullptr;
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    format_.reset();
    std::vector<uint8_t>().swap(pixels_);
    stream_ = -1;
    current_ = -1;
    firstPending_ = haveFrame_ = flushing_ = ended_ = seekable_ = constantRate_ = false;
    lastKeyFrame_ = -1;
    longestGop_ = 0;
    skipUntil_ = AV_NOPTS_VALUE;
}

bool VideoDecoder::open(const char* path)
{
    close();
    path_ = path ? path : "";
    // Opened once, without waiting: starting again from the first frame
    // reads the same descriptor, whatever the name leads to by then.
    file_.reset(kvtOpenRegularFile(path));
    return start();
}

bool VideoDecoder::start()
{
    closeStream();
    declaredWidth_ = declaredHeight_ = 0;
    videoStreams_ = -1;
    const std::string identity = file_ ? fileIdentity(fileno(file_.get())) : std::string();
    if (identity.empty() || identity != knownTimestampsOf_) {
        knownTimestamps_.clear();
        knownTimestampsOf_ = identity;
    }
    if (file_ && openStream())
        return true;
    close();
    return false;
}

bool VideoDecoder::openStream()
{
    FrameSize refused;
    format_ = openLocalInput(fileno(file_.get()), path_.c_str(), maxPixels_, decoderPixelLimit(), &refused);
    declaredWidth_ = refused.width;
    declaredHeight_ = refused.height;
    if (!format_)
        return false;
    videoStreams_ = 0;
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        const AVStream* stream = format_->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            ++videoStreams_;
    }
    const AVCodec* decoder = nullptr;
    stream_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream_ < 0 || !decoder)
        return false;
    AVStream* stream = format_->streams[stream_];
    if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)
        return false;
    declaredWidth_ = std::max(stream->codecpar->width, 0);
    declaredHeight_ = std::max(stream->codecpar->height, 0);
    if (!withinLimit(declaredWidth_, declaredHeight_))
        return false;
    for (unsigned i = 0; i < format_->nb_streams; ++i)
        if (static_cast<int>(i) != stream_)
            format_->streams[i]->discard = AVDISCARD_ALL;

    codec_ = avcodec_alloc_context3(decoder);
    if (!codec_ || avcodec_parameters_to_context(codec_, stream->codecpar) < 0)
        return false;
    // The decoder refuses a far larger frame when its header is parsed,
    // before any picture memory is taken for it.
    codec_->max_pixels = decoderPixelLimit();
    // Every seek refills the frame-thread pipeline, so each thread costs a
    // frame of latency there; beyond four, the conversion on the caller's
    // thread bounds the throughput anyway.
    const unsigned cores = std::thread::hardware_concurrency();
    codec_->thread_count = static_cast<int>(cores ? std::min(cores, 4u) : 4u);
    codec_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    codec_->pkt_timebase = stream->time_base;
    if (avcodec_open2(codec_, decoder, nullptr) < 0)
        return false;
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!packet_ || !frame_)
        return false;

    timeBase_ = stream->time_base;
    frameRate_ = av_guess_frame_rate(format_.get(), stream, nullptr);

    // A file is a video only when a frame really comes out of it.
    if (!decodeNext() || frame_->width <= 0 || frame_->height <= 0
        || av_image_check_size(frame_->width, frame_->height, 0, nullptr) < 0
        || !withinLimit(frame_->width, frame_->height))
        return false;
    firstTimestamp_ = frame_->best_effort_timestamp;
    seekable_ = !(format_->iformat->flags & AVFMT_NOTIMESTAMPS) && firstTimestamp_ != AV_NOPTS_VALUE
        && frameRate_.num > 0 && frameRate_.den > 0 && timeBase_.num > 0 && format_->pb
        && (format_->pb->seekable & AVIO_SEEKABLE_NORMAL);
    // Containers of variable-rate video give an average rate that differs
    // from the base rate of their time stamps.
    constantRate_ = seekable_ && av_cmp_q(stream->avg_frame_rate, stream->r_frame_rate) == 0;
    firstPending_ = true;
    return true;
}

bool VideoDecoder::decodeNext()
{
    // A damaged frame is dropped and decoding goes on; only a stream that
    // yields nothing but damage is given up.
    constexpr int kMaxDamagedInARow = 100;
    int damaged = 0;
    for (;;) {
        const int received = avcodec_receive_frame(codec_, frame_);
        if (received == 0)
            return true;
        if (received == AVERROR_EOF)
            return false;
        if (received != AVERROR(EAGAIN)) {
            if (++damaged > kMaxDamagedInARow)
                return false;
            continue;
        }
        if (flushing_)
            return false;
        // The decoder wants more input: feed it the next packet of our stream.
        for (;;) {
            if (av_read_frame(format_.get(), packet_) < 0) {
                flushing_ = true;
                avcodec_send_packet(codec_, nullptr);
                break;
            }
            const bool ours = packet_->stream_index == stream_;
            // On the way to a sought frame, frames before it that nothing
            // refers to need not be decoded at all.
            if (ours)
                codec_->skip_frame
                    = skipUntil_ != AV_NOPTS_VALUE && packet_->pts != AV_NOPTS_VALUE && packet_->pts < skipUntil_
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

// Called for each frame that becomes current by counting or by a seek.
void VideoDecoder::learnFromCurrentFrame()
{
    if (frame_->key_frame) {
        if (lastKeyFrame_ >= 0 && current_ > lastKeyFrame_)
            longestGop_ = std::max(longestGop_, current_ - lastKeyFrame_);
        lastKeyFrame_ = current_;
    }
    const int64_t timestamp = frame_->best_effort_timestamp;
    if (!seekable_ || timestamp == AV_NOPTS_VALUE)
        return;
    if (constantRate_ && indexOfCurrentFrame() != current_)
        constantRate_ = false;
    if (current_ == static_cast<int64_t>(knownTimestamps_.size()) && knownTimestamps_.size() < kMaxKnownFrames
        && (knownTimestamps_.empty() || timestamp > knownTimestamps_.back()))
        knownTimestamps_.push_back(timestamp);
}

bool VideoDecoder::grab()
{
    if (!format_)
        return false;
    if (firstPending_) {
        firstPending_ = false;
        current_ = 0;
        haveFrame_ = true;
        learnFromCurrentFrame();
        return true;
    }
    if (ended_ || !decodeNext()) {
        ended_ = true;
        haveFrame_ = false;
        return false;
    }
    ++current_;
    haveFrame_ = true;
    learnFromCurrentFrame();
    return true;
}

bool VideoDecoder::retrieve(unsigned char** data, int* step, int* width, int* height, int* channels,
                            VidletFrameStats* stats, bool grey)
{
    // A decoder that does not keep to max_pixels itself still gets no
    // conversion of a larger frame.
    if (!haveFrame_ || !data || !width || !height || !withinLimit(frame_->width, frame_->height))
        return false;
    const int pixelBytes = grey ? 1 : 3;
    const int rowBytes = frame_->width * pixelBytes;
    pixels_.resize(static_cast<size_t>(rowBytes) * static_cast<size_t>(frame_->height));
    if (grey && isYuvCoded(frame_)) {
        copyLuma(frame_, pixels_.data());
    } else {
        SwsContext*& converter = grey ? toGrey_ : toBgr_;
        converter = converterFor(converter, frame_, grey ? AV_PIX_FMT_GRAY8 : AV_PIX_FMT_BGR24);
        if (!converter)
            return false;
        uint8_t* planes[4] = {pixels_.data(), nullptr, nullptr, nullptr};
        int strides[4] = {rowBytes, 0, 0, 0};
        if (sws_scale(converter, frame_->data, frame_->linesize, 0, frame_->height, planes, strides) != frame_->height)
            return false;
    }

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

bool VideoDecoder::withinLimit(int width, int height) const
{
    return static_cast<int64_t>(width) * height <= maxPixels_;
}

int64_t VideoDecoder::decoderPixelLimit() const
{
    // Decoders hold their padded scratch pictures to FFmpeg's limit too, and
    // those outgrow small frames many times: the margin lets them through.
    // Frames themselves are held to the exact limit by withinLimit.
    return std::min<int64_t>(INT32_MAX, 2 * maxPixels_ + (int64_t {1} << 20));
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
        const int64_t target
            = index < static_cast<int64_t>(knownTimestamps_.size()) ? knownTimestamps_[index] : timestampOf(index);
        const int entry = av_index_search_timestamp(stream, target, AVSEEK_FLAG_BACKWARD);
        const AVIndexEntry* key = entry >= 0 ? avformat_index_get_entry(stream, entry) : nullptr;
        if (key)
            return key->timestamp > frame_->best_effort_timestamp;
    }
    // No index: trust the longest key frame distance seen so far.
    return index - current_ > std::max<int64_t>(longestGop_, 1);
}

// Moves to the key frame at or before `timestamp` and decodes until a frame
// at or past it; false when none comes out or the stream has no time stamps.
bool VideoDecoder::seekToTimestamp(int64_t timestamp)
{
    if (av_seek_frame(format_.get(), stream_, timestamp, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    avcodec_flush_buffers(codec_);
    firstPending_ = flushing_ = ended_ = haveFrame_ = false;
    lastKeyFrame_ = -1;
    skipUntil_ = timestamp;
    bool found = false;
    while (decodeNext()) {
        const int64_t landed = frame_->best_effort_timestamp;
        if (landed == AV_NOPTS_VALUE)
            break;
        if (landed >= timestamp) {
            found = true;
            break;
        }
    }
    skipUntil_ = AV_NOPTS_VALUE;
    return found;
}

bool VideoDecoder::seekByConstantRate(int64_t index)
{
    if (!seekToTimestamp(timestampOf(index)) || indexOfCurrentFrame() != index)
        return false;
    current_ = index;
    haveFrame_ = true;
    learnFromCurrentFrame();
    return true;
}

bool VideoDecoder::seekToKnownFrame(int64_t index)
{
    if (!seekToTimestamp(knownTimestamps_[index]) || frame_->best_effort_timestamp != knownTimestamps_[index])
        return false;
    current_ = index;
    haveFrame_ = true;
    learnFromCurrentFrame();
    return true;
}

bool VideoDecoder::seek(int64_t index)
{
    if (!format_ || index < 0)
        return false;
    if (index == current_ && haveFrame_)
        return true;
    if (index > current_ && !(seekable_ && keyFrameAhead(index)))
        return skipForwardTo(index);
    const int64_t known = static_cast<int64_t>(knownTimestamps_.size());
    if (seekable_) {
        if (index < known) {
            if (seekToKnownFrame(index))
                return true;
        } else if (constantRate_) {
            if (seekByConstantRate(index))
                return true;
        } else if (known > 0 && known - 1 > current_) {
            // Variable rate beyond what was decoded: count on from the last known frame.
            if (seekToKnownFrame(known - 1))
                return skipForwardTo(index);
        } else if (index > current_ && haveFrame_) {
            return skipForwardTo(index);
        }
    }
    // Streams that cannot seek, or time stamps that do not map to frames:
    // start again from the beginning and count frames.
    return start() && skipForwardTo(index);
}
