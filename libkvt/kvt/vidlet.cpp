/*
 * Loads the video plug-in once, resolves its exports into a table and publishes that table through
 * an atomic pointer; each Vidlet call reads the table, forwards to the export with its own handle
 * and returns −1 (or false) when the export is null. A static object's destructor at exit
 * withdraws the table before unloading the library. gLoadMutex serialises loading against
 * unloading, while readers take no lock.
 */
#include "kvt/vidlet.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <dlfcn.h>

#include "kvt/dll.h"

namespace {

// The plug-in's exports; an entry stays null when the export is missing.
struct VidletEntryPoints {
    // Each entry has the pointer type of the ABI header's declaration, so the call sites below are
    // checked against that declaration.
    decltype(&vidletCreateHandle) createHandle = nullptr;
    decltype(&vidletReleaseHandle) releaseHandle = nullptr;
    decltype(&vidletOpenFile) openFile = nullptr;
    decltype(&vidletCloseFile) closeFile = nullptr;
    decltype(&vidletEncodeLS) encodeLS = nullptr;
    decltype(&vidletDecodeLS) decodeLS = nullptr;
    decltype(&vidletDumpAnnexB) dumpAnnexB = nullptr;
    decltype(&vidletGrabFrame_FFMPEG) grabFrame = nullptr;
    decltype(&vidletRetrieveFrame_FFMPEG) retrieveFrame = nullptr;
    decltype(&vidletSetCaptureProperty_FFMPEG) setProperty = nullptr;
    decltype(&vidletGetCaptureProperty_FFMPEG) getProperty = nullptr;
};

// The all-null table the pointer holds whenever no plug-in is loaded; pluginLoaded compares
// against its address, not its contents.
const VidletEntryPoints kNoEntryPoints {};

// Decoders on worker threads read the table without a lock, so it is
// published whole, once it is complete, and withdrawn before unloading.
std::atomic<const VidletEntryPoints*> gEntryPoints {&kNoEntryPoints};
VidletEntryPoints gResolved;
std::mutex gLoadMutex;
// Non-null only after a successful load, which makes it the guard against loading twice; after a
// failed load it stays null, so the next caller tries again.
void* ividletFFOpenCV = nullptr;

template <typename Function>
void resolve(void* library, const char* symbol, Function& entry)
{
    // dlsym gives null for a missing symbol, leaving that entry null, which every caller reads as
    // an absent export.
    entry = reinterpret_cast<Function>(dlsym(library, symbol));
}

void loadPluginOnce()
{
    std::lock_guard<std::mutex> lock(gLoadMutex);
    // Callers on other threads block on the mutex until the first load ends, then return here.
    if (ividletFFOpenCV)
        return;
    ividletFFOpenCV = loadDll("ffmpeg");
    if (!ividletFFOpenCV) {
        const char* reason = dlerror();
        std::fprintf(stderr, "Error %s\n", reason ? reason : "the video plug-in is not loaded");
        return;
    }
    void* library = ividletFFOpenCV;
    resolve(library, "vidletCreateHandle", gResolved.createHandle);
    resolve(library, "vidletReleaseHandle", gResolved.releaseHandle);
    resolve(library, "vidletOpenFile", gResolved.openFile);
    resolve(library, "vidletCloseFile", gResolved.closeFile);
    resolve(library, "vidletEncodeLS", gResolved.encodeLS);
    resolve(library, "vidletDecodeLS", gResolved.decodeLS);
    resolve(library, "vidletDumpAnnexB", gResolved.dumpAnnexB);
    resolve(library, "vidletGrabFrame_FFMPEG", gResolved.grabFrame);
    resolve(library, "vidletRetrieveFrame_FFMPEG", gResolved.retrieveFrame);
    resolve(library, "vidletSetCaptureProperty_FFMPEG", gResolved.setProperty);
    resolve(library, "vidletGetCaptureProperty_FFMPEG", gResolved.getProperty);
    // Published only after all eleven lookups, as a release store, so an acquire load never sees a
    // half-filled table.
    gEntryPoints.store(&gResolved, std::memory_order_release);
}

const VidletEntryPoints& entryPoints()
{
    // Before loading or after unloading this is the empty table, whose null entries make every
    // call fall back.
    return *gEntryPoints.load(std::memory_order_acquire);
}

// Unloads the plug-in when the process exits.
class InternalReleaseFFmpeg {
public:
    // Withdraws the table before releasing the library, so a late reader gets null entries rather
    // than pointers into unloaded code; the mutex keeps this from overlapping a load.
    ~InternalReleaseFFmpeg()
    {
        std::lock_guard<std::mutex> lock(gLoadMutex);
        gEntryPoints.store(&kNoEntryPoints, std::memory_order_release);
        releaseDll(&ividletFFOpenCV);
    }
} _frel;

template <typename Value>
void clear(Value* output)
{
    // Null outputs are skipped, so callers may pass null for values they do not want.
    if (output)
        *output = Value {};
}

} // namespace

Vidlet::Vidlet()
{
    loadPluginOnce();
    // Without the export the handle stays 0 and isActive reports false.
    if (const auto create = entryPoints().createHandle)
        handle = create();
}

Vidlet::~Vidlet()
{
    // path[0] is non-zero only once openFile has stored a path.
    const VidletEntryPoints& entries = entryPoints();
    // A decoder that was never given a file has nothing to close.
    if (handle && path[0] && entries.closeFile)
        entries.closeFile(handle);
    if (entries.releaseHandle)
        entries.releaseHandle(&handle);
}

bool Vidlet::loadPlugin()
{
    loadPluginOnce();
    return pluginLoaded();
}

bool Vidlet::pluginLoaded()
{
    // Compares addresses, so a loaded plug-in with every export missing still counts as loaded.
    return &entryPoints() != &kNoEntryPoints;
}

bool Vidlet::isValid() const
{
    return pluginLoaded();
}

bool Vidlet::isActive() const
{
    return handle != 0;
}

bool Vidlet::openFile(const char* newPath)
{
    const auto open = entryPoints().openFile;
    // These checks come before the copy, so a refused call leaves the stored path as it was.
    if (!handle || !open || !newPath)
        return false;
    const size_t length = std::strlen(newPath);
    // The terminator needs a byte: a path of 1023 bytes fits, one of 1024 is refused.
    if (length >= sizeof(path))
        return false;
    // reopen() passes the stored path itself.
    std::memmove(path, newPath, length + 1);
    return open(handle, path) > 0;
}

bool Vidlet::reopen()
{
    // Reopens whatever path openFile last stored, even one the plug-in failed to open.
    closeFile();
    return openFile(path);
}

void Vidlet::closeFile()
{
    if (const auto close = entryPoints().closeFile; handle && close)
        close(handle);
}

int Vidlet::grabFrame()
{
    const auto grab = entryPoints().grabFrame;
    return grab ? grab(handle) : -1;
}

int Vidlet::retrieveFrame(unsigned char** data, int* step, int* width, int* height, int* channels,
                          VidletFrameStats* stats, bool grey)
{
    // Cleared before the export is looked up, so outputs are zero even when −1 comes back for a
    // missing export; stats is left to the plug-in.
    clear(data);
    clear(step);
    clear(width);
    clear(height);
    clear(channels);
    const auto retrieve = entryPoints().retrieveFrame;
    // The bool goes over the C interface as 0 or 1.
    return retrieve ? retrieve(handle, data, step, width, height, channels, stats, grey ? 1 : 0) : -1;
}

int Vidlet::setProperty(int id, double value)
{
    const auto set = entryPoints().setProperty;
    return set ? set(handle, id, value) : -1;
}

double Vidlet::getProperty(int id)
{
    const auto get = entryPoints().getProperty;
    return get ? get(handle, id) : -1.0;
}

int Vidlet::encodeLS(const unsigned short* samples, int width, int height, int bitsPerSample, int nearLossless,
                     unsigned char* out, int* outLength)
{
    const auto encode = entryPoints().encodeLS;
    // The encode, decode and dump calls also refuse without a handle, while the frame and property
    // calls pass the handle through as it is.
    if (!handle || !encode)
        return -1;
    return encode(handle, samples, width, height, bitsPerSample, nearLossless, out, outLength);
}

int Vidlet::decodeLS(unsigned char* in, int inLength, unsigned short* out, int outCapacity)
{
    const auto decode = entryPoints().decodeLS;
    if (!handle || !decode)
        return -1;
    return decode(handle, in, inLength, out, outCapacity);
}

int Vidlet::dumpAnnexB(const char* in, const char* out)
{
    const auto dump = entryPoints().dumpAnnexB;
    if (!handle || !dump)
        return -1;
    return dump(handle, in, out);
}
