/*
 * Builds a synthetic ColorChecker picture for tests from the reference L*a*b* table. linearRgb
 * inverts each reference colour to linear sRGB, referenceCodes optionally scales red and blue and
 * encodes the result to 8-bit BGR, layoutIn places 24 patch rectangles centred in an area, and
 * draw paints them. labOfLinear runs the forward direction, so a test can turn a linear colour
 * back into L*a*b* and compare it with the reference.
 */
#include "renderedchart.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

#include "colorchecker/labreference.h"

namespace renderedchart {

namespace {

    // OpenCV's D65 white and the sRGB primaries (IEC 61966-2-1).
    constexpr double kWhiteX = 0.950456, kWhiteZ = 1.088754;
    const cv::Matx33d kRgbToXyz(0.4124564, 0.3575761, 0.1804375, //
                                0.2126729, 0.7151522, 0.0721750, //
                                0.0193339, 0.1191920, 0.9503041);
    // 6/29 is the CIE junction: below kDelta cubed, the cube root is replaced by a straight line
    // that meets it there.
    constexpr double kDelta = 6.0 / 29.0;

    double labF(double t)
    {
        // For example, t = 0.001 lies under 0.008856, so the linear branch gives 0.001 / 0.1284 +
        // 0.1379 ≈ 0.1457.
        return t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3 * kDelta * kDelta) + 4.0 / 29.0;
    }

    double labFInverse(double t)
    {
        // The threshold is kDelta rather than its cube, because labF maps kDelta cubed to exactly
        // kDelta.
        return t > kDelta ? t * t * t : 3 * kDelta * kDelta * (t - 4.0 / 29.0);
    }

    double srgbCurve(double c)
    {
        // For example, 0.5 gives 1.055 × 0.5^(1/2.4) − 0.055 ≈ 0.735, which encode rounds to code
        // 188.
        return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    }

    cv::Vec3d clip(cv::Vec3d rgb)
    {
        for (int i = 0; i < 3; ++i)
            rgb[i] = std::clamp(rgb[i], 0.0, 1.0);
        return rgb;
    }

} // namespace

cv::Vec3d linearRgb(int k)
{
    // k indexes the reference table directly, so it must lie in 0..kPatches−1.
    const float* lab = lab_GretagMacbeth[k];
    // The white Y is 1, so Y needs no scaling: for example, L* = 100 gives fy = 1 and Y = 1.
    const double fy = (lab[0] + 16) / 116.0;
    const cv::Vec3d xyz(kWhiteX * labFInverse(fy + lab[1] / 500.0), labFInverse(fy),
                        kWhiteZ * labFInverse(fy - lab[2] / 200.0));
    // The result is not clipped, so patches outside sRGB can have components below 0 or above 1.
    return kRgbToXyz.inv() * xyz;
}

cv::Vec3d labOfLinear(cv::Vec3d rgb)
{
    // The colour is clipped first, so the L*a*b* returned describes the colour that encode would
    // write, not the unreachable one.
    const cv::Vec3d xyz = kRgbToXyz * clip(rgb);
    const double fx = labF(xyz[0] / kWhiteX), fy = labF(xyz[1]), fz = labF(xyz[2] / kWhiteZ);
    return cv::Vec3d(116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz));
}

cv::Vec3b encode(cv::Vec3d rgb)
{
    const cv::Vec3d c = clip(rgb);
    auto code = [](double v) { return uchar(std::lround(255 * srgbCurve(v))); };
    // The components are swapped into blue, green, red order, which is the order OpenCV uses for
    // 8-bit colour pictures.
    return cv::Vec3b(code(c[2]), code(c[1]), code(c[0]));
}

Codes referenceCodes(double redGain, double blueGain)
{
    Codes codes;
    for (int k = 0; k < kPatches; ++k)
        codes[k] = encode(linearRgb(k).mul(cv::Vec3d(redGain, 1.0, blueGain)));
    return codes;
}

Layout layoutIn(cv::Rect area)
{
    // Six patches and seven gaps across, four patches and five gaps down.
    const double patch = std::min(area.width / 7.4, area.height / 5.0);
    const double gap = patch / 5;
    // The leftover space is split evenly on both sides, which centres the chart in the area.
    const double left = area.x + (area.width - 7.4 * patch) / 2;
    const double top = area.y + (area.height - 5.0 * patch) / 2;
    Layout layout;
    // The corners are rounded separately, so the frame and the patches can differ by a pixel from
    // the exact multiples.
    layout.frame = cv::Rect(cv::Point(int(std::lround(left)), int(std::lround(top))),
                            cv::Point(int(std::lround(left + 7.4 * patch)), int(std::lround(top + 5.0 * patch))));
    for (int k = 0; k < kPatches; ++k) {
        // k % 6 is the column and k / 6 is the row, so the patches run row by row.
        const double x = left + gap + (k % 6) * (patch + gap);
        const double y = top + gap + (k / 6) * (patch + gap);
        layout.patches[k] = cv::Rect(cv::Point(int(std::lround(x)), int(std::lround(y))),
                                     cv::Point(int(std::lround(x + patch)), int(std::lround(y + patch))));
    }
    return layout;
}

cv::Mat draw(cv::Size size, const Layout& layout, const Codes& codes)
{
    // The frame is painted black before the patches, so the patches must be drawn over it
    // afterwards, leaving only the gaps black.
    cv::Mat picture(size, CV_8UC3, cv::Scalar::all(128));
    picture(layout.frame).setTo(cv::Scalar::all(0));
    for (int k = 0; k < kPatches; ++k)
        picture(layout.patches[k]).setTo(cv::Scalar(codes[k][0], codes[k][1], codes[k][2]));
    return picture;
}

} // namespace renderedchart
