#include "colorchecker/chartpainters.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

#include "kvt/matutil.h"

namespace {

// Channels arrive as floats that may stray outside 0..255 for colours the
// display cannot show; they are truncated toward zero and kept in range.
inline uchar truncated(float v)
{
    return cv::saturate_cast<uchar>(int(v));
}

inline cv::Vec4b bgra(const cv::Vec3f& bgr, int alpha)
{
    return cv::Vec4b(truncated(bgr[0]), truncated(bgr[1]), truncated(bgr[2]), uchar(alpha));
}

} // namespace

void getHSpos(float hue, float radius, float& x, float& y)
{
    const double rad = double(hue) * CV_PI / 180.0;
    x = float(double(radius) * std::cos(rad));
    y = float(-double(radius) * std::sin(rad));
}

void kvtGenerateCabPic(cv::Mat& img, float L, int alpha, float scale)
{
    const double multiplier = getMatMax(img);
    const int n = int(200.0f * scale);
    cv::Mat lab(n, n, CV_32FC3);
    for (int row = 0; row < n; ++row) {
        auto* px = lab.ptr<cv::Vec3f>(row);
        const float b = 100.0f - float(row + 1) / scale;
        for (int col = 0; col < n; ++col)
            px[col] = cv::Vec3f(L, -100.0f + float(col) / scale, b);
    }
    cv::Mat bgr;
    cv::cvtColor(lab, bgr, cv::COLOR_Lab2BGR);
    bgr.convertTo(bgr, CV_32FC3, multiplier);

    img.create(n, n, CV_8UC4);
    for (int row = 0; row < n; ++row) {
        const auto* src = bgr.ptr<cv::Vec3f>(row);
        auto* dst = img.ptr<cv::Vec4b>(row);
        for (int col = 0; col < n; ++col)
            dst[col] = bgra(src[col], alpha);
    }
}

void kvtGenerateCctCurve(cv::Mat& img, int alpha, float scale)
{
    // Cubic fit of the correlated-colour-temperature locus in the a*b* plane.
    auto bOf = [](float a) {
        const double x = a;
        return -0.006529 * x * x * x + 0.173438 * x * x + 1.379214 * x + 4.64809;
    };
    auto pointOf
        = [scale, &bOf](float a) { return cv::Point(int((a + 100.0f) * scale), int((100.0 - bOf(a)) * scale)); };
    const cv::Scalar white(255, 255, 255, alpha);
    float a = -2.263125f;
    for (int k = 0; k < 227; ++k) {
        const float next = a + 0.1f;
        cv::line(img, pointOf(a), pointOf(next), white, 1, cv::LINE_4, 0);
        a = next;
    }
}

void kvtGenerateHSV(cv::Mat& img, int r, int alpha)
{
    const int side = 2 * r + 10;
    img = cv::Mat(side, side, CV_8UC4, cv::Scalar::all(0));
    if (r <= 0)
        return;

    // All disc pixels are converted in one call; outside the disc stays
    // transparent.
    cv::Mat hsv(2 * r, 2 * r, CV_32FC3, cv::Scalar::all(0));
    cv::Mat inside(2 * r, 2 * r, CV_8U, cv::Scalar(0));
    for (int y = -r; y < r; ++y) {
        auto* px = hsv.ptr<cv::Vec3f>(y + r);
        auto* in = inside.ptr<uchar>(y + r);
        for (int x = -r; x < r; ++x) {
            const float d = std::sqrt(float(x * x + y * y));
            if (d > float(r))
                continue;
            float hue = 0.0f; // the centre has no hue; saturation 0 makes it grey
            if (d > 0.0f) {
                const float t = float(std::asin(double(y) / double(d)) * 180.0 / CV_PI);
                hue = x < 0 ? 180.0f + t : (y < 0 ? -t : 360.0f - t);
                if (hue >= 360.0f)
                    hue -= 360.0f;
            }
            px[x + r] = cv::Vec3f(hue, d / float(r), 0.75f);
            in[x + r] = 1;
        }
    }
    cv::Mat bgr;
    cv::cvtColor(hsv, bgr, cv::COLOR_HSV2BGR);
    bgr *= 255.0;

    for (int row = 0; row < 2 * r; ++row) {
        const auto* src = bgr.ptr<cv::Vec3f>(row);
        const auto* in = inside.ptr<uchar>(row);
        auto* dst = img.ptr<cv::Vec4b>(row + 5) + 5;
        for (int col = 0; col < 2 * r; ++col)
            if (in[col])
                dst[col] = bgra(src[col], alpha);
    }
}

void kvtGenerateVectorScope(cv::Mat& img, int alpha)
{
    img = cv::Mat(296, 296, CV_8UC4, cv::Scalar::all(0));

    // The lattice R = 0, 2, ..., 254 (outermost), G = 0..255, B = 0, 2, ..., 254
    // is converted one red plane at a time; visiting it in lattice order keeps
    // the rule that a later colour overwrites an earlier one.
    cv::Mat plane(256 * 128, 1, CV_32FC3);
    cv::Mat yuv;
    for (int red = 0; red < 256; red += 2) {
        auto* px = plane.ptr<cv::Vec3f>();
        for (int green = 0; green < 256; ++green)
            for (int blue = 0; blue < 256; blue += 2)
                *px++ = cv::Vec3f(blue / 255.0f, green / 255.0f, red / 255.0f);
        cv::cvtColor(plane, yuv, cv::COLOR_BGR2YUV);
        const auto* src = yuv.ptr<cv::Vec3f>();
        for (int green = 0; green < 256; ++green) {
            for (int blue = 0; blue < 256; blue += 2, ++src) {
                // U along x, V upward, as a vector scope shows them.
                const int p = int((*src)[1] * 255.0f);
                const int q = int(0.75f * (255.0f - (*src)[2] * 255.0f));
                if ((p - 128) * (p - 128) + (q - 96) * (q - 96) < 10000)
                    img.at<cv::Vec4b>(q + 20, p + 20) = cv::Vec4b(uchar(blue), uchar(green), uchar(red), uchar(alpha));
            }
        }
    }
}
