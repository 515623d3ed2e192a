// The plug-in's C entry points. Handles are numbers looked up in a table,
// so a stale or made-up handle is refused instead of dereferenced.

#include <memory>
#include <mutex>
#include <unordered_map>

extern "C" {
#include <libavutil/log.h>
}

#include "annexb.h"
#include "jpegls.h"
#include "video_decoder.h"
#include "vidlet_abi.h"

namespace {

std::mutex gHandlesMutex;
std::unordered_map<uint64_t, std::unique_ptr<VideoDecoder>> gHandles;
uint64_t gLastHandle = 0;

// A handle is used by one thread at a time, so the decoder can be used
// outside the lock; only the table itself is shared.
VideoDecoder* decoderOf(uint64_t handle)
{
    std::lock_guard<std::mutex> lock(gHandlesMutex);
    const auto found = gHandles.find(handle);
    return found == gHandles.end() ? nullptr : found->second.get();
}

} // namespace

extern "C" {

uint64_t vidletCreateHandle(void)
{
    static std::once_flag quiet;
    // Probing files that turn out not to be videos is routine here.
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
    auto decoder = std::make_unique<VideoDecoder>();
    std::lock_guard<std::mutex> lock(gHandlesMutex);
    const uint64_t handle = ++gLastHandle;
    gHandles.emplace(handle, std::move(decoder));
    return handle;
}

void vidletReleaseHandle(uint64_t* handle)
{
    if (!handle)
        return;
    std::unique_ptr<VideoDecoder> released;
    {
        std::lock_guard<std::mutex> lock(gHandlesMutex);
        const auto found = gHandles.find(*handle);
        if (found != gHandles.end()) {
            released = std::move(found->second);
            gHandles.erase(found);
        }
    }
    *handle = 0;
}

int vidletOpenFile(uint64_t handle, const char* path)
{
    VideoDecoder* decoder = decoderOf(handle);
    return decoder && decoder->open(path) ? 1 : 0;
}

void vidletCloseFile(uint64_t handle)
{
    if (VideoDecoder* decoder = decoderOf(handle))
        decoder->close();
}

int vidletEncodeLS(uint64_t, const uint16_t* samples, int width, int height, int bitsPerSample, int nearLossless,
                   uint8_t* out, int* outLength)
{
    return encodeJpegLs(samples, width, height, bitsPerSample, nearLossless, out, outLength);
}

int vidletDecodeLS(uint64_t, uint8_t* in, int inLength, uint16_t* out, int outCapacity)
{
    return decodeJpegLs(in, inLength, out, outCapacity);
}

int vidletDumpAnnexB(uint64_t, const char* in, const char* out)
{
    return dumpAnnexBStream(in, out);
}

int vidletGrabFrame_FFMPEG(uint64_t handle)
{
    VideoDecoder* decoder = decoderOf(handle);
    return decoder && decoder->grab() ? 1 : 0;
}

int vidletRetrieveFrame_FFMPEG(uint64_t handle, unsigned char** data, int* step, int* width, int* height, int* channels,
                               VidletFrameStats* stats, int grey)
{
    VideoDecoder* decoder = decoderOf(handle);
    return decoder && decoder->retrieve(data, step, width, height, channels, stats, grey != 0) ? 1 : 0;
}

int vidletSetCaptureProperty_FFMPEG(uint64_t handle, int propertyId, double value)
{
    VideoDecoder* decoder = decoderOf(handle);
    if (!decoder)
        return 0;
    // Only the frame position and the pixel limit can be set; values out of
    // their range are refused.
    switch (propertyId) {
    case VIDLET_PROP_POS_FRAMES:
        return value >= 0 && value < 1e15 && decoder->seek(static_cast<int64_t>(value)) ? 1 : 0;
    case VIDLET_PROP_MAX_PIXELS:
        if (!(value >= 1 && value < 1e15))
            return 0;
        decoder->setMaxPixels(static_cast<int64_t>(value));
        return 1;
    default: return 0;
    }
}

double vidletGetCaptureProperty_FFMPEG(uint64_t handle, int propertyId)
{
    VideoDecoder* decoder = decoderOf(handle);
    if (!decoder)
        return 0.0;
    switch (propertyId) {
    case VIDLET_PROP_POS_MSEC: return decoder->positionMs();
    case VIDLET_PROP_POS_FRAMES: return static_cast<double>(decoder->position());
    case VIDLET_PROP_FRAME_WIDTH: return decoder->declaredWidth();
    case VIDLET_PROP_FRAME_HEIGHT: return decoder->declaredHeight();
    case VIDLET_PROP_MAX_PIXELS: return static_cast<double>(decoder->maxPixels());
    case VIDLET_PROP_FPS: return decoder->frameRate();
    case VIDLET_PROP_FRAME_COUNT: return decoder->frameCount();
    case VIDLET_PROP_VIDEO_STREAMS: return decoder->videoStreams();
    default: return 0.0;
    }
}

} // extern "C"
