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

bool kvtEncodePicture(const std::string& extension, const cv::Mat& picture, std::vector<unsigned char>& bytes,
                      const std::vector<int>& params, std::string* error)
{
    bytes.clear();
    const auto encode = codecs().entry<PicturesEncodeFn>("picturesEncode");
    if (!encode)
        return false;
    cv::Mat encoded;
    char message[kErrorCapacity] = {};
    if (!finish(
            encode(extension.c_str(), &picture, params.data(), int(params.size()), &encoded, message, kErrorCapacity),
            message, error))
        return false;
    bytes.assign(encoded.datastart, encoded.dataend);
    return true;
}

bool kvtPictureCodecsLoaded()
{
    return codecs().loaded();
}
