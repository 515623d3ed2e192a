// Painting of a panel: the picture, graph or empty-panel card, its overlay
// layers, anchors, grid, region of interest and rulers.
#include "videoview/yuvwindow.h"

#include "kvt/saturate.h"

#include <QCoreApplication>
#include <QPainter>
#include <QSvgRenderer>

double YuvWindow::displayScale() const
{
    // An empty picture keeps a scale of 1 so the overlays avoid dividing by zero.
    if (imageSize().width() <= 0)
        return 1.0;
    // Screen pixels per image pixel: 756 shown of 1920 gives about 0.394.
    return double(getVideoWidth()) / imageSize().width();
}

void YuvWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool graph = showsGraph();
    // A graph is drawn even when there is no picture size.
    if ((getVideoWidth() == 0 || getVideoHeight() == 0) && !graph) {
        paintEmptyPanel(painter);
        return;
    }
    QPoint offset = getImageOffset();
    // The graph fills the whole panel; only the picture is centred by offset.
    if (graph)
        mSvg->render(&painter, QRectF(rect()));
    else
        painter.drawImage(offset, mShown.shown());
    if (!mLayers.isEmpty())
        mLayers.draw(offset, displayScale(), painter, mShowRect);
    // Overlays need an image size to scale against, so a graph without a picture gets none.
    if (!imageSize().isEmpty())
        paintOverlays(painter, offset);
}

void YuvWindow::paintEmptyPanel(QPainter& painter)
{
    const int W = width();
    const int H = height();
    // Read from disk on every paint of an empty panel; a missing file leaves just the text.
    QImage header(QCoreApplication::applicationDirPath() + "/header3.png");
    if (!header.isNull())
        painter.drawImage(QPoint((W - header.width()) / 2, (H - header.height()) / 2 - 20), header);

    QFont savedFont = painter.font();
    QPen savedPen = painter.pen();
    QFont big = font();
    big.setPointSize(24);
    painter.setFont(big);
    painter.setPen(QColor(157, 13, 10));
    // The text sits in a band from 100 to 41 pixels above the bottom edge.
    painter.drawText(QRect(QPoint(0, H - 100), QPoint(W - 1, H - 41)), Qt::AlignHCenter | Qt::AlignVCenter,
                     QString::fromLatin1(mWelcomeMsg.c_str()));
    painter.setFont(savedFont);
    painter.setPen(savedPen);
}

void YuvWindow::paintOverlays(QPainter& painter, QPoint offset)
{
    const double s = displayScale();
    const int w = getVideoWidth();
    const int h = getVideoHeight();
    // The region's size in screen pixels, which also serves as the grid spacing, so the grid tiles
    // the region's size starting at the picture's corner.
    const float gx = float(mRectW * s);
    const float gy = float(mRectH * s);

    if (mShowAnchorPad) {
        QBrush savedBrush = painter.brush();
        painter.setBrush(QBrush(Qt::red, Qt::SolidPattern));
        for (const Anchor& a : mAnchors) {
            int cx = kvtSaturatingCast<int>(a.x * s + offset.x());
            int cy = kvtSaturatingCast<int>(a.y * s + offset.y());
            // The radius is not scaled, so anchors keep the same screen size at any zoom.
            painter.drawEllipse(QRect(cx - a.radius, cy - a.radius, 2 * a.radius, 2 * a.radius));
        }
        painter.setBrush(savedBrush);
    }

    if (mShowGrid) {
        // A spacing under one screen pixel would never advance: such a
        // direction gets no lines at all.
        if (gx >= 1.0f) {
            for (int k = 0; k < w; k = kvtSaturatingCast<int>(k + gx))
                painter.drawLine(offset.x() + k, offset.y(), offset.x() + k, offset.y() + h);
        }
        if (gy >= 1.0f) {
            for (int k = 0; k < h; k = kvtSaturatingCast<int>(k + gy))
                painter.drawLine(offset.x(), offset.y() + k, offset.x() + w, offset.y() + k);
        }
    }

    // Text mode hides the region.
    if (mShowRect && !mTextMode) {
        QBrush savedBrush = painter.brush();
        QColor fill(Qt::darkRed);
        fill.setAlpha(100);
        painter.setBrush(fill);
        painter.drawRect(QRectF(float(mRectX * s + offset.x()), float(mRectY * s + offset.y()), gx, gy));
        painter.setBrush(savedBrush);
    }

    // Rulers appear only at 1:1, the same condition that feeds the mouse tick.
    if (!mResizable && mShowRuler) {
        drawRuler(painter, HorizontalRuler, offset.x());
        drawRuler(painter, VerticalRuler, offset.y());
    }
}
