#include "kvt/rawload.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "kvt/log.h"
#include "kvt/picturecodecs.h"
#include "kvt/rawreaders.h"
#include "kvt/regularfile.h"

bool kvtLoadRaw(FILE* fp, int n, KvtFrame& frame)
{
    frame.frameIndex = n;
    if (frame.rawType & KVT_RAW_BAYER)
        frame.mat = kvtLoadBayer(fp, n, frame);
    else if (frame.rawType & KVT_RAW_RGB)
        frame.mat = kvtLoadRgb(fp, n, frame);
    else if (frame.rawType & KVT_RAW_YUV)
        frame.mat = kvtLoadYuv(fp, n, frame);
    else
        return false; // nothing was read: keep the pixels and do not rescale them

    if (frame.mat.empty())
        return false;
    if (frame.multiplier != 0.0f && frame.multiplier != 1.0f)
        frame.mat.convertTo(frame.mat, -1, frame.multiplier, 0);
    return true;
}

int64_t kvtRawFrameBytes(const KvtFrame& frame)
{
    if (frame.rawType & KVT_RAW_BAYER)
        return kvtBayerFrameBytes(frame);
    if (frame.rawType & KVT_RAW_RGB)
        return kvtRgbFrameBytes(frame);
    if (frame.rawType & KVT_RAW_YUV)
        return kvtYuvFrameBytes(frame);
    return -1;
}

bool kvtLoadRaw(const char* path, int n, KvtFrame& frame)
{
    FILE* fp = kvtOpenRegularFile(path);
    if (!fp)
        return false;
    const bool ok = kvtLoadRaw(fp, n, frame);
    std::fclose(fp);
    return ok;
}

namespace {

// Formats whose samples OpenCV's readers do not give as 8-bit BGR: PAM
// colour comes in the file's own order, RGB, and PFM holds floats, 1.0
// being white, which a read as 8 bits rounds to 0 or 1.
enum class DecodedAs { Bgr8, Rgb8, Float };

DecodedAs decodedAs(FILE* fp)
{
    char magic[2] = {};
    std::rewind(fp);
    if (std::fread(magic, 1, 2, fp) != 2 || magic[0] != 'P')
        return DecodedAs::Bgr8;
    if (magic[1] == '7')
        return DecodedAs::Rgb8;
    if (magic[1] == 'F' || magic[1] == 'f')
        return DecodedAs::Float;
    return DecodedAs::Bgr8;
}

} // namespace

KvtImageLoad kvtLoadImage(const char* path, KvtFrame& frame, int64_t maxPixels, KvtPictureHeader* header)
{
    FILE* fp = kvtOpenRegularFile(path);
    if (!fp)
        return KvtImageLoad::NotAPicture;
    const KvtPictureHeader read = kvtReadPictureHeader(fp);
    const DecodedAs samples = decodedAs(fp);
    std::fclose(fp);
    if (header)
        *header = read;
    if (!read.known)
        return KvtImageLoad::NotAPicture;
    if (!read.sized())
        return KvtImageLoad::Failed;
    if (read.pixels() > maxPixels)
        return KvtImageLoad::TooLarge;
    std::string error;
    const int flags = samples == DecodedAs::Float ? cv::IMREAD_COLOR | cv::IMREAD_ANYDEPTH : cv::IMREAD_COLOR;
    cv::Mat picture = kvtReadPicture(path, flags, &error);
    if (!error.empty())
        kvtReportException(__func__, __LINE__, error.c_str());
    if (picture.empty())
        return KvtImageLoad::Failed;
    if (samples == DecodedAs::Rgb8)
        cv::cvtColor(picture, picture, cv::COLOR_RGB2BGR);
    if (picture.depth() != CV_8U)
        picture.convertTo(picture, CV_8U, 255.0);
    // A grey PFM stays one channel whatever the flags ask.
    if (picture.channels() == 1)
        cv::cvtColor(picture, picture, cv::COLOR_GRAY2BGR);
    frame = KvtFrame();
    frame.mat = picture;
    frame.width = picture.cols;
    frame.height = picture.rows;
    frame.rawType = picture.channels() == 3 ? KVT_RGB : KVT_RGBA;
    return KvtImageLoad::Loaded;
}

bool kvtLoadImage(const char* path, KvtFrame& frame)
{
    return kvtLoadImage(path, frame, VIDLET_DEFAULT_MAX_PIXELS) == KvtImageLoad::Loaded;
}
