#include "kvt/compare.h"

#include "kvt/log.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

cv::Mat kvtMinus1(const cv::Mat& a, const cv::Mat& b)
{
    cv::Mat diff;
    cv::subtract(a, b, diff, cv::noArray(), CV_32S);
    diff = cv::abs(diff);
    cv::Mat out;
    diff.convertTo(out, CV_8U, 1);
    return out;
}

void requireSameType(const cv::Mat& a, const cv::Mat& b)
{
    CV_Assert(a.type() == b.type());
}

// PSNR counts only colour: a fourth channel is left out.
cv::Mat colourChannels(const cv::Mat& m)
{
    if (m.channels() <= 3)
        return m;
    cv::Mat out(m.size(), CV_MAKETYPE(m.depth(), 3));
    const int pairs[] = {0, 0, 1, 1, 2, 2};
    cv::mixChannels(&m, 1, &out, 1, pairs, 3);
    return out;
}

} // namespace

cv::Mat kvtMinus(const cv::Mat& a, const cv::Mat& b)
{
    try {
        requireSameType(a, b);
        if (a.size() == b.size())
            return kvtMinus1(a, b);
        const cv::Rect common(0, 0, std::min(a.cols, b.cols), std::min(a.rows, b.rows));
        return kvtMinus1(a(common), b(common));
    } catch (const cv::Exception& e) {
        kvtReportException("kvtMinus", __LINE__, e);
        return cv::Mat();
    }
}

double kvtCalcPSNR(const cv::Mat& a, const cv::Mat& b)
{
    requireSameType(a, b);
    // One pass over both pictures: the squared error summed in double.
    const cv::Mat colourA = colourChannels(a);
    const double sse = cv::norm(colourA, colourChannels(b), cv::NORM_L2SQR);
    // No error at all: as far from "as different as can be" as it gets.
    if (sse <= 1e-10)
        return std::numeric_limits<double>::infinity();
    const double mse = sse / (double(colourA.channels()) * a.rows * a.cols);
    return 10.0 * std::log10(65025.0 / mse);
}

cv::Scalar kvtCalcMSSIM(const cv::Mat& a, const cv::Mat& b)
{
    requireSameType(a, b);
    CV_Assert(a.size() == b.size() && a.channels() <= 4);
    const double C1 = 6.5025, C2 = 58.5225;
    const int cn = a.channels();
    const cv::Size window(11, 11);

    cv::Mat i1, i2;
    a.convertTo(i1, CV_32F);
    b.convertTo(i2, CV_32F);

    // The three products in one pass instead of three.
    cv::Mat i1Sq(i1.size(), i1.type()), i2Sq(i1.size(), i1.type()), i1i2(i1.size(), i1.type());
    const int rowLength = i1.cols * cn;
    for (int y = 0; y < i1.rows; ++y) {
        const float* p1 = i1.ptr<float>(y);
        const float* p2 = i2.ptr<float>(y);
        float* s1 = i1Sq.ptr<float>(y);
        float* s2 = i2Sq.ptr<float>(y);
        float* s12 = i1i2.ptr<float>(y);
        for (int x = 0; x < rowLength; ++x) {
            s1[x] = p1[x] * p1[x];
            s2[x] = p2[x] * p2[x];
            s12[x] = p1[x] * p2[x];
        }
    }

    // Blurred in place: fresh full-size buffers cost more in page faults
    // than the blurs themselves.
    for (cv::Mat* m : {&i1, &i2, &i1Sq, &i2Sq, &i1i2})
        cv::GaussianBlur(*m, *m, window, 1.5);
    const cv::Mat &mu1 = i1, &mu2 = i2, &sigma1Sq = i1Sq, &sigma2Sq = i2Sq, &sigma12 = i1i2;

    // The SSIM map and its mean in one pass, accumulated per channel; the
    // arithmetic is the textbook one, in float as the blurred moments are.
    cv::Scalar total;
    for (int y = 0; y < i1.rows; ++y) {
        const float* m1 = mu1.ptr<float>(y);
        const float* m2 = mu2.ptr<float>(y);
        const float* s1 = sigma1Sq.ptr<float>(y);
        const float* s2 = sigma2Sq.ptr<float>(y);
        const float* s12 = sigma12.ptr<float>(y);
        double rowSum[4] = {0, 0, 0, 0};
        for (int x = 0; x < rowLength; x += cn) {
            for (int c = 0; c < cn; ++c) {
                const int i = x + c;
                const float mu1Sq = m1[i] * m1[i];
                const float mu2Sq = m2[i] * m2[i];
                const float mu1mu2 = m1[i] * m2[i];
                const float numerator = (2.f * mu1mu2 + float(C1)) * (2.f * (s12[i] - mu1mu2) + float(C2));
                const float denominator = (mu1Sq + mu2Sq + float(C1)) * ((s1[i] - mu1Sq) + (s2[i] - mu2Sq) + float(C2));
                rowSum[c] += numerator / denominator;
            }
        }
        for (int c = 0; c < cn; ++c)
            total[c] += rowSum[c];
    }
    const double pixels = double(i1.rows) * i1.cols;
    for (int c = 0; c < cn; ++c)
        total[c] /= pixels;
    return total;
}
