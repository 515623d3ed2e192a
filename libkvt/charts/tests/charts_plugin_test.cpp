// Every chart function through the real plotting plug-in: the documents must
// be SVG that Qt's renderer takes, at the size asked for, with something
// drawn in them.

#include "charts/charts.h"

#include "plot/tests/svgrendering.h"

#include <cmath>

namespace {

// Pixels of the drawn document that are neither white nor near it.
int inkedPixels(const Plotter::SvgInfo& info, QSize size)
{
    // A grey level under 200 counts lines, text and fills, while white and near-white antialiasing
    // is left uncounted.
    const QImage image = svgrendering::render(info, size);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 200;
    return n;
}

TEST(ChartsPlugin, everyChartIsADocumentQtDraws)
{
    std::vector<float> deltaE(24);
    // fmod wraps k * 0.37 into 0..3, so the 24 bar heights vary between 0.5 and 3.5, inside the
    // 0..10 range given to plotBars.
    for (size_t k = 0; k < deltaE.size(); ++k)
        deltaE[k] = float(0.5 + std::fmod(k * 0.37, 3.0));
    KvtColorChecker grading;
    for (int k = 0; k < 6; ++k) {
        // The six references climb from -0.9 in steps of 0.17, and each captured value lies on 1.1
        // x - 0.05, the slope and offset set below.
        grading.logReference.push_back(-0.9f + 0.17f * k);
        grading.logCaptured.push_back(1.1f * grading.logReference.back() - 0.05f);
    }
    grading.gammaSlope = 1.1f;
    grading.gammaOffset = -0.05f;
    grading.toneCurveValid = true;
    // With at least two rows and two columns, plotCvMat draws this matrix as a surface.
    cv::Mat heights(15, 20, CV_32F);
    for (int i = 0; i < heights.rows; ++i)
        for (int j = 0; j < heights.cols; ++j)
            heights.at<float>(i, j) = float(std::sin(i * 0.4) * std::cos(j * 0.3));
    std::vector<cv::Mat> histograms;
    for (int s = 0; s < 4; ++s) {
        cv::Mat h(1, 256, CV_32F);
        for (int i = 0; i < 256; ++i)
            h.at<float>(0, i) = float(std::exp(-std::pow((i - 60.0 - 40 * s) / 30.0, 2)));
        histograms.push_back(h);
    }
    cv::Mat frequencies(64, 1, CV_32F), mtf(64, 1, CV_32F);
    for (int i = 0; i < 64; ++i) {
        // The MTF column and the frequency column have the same height, so the frequencies are
        // used as x values.
        frequencies.at<float>(i) = i / 128.0f;
        mtf.at<float>(i) = float(std::exp(-i / 20.0));
    }

    struct Case {
        const char* name;
        Plotter::SvgInfo info;
        QSize size;
    };
    const Case cases[] = {
        {"bars", plotBars(640, 300, deltaE, "Delta E", 0, 10, 0.8f, nullptr), {640, 300}},
        {"gamma", plotGamma(500, 400, "Gamma", grading, 2.0f), {500, 400}},
        {"surface", plotCvMat(500, 400, heights, "Surface", "z", 3, cv::Mat(), nullptr, 1.0f, 0), {500, 400}},
        {"histograms",
         plotCvMats(640, 400, histograms, "Histogram", {"Red", "Green", "Blue", "Luma"}, {1, 2, 3, 9}, cv::Mat(), 100,
                    true, 1.5f),
         {640, 400}},
        {"series with x axis",
         plotCvMat(500, 300, mtf, "MTF", nullptr, 1, frequencies, "set grid", 1.0f, 1.0f),
         {500, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSvgRenderer renderer(QByteArray::fromStdString(c.info.svg));
        ASSERT_TRUE(renderer.isValid());
        // The SVG's default size must equal the requested width and height.
        EXPECT_EQ(renderer.defaultSize(), c.size);
        // More than 500 dark pixels shows that curves or bars were drawn, not just an empty frame.
        EXPECT_GT(inkedPixels(c.info, c.size), 500);
        // canvasRight must be the last pixel column, one less than the width.
        EXPECT_EQ(c.info.canvasRight + 1, c.size.width());
    }
}

} // namespace
