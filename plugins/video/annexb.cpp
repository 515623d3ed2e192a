/*
 * Converts the video stream of a container into an Annex B elementary stream with FFmpeg's
 * mp4toannexb bitstream filters. dumpAnnexBStream opens the input as a regular file, demuxes it
 * through openLocalInput, picks the best video stream and accepts it only if it is H.264 or HEVC.
 * Each packet of that stream is sent to the filter, and writeFiltered drains whatever the filter
 * has ready into a replacement file; a final flush and drain follow the last packet before the
 * file is committed. Everything lives in one Resources object, so each early return releases it,
 * and every failure maps to one negative AnnexBError code.
 */
#include "annexb.h"

#include <climits>
#include <cstdio>
#include <memory>

extern "C" {
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
}

#include "kvt/regularfile.h"
#include "kvt/replacementfile.h"
#include "local_input.h"
#include "vidlet_abi.h"

namespace {

// The negative results of dumpAnnexBStream; a result of zero or more is a count of written
// packets.
enum AnnexBError {
    kBadArguments = -1,
    kCannotOpenInput = -2,
    kNoH264OrHevcStream = -3,
    kFilterFailed = -4,
    kCannotWriteOutput = -5,
    kNothingWritten = -6,
};

// Members are destroyed in reverse order after the destructor body, so packet and filter go first,
// then output, format and finally input.
struct Resources {
    // Declared first, so that it outlives the demuxer reading it.
    KvtFilePtr input;
    LocalInput format;
    AVBSFContext* filter = nullptr;
    AVPacket* packet = nullptr;
    std::unique_ptr<KvtReplacementFile> output;

    ~Resources()
    {
        // Both calls take the pointer's address, accept a null pointer and reset it to null, so a
        // half-built Resources is released without extra checks.
        av_packet_free(&packet);
        av_bsf_free(&filter);
    }
};

// Moves every packet the filter has ready to the output.
int writeFiltered(Resources& r, int& written)
{
    for (;;) {
        // EAGAIN means the filter needs more input and AVERROR_EOF that it has been fully flushed;
        // both end the drain without an error.
        const int received = av_bsf_receive_packet(r.filter, r.packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return 0;
        if (received < 0)
            return kFilterFailed;
        const size_t size = static_cast<size_t>(r.packet->size);
        const bool ok = std::fwrite(r.packet->data, 1, size, r.output->stream()) == size;
        // The packet is unreferenced before the write result is checked, so it is empty for reuse
        // on both paths.
        av_packet_unref(r.packet);
        if (!ok)
            return kCannotWriteOutput;
        // The count saturates at INT_MAX so the int return value cannot overflow.
        if (written < INT_MAX)
            ++written;
    }
}

} // namespace

int dumpAnnexBStream(const char* in, const char* out)
{
    // The output path must also be non-empty; the input path is only checked for null here.
    if (!in || !out || !*out)
        return kBadArguments;
    Resources r;
    r.input.reset(kvtOpenRegularFile(in));
    // Only the stream information is decoded, under the plug-in's default limit.
    if (r.input)
        r.format
            = openLocalInput(fileno(r.input.get()), in, VIDLET_DEFAULT_MAX_PIXELS, VIDLET_DEFAULT_MAX_PIXELS, nullptr);
    if (!r.format)
        return kCannotOpenInput;
    // A negative result means no video stream was found, reported like an unsupported codec.
    const int stream = av_find_best_stream(r.format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0)
        return kNoH264OrHevcStream;
    const AVStream* video = r.format->streams[stream];
    const AVCodecID codec = video->codecpar->codec_id;
    const char* filterName = codec == AV_CODEC_ID_H264 ? "h264_mp4toannexb"
        : codec == AV_CODEC_ID_HEVC                    ? "hevc_mp4toannexb"
                                                       : nullptr;
    if (!filterName)
        return kNoH264OrHevcStream;

    const AVBitStreamFilter* filter = av_bsf_get_by_name(filterName);
    if (!filter || av_bsf_alloc(filter, &r.filter) < 0
        || avcodec_parameters_copy(r.filter->par_in, video->codecpar) < 0)
        return kFilterFailed;
    // The input time base must be set before av_bsf_init.
    r.filter->time_base_in = video->time_base;
    if (av_bsf_init(r.filter) < 0 || !(r.packet = av_packet_alloc()))
        return kFilterFailed;

    r.output = std::make_unique<KvtReplacementFile>(out);
    if (!r.output->stream())
        return kCannotWriteOutput;

    int written = 0;
    // Packets of other streams are released and skipped; each sent packet is drained at once, so
    // the filter never holds more than one packet's output.
    while (av_read_frame(r.format.get(), r.packet) >= 0) {
        if (r.packet->stream_index != stream) {
            av_packet_unref(r.packet);
            continue;
        }
        // On a failed send the packet still holds its data, so it is released before returning.
        if (av_bsf_send_packet(r.filter, r.packet) < 0) {
            av_packet_unref(r.packet);
            return kFilterFailed;
        }
        if (const int result = writeFiltered(r, written); result < 0)
            return result;
    }
    // A null packet signals end of stream, making the filter hand out what it still buffers for
    // the drain that follows.
    if (av_bsf_send_packet(r.filter, nullptr) < 0)
        return kFilterFailed;
    if (const int result = writeFiltered(r, written); result < 0)
        return result;

    // A run that produced no packets fails without committing, so the existing output file stays
    // untouched.
    if (written == 0)
        return kNothingWritten;
    // The packet count is returned only if the commit succeeds.
    return r.output->commit() ? written : kCannotWriteOutput;
}
