/*
 * Forwards still-picture decoding and encoding to entry points looked up by name in one lazily
 * created plug-in object. The plug-in's result codes are translated into KvtDecode or a bool, and
 * a status pair reports whether it loaded and why not.
 */
#include "kvt/picturecodecs.h"

#include "kvt/lazyplugin.h"
#include "plugins/pictures/pictures_abi.h"

namespace {

constexpr int kErrorCapacity = 1024;

KvtLazyPlugin& codecs()
{
    // This function-local static is created on the first call and shared by every function here.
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
    // Without the entry point, picture and found stay as they were reset.
    if (!decode)
        return KvtDecode::NoCodecs;
    int width = 0, height = 0;
    switch (decode(bytes.data(), bytes.size(), flags, maxPixels, &picture, &width, &height)) {
    case PICTURES_DONE: return KvtDecode::Decoded;
    case PICTURES_TOO_LARGE:
        if (found)
            *found = cv::Size(width, height);
        return KvtDecode::TooLarge;
    case PICTURES_NO_MEMORY: return KvtDecode::NoMemory;
    // Any other code, unknown ones included, counts as Damaged.
    default: return KvtDecode::Damaged;
    }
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
    const int result
        = encode(extension.c_str(), &picture, params.data(), int(params.size()), &encoded, message, kErrorCapacity);
    // The message is copied only when OpenCV raised; other failures leave error untouched.
    if (result == PICTURES_RAISED && error)
        *error = message;
    if (result != PICTURES_DONE)
        return false;
    // Copies the encoded matrix's bytes into the caller's vector.
    bytes.assign(encoded.datastart, encoded.dataend);
    return true;
}

bool kvtPictureCodecsLoaded()
{
    return codecs().loaded();
}

std::string kvtPictureCodecsProblem()
{
    const std::string problem = codecs().problem();
    // The plug-in reported no problem yet lacks picturesDecode.
    if (problem.empty() && !codecs().entry<PicturesDecodeFn>("picturesDecode"))
        return "libpictures.so beside the program is of another version: it lacks picturesDecode";
    return problem;
}
