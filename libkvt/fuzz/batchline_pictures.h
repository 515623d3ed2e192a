#pragma once

// The pictures a fuzzed batch line measures, drawn the same way by the
// target and by the seed maker (which needs the chart's patch boxes).
// Small in pixels, so that every measurement stays quick, but large enough
// for a grid, a region or boxes taken from the line to ask for far more than
// a chart can show.

#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "erf_edge.h"
#include "renderedchart.h"

namespace batchfuzz {

struct Picture {
    const char* name; // the file name, as a line names it
    cv::Mat pixels;
};

inline renderedchart::Layout chartLayout()
{
    return renderedchart::layoutIn({20, 20, 280, 200});
}

// Dark dots in a 4 x 5 grid; red 3 pixels right of green, blue 2 down.
inline cv::Mat dotChart()
{
    cv::Mat planes[3];
    for (int c = 0; c < 3; ++c) {
        planes[c] = cv::Mat(200, 240, CV_8UC1, cv::Scalar(220));
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 5; ++col)
                cv::circle(planes[c], {30 + col * 45 + (c == 2 ? 3 : 0), 30 + row * 45 + (c == 0 ? 2 : 0)}, 9,
                           cv::Scalar(35), cv::FILLED, cv::LINE_AA);
    }
    cv::Mat chart;
    cv::merge(planes, 3, chart);
    return chart;
}

inline std::vector<Picture> pictures()
{
    cv::Mat noise(480, 640, CV_8UC3);
    cv::RNG rng(7);
    rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
    return {
        {"flat.png", cv::Mat(48, 64, CV_8UC3, cv::Scalar(90, 140, 200))},
        {"noise.png", noise},
        {"chart.png", renderedchart::draw({320, 240}, chartLayout(), renderedchart::referenceCodes())},
        {"edge.png", renderErfEdge({96, 96}, 5, 1.0)},
        {"dots.png", dotChart()},
        {"dot.png", cv::Mat(1, 1, CV_8UC3, cv::Scalar(1, 2, 3))},
    };
}

// The chart's patch boxes as test 1 prints them.
inline std::string chartBoxes()
{
    const renderedchart::Layout layout = chartLayout();
    std::string boxes;
    for (int k = 0; k < renderedchart::kPatches; ++k) {
        const cv::Rect& r = layout.patches[size_t(k)];
        boxes += "+" + std::to_string(k / 6) + "_" + std::to_string(k % 6) + "_" + std::to_string(r.x) + "_"
            + std::to_string(r.y) + "_" + std::to_string(r.x + r.width) + "_" + std::to_string(r.y + r.height);
    }
    return boxes;
}

} // namespace batchfuzz
