#include "batch/measurement.h"

#include "kvt/saturate.h"

#include <cstdlib>

namespace {

// The part of (x, y, w, h) inside the picture, in 64-bit arithmetic.
cv::Rect clipToPicture(int64_t x, int64_t y, int64_t w, int64_t h, const cv::Size& size)
{
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min<int64_t>(x + w, size.width), y1 = std::min<int64_t>(y + h, size.height);
    if (x1 <= x0 || y1 <= y0)
        return {};
    return cv::Rect(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
}

bool readRegion(const std::vector<std::string>& args, Measurement& m)
{
    if (args.size() < 4)
        return false;
    int64_t x = readNumber(args[0]), y = readNumber(args[1]), w = readNumber(args[2]), h = readNumber(args[3]);
    // The patch finder takes a small size as "to the picture's far edges".
    if (m.test == kTestPatches && (w <= 15 || h <= 15)) {
        w = m.picture.cols - x;
        h = m.picture.rows - y;
    }
    m.region = clipToPicture(x, y, w, h, m.picture.size());
    return !m.region.empty();
}

} // namespace

int readNumber(const std::string& text)
{
    return kvtSaturatingCast<int>(double(std::strtol(text.c_str(), nullptr, 10)));
}

bool parseTestArguments(const std::vector<std::string>& args, Measurement& m)
{
    m.region = cv::Rect(0, 0, m.picture.cols, m.picture.rows);
    if (args.empty())
        return true;
    switch (m.test) {
    case kTestPatches:
    case kTestMtf:
    case kTestNoise: return readRegion(args, m);
    case kTestSinglePatch:
        if (args.size() < 5 || !readRegion(args, m))
            return false;
        m.numbers = {readNumber(args[4])};
        return true;
    case kTestUniformity:
        for (size_t i = 0; i < args.size() && i < 3; ++i)
            m.numbers.push_back(readNumber(args[i]));
        return true;
    case kTestColorChecker: m.patches = args[0]; return true;
    default: return true;
    }
}
