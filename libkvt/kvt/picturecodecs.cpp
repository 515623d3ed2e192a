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

} // namespace

KvtDecode kvtDecodePicture(const std::vector<unsigned char>& bytes, int flags, int64_t maxPixels, cv::Mat& picture,
                           cv::Size* found)
{
    picture = cv::Mat();
    if (found)
        *found = cv::Size();
    const auto decode = codecs().entry<PicturesDecodeFn>("picturesDecode");
    if (!decode)
        return KvtDecode::NoCodecs;
    int width = 0, height = 0;
    switch (decode(bytes.data(), bytes.size(), flags, maxPixels, &picture, &width, &height)) {
    case PICTURES_DONE: return KvtDecode::Decoded;
    case PICTURES_TOO_LARGE:
        if (found)
            *found = cv::Size(width, height);
        return KvtDecode::TooLarge;
    default: return KvtDecode::Damaged;
    }
}

bool kvtWritePicture(const char* path, const cv::Mat& picture, const std::vector<int>& params, std::string* error)
{
    const auto write = codecs().entry<PicturesWriteFn>("picturesWrite");
    if (!write)
        return false;
    char message[kErrorCapacity] = {};
    const int result = write(path, &picture, params.data(), int(params.size()), message, kErrorCapacity);
    if (result == PICTURES_RAISED && error)
        *error = message;
    return result == PICTURES_DONE;
}

bool kvtPictureCodecsLoaded()
{
    return codecs().loaded();
}

std::string kvtPictureCodecsProblem()
{
    const std::string problem = codecs().problem();
    if (problem.empty() && !codecs().entry<PicturesDecodeFn>("picturesDecode"))
        return "libpictures.so beside the program is of another version: it lacks picturesDecode";
    return problem;
}
