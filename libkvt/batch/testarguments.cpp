/*
 * Parses the command-line parts of a measurement: whole numbers, the test number, and each test's
 * arguments, which the picture's size constrains. parseTestArguments first sets the region to the
 * whole picture, then passes the arguments to readRegion, readGrid or readPatches according to the
 * test. Tests given no arguments keep that default region. On a bad value, each reader sets why to
 * a message naming the argument and returns false. The picture must be loaded and m.test set
 * before parsing.
 */
#include "batch/measurement.h"

#include "kvt/saturate.h"
#include "uniformity/uniformity.h"

#include <cstdlib>
#include <limits>
#include <sstream>

namespace {

// The part of (x, y, w, h) inside the picture, in 64-bit arithmetic.
cv::Rect clipToPicture(int64_t x, int64_t y, int64_t w, int64_t h, const cv::Size& size)
{
    // 64-bit arithmetic keeps x + w from overflowing int. For example, x = -10 and w = 50 on a
    // 640-wide picture give x0 = 0 and x1 = 40, a width of 40.
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min<int64_t>(x + w, size.width), y1 = std::min<int64_t>(y + h, size.height);
    // A region wholly outside the picture, or one of zero or negative size, gives an empty Rect,
    // which readRegion reports.
    if (x1 <= x0 || y1 <= y0)
        return {};
    return cv::Rect(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
}

// Each of args, up to names' count, as a whole number into values.
bool readNumbers(const std::vector<std::string>& args, const std::vector<const char*>& names, std::vector<int>& values,
                 std::string& why)
{
    // Arguments beyond the count of names are ignored, and fewer arguments leave values shorter;
    // the callers check the count.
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
    // Only the single-patch test takes a fifth number, the target type.
    const bool withType = m.test == kTestSinglePatch;
    const std::vector<const char*> names = withType ? std::vector<const char*> {"x", "y", "w", "h", "the target type"}
                                                    : std::vector<const char*> {"x", "y", "w", "h"};
    std::vector<int> v;
    if (!readNumbers(args, names, v, why))
        return false;
    // No arguments at all never reach this point, because parseTestArguments then keeps the whole
    // picture. A partial count is refused.
    if (v.size() < names.size()) {
        why = "test " + std::to_string(m.test) + " takes x y w h" + (withType ? " and a target type" : "")
            + ", or nothing: " + std::to_string(v.size()) + " of them given";
        return false;
    }
    int64_t x = v[0], y = v[1], w = v[2], h = v[3];
    // The patch finder takes a small size as "to the picture's far edges".
    if (m.test == kTestPatches && (w <= 15 || h <= 15)) {
        // For example, x = 100 on a 640-wide picture gives w = 540, which reaches the right edge.
        w = m.picture.cols - x;
        h = m.picture.rows - y;
    }
    // A region partly outside the picture is shrunk to the part inside rather than refused.
    m.region = clipToPicture(x, y, w, h, m.picture.size());
    if (m.region.empty()) {
        why = "the region " + args[0] + " " + args[1] + " " + args[2] + " " + args[3] + " holds nothing of the "
            + std::to_string(m.picture.cols) + "x" + std::to_string(m.picture.rows) + " picture";
        return false;
    }
    if (withType) {
        // Negative target types are refused here.
        if (v[4] < 0) {
            why = "'" + args[4] + "' is not a target type: 0 to 4 (the target type)";
            return false;
        }
        m.targetType = v[4];
    }
    return true;
}

bool readGrid(const std::vector<std::string>& args, Measurement& m, std::string& why)
{
    std::vector<int> v;
    if (!readNumbers(args, {"the reference mode", "columns", "rows"}, v, why))
        return false;
    // args is not empty, so readNumbers has already put the reference mode in v[0]. It is stored
    // as given, with no range check.
    m.referenceMode = v[0];
    const char* names[] = {"columns", "rows"};
    // v[i] matches args[i] by position, so the message quotes the argument that is out of range.
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i] < 0 || v[i] > kKvtMaxUniformityGrid) {
            why = "'" + args[i] + "' is not a number of blocks from 0 to " + std::to_string(kKvtMaxUniformityGrid)
                + ", the finest grid a chart shows (" + names[i - 1] + ")";
            return false;
        }
    // One count alone, or a 0, leaves the grid to the aspect ratio.
    if (v.size() < 3 || v[1] == 0 || v[2] == 0)
        return true;
    m.grid = cv::Size(v[1], v[2]);
    // A grid with more blocks than pixels on a side is refused; for example, 800 columns on a
    // 640-wide picture.
    if (m.grid.width > m.picture.cols || m.grid.height > m.picture.rows) {
        why = "the grid " + args[1] + " " + args[2] + " is finer than the " + std::to_string(m.picture.cols) + "x"
            + std::to_string(m.picture.rows) + " picture: some blocks would be empty";
        return false;
    }
    return true;
}

// text cut at every separator.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    // getline drops a trailing empty field, which the next step restores: "a+b+" gives "a", "b"
    // and an empty part, and "+a" gives an empty part and "a".
    for (std::string part; std::getline(stream, part, separator);)
        parts.push_back(part);
    if (!text.empty() && text.back() == separator)
        parts.emplace_back();
    return parts;
}

// Boxes as test 1 prints them: "+row_column_x0_y0_x1_y1" per patch. A box
// for a cell outside the 4 x 6 chart is skipped; every cell of the chart
// needs one with something of the picture in it and nothing outside.
bool readPatches(const std::string& text, Measurement& m, std::string& why)
{
    constexpr int kChartRows = 4, kChartColumns = 6;
    // Four 16-bit channels hold x0, y0, x1, y1 for each chart cell, and given records which cells
    // have received a box.
    m.patches = cv::Mat::zeros(kChartRows, kChartColumns, CV_16UC4);
    cv::Mat given = cv::Mat::zeros(kChartRows, kChartColumns, CV_8U);
    for (const std::string& token : split(text, '+')) {
        // Empty tokens, such as the one before a leading "+", are skipped.
        if (token.empty())
            continue;
        const std::vector<std::string> fields = split(token, '_');
        int v[6] = {};
        bool numbers = fields.size() == 6;
        // The loop stops at the first field that is not a whole number.
        for (size_t i = 0; numbers && i < 6; ++i)
            numbers = readWholeNumber(fields[i], v[i]);
        if (!numbers) {
            why = "'" + token + "' is not a patch box row_column_x0_y0_x1_y1 (BOXES)";
            return false;
        }
        const int row = v[0], col = v[1];
        // Boxes for cells outside the 4 x 6 chart are skipped before their coordinates are
        // checked.
        if (row < 0 || row >= kChartRows || col < 0 || col >= kChartColumns)
            continue;
        const int x0 = v[2], y0 = v[3], x1 = v[4], y1 = v[5];
        // x1 and y1 are exclusive ends that may equal the picture's size, and a box must hold at
        // least one pixel.
        if (x0 < 0 || y0 < 0 || x1 > m.picture.cols || y1 > m.picture.rows || x1 <= x0 || y1 <= y0) {
            why = "the box '" + token + "' is empty or not inside the " + std::to_string(m.picture.cols) + "x"
                + std::to_string(m.picture.rows) + " picture (BOXES)";
            return false;
        }
        // Boxes are stored as 16-bit values, so a coordinate past 65535 cannot be kept.
        if (x1 > std::numeric_limits<ushort>::max() || y1 > std::numeric_limits<ushort>::max()) {
            why = "the box '" + token + "' lies past " + std::to_string(std::numeric_limits<ushort>::max())
                + ", the largest coordinate a box holds (BOXES)";
            return false;
        }
        // A later box for the same cell replaces an earlier one.
        m.patches.at<cv::Vec4w>(row, col) = cv::Vec4w(ushort(x0), ushort(y0), ushort(x1), ushort(y1));
        given.at<uchar>(row, col) = 1;
    }
    // Every one of the 24 cells must have received a box.
    for (int row = 0; row < kChartRows; ++row)
        for (int col = 0; col < kChartColumns; ++col)
            if (!given.at<uchar>(row, col)) {
                why = "BOXES give no box for patch " + std::to_string(row) + "_" + std::to_string(col)
                    + ": test 4 grades all 24";
                return false;
            }
    return true;
}

} // namespace

bool readWholeNumber(const std::string& text, int& value)
{
    const char* start = text.c_str();
    // A sign is allowed but must be followed by a digit, so leading spaces and empty text are
    // refused before strtoll sees them.
    const char* digits = start + (*start == '-' || *start == '+');
    if (*digits < '0' || *digits > '9')
        return false;
    char* end = nullptr;
    const long long number = std::strtoll(start, &end, 10);
    // The whole text must be consumed, so "12abc" and "12 " fail.
    if (end != start + text.size())
        return false;
    // An out-of-range number is not refused here; it is narrowed through kvtSaturatingCast.
    value = kvtSaturatingCast<int>(double(number));
    return true;
}

bool readTestNumber(const std::string& text, int& test)
{
    // Unlike readWholeNumber, a test number may carry no sign, so "-1" and "+4" are refused.
    return !text.empty() && text[0] >= '0' && text[0] <= '9' && readWholeNumber(text, test);
}

bool parseTestArguments(const std::vector<std::string>& args, Measurement& m, std::string& why)
{
    // The whole picture is the default region, kept when a test is given no arguments.
    m.region = cv::Rect(0, 0, m.picture.cols, m.picture.rows);
    // The ColorChecker test alone requires an argument, and only the first one is read.
    if (m.test == kTestColorChecker) {
        if (args.empty()) {
            why = "test 4 takes BOXES, the patch boxes test 1 prints: none given";
            return false;
        }
        return readPatches(args[0], m, why);
    }
    if (args.empty())
        return true;
    switch (m.test) {
    case kTestPatches:
    case kTestMtf:
    case kTestNoise:
    case kTestSinglePatch: return readRegion(args, m, why);
    case kTestUniformity: return readGrid(args, m, why);
    // Other tests ignore any arguments they are given.
    default: return true;
    }
}
