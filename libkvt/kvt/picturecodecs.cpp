#include "kvt/picturecodecs.h"

#include "kvt/lazyplugin.h"
#include "plugins/pictures/pictures_abi.h"

namespace {

constexpr int kErrorCapacity = 1024;

KvtLazyPlugin& codecs()
{
    static KvtLazyPlugin plugin("pictures");
    return plugin;
}

bool finish(int result, const char* message, std::string* error)
{
    if (result == PICTURES_RAISED && error)
        *error = message;
    return result == PICTURES_DONE;
}

} // namespace

cv::Mat kvtReadPicture(const char* path, int flags, std::string* error)
{
    cv::Mat picture;
    const auto read = codecs().entry<PicturesReadFn>("picturesRead");
    if (!read)
        return picture;
    char message[kErrorCapacity] = {};
    finish(read(path, flags, &picture, message, kErrorCapacity), message, error);
    return picture;
}

bool kvtWritePicture(const char* path, const cv::Mat& picture, const std::vector<int>& params, std::string* error)
{
    const auto write = codecs().entry<PicturesWriteFn>("picturesWrite");
    if (!write)
        return false;
    char message[kErrorCapacity] = {};
    return finish(write(path, &picture, params.data(), int(params.size()), message, kErrorCapacity), message, error);
}

bool kvtPictureCodecsLoaded()
{
    return codecs().loaded();
}
