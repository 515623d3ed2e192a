// Frontal-face detection on a 1080p picture of three cartoon faces against a
// bare detectMultiScale with the same parameters.
#include "ratio_reporter.h"

#include "detection/detection.h"

#include "cartoon_faces.h"
#include "cascades.h"

namespace {

const cv::Mat& picture()
{
    static const cv::Mat grey = [] {
        // One thread: OpenCV's pool on a busy machine would time the
        // neighbours' load rather than the detection.
        cv::setNumThreads(1);
        kvtDetectPrepare(kCascadeDir);
        return cartoonFacePicture();
    }();
    return grey;
}

void facesOurs(benchmark::State& state)
{
    picture(); // cascades and picture made before timing
    std::vector<cv::Rect> faces;
    for (auto _ : state)
        benchmark::DoNotOptimize(kvtDetectFace(picture(), faces, 1));
}

void facesPeer(benchmark::State& state)
{
    const cv::Size smallest(picture().cols / 20, picture().rows / 20);
    std::vector<cv::Rect> faces;
    for (auto _ : state) {
        face_cascade.detectMultiScale(picture(), faces, 1.1, 5, 0, smallest);
        benchmark::DoNotOptimize(faces.data());
    }
}

} // namespace

BENCHMARK(facesOurs)->Name("faces_1080p/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(facesPeer)->Name("faces_1080p/peer")->Unit(benchmark::kMillisecond)->UseRealTime();

VT_BENCHMARK_MAIN_WITH_RATIOS()
