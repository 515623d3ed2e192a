// Demuxing the one local file the caller opened, and nothing else.
//
// Hostile input: FFmpeg never opens a file by name here. It reads the
// descriptor that passed the regular-file check (a FIFO blocks its opener
// for ever, a device never ends), so a name swapped after the check is
// never followed. Only the containers and elementary streams that the
// program opens are accepted, so playlists, concat lists and numbered image
// sequences, whose demuxers go on to open further files, are refused before
// they read anything. None of the accepted demuxers opens a further file
// unless asked to (QuickTime's external data references need its
// "enable_drefs" option, which stays off), so any such request is refused.

#include "local_input.h"

#include <cerrno>
#include <new>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

namespace {

// The demuxers of the program's open dialog: mp4/mov, avi, wmv (asf),
// mkv/webm, flv, and H.264 and HEVC elementary streams.
const char kOpenedFormats[] = "mov,avi,asf,matroska,flv,h264,hevc";

constexpr int kBufferBytes = 1 << 16;

// The reading position of one demuxer; pread leaves the descriptor's own
// offset alone.
struct Descriptor {
    int fd;
    int64_t position;
};

int readDescriptor(void* opaque, uint8_t* buffer, int size)
{
    Descriptor* file = static_cast<Descriptor*>(opaque);
    for (;;) {
        const ssize_t read = pread(file->fd, buffer, static_cast<size_t>(size), file->position);
        if (read > 0) {
            file->position += read;
            return static_cast<int>(read);
        }
        if (read == 0)
            return AVERROR_EOF;
        if (errno != EINTR)
            return AVERROR(errno);
    }
}

int64_t seekDescriptor(void* opaque, int64_t offset, int whence)
{
    Descriptor* file = static_cast<Descriptor*>(opaque);
    struct stat info { };
    const int origin = whence & ~AVSEEK_FORCE;
    if ((origin == AVSEEK_SIZE || origin == SEEK_END) && fstat(file->fd, &info) != 0)
        return AVERROR(errno);
    int64_t target = 0;
    switch (origin) {
    case AVSEEK_SIZE: return info.st_size;
    case SEEK_SET: target = offset; break;
    case SEEK_CUR:
        if (__builtin_add_overflow(file->position, offset, &target))
            return AVERROR(EINVAL);
        break;
    case SEEK_END:
        if (__builtin_add_overflow(int64_t {info.st_size}, offset, &target))
            return AVERROR(EINVAL);
        break;
    default: return AVERROR(EINVAL);
    }
    if (target < 0)
        return AVERROR(EINVAL);
    file->position = target;
    return target;
}

AVIOContext* descriptorReader(int fd)
{
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    if (!buffer)
        return nullptr;
    auto* file = new (std::nothrow) Descriptor {fd, 0};
    AVIOContext* io
        = !file ? nullptr : avio_alloc_context(buffer, kBufferBytes, 0, file, readDescriptor, nullptr, seekDescriptor);
    if (!io) {
        av_free(buffer);
        delete file;
    }
    return io;
}

void freeDescriptorReader(AVIOContext* io)
{
    if (!io)
        return;
    delete static_cast<Descriptor*>(io->opaque);
    // The context may have replaced the buffer it was given.
    av_freep(&io->buffer);
    avio_context_free(&io);
}

int refuseFurtherFiles(AVFormatContext* format, AVIOContext**, const char* url, int, AVDictionary**)
{
    av_log(format, AV_LOG_ERROR, "%s: only the file opened is read\n", url);
    return AVERROR(EPERM);
}

} // namespace

void LocalInputCloser::operator()(AVFormatContext* format) const
{
    // With a reader of the caller's own, closing leaves it to the caller.
    AVIOContext* io = format->pb;
    avformat_close_input(&format);
    freeDescriptorReader(io);
}

LocalInput openLocalInput(int fd, const char* name, int64_t maxPixels, int64_t decoderLimit, FrameSize* refused)
{
    if (fd < 0 || !name)
        return nullptr;
    AVIOContext* io = descriptorReader(fd);
    AVFormatContext* format = io ? avformat_alloc_context() : nullptr;
    if (!format) {
        freeDescriptorReader(io);
        return nullptr;
    }
    format->pb = io;
    format->io_open = refuseFurtherFiles;

    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kOpenedFormats, 0);
    // On failure avformat_open_input frees the context, not the reader.
    const int opened = avformat_open_input(&format, name, nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        freeDescriptorReader(io);
        return nullptr;
    }
    LocalInput input(format);
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* stream = format->streams[i]->codecpar;
        if (stream->codec_type == AVMEDIA_TYPE_VIDEO && int64_t {stream->width} * stream->height > maxPixels) {
            if (refused)
                *refused = {stream->width, stream->height};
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
    if (found < 0)
        return nullptr;
    return input;
}
