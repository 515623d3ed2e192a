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

// Each of args, up to names' count, as a whole number into values.
bool readNumbers(const std::vector<std::string>& args, const std::vector<const char*>& names, std::vector<int>& values,
                 std::string& why)
{
    for (size_t i = 0; i < args.size() && i < names.size(); ++i) {
        int value = 0;
        if (!readWholeNumber(args[i], value)) {
            why = "'" + args[i] + "' is not a whole number (" + names[i] + ")";
            return false;
        }
        values.push_back(value);
    }
    return true;
}

bool readRegion(const std::vector<std::string>& args, Measurement& m, std::string& why)
{
    const bool withType = m.test == kTestSinglePatch;
    const std::vector<const char*> names = withType ? std::vector<const char*> {"x", "y", "w", "h", "the target type"}
                                                    : std::vector<const char*> {"x", "y", "w", "h"};
    std::vector<int> v;
    if (!readNumbers(args, names, v, why))
        return false;
    if (v.size() < names.size()) {
        why = "test " + std::to_string(m.test) + " takes x y w h" + (withType ? " and a target type" : "")
            + ", or nothing: " + std::to_string(v.size()) + " of them given";
        return false;
    }
    int64_t x = v[0], y = v[1], w = v[2], h = v[3];
    // The patch finder takes a small size as "to the picture's far edges".
    if (m.test == kTestPatches && (w <= 15 || h <= 15)) {
        w = m.picture.cols - x;
        h = m.picture.rows - y;
    }
    m.region = clipToPicture(x, y, w, h, m.picture.size());
    if (m.region.empty()) {
        why = "the region " + args[0] + " " + args[1] + " " + args[2] + " " + args[3] + " holds nothing of the "
            + std::to_string(m.picture.cols) + "x" + std::to_string(m.picture.rows) + " picture";
        return false;
    }
    if (withType)
        m.numbers = {v[4]};
    return true;
}

} // namespace

bool readWholeNumber(const std::string& text, int& value)
{
    const char* start = text.c_str();
    const char* digits = start + (*start == '-' || *start == '+');
    if (*digits < '0' || *digits > '9')
        return false;
    char* end = nullptr;
    const long long number = std::strtoll(start, &end, 10);
    if (end != start + text.size())
        return false;
    value = kvtSaturatingCast<int>(double(number));
    return true;
}

bool readTestNumber(const std::string& text, int& test)
{
    return !text.empty() && text[0] >= '0' && text[0] <= '9' && readWholeNumber(text, test);
}

bool parseTestArguments(const std::vector<std::string>& args, Measurement& m, std::string& why)
{
    m.region = cv::Rect(0, 0, m.picture.cols, m.picture.rows);
    if (args.empty())
        return true;
    switch (m.test) {
    case kTestPatches:
    case kTestMtf:
    case kTestNoise:
    case kTestSinglePatch: return readRegion(args, m, why);
    case kTestUniformity: return readNumbers(args, {"the reference mode", "columns", "rows"}, m.numbers, why);
    case kTestColorChecker: m.patches = args[0]; return true;
    default: return true;
    }
}
