/*
 * Builds the video grid: panels placed in two horizontal splitter rows inside one vertical
 * splitter, each in a frame holding a caption, a hidden tab bar, a scroll area with its YuvWindow
 * and hidden playback buttons. Requests arrive by pid and are checked before they reach a panel.
 * Renders update the caption and, when the picture size changes, lay the panels out again. Layout
 * runs through setResizable and layoutPanel after splitter moves, view resizes and viewport
 * resizes, with every panel sharing panel 0's fit mode. Scroll positions are mirrored across the
 * panels, and the main window, when the parent is one, is reached through string-based
 * connections.
 */
#include "videoview/videoview.h"

#include "common/splitter.h"
#include "videoview/keypresseater.h"
#include "videoview/yuvwindow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// The main window's class lives above the views, so its slots are reached by
// signature; Qt warns when a window lacks them.
void connectToWindow(QObject* sender, const char* signal, QMainWindow* window, const char* slot)
{
    // qobject_cast gives null when the parent is not a QMainWindow, and then nothing is connected.
    if (window)
        QObject::connect(sender, signal, window, slot);
}

} // namespace

VideoView::VideoView(QWidget* parent)
    : QWidget(parent)
    , mpMainWindow(qobject_cast<QMainWindow*>(parent))
{
    // One sheet for the whole grid: a sheet of its own on each of the forty
    // frames, tab bars, buttons and labels is parsed and polished apiece.
    setStyleSheet("QWidget#qqq { border:1px solid #777; }"
                  "QTabBar { alignment:right; }"
                  "QPushButton { background-color: Lawngreen; }"
                  "YuvWindow > QLabel { background-color: PaleGreen }");
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    // Two fixed spacers leave a gap above the title row.
    layout->addItem(new QSpacerItem(10, 5));
    layout->addItem(new QSpacerItem(10, 10));
    auto* titleRow = new QHBoxLayout;
    mpTitle = new QLabel(this);
    mpTitle->hide();
    titleRow->addWidget(mpTitle);
    layout->addLayout(titleRow);

    mpMainSplitter = new MySplitter(Qt::Vertical, this);
    for (int row = 0; row < 2; ++row) {
        mpRows[row] = new MySplitter(Qt::Horizontal, mpMainSplitter);
        mpMainSplitter->addWidget(mpRows[row]);
    }
    // pid / 2 picks the row: pids 0 and 1 go on top, 2 and 3 below.
    for (int pid = 0; pid < kPanels; ++pid)
        mpRows[pid / 2]->addWidget(createVideo(pid));
    layout->addWidget(mpMainSplitter);
    // Any splitter move changes viewport sizes, so every panel is laid out again.
    for (MySplitter* splitter : {mpMainSplitter, mpRows[0], mpRows[1]})
        connect(splitter, &QSplitter::splitterMoved, this, &VideoView::onSplitterMove);

    if (mpMainWindow) {
        // Only panel 0 takes drops, and its dropped paths go to the window's fileOpen.
        connectToWindow(mPanels[0], SIGNAL(dropFile(QString&, bool)), mpMainWindow, SLOT(fileOpen(QString&, bool)));
        mPanels[0]->setAcceptDrops(true);
    }

    for (int pid = 0; pid < kPanels; ++pid) {
        mVisible[pid] = 1;
        QScrollArea* area = scrollAreaOf(pid);
        // The filter sees each viewport's resize; see eventFilter.
        area->viewport()->installEventFilter(this);
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &VideoView::scrollMeV);
        connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this, &VideoView::scrollMeH);
    }
}

QWidget* VideoView::createVideo(int pid)
{
    auto* frame = new QWidget(this);
    frame->setObjectName("qqq");
    auto* layout = new QVBoxLayout(frame);

    auto* captionRow = new QHBoxLayout;
    auto* caption = new QLabel(frame);
    // The caption names the file and quotes its metadata: never markup.
    caption->setTextFormat(Qt::PlainText);
    caption->setAlignment(Qt::AlignLeft);
    QFont captionFont = font();
    captionFont.setPointSize(10);
    caption->setFont(captionFont);
    // An Ignored width lets a long caption be cut instead of widening the frame.
    caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    captionRow->addWidget(caption);
    layout->addLayout(captionRow);
    mCaptions[pid] = caption;

    auto* tabs = new QTabBar(frame);
    tabs->hide();
    tabs->setExpanding(false);
    connect(tabs, &QTabBar::currentChanged, this, &VideoView::onTab);
    layout->addWidget(tabs);
    mTabBars[pid] = tabs;

    auto* area = new QScrollArea(frame);
    area->setFrameShape(QFrame::NoFrame);
    auto* panel = new YuvWindow(area, mpMainWindow);
    area->setWidget(panel);
    layout->addWidget(area);
    mPanels[pid] = panel;
    connect(panel, &YuvWindow::focusedOn, this, &VideoView::focusedOn);
    connect(panel, &YuvWindow::roiDone, this, &VideoView::roiDone);
    connect(panel, &YuvWindow::onPanelChange, this, &VideoView::onPanelChange);
    connect(panel, &YuvWindow::anchorChanged, this, &VideoView::anchorChanged);
    // Direct: the receiver must fill the text before the panel shows it.
    connect(panel, &YuvWindow::getPosInfo, this, &VideoView::getPosInfo, Qt::DirectConnection);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    // All five buttons call the same window slot.
    for (const char* text : {"<<", "<", "||", ">", ">>"}) {
        auto* button = new QPushButton(text, frame);
        connectToWindow(button, SIGNAL(clicked()), mpMainWindow, SLOT(onPlayBtn()));
        button->hide();
        buttonRow->addWidget(button);
        mPbBtns[pid].push_back(button);
    }
    buttonRow->addStretch();
    layout->addLayout(buttonRow);

    // Parented to the frame, so the filter is freed with it.
    frame->installEventFilter(new KeyPressEater(panel, frame));
    return frame;
}

YuvWindow* VideoView::panel(int pid) const
{
    // Null for any pid validPid rejects, so callers test the result before use.
    return validPid(pid) ? mPanels[pid] : nullptr;
}

QLabel* VideoView::caption(int pid) const
{
    return validPid(pid) ? mCaptions[pid] : nullptr;
}

QTabBar* VideoView::tabBar(int pid) const
{
    return validPid(pid) ? mTabBars[pid] : nullptr;
}

// No range check; only in-range pids are passed here.
QScrollArea* VideoView::scrollAreaOf(int pid) const
{
    return mPanels[pid]->scrollArea();
}

void VideoView::render(int pid, QImage const& img, QString msg, bool fit)
{
    YuvWindow* p = panel(pid);
    if (!p)
        return;
    // Taken before rendering so showRendered can tell whether the size changed.
    const QSize before = p->imageSize();
    p->render(pid, img, fit);
    showRendered(pid, before, msg);
}

void VideoView::render(int pid, QSize size, std::function<QImage()> makeImage, std::function<cv::Mat(int side)> blocks,
                       QString msg)
{
    YuvWindow* p = panel(pid);
    if (!p)
        return;
    const QSize before = p->imageSize();
    // This lazy path always renders unfitted.
    p->render(pid, size, std::move(makeImage), std::move(blocks), false);
    showRendered(pid, before, msg);
}

void VideoView::showRendered(int pid, QSize before, const QString& msg)
{
    YuvWindow* p = mPanels[pid];
    mCaptions[pid]->setText(msg);
    // Re-laying out rescales every panel; only a new picture size needs it.
    if (p->imageSize() != before)
        setResizable(p->getResizable());
}

void VideoView::render(int pid, Plotter::SvgInfo const& svg, QString msg, bool fit)
{
    YuvWindow* p = panel(pid);
    if (!p)
        return;
    p->render(pid, svg, fit);
    // A graph render updates only the caption and never lays out again.
    mCaptions[pid]->setText(msg);
}

void VideoView::render(int pid, QString msg)
{
    YuvWindow* p = panel(pid);
    if (!p)
        return;
    mCaptions[pid]->setText(msg);
    // A text card lays out every time, with no size comparison.
    setResizable(p->getResizable());
}

void VideoView::showRect(int pid, bool show)
{
    for (int i = 0; i < kPanels; ++i) {
        // A negative pid applies to every panel.
        if (pid < 0 || pid == i)
            mPanels[i]->showRect(show);
    }
}

void VideoView::showGrid(bool show)
{
    for (YuvWindow* p : mPanels)
        p->showGrid(show);
}

void VideoView::showRuler(bool show)
{
    for (YuvWindow* p : mPanels)
        p->showRuler(show);
}

bool VideoView::getResizable()
{
    // Panel 0's mode stands for the grid, since setResizable gives every panel the same mode.
    return mPanels[0]->getResizable();
}

void VideoView::setResizable(bool resizable)
{
    for (int pid = 0; pid < kPanels; ++pid)
        layoutPanel(pid, resizable);
}

void VideoView::layoutPanel(int pid, bool fit)
{
    YuvWindow* p = mPanels[pid];
    QScrollArea* area = scrollAreaOf(pid);
    p->setResizable(fit);
    const QSize viewport = area->viewport()->size();
    // Fit: the panel fills the viewport with no scroll bars.
    if (fit) {
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        p->setGeometry(0, 0, viewport.width(), viewport.height());
        return;
    }
    // Unfitted: at least the viewport, larger when the video is. Viewport 640 x 360 with video
    // 1920 x 1080 gives a 1920 x 1080 panel with both bars as needed; video 320 x 240 gives 640 x
    // 360 with both bars off.
    const int w = qMax(viewport.width(), p->getVideoWidth());
    const int h = qMax(viewport.height(), p->getVideoHeight());
    p->setGeometry(0, 0, w, h);
    area->setHorizontalScrollBarPolicy(viewport.width() >= w ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(viewport.height() >= h ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void VideoView::addLayer(int pid, QString const& name, QList<VBlock*> layer)
{
    if (pid < 0) {
        // The same blocks go to each panel; the layer store counts their holders.
        for (YuvWindow* p : mPanels)
            p->addLayer(name, layer);
    } else if (YuvWindow* p = panel(pid)) {
        p->addLayer(name, layer);
    } else {
        // The blocks were handed over; with no panel to take them, free them.
        LayerStore::releaseBlocks(layer);
    }
}

void VideoView::showLayer(int pid, QString const& name, bool show)
{
    for (int i = 0; i < kPanels; ++i) {
        if (pid < 0 || pid == i)
            mPanels[i]->showLayer(name, show);
    }
}

void VideoView::onSplitterMove(int, int)
{
    setResizable(getResizable());
}

void VideoView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    setResizable(getResizable());
}

bool VideoView::eventFilter(QObject* watched, QEvent* event)
{
    // A grid laid out while hidden (the window's start-up) learns the real
    // viewport sizes only after its own resize event: fit the panels again
    // when they arrive.
    if (event->type() == QEvent::Resize)
        for (int pid = 0; pid < kPanels; ++pid)
            if (watched == scrollAreaOf(pid)->viewport())
                layoutPanel(pid, getResizable());
    return QWidget::eventFilter(watched, event);
}

void VideoView::setTitle(QString const& title)
{
    // An empty title hides the label rather than showing a blank row.
    if (title.isEmpty()) {
        mpTitle->hide();
        return;
    }
    mpTitle->setText(title);
    mpTitle->show();
}

void VideoView::setTabs(int pid, QStringList const& strs)
{
    if (!validPid(pid))
        return;
    // Replaces the tabs; it does not append to them.
    clearTabs(pid);
    for (const QString& text : strs)
        mTabBars[pid]->addTab(text);
}

void VideoView::clearTabs(int pid)
{
    if (!validPid(pid))
        return;
    // Removing from the end keeps the remaining indices valid.
    for (int i = mTabBars[pid]->count() - 1; i >= 0; --i)
        mTabBars[pid]->removeTab(i);
}

void VideoView::showTabs(int pid, bool show)
{
    if (validPid(pid))
        mTabBars[pid]->setVisible(show);
}

void VideoView::scrollMeH(int pos)
{
    scrollAll(true, pos);
}

void VideoView::scrollMeV(int pos)
{
    scrollAll(false, pos);
}

void VideoView::scrollAll(bool horizontal, int pos)
{
    // Setting the other bars emits valueChanged again and re-enters here; the flag stops that
    // recursion. A bar with a smaller range clamps the value.
    if (mScrolling)
        return;
    mScrolling = true;
    for (int pid = 0; pid < kPanels; ++pid) {
        QScrollArea* area = scrollAreaOf(pid);
        (horizontal ? area->horizontalScrollBar() : area->verticalScrollBar())->setValue(pos);
    }
    mScrolling = false;
}

void VideoView::setPidVisible(int pid, bool show)
{
    if (!validPid(pid) || bool(mVisible[pid]) == show)
        return;
    // Example: pid 3 is row 1, column 1, with neighbour pid 2 and other row 0.
    const int row = pid / 2;
    const int col = pid & 1;
    const int otherPid = row * 2 + (1 - col);
    const int otherRow = 1 - row;

    QList<int> heights = mpMainSplitter->sizes();
    QList<int> widths[2] = {mpRows[0]->sizes(), mpRows[1]->sizes()};
    if (show) {
        const int fullWidth = mpMainSplitter->width();
        // Giving visible neighbours the same full size makes QSplitter share the space equally
        // between them.
        widths[row][col] = fullWidth;
        if (mVisible[otherPid])
            widths[row][1 - col] = fullWidth;
        const int fullHeight = mpMainSplitter->height();
        heights[row] = fullHeight;
        if (mVisible[otherRow * 2] || mVisible[otherRow * 2 + 1])
            heights[otherRow] = fullHeight;
    } else {
        widths[row][col] = 0;
        // A row loses its height only when both of its panels are hidden.
        if (!mVisible[otherPid])
            heights[row] = 0;
    }
    mVisible[pid] = show ? 1 : 0;
    mpMainSplitter->setSizes(heights);
    mpRows[0]->setSizes(widths[0]);
    mpRows[1]->setSizes(widths[1]);
    // The new splitter sizes change the viewports, so every panel is laid out again.
    setResizable(getResizable());
}

bool VideoView::isPidVisible(int pid) const
{
    return validPid(pid) && mVisible[pid];
}

void VideoView::setPos(int pid, int x, int y, int w, int h)
{
    YuvWindow* p = panel(pid);
    if (!p)
        return;
    const int iw = p->imageSize().width();
    const int ih = p->imageSize().height();
    // Only the left and top edges are pulled back onto the picture; the size
    // the user chose stays.
    int rx = x;
    int ry = y;
    // Only an edge at or past the picture moves: width 100, x = 120, w = 10 gives rx = 99, while x
    // = 95 stays 95. The 64-bit sum keeps a large w from overflowing.
    if (iw > 0 && qint64(x) + w > iw)
        rx = qMin(x, iw - 1);
    if (ih > 0 && qint64(y) + h > ih)
        ry = qMin(y, ih - 1);
    p->setRoi(rx, ry, w, h);
    // Scrolls to the requested point, not the adjusted one, with 64-pixel margins.
    scrollAreaOf(pid)->ensureVisible(x, y, 64, 64);
}

QImage VideoView::getSubImage(int x, int y, int w, int h) const
{
    // Always reads from panel 0.
    return mPanels[0]->getSubImage(x, y, w, h);
}

void VideoView::showAnchorPad(int pid, bool show)
{
    if (YuvWindow* p = panel(pid))
        p->showAnchorPad(show);
}

void VideoView::showPbBtns(int pid, bool show)
{
    if (!validPid(pid))
        return;
    for (QPushButton* button : mPbBtns[pid])
        button->setVisible(show);
}

void VideoView::setWelcomeMsg(char const* msg)
{
    // A null message becomes empty; each panel repaints to show the change.
    YuvWindow::mWelcomeMsg = msg ? msg : "";
    for (YuvWindow* p : mPanels)
        p->update();
}

int VideoView::getActivePanel() const
{
    return YuvWindow::mActivePid;
}

QSize VideoView::videoSize(int pid) const
{
    YuvWindow* p = panel(pid);
    // An invalid pid gives an empty size; otherwise the panel's size grows by 50 in each
    // direction.
    return p ? p->size() + QSize(50, 50) : QSize();
}
