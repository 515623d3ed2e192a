// Opening the one local file the caller named, and nothing else.
//
// Hostile input: the name is taken literally as a file name ("file:" in
// front, only the file protocol allowed), so "concat:x" or "http:..." stay
// plain names. Only the containers and elementary streams that the program
// opens are accepted, so playlists, concat lists and numbered image
// sequences, whose demuxers go on to open further files, are refused
// before they read anything. Whatever is not a regular file (a FIFO blocks
// its opener for ever, a device never ends) is refused before it is
// opened: the named file and any file a demuxer would open on its behalf.

#include "local_input.h"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace {

// The demuxers of the program's open dialog: mp4/mov, avi, wmv (asf),
// mkv/webm, flv, and H.264 and HEVC elementary streams.
const char kOpenedFormats[] = "mov,avi,asf,matroska,flv,h264,hevc";

const char kFilePrefix[] = "file:";

using IoOpen = int (*)(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**);

// FFmpeg's own opener, the same for every context; wrapped below.
std::atomic<IoOpen> gFfmpegIoOpen {nullptr};

bool isRegularFile(const char* url)
{
    if (std::strncmp(url, kFilePrefix, sizeof kFilePrefix - 1) == 0)
        url += sizeof kFilePrefix - 1;
    struct stat info { };
    return stat(url, &info) == 0 && S_ISREG(info.st_mode);
}

int openRegularFileOnly(AVFormatContext* format, AVIOContext** io, const char* url, int flags, AVDictionary** options)
{
    if (!isRegularFile(url)) {
        av_log(format, AV_LOG_ERROR, "%s: not a regular file, not opened\n", url);
        return AVERROR(EACCES);
    }
    return gFfmpegIoOpen.load()(format, io, url, flags, options);
}

} // namespace

AVFormatContext* openLocalInput(const char* path, int64_t maxPixels, int64_t decoderLimit, FrameSize* refused)
{
    if (!path || !*path)
        return nullptr;
    AVFormatContext* format = avformat_alloc_context();
    if (!format)
        return nullptr;
    gFfmpegIoOpen = format->io_open;
    format->io_open = openRegularFileOnly;

    const std::string url = kFilePrefix + std::string(path);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kOpenedFormats, 0);
    // On failure avformat_open_input frees the context.
    const int opened = avformat_open_input(&format, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return nullptr;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* stream = format->streams[i]->codecpar;
        if (stream->codec_type == AVMEDIA_TYPE_VIDEO && int64_t {stream->width} * stream->height > maxPixels) {
            if (refused)
                *refused = {stream->width, stream->height};
            avformat_close_input(&format);
            return nullptr;
        }
    }
    // Reading the stream information may decode pictures.
    std::vector<AVDictionary*> streamOptions(format->nb_streams, nullptr);
    for (AVDictionary*& streamOption : streamOptions)
        av_dict_set_int(&streamOption, "max_pixels", decoderLimit, 0);
    const int found = avformat_find_stream_info(format, streamOptions.data());
    for (AVDictionary*& streamOption : streamOptions)
        av_dict_free(&streamOption);
    if (found < 0) {
        avformat_close_input(&format);
        return nullptr;
    }
    return format;
}
