#pragma once

#include <cstdint>

#include "plugins/video/vidlet_abi.h"

// One video decoder of the video plug-in: one per panel or worker thread.
// The plug-in is loaded by the first decoder constructed and stays loaded
// until the process exits. Calls on different decoders may run in parallel;
// one decoder belongs to one thread at a time.
//
// Every int result greater than 0 is success. Without the plug-in (or
// without the export needed) the calls return -1 (getProperty -1.0) and
// openFile returns false.
class Vidlet {
public:
    static constexpr int kPathCapacity = 1024;

    Vidlet();
    virtual ~Vidlet();

    Vidlet(const Vidlet&) = delete;
    Vidlet& operator=(const Vidlet&) = delete;

    // Loads the plug-in unless it is loaded, without making a decoder; true
    // when it is loaded. A caller on another thread meanwhile waits for it:
    // a program may load it off its GUI thread and make decoders whenever.
    static bool loadPlugin();
    // The plug-in is loaded; nothing is loaded by asking.
    static bool pluginLoaded();

    // The plug-in library is loaded (process-wide).
    bool isValid() const;
    // This decoder holds a plug-in handle.
    bool isActive() const;

    // A path of kPathCapacity bytes or more is refused.
    bool openFile(const char* path);
    // Opens the last opened file again, positioned at its start.
    bool reopen();
    void closeFile();

    // Makes the next frame current; 0 after the last one.
    int grabFrame();
    // The current frame as packed 8-bit BGR (grey false) or grey samples:
    // the luma as decoded for YUV-coded videos (deeper samples rounded to
    // 8 bits), the grey conversion for the others.
    // The buffer belongs to the plug-in and stays valid until the next call
    // on this decoder. The outputs are cleared first, so they never hold
    // stale values after a failure.
    int retrieveFrame(unsigned char** data, int* step, int* width, int* height, int* channels, VidletFrameStats* stats,
                      bool grey);
    // Property ids: VIDLET_PROP_POS_MSEC, _POS_FRAMES, _FPS, _FRAME_COUNT.
    int setProperty(int id, double value);
    double getProperty(int id);

    int encodeLS(const unsigned short* samples, int width, int height, int bitsPerSample, int nearLossless,
                 unsigned char* out, int* outLength);
    int decodeLS(unsigned char* in, int inLength, unsigned short* out, int outCapacity);
    int dumpAnnexB(const char* in, const char* out);

private:
    uint64_t handle = 0;
    char path[kPathCapacity] = {};
};
