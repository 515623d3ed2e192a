#include "mtf/mtf.h"
#include "mtf/singleedge.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kMinSide = 5;
constexpr int kBinsPerPixel = 4;
// A row whose windowed derivative sums to less has no edge in it.
constexpr float kFlatRow = 1e-5f;

// Asymmetric Hamming window of n samples, 1.0 at index mid.
cv::Mat ahamming(int n, int mid)
{
    cv::Mat window(1, n, CV_32F);
    const int half = std::max(n - mid, mid - 1);
    for (int i = 0; i < n; ++i)
        window.at<float>(i) = float(0.54f + 0.46f * std::cos(CV_PI * (i - mid) / half));
    return window;
}

// The samples the edge is measured on: the luma of a colour region (three
// or four channels in BGR order, with the grey conversion's weights), the
// first channel of any other.
cv::Mat lumaOf(const cv::Mat& roi)
{
    cv::Mat luma;
    if (roi.channels() == 3)
        cv::cvtColor(roi, luma, cv::COLOR_BGR2GRAY);
    else if (roi.channels() == 4)
        cv::cvtColor(roi, luma, cv::COLOR_BGRA2GRAY);
    else
        cv::extractChannel(roi, luma, 0);
    return luma;
}

// The codes turned, when needed, so that the edge crosses every row: an
// edge across the rows changes the samples along them more than down the
// columns, however faint it is.
cv::Mat acrossTheRows(const cv::Mat& codes)
{
    const int w = codes.cols, h = codes.rows;
    const double alongRows = cv::norm(codes.colRange(1, w), codes.colRange(0, w - 1), cv::NORM_L1);
    const double downColumns = cv::norm(codes.rowRange(1, h), codes.rowRange(0, h - 1), cv::NORM_L1);
    if (alongRows >= downColumns)
        return codes;
    cv::Mat transposed;
    cv::transpose(codes, transposed);
    return transposed;
}

// Codes to linear light on the 0..255 scale.
cv::Mat linearise(const cv::Mat& codes, double gamma)
{
    cv::Mat lut(1, 256, CV_32F);
    for (int c = 0; c < 256; ++c)
        lut.at<float>(c) = float(255 * std::pow(c / 255.0, gamma));
    cv::Mat linear;
    cv::LUT(codes, lut, linear);
    return linear;
}

// The edge's 1-based column in every row: the centroid of the row's
// derivative D(x) = L(x) - L(x - 1) (0 in column 0) times the row's window
// (windowOf(r), CV_32F, one value per column), with its fraction. Empty when
// any row has no edge.
template <class WindowOf>
std::vector<float> getCentroids(const cv::Mat& linear, const WindowOf& windowOf)
{
    CV_Assert(linear.type() == CV_32F);
    std::vector<float> centroids;
    centroids.reserve(linear.rows);
    for (int r = 0; r < linear.rows; ++r) {
        const cv::Mat& window = windowOf(r);
        CV_Assert(window.type() == CV_32F && window.cols == linear.cols);
        const float* win = window.ptr<float>();
        const float* l = linear.ptr<float>(r);
        float total = 0, moment = 0;
        for (int j = 1; j < linear.cols; ++j) {
            const float v = (l[j] - l[j - 1]) * win[j];
            total += v;
            moment += float(j + 1) * v;
        }
        if (std::abs(total) < kFlatRow)
            return {};
        centroids.push_back(moment / total);
    }
    return centroids;
}

struct EdgeLine {
    double slope; // columns per row
    double offset; // column at row 0
};

// Least squares: centroid(r) = slope * r + offset.
EdgeLine fitLine(const std::vector<float>& centroids)
{
    const double n = double(centroids.size());
    const double meanRow = (n - 1) / 2;
    double meanCol = 0;
    for (float c : centroids)
        meanCol += c;
    meanCol /= n;
    double covariance = 0, variance = 0;
    for (size_t r = 0; r < centroids.size(); ++r) {
        covariance += (double(r) - meanRow) * (centroids[r] - meanCol);
        variance += (double(r) - meanRow) * (double(r) - meanRow);
    }
    const double slope = variance > 0 ? covariance / variance : 0;
    return {slope, meanCol - slope * meanRow};
}

// A window centred in the region pulls every centroid towards the middle,
// the more the farther the edge runs from it and the wider its blur: a
// long slanted edge, or one off the middle, fits a slope up to a quarter
// too small, and its profile is smeared. Windows centred where the first
// line puts the edge in each row read it where it is; the line is fitted
// again to those centroids (kept as it was should a row read no edge, or
// the first line not be a line: samples of infinite light).
EdgeLine refitAlong(const cv::Mat& linear, const EdgeLine& first)
{
    if (!std::isfinite(first.slope) || !std::isfinite(first.offset))
        return first;
    const int w = linear.cols;
    // Rows whose edge lies in the same column share a window; a slanted
    // edge keeps to one column for many rows.
    int peak = -1;
    cv::Mat window;
    const std::vector<float> centroids = getCentroids(linear, [&](int r) -> const cv::Mat& {
        // Centroids are 1-based columns; the window's peak is an index.
        const double column = std::clamp(first.offset + first.slope * r, 1.0, double(w));
        const int rowPeak = int(std::lround(column)) - 1;
        if (rowPeak != peak) {
            peak = rowPeak;
            window = ahamming(w, peak);
        }
        return window;
    });
    return centroids.empty() ? first : fitLine(centroids);
}

// Fills every empty bin from its nearest filled neighbours: linearly between
// two, flat beyond the last one on either side. A near-vertical edge leaves
// bins between whole pixels without samples.
void fillEmptyBins(std::vector<double>& value, const std::vector<int>& count)
{
    const int64_t bins = int64_t(value.size());
    int64_t last = -1;
    for (int64_t b = 0; b < bins; ++b) {
        if (count[b] == 0)
            continue;
        if (last < 0)
            std::fill(value.begin(), value.begin() + b, value[b]);
        for (int64_t k = last + 1; last >= 0 && k < b; ++k)
            value[k] = value[last] + (value[b] - value[last]) * double(k - last) / double(b - last);
        last = b;
    }
    if (last >= 0)
        std::fill(value.begin() + last + 1, value.end(), value[last]);
}

struct EdgeProfile {
    cv::Mat esf; // 1 x 4w CV_32F
    cv::Mat samples; // 1 x 4w CV_32F, samples per bin (an empty one's interpolated)
    KvtProfileEnd first, last; // the samples of its outer quarters
};

// Projects every linear sample along the edge into bins of a quarter pixel
// across the rows and keeps the 4w bins around the edge.
EdgeProfile edgeSpread(const cv::Mat& linear, double slope)
{
    const int w = linear.cols, h = linear.rows;
    const auto position = [slope](int x, int r) { return kBinsPerPixel * (x - r * slope); };
    // The bin range grows by the edge's travel over the rows; shift keeps
    // the lowest bin at 0.
    const int64_t travel = int64_t(std::trunc(position(0, h - 1)));
    const int64_t shift = std::min<int64_t>(travel, 0), span = std::abs(travel);
    const int64_t bins = int64_t(kBinsPerPixel) * w + span + 100;

    std::vector<int> count(bins, 0);
    std::vector<double> value(bins, 0.0), square(bins, 0.0);
    for (int r = 0; r < h; ++r) {
        const float* l = linear.ptr<float>(r);
        for (int x = 0; x < w; ++x) {
            const int64_t bin = int64_t(std::ceil(position(x, r))) - shift;
            ++count[bin];
            value[bin] += l[x];
            square[bin] += double(l[x]) * l[x];
        }
    }
    const int64_t start = std::llround(0.5 * double(span)), quarter = w;
    const auto samplesOf = [&](int64_t begin) {
        KvtProfileEnd end;
        for (int64_t b = begin; b < begin + quarter; ++b) {
            end.count += count[b];
            end.sum += value[b];
            end.sumOfSquares += square[b];
        }
        return end;
    };
    EdgeProfile profile;
    profile.first = samplesOf(start);
    profile.last = samplesOf(start + 3 * quarter);

    for (int64_t b = 0; b < bins; ++b)
        if (count[b] > 0)
            value[b] /= count[b];
    fillEmptyBins(value, count);
    std::vector<double> samples(count.begin(), count.end());
    fillEmptyBins(samples, count);
    profile.esf.create(1, kBinsPerPixel * w, CV_32F);
    profile.samples.create(1, kBinsPerPixel * w, CV_32F);
    for (int k = 0; k < profile.esf.cols; ++k) {
        profile.esf.at<float>(k) = float(value[start + k]);
        profile.samples.at<float>(k) = float(samples[start + k]);
    }
    return profile;
}

// Central difference, the end values repeated beyond both ends.
cv::Mat lineSpread(const cv::Mat& esf)
{
    cv::Mat lsf;
    cv::filter2D(esf, lsf, -1, cv::Matx13f(-0.5f, 0.0f, 0.5f), cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    return lsf;
}

// |DFT| of the line spread function for the first n frequencies, corrected
// for the two fall-offs that binning and differencing add: the central
// difference responds with sin(2 pi k / N) where a true derivative's is
// 2 pi k / N, and every bin averages samples spread evenly across its
// quarter pixel, a box whose response is sinc(pi k / N). Over the samples
// kept (up to 0.75 cycles per pixel, k / N <= 3 / 16) the correction stays
// below 1.36.
cv::Mat spectrum(const cv::Mat& lsf, int n)
{
    cv::Mat complex;
    cv::dft(lsf, complex, cv::DFT_COMPLEX_OUTPUT);
    const int length = lsf.cols;
    cv::Mat magnitude(1, n, CV_32F);
    for (int k = 0; k < n; ++k) {
        const cv::Vec2f& c = complex.at<cv::Vec2f>(k);
        float correction = 1;
        if (k > 0) {
            const double box = CV_PI * k / length, difference = 2 * box;
            correction = float(difference / std::sin(difference) * box / std::sin(box));
        }
        magnitude.at<float>(k) = std::hypot(c[0], c[1]) * correction;
    }
    return magnitude;
}

// Linear between the last sample at or above 0.5 and the first below; -1
// when the curve stays above.
float interpolatedMtf50(const cv::Mat& mtf, const cv::Mat& freq)
{
    for (int k = 1; k < mtf.cols; ++k) {
        const float below = mtf.at<float>(k);
        if (below >= 0.5f)
            continue;
        const float above = mtf.at<float>(k - 1);
        const float f0 = freq.at<float>(k - 1), f1 = freq.at<float>(k);
        return f0 + (f1 - f0) * (above - 0.5f) / (above - below);
    }
    return -1;
}

} // namespace

KvtMTF* kvtCheckMTF(const cv::Mat& roi, KvtMTF* mtf, double gamma)
{
    CV_Assert(roi.depth() == CV_8U && roi.channels() <= 4);
    const auto refuse = [mtf](KvtMtfStatus why) -> KvtMTF* {
        mtf->status = why;
        return nullptr;
    };
    if (roi.rows < kMinSide || roi.cols < kMinSide)
        return refuse(KVT_MTF_NO_EDGE);

    const cv::Mat linear = linearise(acrossTheRows(lumaOf(roi)), gamma);
    const int w = linear.cols, h = linear.rows;

    const cv::Mat centred = ahamming(w, (w + 1) / 2);
    const std::vector<float> centroids = getCentroids(linear, [&](int) -> const cv::Mat& { return centred; });
    if (centroids.empty())
        return refuse(KVT_MTF_NO_EDGE);
    const EdgeLine line = refitAlong(linear, fitLine(centroids));
    // An edge that leaves the region sideways does not cross every row.
    const double drift = std::abs(line.slope) * (h - 1);
    if (!(drift <= w))
        return refuse(KVT_MTF_NO_EDGE);

    const EdgeProfile profile = edgeSpread(linear, line.slope);
    const cv::Mat& esf = profile.esf;
    const cv::Mat lsf = lineSpread(esf);
    if (!cv::checkRange(esf))
        return refuse(KVT_MTF_NO_EDGE);
    switch (kvtProfileEdges(profile.first, profile.last, lsf, profile.samples)) {
    case KvtProfileEdges::None: return refuse(KVT_MTF_NO_EDGE);
    case KvtProfileEdges::Two: return refuse(KVT_MTF_TWO_EDGES);
    case KvtProfileEdges::One: break;
    }
    if (drift < kMtfMinEdgeDrift)
        return refuse(KVT_MTF_TOO_LITTLE_SLANT);
    const int n = int(0.75 * w);
    const cv::Mat magnitude = spectrum(lsf, n);
    const float zero = magnitude.at<float>(0);
    if (!(zero > 0) || !cv::checkRange(magnitude))
        return refuse(KVT_MTF_NO_EDGE);

    cv::Mat freq(1, n, CV_32F);
    const double cyclesPerBin = 1.0 / (w * std::cos(std::atan(line.slope)));
    for (int k = 0; k < n; ++k)
        freq.at<float>(k) = float(k * cyclesPerBin);

    const cv::Mat curve = magnitude / zero;
    const float mtf50 = interpolatedMtf50(curve, freq);

    mtf->mtf = curve;
    mtf->freq = freq;
    mtf->edgeSlope = float(line.slope);
    mtf->edgeOffset = float(line.offset);
    mtf->mtf50 = mtf50;
    mtf->esf = esf;
    mtf->status = KVT_MTF_OK;
    return mtf;
}

const char* kvtMtfRefusal(int32_t status)
{
    switch (status) {
    case KVT_MTF_OK: return "";
    case KVT_MTF_TWO_EDGES: return "Two edges side by side: the region must hold one";
    case KVT_MTF_TOO_LITTLE_SLANT:
        return "Edge too close to vertical or horizontal: it must drift a pixel sideways along the region";
    default: return "No edge found";
    }
}
