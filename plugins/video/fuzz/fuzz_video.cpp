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

// Reads the first and the last byte of the frame, so that ASan sees a
// buffer shorter than the frame the plug-in reports.
void retrieve(uint64_t handle, bool grey)
{
    unsigned char* data = nullptr;
    int step = 0, width = 0, height = 0, channels = 0;
    VidletFrameStats stats {};
    if (vidletRetrieveFrame_FFMPEG(handle, &data, &step, &width, &height, &channels, &stats, grey ? 1 : 0) <= 0)
        return;
    if (!data || width <= 0 || height <= 0 || step != width * (grey ? 1 : 3))
        abort();
    volatile unsigned char edges = data[0] ^ data[size_t(height) * size_t(step) - 1];
    (void)edges;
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
        for (int k = 0; k < kMaxFrames && vidletGrabFrame_FFMPEG(handle) > 0; ++k)
            retrieve(handle, (steer >> (k % 8)) & 1);
        vidletSetCaptureProperty_FFMPEG(handle, VIDLET_PROP_POS_FRAMES, steer % 16);
        retrieve(handle, false);
        vidletSetCaptureProperty_FFMPEG(handle, VIDLET_PROP_POS_FRAMES, steer % 3);
        retrieve(handle, true);
        vidletGetCaptureProperty_FFMPEG(handle, VIDLET_PROP_POS_MSEC);
        vidletCloseFile(handle);
    }
    vidletDumpAnnexB(handle, input.c_str(), (dir + "/dumped.264").c_str());
    vidletReleaseHandle(&handle);
    return 0;
}
