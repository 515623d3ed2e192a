#pragma once

#include <opencv2/core.hpp>

// The colour components the display keeps: channels 0, 1, 2 of BGR (blue,
// green, red) or of HSV (hue, saturation, value).
struct KvtComponents {
    bool hsv = false;
    bool keep[3] = {true, true, true};

    bool keepsAll() const { return keep[0] && keep[1] && keep[2]; }
};

// 8-bit display pixels (grey, BGR or BGRA, as kvtToBgr8 gives them) cut down
// to the chosen components. HSV pixels are drawn as they are, H, S and V in
// the places of B, G and R; a single HSV component becomes a grey picture;
// any other choice sets the dropped channels to 0. The input itself comes
// back when the choice keeps every BGR channel; otherwise the result has
// pixels of its own.
cv::Mat kvtSelectComponents(const cv::Mat& bgr8, const KvtComponents& choice);
