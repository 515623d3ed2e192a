#include "pictures_abi.h"

#include <opencv2/imgcodecs.hpp>

#include <cstdio>
#include <exception>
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

int picturesWrite(const char* path, const cv::Mat* picture, const int* params, int paramCount, char* error,
                  int errorCapacity)
{
    if (!path || !picture || paramCount < 0 || (paramCount > 0 && !params))
        return PICTURES_FAILED;
    try {
        const std::vector<int> values(params, params + paramCount);
        return cv::imwrite(path, *picture, values) ? PICTURES_DONE : PICTURES_FAILED;
    } catch (const std::exception& e) {
        return raised(e.what(), error, errorCapacity);
    }
}
