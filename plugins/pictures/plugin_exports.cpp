#include "pictures_abi.h"

#include <opencv2/imgcodecs.hpp>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

int raised(const char* message, char* error, int errorCapacity)
{
    if (error && errorCapacity > 0)
        std::snprintf(error, size_t(errorCapacity), "%s", message);
    return PICTURES_RAISED;
}

} // namespace

int picturesRead(const char* path, int flags, cv::Mat* picture, char* error, int errorCapacity)
{
    if (!path || !picture)
        return PICTURES_FAILED;
    try {
        *picture = cv::imread(path, flags);
    } catch (const std::exception& e) {
        *picture = cv::Mat();
        return raised(e.what(), error, errorCapacity);
    }
    return picture->empty() ? PICTURES_FAILED : PICTURES_DONE;
}

int picturesEncode(const char* extension, const cv::Mat* picture, const int* params, int paramCount, cv::Mat* encoded,
                   char* error, int errorCapacity)
{
    if (!extension || !picture || !encoded || paramCount < 0 || (paramCount > 0 && !params))
        return PICTURES_FAILED;
    *encoded = cv::Mat();
    try {
        if (!cv::haveImageWriter(std::string("picture") + extension))
            return PICTURES_FAILED;
        const std::vector<int> values(params, params + paramCount);
        std::vector<uchar> bytes;
        if (!cv::imencode(extension, *picture, bytes, values) || bytes.empty())
            return PICTURES_FAILED;
        *encoded = cv::Mat(bytes, true);
        return PICTURES_DONE;
    } catch (const std::exception& e) {
        return raised(e.what(), error, errorCapacity);
    }
}
