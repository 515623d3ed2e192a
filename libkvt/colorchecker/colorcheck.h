#pragma once

// Grading a camera on a 24-patch ColorChecker: colour error of every patch
// against the chart's reference (CIE 1976 L*a*b*), white balance on the
// neutral row, tone curve, exposure error and saturation. The record is also
// filled by the single-patch grading (singlepatch.h).
//
// Colours are measured as OpenCV's sRGB L*a*b* (D65 white) of each patch's
// mean and compared with the D50 reference table of labreference.h, a pairing
// that stored results rely on (see there).

#include <cstdint>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

struct KvtColorChecker {
    float minDeltaE = 0; // Delta E*ab over the patches
    float meanDeltaE = 0;
    float maxDeltaE = 0;
    float minDeltaC = 0; // Delta C*ab, the distance in the a*b* plane
    float meanDeltaC = 0;
    float maxDeltaC = 0;
    float grayMinDeltaC = 0; // Delta C*ab of the neutral row
    float grayMeanDeltaC = 0; // not filled
    float grayMaxDeltaC = 0; // the white-balance figure
    int32_t patchIndex = 0; // reference patch of the single-patch grading
    cv::Mat lab; // CV_32FC3, measured L*, a*, b* per patch
    cv::Mat distance; // CV_32FC3, (Delta C*ab, Delta E*ab, 0) per patch
    float gammaSlope = 0; // of the tone-curve fit; the gamma is 1 / gammaSlope
    float gammaOffset = 0;
    std::vector<float> logCaptured; // log10(measured grey / 255), neutral row, darkest first
    std::vector<float> logReference; // log10(reference grey / 255), same order
    float exposureError = 0; // in f-stops
    float saturation = 0; // measured chroma in percent of the reference chroma
    // Whether gammaSlope, gammaOffset and exposureError were computed; when
    // not, they are 0 and toneCurveFailure says why.
    bool toneCurveValid = false;
    std::string toneCurveFailure;
};

// Grades the chart. img is 8-bit BGR; patches the 4 x 6 CV_16UC4 box matrix
// of kvtGetColorPatches, every box (x0, y0, x1, y1) non-empty and inside img.
// Anything else throws cv::Exception and leaves cc as it was. Row 3 is the
// neutral row, white first.
//
// Tone curve: logCaptured ~ gammaSlope * logReference + gammaOffset,
// fitted over the four inner neutral patches, less those whose grey is
// clipped (0 or 255). Exposure error: the mean over the fitted patches of
// (log10 measured - log10 reference) * gammaSlope, in stops of the codes (a
// doubling of a patch's grey code counts as one stop; on sRGB-coded
// pictures a stop of light raises the codes by about 2^(1 / 2.2)). Neither
// is computed (toneCurveValid false) when fewer than three patches remain,
// when each grey does not rise above the one before by twice the deviation
// of the two patches' greys together (a flat, noisy, clipped or reversed
// grey row has no tone curve to speak of), or when the fitted gamma
// (1 / gammaSlope) lies outside 0.2 to 5, where no camera's curve does.
// patchIndex and grayMeanDeltaC are left as they were. Writes the fit
// through kvtLog. Returns cc.
KvtColorChecker* kvtCheckColor(const cv::Mat& img, const cv::Mat& patches, KvtColorChecker* cc);

// The exposure error and the gamma of a grading as the read-outs show them,
// with the given number of decimals: "%f f-stops" and "%f(1/%f)" (the gamma,
// then gammaSlope); for a grading without a tone curve both read
// "n/a (" toneCurveFailure ")".
struct KvtToneCurveText {
    std::string exposure;
    std::string gamma;
};
KvtToneCurveText kvtToneCurveText(const KvtColorChecker& cc, int decimals);
