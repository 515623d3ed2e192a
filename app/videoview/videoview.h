#pragma once

#include "videoview/vblock.h"

#include "plot/plotter.h"

#include <QImage>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

#include <opencv2/core.hpp>

class QLabel;
class QMainWindow;
class QPushButton;
class QScrollArea;
class QTabBar;
class MySplitter;
class YuvWindow;

// The main window's picture area: four panels in a 2 x 2 grid of splitters
// (pid 0 source, 1 destination or reference, 2 difference, 3 side by side;
// row pid / 2, column pid & 1). It forwards operations to one panel or to all
// four, relays their signals, and keeps their scroll bars together.
class VideoView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPanels = 4;

    explicit VideoView(QWidget* parent = nullptr);

    void render(int pid, Plotter::SvgInfo const& svg, QString msg, bool fit);
    void render(int pid, QString msg);
    void setPidVisible(int pid, bool show);
    bool isPidVisible(int pid) const;
    void setPos(int pid, int x, int y, int w, int h);
    QImage getSubImage(int x, int y, int w, int h) const;
    void showAnchorPad(int pid, bool show);
    void showPbBtns(int pid, bool show);
    void setWelcomeMsg(char const* msg);
    int getActivePanel() const;
    QSize videoSize(int pid) const;
    QWidget* createVideo(int pid);

    // The panel of pid, or null for a pid outside 0-3.
    YuvWindow* panel(int pid) const;
    QLabel* caption(int pid) const;
    QTabBar* tabBar(int pid) const;
    // A new picture made only when something reads its pixels, shown first
    // from its block averages (YuvWindow::render).
    void render(int pid, QSize size, std::function<QImage()> makeImage, std::function<cv::Mat(int side)> blocks,
                QString msg);

public slots:
    void render(int pid, QImage const& img, QString msg = "", bool fit = false);
    void showRect(int pid, bool show);
    void showGrid(bool show);
    void showRuler(bool show);
    void setResizable(bool resizable);
    bool getResizable();
    void addLayer(int pid, QString const& name, QList<VBlock*> layer);
    void showLayer(int pid, QString const& name, bool show);
    void onSplitterMove(int pos, int index);
    void setTitle(QString const& title);
    void setTabs(int pid, QStringList const& strs);
    void clearTabs(int pid);
    void showTabs(int pid, bool show);
    void scrollMeH(int pos);
    void scrollMeV(int pos);

signals:
    void focusedOn(int pid, int x, int y, int w, int h);
    void roiDone(int pid, int x, int y, int w, int h);
    void onTab(int index);
    void onPanelChange(int pid);
    void anchorChanged(int pid, int x0, int y0, int x1, int y1);
    void getPosInfo(int xx, int yy, QString& info);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool validPid(int pid) { return pid >= 0 && pid < kPanels; }
    QScrollArea* scrollAreaOf(int pid) const;
    void layoutPanel(int pid, bool fit);
    // The caption of a picture just rendered, and the panels laid out again
    // when its size differs from `before`.
    void showRendered(int pid, QSize before, const QString& msg);
    void scrollAll(bool horizontal, int pos);

    YuvWindow* mPanels[kPanels] = {};
    QLabel* mpTitle = nullptr;
    QLabel* mCaptions[kPanels] = {};
    QTabBar* mTabBars[kPanels] = {};
    QMainWindow* mpMainWindow = nullptr;
    int mVisible[kPanels] = {1, 1, 1, 1};
    std::vector<QPushButton*> mPbBtns[kPanels];
    MySplitter* mpMainSplitter = nullptr;
    MySplitter* mpRows[2] = {};
    // Set while one bar's move is copied to the others, so the copies do not
    // bounce back and pull the larger pictures to the smallest one's range.
    bool mScrolling = false;
};
