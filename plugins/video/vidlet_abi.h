#pragma once

// The binary interface between the video bridge (Vidlet) and the video
// plug-in libffmpeg.so. Plain C so that both sides agree on the symbols
// whatever compiler built them.
//
// Results: every int result greater than 0 means success; 0 means "nothing"
// (no frame, not opened) and negative values are errors.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VIDLET_EXPORT __attribute__((visibility("default")))

// Filled by the plug-in on every successful retrieve. Callers only reserve
// room for it; its size and alignment are part of the interface.
typedef struct VidletFrameStats {
    int32_t frameIndex; // display index of the retrieved frame
    int32_t timeMs; // its time from the stream start
    int32_t packetBytes; // compressed size of the frame, -1 when unknown
    uint8_t keyFrame; // 1 for a key frame
    uint8_t pictureType; // 'I', 'P', 'B' or 0 when unknown
    uint8_t reserved[2];
} VidletFrameStats;

// Capture property ids, numbered as OpenCV numbers them, and one of the
// plug-in's own beyond OpenCV's numbers.
enum {
    VIDLET_PROP_POS_MSEC = 0,
    VIDLET_PROP_POS_FRAMES = 1,
    // The size the stream's parameters give, known before any frame is
    // decoded; also after an opening refused for it. 0 when unknown.
    VIDLET_PROP_FRAME_WIDTH = 3,
    VIDLET_PROP_FRAME_HEIGHT = 4,
    VIDLET_PROP_FPS = 5,
    VIDLET_PROP_FRAME_COUNT = 7,
    // Frames of more pixels than this are refused before they are decoded:
    // a file whose stream declares such frames does not open, and such a
    // frame within a stream is dropped as damaged. Set on a handle, it holds
    // for every file opened on it afterwards; at least 1.
    VIDLET_PROP_MAX_PIXELS = 100001,
    // The number of video streams (cover pictures not counted) in the file
    // opened last, known once its container was read, also when the
    // opening failed: 0 tells a file without pictures, such as audio alone.
    // -1 when no container could be read. Read only.
    VIDLET_PROP_VIDEO_STREAMS = 100002,
};

// The limit of VIDLET_PROP_MAX_PIXELS until a caller sets one: more pixels
// than any camera sensor sold today has, far fewer than fill a machine's
// memory.
#define VIDLET_DEFAULT_MAX_PIXELS 300000000

// Frame count reported when the stream does not say how long it is.
#define VIDLET_UNKNOWN_FRAME_COUNT 8888888

VIDLET_EXPORT uint64_t vidletCreateHandle(void);
VIDLET_EXPORT void vidletReleaseHandle(uint64_t* handle);
VIDLET_EXPORT int vidletOpenFile(uint64_t handle, const char* path);
VIDLET_EXPORT void vidletCloseFile(uint64_t handle);

// JPEG-LS of 16-bit samples: width, height, bits per sample (2..16) and
// near-lossless tolerance (0 = lossless). *outLength carries the capacity of
// out in and the number of bytes written out. Returns that number.
VIDLET_EXPORT int vidletEncodeLS(uint64_t handle, const uint16_t* samples, int width, int height, int bitsPerSample,
                                 int nearLossless, uint8_t* out, int* outLength);
// Decodes into at most outCapacity samples; returns the number of samples written.
VIDLET_EXPORT int vidletDecodeLS(uint64_t handle, uint8_t* in, int inLength, uint16_t* out, int outCapacity);
// Writes the H.264 or HEVC video stream of the container `in` to `out` as an
// Annex B elementary stream; returns the number of packets written.
VIDLET_EXPORT int vidletDumpAnnexB(uint64_t handle, const char* in, const char* out);

VIDLET_EXPORT int vidletGrabFrame_FFMPEG(uint64_t handle);
VIDLET_EXPORT int vidletRetrieveFrame_FFMPEG(uint64_t handle, unsigned char** data, int* step, int* width, int* height,
                                             int* channels, VidletFrameStats* stats, int grey);
VIDLET_EXPORT int vidletSetCaptureProperty_FFMPEG(uint64_t handle, int propertyId, double value);
VIDLET_EXPORT double vidletGetCaptureProperty_FFMPEG(uint64_t handle, int propertyId);

#ifdef __cplusplus
}
#endif
