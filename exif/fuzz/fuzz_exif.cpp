// libFuzzer target: the EXIF reader, dumper and segment writer on any bytes.

#include <cstdlib>
#include <cstring>
#include <string>

#include "exif/exif.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static exiffuzz::MemoryFile input;
    static const std::string output = [] {
        char pattern[] = "/tmp/vtexif-fuzz-XXXXXX";
        return std::string(mkdtemp(pattern)) + "/out.jpg";
    }();
    const char* path = input.path(data, size);

    ExifSummary summary;
    readExif(path, &summary);
    static char dump[10240];
    dumpExif(path, dump, sizeof dump);
    // A small buffer exercises the boundary of every IFD.
    dumpExif(path, dump, 1 + int(size % 512));

    int result = 0;
    ExifIfdTable** array = createIfdTableArray(path, &result);
    if (array) {
        for (size_t i = 0; array[i]; ++i) {
            char* text = nullptr;
            getIfdTableDump(array[i], &text);
            free(text);
        }
        unsigned thumbnailSize = 0;
        free(getThumbnailDataOnIfdTableArray(array, &thumbnailSize, &result));
        // What the writer makes of a hostile table must read back cleanly.
        if (updateExifSegmentInJPEGFile(path, output.c_str(), array) == 1) {
            size_t ifds = 0;
            while (array[ifds])
                ++ifds;
            ExifIfdTable** again = createIfdTableArray(output.c_str(), &result);
            if (result != int(ifds))
                abort();
            freeIfdTableArray(again);
        }
        freeIfdTableArray(array);
    }
    removeExifSegmentFromJPEGFile(path, output.c_str());
    return 0;
}
