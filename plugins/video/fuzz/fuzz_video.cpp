// libFuzzer target: the video plug-in's C interface on any bytes. The bytes
// are written to a file with a video extension, which is opened, played,
// retrieved in both pixel formats, sought back and forth, closed and dumped
// as an Annex B stream.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

#include "fuzz_video_input.h"
#include "vidlet_abi.h"

namespace {

constexpr int kMaxFrames = 12;
// The plug-in decodes frames of whatever size a file states; refusing huge
// ones is its caller's business. A few bytes can state a 100-megapixel
// frame, which takes seconds to decode and teaches the run nothing more
// than a small one: such files are opened and their first frame retrieved,
// no more.
constexpr int64_t kMaxPlayedPixels = int64_t {1} << 22;

std::string scratchDir()
{
    char pattern[] = "/tmp/vidlet-fuzz-XXXXXX";
    if (!mkdtemp(pattern))
        abort();
    return pattern;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        abort();
}

// Retrieves the current frame and reads its first and last byte, so that
// ASan sees a buffer shorter than the frame the plug-in reports. Returns
// the frame's pixel count, 0 when there is none.
int64_t retrieve(uint64_t handle, bool grey)
{
    unsigned char* data = nullptr;
    int step = 0, width = 0, height = 0, channels = 0;
    VidletFrameStats stats {};
    if (vidletRetrieveFrame_FFMPEG(handle, &data, &step, &width, &height, &channels, &stats, grey ? 1 : 0) <= 0)
        return 0;
    if (!data || width <= 0 || height <= 0 || step != width * (grey ? 1 : 3))
        abort();
    volatile unsigned char edges = data[0] ^ data[size_t(height) * size_t(step) - 1];
    (void)edges;
    return int64_t {width} * height;
}

// Plays, seeks back and forth, and retrieves in both pixel formats.
void play(uint64_t handle, uint8_t steer)
{
    for (int k = 1; k < kMaxFrames && vidletGrabFrame_FFMPEG(handle) > 0; ++k)
        retrieve(handle, (steer >> (k % 8)) & 1);
    vidletSetCaptureProperty_FFMPEG(handle, VIDLET_PROP_POS_FRAMES, steer % 16);
    retrieve(handle, false);
    vidletSetCaptureProperty_FFMPEG(handle, VIDLET_PROP_POS_FRAMES, steer % 3);
    retrieve(handle, true);
    vidletGetCaptureProperty_FFMPEG(handle, VIDLET_PROP_POS_MSEC);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string dir = [] {
        uint64_t first = vidletCreateHandle(); // sets the plug-in's log level
        vidletReleaseHandle(&first);
        av_log_set_level(AV_LOG_QUIET);
        return scratchDir();
    }();
    if (size < vidletfuzz::kHeaderBytes)
        return 0;
    const std::string input = dir + "/input." + vidletfuzz::extensionOf(data[0]);
    const uint8_t steer = data[1];
    writeFile(input, data + vidletfuzz::kHeaderBytes, size - vidletfuzz::kHeaderBytes);

    // A fresh handle a run: what a handle learns about a file is kept by
    // path, size and time, which the next input may share.
    uint64_t handle = vidletCreateHandle();
    if (vidletOpenFile(handle, input.c_str())) {
        for (int property : {VIDLET_PROP_POS_MSEC, VIDLET_PROP_POS_FRAMES, VIDLET_PROP_FPS, VIDLET_PROP_FRAME_COUNT})
            vidletGetCaptureProperty_FFMPEG(handle, property);
        if (vidletGrabFrame_FFMPEG(handle) > 0 && retrieve(handle, true) <= kMaxPlayedPixels)
            play(handle, steer);
        vidletCloseFile(handle);
        // Only files that opened are dumped: FFmpeg's HEVC Annex B filter
        // grows its buffer a few bytes at a time over hostile parameter
        // sets, which ASan's allocator turns into minutes (the C library's
        // into nothing), and a file that opened has parameter sets the
        // decoder accepted.
        vidletDumpAnnexB(handle, input.c_str(), (dir + "/dumped.264").c_str());
    }
    vidletReleaseHandle(&handle);
    return 0;
}
