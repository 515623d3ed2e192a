#include "colorchecker/singlepatch.h"

#include <algorithm>

#include "colorchecker/labreference.h"
#include "colorchecker/patchcolour.h"
#include "kvt/log.h"
#include "kvt/matutil.h"

namespace {

// The neutral references searched: neutral 8 to black, white not among them.
constexpr int kNeutralSearchFirst = kNeutralRowFirstPatch + 1;

void takeMeasurement(const cv::Mat& lab, const cv::Mat& distance, int index, KvtColorChecker* cc)
{
    cc->patchIndex = index;
    cc->lab = lab.clone();
    cc->distance = distance.clone();
    kvtSetDistanceRange(distance, cc);
}

} // namespace

KvtColorChecker* kvtCheckSFS(const cv::Mat& img, const cv::Rect& roi, int type, KvtColorChecker* cc)
{
    if (kvtLog)
        kvtLog("%s: type=%d, roi=(%d, %d, %d, %d)\n", "kvtCheckSFS", type, roi.x, roi.y, roi.width, roi.height);
    if (roi.width <= 0 || roi.height <= 0 || type < 0)
        return nullptr;
    const cv::Mat lab = kvtLabOfMeans(kvtMeasureRegionMean(img, roi), getMatMax(img));
    cv::Mat distance;

    if (type < kSfsNeutralType) {
        const int index = sfs_offset[type];
        getColorDistance(lab, index, distance);
        takeMeasurement(lab, distance, index, cc);
        const cv::Vec2f chroma = getSaturation(lab, index).at<cv::Vec2f>(0, 0);
        cc->saturation = chroma[0] / chroma[1] * 100;
        return cc;
    }

    // The nearest grey in Delta E*ab: all neutral references are within about
    // one unit of each other in a*b*, so chroma alone would match a grey to
    // one of a quite different lightness.
    float bestDeltaE = 1000;
    for (int index = kNeutralSearchFirst; index < kColorCheckerPatches; ++index) {
        getColorDistance(lab, index, distance);
        const float deltaE = distance.at<cv::Vec3f>(0, 0)[1];
        if (deltaE < bestDeltaE) {
            bestDeltaE = deltaE;
            takeMeasurement(lab, distance, index, cc);
        }
    }
    return cc;
}

const char* kvtGetSFSName(int type)
{
    if (type < 0)
        return "";
    return sfsname[std::min(type, kSfsNeutralType)];
}
