/*
 * Loads frames: raw ones by the reader of the first category bit set (Bayer, then RGB, then YUV),
 * with the frame's multiplier applied, and still pictures through kvtReadPictureFile into a frame
 * marked as RGB.
 */
#include "kvt/rawload.h"

#include <opencv2/imgcodecs.hpp>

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
    // 0 and 1 both mean no scaling; convertTo with depth -1 keeps the depth, so integer samples
    // saturate at its range.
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
    // Closed whether or not the load succeeded.
    std::fclose(fp);
    return ok;
}

KvtImageLoad kvtLoadImage(const char* path, KvtFrame& frame, int64_t maxPixels, KvtPictureHeader* header)
{
    const KvtFilePtr file(kvtOpenRegularFile(path));
    if (!file) {
        if (header)
            *header = KvtPictureHeader();
        return KvtImageLoad::NotAPicture;
    }
    cv::Mat picture;
    const KvtImageLoad loaded = kvtReadPictureFile(file.get(), cv::IMREAD_COLOR, maxPixels, picture, header);
    if (loaded != KvtImageLoad::Loaded)
        return loaded;
    // The frame is reset only once loading has succeeded, so a refused or damaged picture leaves
    // it as it was.
    frame = KvtFrame();
    frame.mat = picture;
    frame.width = picture.cols;
    frame.height = picture.rows;
    // Three channels are marked KVT_RGB, which kvtToBgr8 passes through unchanged; any other
    // channel count is taken as RGBA.
    frame.rawType = picture.channels() == 3 ? KVT_RGB : KVT_RGBA;
    return KvtImageLoad::Loaded;
}

bool kvtLoadImage(const char* path, KvtFrame& frame)
{
    return kvtLoadImage(path, frame, VIDLET_DEFAULT_MAX_PIXELS) == KvtImageLoad::Loaded;
}
