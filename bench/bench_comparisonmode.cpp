// Comparison mode end to end in the window: two 1920 x 1080 raw YUV dumps
// compared, timed until the comparison panels have painted. Peers in the
// same run: the library calls the window makes, called directly on the same
// two pictures.
//   anchor_move:  an anchor moved on the side-by-side panel (the cached
//                 difference stays) against kvtMergeMats3;
//   frame_shown:  another frame shown in the current panel, compared afresh,
//                 against kvtMinus + kvtCalcPSNR + kvtCalcMSSIM + kvtMergeMats3.
#include "benchanswers.h"
#include "windowbenchapp.h"

#include "common/modal.h"
#include "kvt/compare.h"
#include "kvt/merge.h"
#include "kvt/rawconvert.h"
#include "thumbnail/thumbnailview.h"
#include "vantorel/diffdlg.h"
#include "vantorel/rawsettings.h"
#include "vantorel/vantorel.h"
#include "videoview/videoview.h"
#include "videoview/yuvwindow.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>

#include <cstdio>
#include <fstream>
#include <vector>

namespace {

// Each dump holds kFrames frames of 8-bit 4:2:0, which is 1920 × 1080 × 3 / 2 = 3,110,400 bytes
// each.
constexpr int kWidth = 1920, kHeight = 1080, kFrames = 4;

// Two anchor pairs on the side-by-side panel, slanted one way, then the
// other, with the split angles they make.
struct AnchorPair {
    // The two anchor points of a pair, and the split angle the pair makes.
    int x0, y0, x1, y1;
    float angle;
    // Integer midpoint: the first pair gives (950, 550).
    cv::Point middle() const { return cv::Point((x0 + x1) / 2, (y0 + y1) / 2); }
};
// Iterations alternate between the two pairs, so each one moves the anchors to a new place.
constexpr AnchorPair kAnchors[2] = {{200, 100, 1700, 1000, 149.0f}, {1700, 100, 200, 1000, 30.0f}};

// Reuses an existing dump only when its size is exactly kFrames frames (12,441,600 bytes).
// Otherwise it rewrites the dump.
QString dumpOf(const char* name, int seed)
{
    const QString dir = QDir::temp().filePath("vantorel-bench");
    QDir().mkpath(dir);
    const QString path = dir + "/" + name;
    const qint64 frameBytes = qint64(kWidth) * kHeight * 3 / 2;
    if (QFileInfo(path).size() == frameBytes * kFrames)
        return path;
    std::ofstream out(path.toStdString(), std::ios::binary);
    std::vector<char> frame(static_cast<size_t>(frameBytes));
    for (int k = 0; k < kFrames; ++k) {
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = char((i % kWidth / 3 + i / kWidth / 2 + 5 * k + seed * ((i * 7) % 13)) & 0xff);
        out.write(frame.data(), std::streamsize(frame.size()));
    }
    return path;
}

// The comparison takes the first two sources listed.
struct Answers : BenchAnswers {
    Answers()
        : BenchAnswers(kWidth, kHeight)
    {
    }
    // Any dialog other than DiffDlg is rejected. DiffDlg gets row 0 as source and row 1 as
    // reference.
    int answerOther(QDialog* dialog) override
    {
        auto* choose = qobject_cast<DiffDlg*>(dialog);
        if (!choose)
            return QDialog::Rejected;
        choose->mSrcList->setCurrentRow(0);
        choose->mRefList->setCurrentRow(1);
        return QDialog::Accepted;
    }
};

// Counts the paint events of the comparison panels.
struct PaintCounter : QObject {
    // Paint counts indexed by panel id 0 to 3.
    int painted[4] = {};
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A paint event counts for whichever of the four panels is the watched object.
        if (event->type() == QEvent::Paint)
            if (auto* panel = qobject_cast<YuvWindow*>(watched))
                for (int pid = 0; pid < 4; ++pid)
                    if (Vantorel::getVantorel()->mVideoView->panel(pid) == panel)
                        ++painted[pid];
        return false;
    }
};

struct Setup {
    Answers answers;
    PaintCounter paints;
    Vantorel* window = nullptr;
    bool ready = false;
    cv::Mat source, reference; // the two compared pictures, as the window cuts them

    Setup()
    {
        window = showBenchWindow(answers);
        for (const char* name : {"compare_a_1920x1080.yuv", "compare_b_1920x1080.yuv"}) {
            // name[8] is the letter after "compare_": 'a' gives seed 0 and 'b' gives seed 1.
            QString path = dumpOf(name, name[8] - 'a');
            if (!window->fileOpen(path, false))
                return;
        }
        waitForDecoding(*window);
        // onCompare needs two sources listed, so the event loop runs until the thumbnail view
        // holds both.
        while (window->mThumbnailView->getViewList().size() < 2)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        window->onCompare();
        // If comparison mode did not start, ready stays false and both timed window benchmarks
        // skip.
        if (!window->mCompareMode)
            return;
        // The filter is installed on every panel from DifferencePanel to SideBySidePanel
        // inclusive.
        for (int pid = DifferencePanel; pid <= SideBySidePanel; ++pid)
            window->mVideoView->panel(pid)->installEventFilter(&paints);
        // Both pictures are cut to the region whose width and height are entries 4 and 5 of
        // mDiffValues, taken from the top-left corner.
        const cv::Rect region(0, 0, window->mDiffValues[4], window->mDiffValues[5]);
        // clone gives the peer its own copy of the cut picture.
        source = kvtToBgr8(window->mFrames[SourcePanel])(region).clone();
        reference = kvtToBgr8(window->mFrames[DestinationPanel])(region).clone();
        ready = true;
    }

    // Runs the event loop in 1 ms slices and returns only once the panel's count differs from
    // before.
    void waitForPaint(int pid, int before)
    {
        while (paints.painted[pid] == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

void anchorMoveOurs(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.ready) {
        state.SkipWithError("comparison did not start");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        const AnchorPair& a = kAnchors[i++ & 1];
        // The count is read before the signal is emitted, so the paint that the signal causes is
        // the one awaited.
        const int before = s.paints.painted[SideBySidePanel];
        emit s.window->mVideoView->anchorChanged(SideBySidePanel, a.x0, a.y0, a.x1, a.y1);
        s.waitForPaint(SideBySidePanel, before);
    }
}

void anchorMovePeer(benchmark::State& state)
{
    Setup& s = setup();
    int i = 0;
    for (auto _ : state) {
        const AnchorPair& a = kAnchors[i++ & 1];
        benchmark::DoNotOptimize(kvtMergeMats3(s.source, s.reference, a.middle(), a.angle));
    }
}

void frameShownOurs(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.ready) {
        state.SkipWithError("comparison did not start");
        return;
    }
    int k = 0;
    for (auto _ : state) {
        const int difference = s.paints.painted[DifferencePanel];
        const int composite = s.paints.painted[SideBySidePanel];
        // ++k % kFrames cycles through 1, 2, 3, 0, so a different frame is always shown and
        // compared afresh.
        s.window->showFrame(++k % kFrames, QString(), -1);
        s.waitForPaint(DifferencePanel, difference);
        // Both panels must repaint before the iteration ends; the difference panel is awaited
        // first.
        s.waitForPaint(SideBySidePanel, composite);
    }
}

void frameShownPeer(benchmark::State& state)
{
    Setup& s = setup();
    // The peer always uses the second pair, since a fresh comparison does not depend on which pair
    // was last used.
    const AnchorPair& a = kAnchors[1];
    for (auto _ : state) {
        benchmark::DoNotOptimize(kvtMinus(s.source, s.reference));
        benchmark::DoNotOptimize(kvtCalcPSNR(s.source, s.reference));
        benchmark::DoNotOptimize(kvtCalcMSSIM(s.source, s.reference));
        benchmark::DoNotOptimize(kvtMergeMats3(s.source, s.reference, a.middle(), a.angle));
    }
}

} // namespace

BENCHMARK(anchorMoveOurs)->Name("anchor_move_1080p/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(anchorMovePeer)->Name("anchor_move_1080p/peer")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(frameShownOurs)->Name("frame_shown_1080p/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(frameShownPeer)->Name("frame_shown_1080p/peer")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // Passes runWindowBenchmarks a callback that deletes the window.
    return runWindowBenchmarks(argc, argv, [] { delete setup().window; });
}
