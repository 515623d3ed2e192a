// A stand-in for the video plug-in that records every call it gets. It has
// no grab export on purpose: the bridge must cope with a missing export.

#include <set>
#include <string>

#include "plugins/video/vidlet_abi.h"

namespace {

// Each call appends its name and arguments followed by ';'; vidletDoubleTakeCalls empties it.
std::string gCalls;
// Handles that opened successfully and were not closed since; retrieval only succeeds for these.
std::set<uint64_t> gOpen;
// Handles are issued counting up from 1, so 0 is never issued.
uint64_t gLastHandle = 0;
// Six bytes back both shapes: grey is 2x3 at a step of 2 bytes, BGR is 1x2 at a step of 3 bytes.
unsigned char gPixels[6] = {1, 2, 3, 4, 5, 6};

void record(const std::string& call)
{
    gCalls += call + ";";
}

std::string h(uint64_t handle)
{
    return std::to_string(handle);
}

} // namespace

extern "C" {

// The calls since the last time they were taken.
VIDLET_EXPORT const char* vidletDoubleTakeCalls()
{
    // Static, so the returned pointer stays valid until the next call; the swap hands over the
    // log, and clear resets what was swapped in.
    static std::string taken;
    taken.swap(gCalls);
    gCalls.clear();
    return taken.c_str();
}

VIDLET_EXPORT uint64_t vidletDoubleLastHandle()
{
    return gLastHandle;
}

uint64_t vidletCreateHandle()
{
    record("create");
    // The first handle created is 1.
    return ++gLastHandle;
}

void vidletReleaseHandle(uint64_t* handle)
{
    // Logged before the caller's handle is set to 0.
    record("release " + h(*handle));
    *handle = 0;
}

int vidletOpenFile(uint64_t handle, const char* path)
{
    record("open " + h(handle) + " " + path);
    // A path containing "missing" is still logged but fails and is not marked open.
    if (std::string(path).find("missing") != std::string::npos)
        return 0;
    gOpen.insert(handle);
    return 1;
}

void vidletCloseFile(uint64_t handle)
{
    record("close " + h(handle));
    gOpen.erase(handle);
}

int vidletEncodeLS(uint64_t handle, const uint16_t*, int width, int height, int bits, int nearLossless, uint8_t*,
                   int* outLength)
{
    // The log includes the capacity passed in, before it is replaced by the fixed length of 4.
    record("encode " + h(handle) + " " + std::to_string(width) + " " + std::to_string(height) + " "
           + std::to_string(bits) + " " + std::to_string(nearLossless) + " " + std::to_string(*outLength));
    *outLength = 4;
    return 4;
}

int vidletDecodeLS(uint64_t handle, uint8_t*, int inLength, uint16_t*, int outCapacity)
{
    record("decode " + h(handle) + " " + std::to_string(inLength) + " " + std::to_string(outCapacity));
    // Always reports 7 decoded samples, whatever the input.
    return 7;
}

int vidletDumpAnnexB(uint64_t handle, const char* in, const char* out)
{
    record("dump " + h(handle) + " " + in + " " + out);
    // Always reports success as 3.
    return 3;
}

int vidletRetrieveFrame_FFMPEG(uint64_t handle, unsigned char** data, int* step, int* width, int* height, int* channels,
                               VidletFrameStats* stats, int grey)
{
    record("retrieve " + h(handle) + " " + std::to_string(grey));
    // The call is logged even when the handle is not open.
    if (!gOpen.count(handle))
        return 0;
    *data = gPixels;
    *width = grey ? 2 : 1;
    *height = grey ? 3 : 2;
    *step = grey ? 2 : 3;
    *channels = grey ? 1 : 3;
    stats->frameIndex = 0;
    return 1;
}

int vidletSetCaptureProperty_FFMPEG(uint64_t handle, int propertyId, double value)
{
    // The value is logged truncated to an int.
    record("set " + h(handle) + " " + std::to_string(propertyId) + " " + std::to_string(int(value)));
    return 1;
}

double vidletGetCaptureProperty_FFMPEG(uint64_t handle, int propertyId)
{
    record("get " + h(handle) + " " + std::to_string(propertyId));
    // The result carries the property id: id 7 gives 7.5.
    return propertyId + 0.5;
}

} // extern "C"
