#pragma once

#include "videoview/layerstore.h"
#include "videoview/shownpicture.h"

#include "plot/plotter.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QLabel;
class QMainWindow;
class QScrollArea;
class QSvgRenderer;

// One image panel: a picture, fitted to its scroll area's viewport or at one
// image pixel per screen pixel, with overlay layers, anchors, grid, region of
// interest and rulers drawn over it. Mouse drags become a region of interest
// and anchor positions, always reported in pixels of the unscaled picture.
// Instead of a picture it can show a graph and read out the data under the
// mouse.
class YuvWindow : public QWidget {
    Q_OBJECT

public:
    enum RulerType { HorizontalRuler = 0, VerticalRuler = 1 };
    // A fitted picture keeps this many pixels free inside each viewport edge.
    static constexpr int kFitMargin = 22;
    using LayerInfo = LayerStore::LayerInfo;

    struct Anchor {
        int x;
        int y;
        int radius;
    };

    // Text of every empty panel.
    static std::string mWelcomeMsg;
    // The panel that last received keyboard focus.
    static int mActivePid;

    // parent is normally the QScrollArea the panel will sit in; the panel
    // also works without one (it then fits to its own size).
    YuvWindow(QWidget* parent, QMainWindow* mainWindow);
    ~YuvWindow() override;

    void setResizable(bool on);
    bool getResizable() const { return mResizable; }
    void showAnchorPad(bool show);
    QImage getSubImage(int x, int y, int w, int h) const;
    int getVideoWidth() const { return mShown.shownSize().width(); }
    int getVideoHeight() const { return mShown.shownSize().height(); }
    QSize sizeHint() const override { return mShown.shownSize(); }
    QPoint getImageOffset() const;
    void changeBgColor(QColor color);
    int findPtInStruct(int x, int y) const;

    // Shows a 200 x 200 text card; mouse drags and the region are off until
    // the next picture.
    void render(int pid, QString text);

    // State the grid and the tests read.
    int pid() const { return mPid; }
    // The full-size picture, made now when it was shown without being made.
    const QImage& image() const;
    QSize imageSize() const { return mShown.sourceSize(); }
    const QImage& shownImage() const { return mShown.shown(); }

    // Replaces the picture by one of the same size, given as its pixels
    // already scaled to the shown size (made from something cheaper than the
    // picture itself) and a way to make its full-size pixels, which runs
    // only when something reads them: image(), a new shown size, the 1:1
    // view. False, and nothing changes, unless the panel shows a picture of
    // that size scaled to the size of shownPixels; the picture must then be
    // rendered.
    bool redraw(QSize size, const cv::Mat& shownPixels, std::function<QImage()> makeImage);
    bool showsGraph() const;
    QLabel* posLabel() const { return mpPosLabel; }
    QRect roi() const { return QRect(mRectX, mRectY, mRectW, mRectH); }
    // The grid owns the region; the panel only draws it.
    void setRoi(int x, int y, int w, int h);
    Anchor anchor(int i) const { return mAnchors[i & 1]; }
    const QMap<QString, LayerInfo>& layers() const { return mLayers.layers(); }
    QScrollArea* scrollArea() const { return mpScrollArea; }

    void drawRuler(QPainter& painter, RulerType type, double origin);
    void drawAScaleMeter(QPainter* painter, QRectF band, double step, double inset, double origin);
    void drawFromOriginTo(QPainter* painter, QRectF band, double from, double to, int number, double step,
                          double inset);
    void drawMousePosTick(QPainter* painter);

public slots:
    void render(int pid, QImage const& img, bool fit);
    // A new picture of `size` in 8-bit BGR, made by makeImage only when
    // something reads its pixels (image(), the 1:1 view), and shown reduced
    // from the averages of its whole blocks that `blocks` gives without it
    // (see ShownPicture).
    void render(int pid, QSize size, std::function<QImage()> makeImage, std::function<cv::Mat(int side)> blocks,
                bool fit);
    void render(int pid, Plotter::SvgInfo const& svg, bool fit);
    void showRect(bool show);
    void showGrid(bool show);
    void showRuler(bool show);
    void addLayer(QString const& name, QList<VBlock*> layer);
    void releaseLayer(QList<VBlock*> layer);
    void showLayer(QString const& name, bool show);

signals:
    void focusedOn(int pid, int x, int y, int w, int h);
    void roiDone(int pid, int x, int y, int w, int h);
    void dropFile(QString& file, bool drag);
    void onPanelChange(int pid);
    void anchorChanged(int pid, int x0, int y0, int x1, int y1);
    void getPosInfo(int xx, int yy, QString& info);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool hasPicture() const;
    // Makes this panel the active one and says so, unless it is already.
    void becomeActive();
    // Shows the picture at its own size, or fitted into the viewport keeping its
    // shape, kFitMargin pixels inside each edge.
    void showImageUnscaled();
    void showImageFitted();
    // The panel's state for a new picture, handed to mShown already.
    void showNewPicture(int pid, bool fit);
    double displayScale() const;
    QSize viewportSize() const;
    // Picture-relative screen point to image pixel; points on the right or
    // bottom edge land on the last pixel.
    QPoint toImage(int px, int py) const;
    bool insidePicture(int px, int py) const;
    int anchorAt(QPoint imagePoint) const;
    void setAnchorCursor(Qt::CursorShape shape);
    void restoreAnchorCursor();
    void paintEmptyPanel(QPainter& painter);
    void paintOverlays(QPainter& painter, QPoint offset);
    void moveAnchors(QMouseEvent* event, int px, int py);
    bool hasGraphReadout() const;
    void showGraphReadout(QPoint pos);

    // The picture, and the picture as drawn: the same, or it scaled to the
    // viewport. It holds one scaled copy, no other.
    mutable ShownPicture mShown;
    // Null while a picture is shown.
    std::unique_ptr<QSvgRenderer> mSvg;
    Plotter::SvgInfo mSvgInfo;
    int mRectX = 0;
    int mRectY = 0;
    int mDragX = 0;
    int mDragY = 0;
    int mDragW = 0;
    int mDragH = 0;
    bool mTextMode = false;
    bool mShowRect = true;
    bool mShowGrid = false;
    bool mShowAnchorPad = false;
    bool mResizable = false;
    bool mShowRuler = false;
    float mFit = 0;
    RulerType mRulerType = HorizontalRuler;
    int mMouseX = 0;
    int mMouseY = 0;
    bool mShowMouseTick = true;
    bool mRulerLabels = false;
    int mRectW = 0;
    int mRectH = 0;
    LayerStore mLayers;
    QLabel* mpPosLabel = nullptr;
    int mPid = 0;
    QScrollArea* mpScrollArea = nullptr;
    QMainWindow* mpMainWindow = nullptr;
    QColor mBgColor;
    Anchor mAnchors[2] = {{5, 5, 5}, {100, 100, 5}};
    int mPressX = 0;
    int mPressY = 0;
    // A new anchor pair may only grow out of a press that landed on the picture.
    bool mPressedOnPicture = false;
    int mDragAnchor = -1;
    // The override cursor this panel pushed, if any, so it can take it back.
    bool mCursorPushed = false;
};
