// Preloaded into a start-up probe (ours, the Qt peer, YUView alike): the
// first image that the program sends to the X server is its first paint on
// screen. It writes "<steady clock ns> <resident kB> <mapped libraries>" to
// the file descriptor in VT_FIRSTPAINT_FD and ends the process at once:
// only the start-up is measured, not the teardown.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <set>
#include <string>

// The two calls of libxcb and libxcb-shm that carry a window's pixels, as
// their headers declare them (the headers need not be installed).
struct xcb_connection_t;
struct xcb_void_cookie_t {
    unsigned int sequence;
};
using xcb_drawable_t = uint32_t;
using xcb_gcontext_t = uint32_t;
using xcb_shm_seg_t = uint32_t;

namespace {

long residentKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

size_t mappedLibraries()
{
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> libraries;
    for (std::string line; std::getline(maps, line);) {
        const size_t path = line.find('/');
        if (path != std::string::npos && line.find(".so", path) != std::string::npos)
            libraries.insert(line.substr(path));
    }
    return libraries.size();
}

void reportFirstPaint()
{
    static std::atomic<bool> reported {false};
    if (reported.exchange(true))
        return;
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ns = now.tv_sec * 1000000000LL + now.tv_nsec;
    const char* fd = std::getenv("VT_FIRSTPAINT_FD");
    if (!fd)
        return;
    char line[128];
    const int length = std::snprintf(line, sizeof line, "%lld %ld %zu\n", ns, residentKb(), mappedLibraries());
    if (write(std::atoi(fd), line, size_t(length)) != length)
        _exit(2);
    _exit(0);
}

// The real call, from its library: a platform plug-in loaded as a local
// library brings libxcb-shm, which RTLD_NEXT does not search.
template <typename Function>
Function next(const char* library, const char* name)
{
    void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    return reinterpret_cast<Function>(handle ? dlsym(handle, name) : dlsym(RTLD_NEXT, name));
}

// Sends the image now, so that the time taken is the paint's.
void flush(xcb_connection_t* c)
{
    static const auto real = next<int (*)(xcb_connection_t*)>("libxcb.so.1", "xcb_flush");
    if (real)
        real(c);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) xcb_void_cookie_t xcb_shm_put_image(
    xcb_connection_t* c, xcb_drawable_t drawable, xcb_gcontext_t gc, uint16_t total_width, uint16_t total_height,
    uint16_t src_x, uint16_t src_y, uint16_t src_width, uint16_t src_height, int16_t dst_x, int16_t dst_y,
    uint8_t depth, uint8_t format, uint8_t send_event, xcb_shm_seg_t shmseg, uint32_t offset)
{
    static const auto real = next<decltype(&xcb_shm_put_image)>("libxcb-shm.so.0", "xcb_shm_put_image");
    if (!real)
        _exit(3);
    const xcb_void_cookie_t cookie = real(c, drawable, gc, total_width, total_height, src_x, src_y, src_width,
                                          src_height, dst_x, dst_y, depth, format, send_event, shmseg, offset);
    flush(c);
    reportFirstPaint();
    return cookie;
}

__attribute__((visibility("default"))) xcb_void_cookie_t xcb_put_image(xcb_connection_t* c, uint8_t format,
                                                                       xcb_drawable_t drawable, xcb_gcontext_t gc,
                                                                       uint16_t width, uint16_t height, int16_t dst_x,
                                                                       int16_t dst_y, uint8_t left_pad, uint8_t depth,
                                                                       uint32_t data_len, const uint8_t* data)
{
    static const auto real = next<decltype(&xcb_put_image)>("libxcb.so.1", "xcb_put_image");
    if (!real)
        _exit(3);
    const xcb_void_cookie_t cookie
        = real(c, format, drawable, gc, width, height, dst_x, dst_y, left_pad, depth, data_len, data);
    flush(c);
    reportFirstPaint();
    return cookie;
}
}
