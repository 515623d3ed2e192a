/*
 * Keeps one panel's picture state and its focus and drop handling. Each new picture goes to mShown
 * and then through showNewPicture, which sets mPid, leaves text mode, drops the graph and the
 * layers, sizes the shown picture, and asks for new geometry and a repaint. A graph goes to mSvg
 * instead, and a text card goes to mShown as an ordinary image shown at its own size. The static
 * mActivePid is shared by every panel: becomeActive compares the panel's pid against it before it
 * recolours and emits onPanelChange. Focus-out restores the colour captured in the constructor.
 */
#include "videoview/yuvwindow.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QSvgRenderer>

// paintEmptyPanel reads this as Latin-1 for every panel that has nothing to show.
std::string YuvWindow::mWelcomeMsg;
// Shared by all panels, so only a change of pid recolours a panel and signals.
int YuvWindow::mActivePid = 0;

// mpScrollArea is null when parent is not a QScrollArea; viewportSize and changeBgColor then use
// the widget itself or skip the frame.
YuvWindow::YuvWindow(QWidget* parent, QMainWindow* mainWindow)
    : QWidget(parent)
    , mpScrollArea(qobject_cast<QScrollArea*>(parent))
    , mpMainWindow(mainWindow)
{
    setWindowTitle("YUV");
    // Tracking lets mouseMoveEvent run with no button pressed, which the ruler tick, the anchor
    // cursor and the graph read-out depend on.
    setMouseTracking(true);
    // Click focus is what drives focusInEvent and with it the active-panel highlight.
    setFocusPolicy(Qt::ClickFocus);

    // A child of the panel, so showGraphReadout can place it in panel coordinates.
    mpPosLabel = new QLabel(this);
    // Its pale green comes from the grid's style sheet.
    mpPosLabel->setAlignment(Qt::AlignBottom);
    mpPosLabel->hide();

    // Captured before any changeBgColor call, so focusOutEvent can go back to the unhighlighted
    // colour.
    mBgColor = palette().brush(QPalette::Window).color();
}

YuvWindow::~YuvWindow()
{
    // Otherwise a panel destroyed under the pointer would leave its override cursor on the
    // application's stack.
    restoreAnchorCursor();
}

bool YuvWindow::showsGraph() const
{
    // An SVG that failed to parse counts as no graph, so paintEvent takes the picture path.
    return mSvg && mSvg->isValid();
}

const QImage& YuvWindow::image() const
{
    return mShown.source();
}

bool YuvWindow::redraw(QSize size, const cv::Mat& shownPixels, std::function<QImage()> makeImage)
{
    // The cheap state tests run first; replaceScaled is tried only when the panel already shows a
    // picture of exactly this size. On false the caller must fall back to a full render.
    if (mTextMode || showsGraph() || size != imageSize() || !mShown.replaceScaled(shownPixels, std::move(makeImage)))
        return false;
    update();
    return true;
}

// Only a null image in a resizable or fitted panel drops the source; a null image in any other
// panel goes to setSource like any other image.
void YuvWindow::render(int pid, QImage const& img, bool fit)
{
    if (img.isNull() && (mResizable || fit))
        // The panel holds no picture, so nothing reads or drags it; the
        // last one stays on screen.
        mShown.dropSource();
    else
        mShown.setSource(img);
    showNewPicture(pid, fit);
}

void YuvWindow::render(int pid, QSize size, std::function<QImage()> makeImage, std::function<cv::Mat(int side)> blocks,
                       bool fit)
{
    // The picture is not made here: mShown keeps the maker and the block source until something
    // needs them.
    mShown.setSource(size, std::move(makeImage), std::move(blocks));
    showNewPicture(pid, fit);
}

void YuvWindow::showNewPicture(int pid, bool fit)
{
    // The pid comes from the last render; becomeActive and every signal use it.
    mPid = pid;
    mTextMode = false;
    // Fixed-size panels that are not asked to fit show the picture 1:1. An empty picture in a
    // fitted panel keeps its previous shown size.
    if (!mResizable && !fit)
        showImageUnscaled();
    else if (!imageSize().isEmpty())
        showImageFitted();
    // A picture ends the graph: no read-out of the old graph over it.
    mSvg.reset();
    mSvgInfo = Plotter::SvgInfo();
    // Stored as 1 or 0; setResizable reads it to decide whether switching resizing off returns to
    // 1:1.
    mFit = fit ? 1.0f : 0.0f;
    // Layers belong to the previous content and go with it.
    mLayers.clear();
    // sizeHint returns the shown size, so the scroll area needs this to resize the panel.
    updateGeometry();
    update();
}

void YuvWindow::render(int pid, Plotter::SvgInfo const& svg, bool fit)
{
    mPid = pid;
    mTextMode = false;
    // The SVG text is parsed here; an invalid document leaves showsGraph false.
    mSvg = std::make_unique<QSvgRenderer>(QByteArray::fromStdString(svg.svg));
    // hasGraphReadout and the Plotter position mapping read this on mouse moves.
    mSvgInfo = svg;
    mFit = fit ? 1.0f : 0.0f;
    mLayers.clear();
    update();
}

void YuvWindow::render(int pid, QString text)
{
    mPid = pid;
    mTextMode = true;
    QImage card(200, 200, QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::white);
    QPainter painter(&card);
    QFont big = font();
    big.setPointSize(15);
    painter.setFont(big);
    painter.drawText(card.rect(), Qt::AlignCenter, text);
    painter.end();
    mShown.setSource(card);
    // Shown at its own size here, whatever mResizable is.
    showImageUnscaled();
    mLayers.clear();
    updateGeometry();
    update();
}

void YuvWindow::setResizable(bool on)
{
    mResizable = on;
    // Switching resizing off returns to 1:1 only when the last render did not ask to fit.
    if (!on && mFit == 0) {
        showImageUnscaled();
        update();
        return;
    }
    // An empty picture has nothing to scale; scaling it would only produce the 1 x 1 minimum.
    if (imageSize().isEmpty())
        return;
    showImageFitted();
    update();
}

void YuvWindow::showImageUnscaled()
{
    mShown.setShownSize(imageSize());
}

void YuvWindow::showImageFitted()
{
    // One rule for every road to a fitted picture, 22 pixels of breathing
    // room inside each viewport edge: a picture redrawn at the same size
    // (the composite under a dragged anchor) must not jump.
    const QSize box = (viewportSize() - QSize(2 * kFitMargin, 2 * kFitMargin)).expandedTo(QSize(1, 1));
    // A viewport of 800 x 600 gives a box of 756 x 556, and a 1920 x 1080 picture becomes 756 x
    // 425. expandedTo keeps a tiny viewport from producing a zero size, which would make
    // hasPicture false.
    mShown.setShownSize(imageSize().scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
}

void YuvWindow::showRect(bool show)
{
    mShowRect = show;
    update();
}

void YuvWindow::showGrid(bool show)
{
    mShowGrid = show;
    update();
}

void YuvWindow::showRuler(bool show)
{
    // An unchanged state skips the repaint.
    if (mShowRuler == show)
        return;
    mShowRuler = show;
    update();
}

void YuvWindow::showAnchorPad(bool show)
{
    mShowAnchorPad = show;
    // Hiding the pad takes back the cursor that moveAnchors may have pushed.
    if (!show)
        restoreAnchorCursor();
    update();
}

void YuvWindow::setRoi(int x, int y, int w, int h)
{
    mRectX = x;
    mRectY = y;
    mRectW = w;
    mRectH = h;
    update();
}

QImage YuvWindow::getSubImage(int x, int y, int w, int h) const
{
    // Coordinates are unscaled image pixels, the same ones roiDone reports.
    return image().copy(x, y, w, h);
}

QPoint YuvWindow::getImageOffset() const
{
    // Centres the shown picture: a panel 800 wide holding a picture shown 756 wide gives an x
    // offset of 22. The offset goes negative when the panel is smaller than the picture.
    return QPoint((width() - getVideoWidth()) / 2, (height() - getVideoHeight()) / 2);
}

QSize YuvWindow::viewportSize() const
{
    return mpScrollArea ? mpScrollArea->viewport()->size() : size();
}

void YuvWindow::addLayer(QString const& name, QList<VBlock*> layer)
{
    mLayers.addLayer(name, layer);
    // A layer on screen may have been replaced by a hidden one.
    update();
}

void YuvWindow::releaseLayer(QList<VBlock*> layer)
{
    // Static on LayerStore; it leaves this panel's own layer map alone.
    LayerStore::releaseBlocks(layer);
}

void YuvWindow::showLayer(QString const& name, bool show)
{
    // Repaints only when showLayer reports a change.
    if (mLayers.showLayer(name, show))
        update();
}

int YuvWindow::findPtInStruct(int x, int y) const
{
    return mLayers.findPtInStruct(x, y);
}

void YuvWindow::changeBgColor(QColor color)
{
    QPalette own = palette();
    own.setBrush(backgroundRole(), QBrush(color));
    setPalette(own);

    // The frame around the scroll area shows which panel is active.
    QWidget* frame = mpScrollArea ? mpScrollArea->parentWidget() : nullptr;
    if (!frame)
        return;
    QPalette framePalette = frame->palette();
    framePalette.setBrush(QPalette::Window, QBrush(color));
    // Without auto fill the frame would not paint the Window colour of its palette.
    frame->setAutoFillBackground(true);
    frame->setPalette(framePalette);
}

void YuvWindow::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // One of two routes to becoming active; mousePressEvent is the other.
    becomeActive();
}

void YuvWindow::becomeActive()
{
    if (mActivePid == mPid)
        return;
    // The previous active panel loses its grey through its own focusOutEvent, not here.
    changeBgColor(Qt::gray);
    mActivePid = mPid;
    emit onPanelChange(mPid);
}

void YuvWindow::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // mActivePid is left as it is, so the active pid outlives the highlight.
    changeBgColor(mBgColor);
}

void YuvWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // The panel is highlighted for any drag, even one it does not accept; dragLeaveEvent and
    // dropEvent restore the Window role.
    setBackgroundRole(QPalette::Highlight);
    if (event->mimeData()->hasFormat("text/uri-list"))
        event->acceptProposedAction();
}

void YuvWindow::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void YuvWindow::dragLeaveEvent(QDragLeaveEvent* event)
{
    setBackgroundRole(QPalette::Window);
    QWidget::dragLeaveEvent(event);
}

void YuvWindow::dropEvent(QDropEvent* event)
{
    setBackgroundRole(QPalette::Window);
    const QMimeData* mime = event->mimeData();
    if (mime->hasUrls() && !mime->urls().isEmpty()) {
        // Whatever is not a regular file is refused, with a message, by the
        // window that opens it.
        QString path = mime->urls().first().toLocalFile();
        // Only the first URL is used; a non-local URL gives an empty path and is ignored.
        if (!path.isEmpty() && QFileInfo::exists(path))
            emit dropFile(path, true);
    }
    // Accepted even when no file was emitted, so the drag ends here either way.
    event->acceptProposedAction();
}
