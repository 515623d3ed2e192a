#pragma once

// A slanted edge of known MTF: a step from linear level lo (left) to hi,
// blurred by a Gaussian of sigma pixels, turned by angle degrees from
// vertical about the picture's centre, integrated over each pixel's area
// with 8 x 8 samples and encoded into 8 bits with the power 1 / 2.2.
// Its MTF across the edge is the blur's times the pixel aperture's:
// exp(-2 pi^2 sigma^2 f^2) |sinc(f cos a) sinc(f sin a)|.

#include <opencv2/core.hpp>

#include <cmath>

inline cv::Mat renderErfEdge(cv::Size size, double angleDegrees, double sigma, double lo = 0.1, double hi = 0.8)
{
    constexpr int kSamples = 8;
    const double angle = angleDegrees * CV_PI / 180;
    const double nx = std::cos(angle), ny = -std::sin(angle); // normal, pointing to the bright side
    const double cx = size.width / 2.0, cy = size.height / 2.0;
    cv::Mat codes(size, CV_8UC1);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            double light = 0;
            for (int j = 0; j < kSamples; ++j)
                for (int i = 0; i < kSamples; ++i) {
                    const double d = (x + (i + 0.5) / kSamples - cx) * nx + (y + (j + 0.5) / kSamples - cy) * ny;
                    light += lo + (hi - lo) * 0.5 * std::erfc(-d / (sigma * std::sqrt(2.0)));
                }
            light /= kSamples * kSamples;
            codes.at<uchar>(y, x) = cv::saturate_cast<uchar>(255 * std::pow(light, 1 / 2.2));
        }
    return codes;
}

// That MTF at frequency f (cycles per pixel).
inline double erfEdgeMtf(double angleDegrees, double sigma, double f)
{
    const double angle = angleDegrees * CV_PI / 180;
    const auto sinc = [](double x) { return x == 0 ? 1.0 : std::sin(CV_PI * x) / (CV_PI * x); };
    return std::exp(-2 * CV_PI * CV_PI * sigma * sigma * f * f)
        * std::abs(sinc(f * std::cos(angle)) * sinc(f * std::sin(angle)));
}

// The frequency (cycles per pixel) at which that MTF is 0.5, by bisection.
inline double erfEdgeMtf50(double angleDegrees, double sigma)
{
    double lo = 0, hi = 0.9; // the MTF falls monotonically there
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (erfEdgeMtf(angleDegrees, sigma, mid) > 0.5 ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}
