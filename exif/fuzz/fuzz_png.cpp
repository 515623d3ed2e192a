// libFuzzer target: the PNG header probe and text dump on any bytes.

#include "exif/png_text.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static exiffuzz::MemoryFile input;
    const char* path = input.path(data, size);
    int width, height, rowBytes, channels, bitDepth;
    isPng(path, &width, &height, &rowBytes, &channels, &bitDepth);
    static char out[10240];
    dumpPng(path, out, sizeof out);
    dumpPng(path, out, 1 + int(size % 256));
    return 0;
}
