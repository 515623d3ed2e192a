#pragma once

#include <opencv2/core.hpp>

#include <cstdint>

// Mean colour of a region in several colour spaces; every triple is in the
// order its name gives.
struct KvtPixelInfo {
    uint32_t reserved = 0;
    float mean[3] = {}; // red, green, blue
    float stddev[3] = {}; // red, green, blue
    float xyz[3] = {};
    float lab[3] = {}; // L* 0..100
    float luv[3] = {};
    float hsv[3] = {}; // hue in degrees, saturation and value 0..1
    float yuv[3] = {}; // scaled back to the depth's range
};

// Describes a three-channel BGR region (8 or 16 bits). OpenCV exceptions
// reach the caller.
KvtPixelInfo* kvtGetPixelInfo(const cv::Mat& region, KvtPixelInfo* info);
