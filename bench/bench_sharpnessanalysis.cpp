// The whole "center" sharpness analysis of a 1920 x 1080 H.264 clip of 300
// frames in the window, from the tool action to its "Done", with the curve
// drawn frame by frame. Peer in the same run: a plain loop over the same
// frames, decoded grey through Vidlet, with the same Laplacian (3 x 3
// kernel, 16-bit responses) and mean square of the same crop.
//
// The counter gui_stall_ms is the longest time the GUI thread's event loop
// went without serving a 2 ms timer during the analysis.
#include "benchanswers.h"
#include "guistall.h"
#include "windowbenchapp.h"

#include "common/modal.h"
#include "grey_clip.h"
#include "vantorel/analysissettings.h"
#include "vantorel/toolbar.h"
#include "vantorel/vantorel.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kFrames = 300;

// Texture drifting sideways and going in and out of focus, as a camera
// hunting for focus films it; made once and kept between runs.
QString clipPath()
{
    const QString dir = QDir::temp().filePath("vantorel-bench");
    QDir().mkpath(dir);
    const QString path = dir + "/focus_sweep_1080p.mp4";
    if (QFileInfo(path).size() > 0)
        return path;
    cv::Mat texture(kHeight, kWidth + kFrames, CV_8UC1);
    cv::randu(texture, 30, 226);
    cv::GaussianBlur(texture, texture, cv::Size(), 0.8);
    GreyClip clip;
    clip.width = kWidth;
    clip.height = kHeight;
    clip.frames = kFrames;
    clip.picture = [&texture](int k) {
        cv::Mat frame;
        const double sigma = 0.3 + 2.0 * std::pow(std::sin(k * 0.03), 2);
        cv::GaussianBlur(texture(cv::Rect(k, 0, kWidth, kHeight)), frame, cv::Size(), sigma);
        std::string picture(size_t(kWidth) * kHeight * 3 / 2, char(128));
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&picture[size_t(y) * kWidth], frame.ptr(y), kWidth);
        return picture;
    };
    std::string why;
    if (!writeGreyClip(path.toStdString(), clip, &why)) {
        std::fprintf(stderr, "no clip: %s\n", why.c_str());
        return QString();
    }
    return path;
}

struct Answers : BenchAnswers {
    int answerOther(QDialog* dialog) override
    {
        auto* settings = qobject_cast<AnalysisSettings*>(dialog);
        if (!settings)
            return QDialog::Rejected;
        settings->mType->setCurrentText("center");
        return QDialog::Accepted;
    }
};

struct Setup {
    Answers answers;
    Vantorel* window = nullptr;
    QAction* analysis = nullptr;
    QString clip = clipPath();

    Setup()
    {
        window = showBenchWindow(answers);
        for (QAction* act : window->mToolBars.value("VideoQuality")->actions())
            if (act->text() == "Sharpness Analysis")
                analysis = act;
        QString path = clip;
        if (clip.isEmpty() || !window->fileOpen(path, false)) {
            analysis = nullptr;
            return;
        }
        // The thumbnails are decoded first: the analysis is timed alone.
        waitForDecoding(*window);
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

void analysisOurs(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.analysis) {
        state.SkipWithError("no clip or no window");
        return;
    }
    qint64 longestStall = 0;
    for (auto _ : state) {
        GuiStallWatch stalls(longestStall);
        s.analysis->trigger();
        while (s.window->mAnalysisThread)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        stalls.stop();
        if (s.window->mSharpValues.size() != kFrames)
            state.SkipWithError("not every frame was measured");
    }
    state.counters["gui_stall_ms"] = double(longestStall);
}

void analysisPeer(benchmark::State& state)
{
    const QString clip = setup().clip;
    for (auto _ : state) {
        Vidlet decoder;
        if (!decoder.openFile(QFile::encodeName(clip).constData())) {
            state.SkipWithError("cannot open the clip");
            return;
        }
        cv::Mat responses;
        double total = 0;
        int frames = 0;
        while (decoder.grabFrame() > 0) {
            unsigned char* data = nullptr;
            int step = 0, width = 0, height = 0, channels = 0;
            VidletFrameStats stats {};
            if (decoder.retrieveFrame(&data, &step, &width, &height, &channels, &stats, true) <= 0)
                continue;
            const cv::Mat grey(height, width, CV_8UC1, data, size_t(width));
            const cv::Mat crop
                = grey(cv::Range(int(0.4 * height), int(0.6 * height)), cv::Range(int(0.4 * width), int(0.6 * width)));
            cv::Laplacian(crop, responses, CV_16S, 1, 1.0, 0.0, cv::BORDER_DEFAULT);
            total += cv::norm(responses, cv::NORM_L2SQR) / double(responses.total());
            ++frames;
        }
        benchmark::DoNotOptimize(total);
        if (frames != kFrames)
            state.SkipWithError("not every frame was decoded");
    }
}

} // namespace

BENCHMARK(analysisOurs)
    ->Name("center_analysis_1080p_300/ours")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(analysisPeer)
    ->Name("center_analysis_1080p_300/peer")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [] { delete setup().window; });
}
