#pragma once

// A small JPEG whose start of frame claims another size: the pixels it
// carries stay those of a 16 x 16 picture, as in a hostile or broken file.
#include <opencv2/imgcodecs.hpp>

#include <vector>

inline std::vector<uchar> jpegClaiming(int width, int height)
{
    std::vector<uchar> jpeg;
    cv::imencode(".jpg", cv::Mat(16, 16, CV_8UC3, cv::Scalar(40, 80, 120)), jpeg);
    // Baseline SOF: FF C0, length, precision, then height and width.
    for (size_t at = 0; at + 9 <= jpeg.size(); ++at)
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xC0) {
            jpeg[at + 5] = uchar(height >> 8);
            jpeg[at + 6] = uchar(height);
            jpeg[at + 7] = uchar(width >> 8);
            jpeg[at + 8] = uchar(width);
            break;
        }
    return jpeg;
}
