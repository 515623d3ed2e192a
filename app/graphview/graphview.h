#pragma once

#include <QDockWidget>
#include <QList>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>

#include <opencv2/core.hpp>

#include "graphview/graphif.h"
#include "kvt/frame.h"
#include "plot/plotter.h"

class GraphWidget;
class QAbstractButton;
class QPushButton;
class QTextBrowser;
class QVBoxLayout;

// The base of every analysis dock: a controls area, a graph canvas and a data
// pane in a splitter. The main window runs a dock only through doProcess.
class GraphView : public QDockWidget, public GraphIf {
    Q_OBJECT
public:
    // Numbers that name the failing step in a "Runtime Error" box.
    enum GuardStep { StepProcess = 2440, StepShow = 2447, StepRedraw = 2450, StepSettings = 2455 };

    explicit GraphView(QWidget* parent);
    ~GraphView() override;

    // Builds the common widgets, then the dock's own; called once after construction.
    void setup(const QString& name);
    // Converts the frame to 8-bit BGR and runs the dock on it. A picture of
    // 16 rows or columns or fewer is not measured: the read-out says so.
    void doProcess(KvtFrame& frame, void* arg);

    // Plot size for a canvas width: at least 640, at most 1024, multiples of 16.
    static int getRecommendedW(int w);
    static int getRecommendedH(int w);

    // The shared vector-scope and HSV-wheel backgrounds, rendered once on the
    // chart-preparation thread. Read them only after mPrepareDone is true.
    static void prepare();
    static void release();
    static std::atomic<bool> mPrepareDone;
    static cv::Mat* mpVectorScope;
    static cv::Mat* mpHSV;

    virtual void drawGraph(cv::Mat* mat, const QString& caption);
    virtual void drawGraph(Plotter::SvgInfo& info, const QString& caption);
    QString getPosInfo(int x, int y) override;

    const QString& name() const { return mName; }
    // Open, but tabbed behind another dock: nothing of it is on screen.
    bool isBehindTab() const { return isVisible() && visibleRegion().isEmpty(); }
    GraphWidget* graph() const { return mpGraph; }

    // What the dock's result is of: the window names the file, frame and
    // region (or point) before it runs the dock.
    struct Subject {
        QString file;
        int frame = -1;
        cv::Rect region;
        // Which opening of the file: opened again, with other raw
        // settings say, its frames are others.
        int opening = 0;
    };
    void setSubject(const Subject& subject) { mSubject = subject; }
    const Subject& subject() const { return mSubject; }
    // Whether the dock shows a result of its subject; when it does not, its
    // read-out says why, in these words.
    bool hasResult() const { return mShowsResult; }
    const QString& whyNoResult() const { return mWhyNoResult; }
    // A measurement that found nothing to measure: the read-out says so and
    // the canvas is blank, so no earlier result passes for this one, also
    // when the dock is resized.
    void showNoResult(const QString& readout);

public slots:
    virtual void showGraph(int ignore = 0) = 0;
    virtual void onShowExplanation();
    virtual void onSettings();
    virtual void onShowData();

signals:
    void onHide(const QString& name);
    // Shown or hidden as a widget: opened, closed, or with its window. Unlike
    // visibilityChanged, which the main window's layout also sends while it
    // places its docks (a tab coming forward or going back), it never comes
    // from inside that layout's pass, so a slot may rearrange the docks.
    void shownOrHidden();
    void updateVideo(int pid, const QImage& img, const QString& msg);

protected:
    virtual void setupSelf() = 0;
    virtual void processSelf(void* arg) = 0;

    // Every entry into a dock's measuring or drawing runs through here: an
    // OpenCV failure becomes a "Runtime Error" box instead of ending the program.
    bool runGuarded(int step, const std::function<void()>& work);

    // The text of the data pane. A long table takes longer to lay out than
    // to measure, so it reaches the pane only while the pane is shown.
    void setDataText(const QString& text);

    // A vertical layout on the controls area with the read-out as its first
    // item, its tab stops tabStop pixels apart (0: the browser's own).
    QVBoxLayout* addReadoutLayout(int tabStop);

    // Connects a control's signal to a reaction of this dock that runs guarded.
    template <class Sender, class Signal, class Reaction>
    void connectGuarded(Sender* sender, Signal signal, Reaction reaction, int step = StepRedraw)
    {
        connect(sender, signal, this,
                [this, step, reaction](auto... args) { runGuarded(step, [&] { reaction(args...); }); });
    }

    // The counts of a chroma histogram marked on the shared vector scope (rows
    // U, columns V) or HSV wheel (rows H, columns S). Waits 3 ms once for the
    // shared charts; empty when they are still not ready.
    enum class SharedChart { VectorScope, HsvWheel };
    static cv::Mat markSharedChart(SharedChart chart, const cv::Mat& hist, int threshold);

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    GraphWidget* mpGraph = nullptr;
    QString mExplanation;
    QTextBrowser* mpMsg = nullptr;
    QTextBrowser* mpData = nullptr;
    QPushButton* mpShowData = nullptr;
    QPushButton* mpSettings = nullptr;
    QPushButton* mpExplain = nullptr;
    KvtFrame mFrame;
    KvtFrame mOrigFrame;
    QString mName;

private:
    // Disables the dock's controls but the explanation, or enables again
    // those it disabled.
    void setControlsEnabled(bool enabled);
    QList<QPointer<QAbstractButton>> mRestingControls;
    Subject mSubject;
    QString mWhyNoResult;
    QString mDataText;
    bool mDataStale = false;
    // Whether the canvas shows a result that a resize draws again.
    bool mShowsResult = false;
};
