#pragma once

// Slanted edges of known MTF, rendered from their light.

#include <opencv2/core.hpp>

#include <cmath>
#include <vector>

// The light of a pixel whose centre lies at the signed distance d (pixels,
// growing to the right) from a line turned by angle degrees from vertical,
// where lightAt gives the linear light (0..1) at each distance: the mean of
// 8 x 8 samples over the pixel's area.
template <typename LightAt>
double pixelLight(double angleDegrees, const LightAt& lightAt, double d)
{
    constexpr int kSamples = 8;
    const double angle = angleDegrees * CV_PI / 180;
    const double nx = std::cos(angle), ny = -std::sin(angle); // normal, pointing to growing d
    double light = 0;
    for (int j = 0; j < kSamples; ++j)
        for (int i = 0; i < kSamples; ++i)
            light += lightAt(d + ((i + 0.5) / kSamples - 0.5) * nx + ((j + 0.5) / kSamples - 0.5) * ny);
    return light / (kSamples * kSamples);
}

// The 8-bit code of linear light with the power 1 / 2.2, and back.
inline double encodedLight(double light)
{
    return 255 * std::pow(light, 1 / 2.2);
}
inline double decodedCode(double code)
{
    return std::pow(code / 255, 2.2);
}

// A picture of such lines about its centre, every pixel's light encoded
// and rounded to 8 bits.
template <typename LightAt>
cv::Mat renderAcrossLines(cv::Size size, double angleDegrees, const LightAt& lightAt)
{
    const double angle = angleDegrees * CV_PI / 180;
    const double nx = std::cos(angle), ny = -std::sin(angle);
    const double cx = size.width / 2.0, cy = size.height / 2.0;
    cv::Mat codes(size, CV_8UC1);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const double d = (x + 0.5 - cx) * nx + (y + 0.5 - cy) * ny;
            codes.at<uchar>(y, x) = cv::saturate_cast<uchar>(encodedLight(pixelLight(angleDegrees, lightAt, d)));
        }
    return codes;
}

// A step of a Gaussian blur of sigma at distance d: 0 far left, 1 far right.
inline double blurredStep(double d, double sigma)
{
    return 0.5 * std::erfc(-d / (sigma * std::sqrt(2.0)));
}

// The light of a step from lo (left) to hi blurred by a Gaussian of sigma.
inline auto erfEdgeLight(double sigma, double lo, double hi)
{
    return [=](double d) { return lo + (hi - lo) * blurredStep(d, sigma); };
}

// A slanted edge of known MTF: a step from linear level lo (left) to hi,
// blurred by a Gaussian of sigma pixels, turned by angle degrees from
// vertical about the picture's centre, integrated over each pixel's area
// with 8 x 8 samples and encoded into 8 bits with the power 1 / 2.2.
// Its MTF across the edge is the blur's times the pixel aperture's:
// exp(-2 pi^2 sigma^2 f^2) |sinc(f cos a) sinc(f sin a)|.
inline cv::Mat renderErfEdge(cv::Size size, double angleDegrees, double sigma, double lo = 0.1, double hi = 0.8)
{
    return renderAcrossLines(size, angleDegrees, erfEdgeLight(sigma, lo, hi));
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

// The MTF that the 8-bit codes of such an edge hold, which rounding moves
// away from the blur's: across the edge the codes form steps, each where
// the pixel's light crosses the middle between two codes, and no step
// remains where the light comes within half a code of its end level, so
// the rounded edge is a little sharper. Its line spread is one spike per
// step, of the step's linear height, at the distance d_i where the step
// lies; its MTF is |sum h_i exp(-2 pi i f d_i)| / sum h_i.
class QuantisedErfEdge {
public:
    QuantisedErfEdge(double angleDegrees, double sigma, double lo = 0.1, double hi = 0.8)
    {
        const auto light = erfEdgeLight(sigma, lo, hi);
        const auto code = [&](double d) { return encodedLight(pixelLight(angleDegrees, light, d)); };
        const double reach = 10 * sigma + 2;
        const int first = cvRound(code(-reach)), last = cvRound(code(reach));
        const int rising = last > first ? 1 : -1;
        for (int k = first; k != last; k += rising) {
            const double middle = k + 0.5 * rising;
            double before = -reach, after = reach; // code(before) is on k's side of middle
            for (int i = 0; i < 50; ++i) {
                const double d = (before + after) / 2;
                ((code(d) - middle) * rising < 0 ? before : after) = d;
            }
            mSteps.push_back({(before + after) / 2, decodedCode(k + rising) - decodedCode(k)});
        }
    }

    double mtf(double f) const
    {
        double re = 0, im = 0, total = 0;
        for (const Step& s : mSteps) {
            re += s.height * std::cos(2 * CV_PI * f * s.at);
            im += s.height * std::sin(2 * CV_PI * f * s.at);
            total += s.height;
        }
        return std::hypot(re, im) / std::abs(total);
    }

    // The first frequency (cycles per pixel) at which it falls to 0.5.
    double mtf50() const
    {
        constexpr double kStride = 0.002;
        double below = 0;
        while (mtf(below + kStride) > 0.5)
            below += kStride;
        double above = below + kStride;
        for (int i = 0; i < 40; ++i) {
            const double mid = (below + above) / 2;
            (mtf(mid) > 0.5 ? below : above) = mid;
        }
        return (below + above) / 2;
    }

private:
    struct Step {
        double at; // distance from the centre line, pixels
        double height; // linear light
    };
    std::vector<Step> mSteps;
};
