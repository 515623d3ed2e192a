// Mouse handling of a panel: screen points become image pixels, drags become
// a region of interest or anchor positions.
#include "videoview/yuvwindow.h"

#include "kvt/saturate.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

bool YuvWindow::hasPicture() const
{
    // Both sizes must be non-empty, since toImage and anchorAt divide by the shown width and
    // height.
    return !imageSize().isEmpty() && getVideoWidth() > 0 && getVideoHeight() > 0;
}

QPoint YuvWindow::toImage(int px, int py) const
{
    const int iw = imageSize().width();
    const int ih = imageSize().height();
    // Scales by source over shown size: a 1920-wide picture shown 756 wide maps px 378 to 378 *
    // 1920 / 756 = 960.
    int ix = kvtSaturatingCast<int>(float(px) * float(iw) / float(getVideoWidth()));
    int iy = kvtSaturatingCast<int>(float(py) * float(ih) / float(getVideoHeight()));
    // Only the upper end is clamped; a negative px gives a negative pixel, so callers check
    // insidePicture or bound the point first.
    return QPoint(qMin(ix, iw - 1), qMin(iy, ih - 1));
}

bool YuvWindow::insidePicture(int px, int py) const
{
    // The upper bounds are inclusive and reach one past the last shown pixel, which toImage folds
    // back onto the last one.
    return px >= 0 && py >= 0 && px <= getVideoWidth() && py <= getVideoHeight();
}

int YuvWindow::anchorAt(QPoint p) const
{
    // Radii are screen pixels; k turns them into image pixels.
    const double k = float(imageSize().width()) / float(getVideoWidth());
    for (int i = 0; i < 2; ++i) {
        const Anchor& a = mAnchors[i];
        double dx = double(p.x()) - a.x;
        double dy = double(p.y()) - a.y;
        // Compares squared distances. At 756 shown of 1920, k is about 2.54, so a radius of 5
        // covers about 12.7 image pixels. Where the two anchors overlap, anchor 0 wins.
        if (double(a.radius) * a.radius * k * k > dx * dx + dy * dy)
            return i;
    }
    return -1;
}

void YuvWindow::setAnchorCursor(Qt::CursorShape shape)
{
    // Replace our own override instead of stacking a new one per move.
    if (mCursorPushed) {
        QApplication::changeOverrideCursor(QCursor(shape));
    } else {
        QApplication::setOverrideCursor(QCursor(shape));
        mCursorPushed = true;
    }
}

void YuvWindow::restoreAnchorCursor()
{
    if (!mCursorPushed)
        return;
    // Pops only the cursor this panel pushed.
    QApplication::restoreOverrideCursor();
    mCursorPushed = false;
}

void YuvWindow::leaveEvent(QEvent* event)
{
    restoreAnchorCursor();
    QWidget::leaveEvent(event);
}

void YuvWindow::mousePressEvent(QMouseEvent* event)
{
    // A panel that kept the keyboard focus while another was made active
    // gets no focus event: the click itself makes it active.
    becomeActive();
    // Text cards and empty panels only become active; they take no drags.
    if (mTextMode || !hasPicture())
        return;
    const QPoint offset = getImageOffset();
    const QPoint pos = event->position().toPoint();
    const int px = pos.x() - offset.x();
    const int py = pos.y() - offset.y();
    const QPoint ip = toImage(px, py);

    const QCursor* cursor = QApplication::overrideCursor();
    // With this panel's size cursor up, the press grabs the anchor under it instead of starting a
    // region. anchorAt still returns -1 if the pointer has since moved off the anchor.
    if (mCursorPushed && cursor && cursor->shape() == Qt::SizeAllCursor) {
        mDragAnchor = anchorAt(ip);
        return;
    }
    // Stored even when false, so moveAnchors cannot grow a pair from a press made off the picture.
    mPressedOnPicture = insidePicture(px, py);
    if (!mPressedOnPicture)
        return;
    // The region starts as a zero-size box at the pressed pixel; mouseMoveEvent grows it.
    mDragX = ip.x();
    mDragY = ip.y();
    mDragW = 0;
    mDragH = 0;
    mPressX = px;
    mPressY = py;
}

void YuvWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (mTextMode)
        return;
    const QPoint pos = event->position().toPoint();
    // The tick follows the mouse only when paintOverlays draws rulers; it is kept in panel
    // coordinates, not image pixels.
    if (!mResizable && mShowRuler && mShowMouseTick) {
        mMouseX = pos.x();
        mMouseY = pos.y();
        update();
    }

    if (mShowAnchorPad) {
        const QPoint offset = getImageOffset();
        if (hasPicture())
            moveAnchors(event, pos.x() - offset.x(), pos.y() - offset.y());
        // Anchor mode takes precedence over the graph read-out and over region drags.
        mpPosLabel->hide();
        return;
    }

    if (hasGraphReadout()) {
        showGraphReadout(pos);
        return;
    }

    if (hasPicture() && (event->buttons() & Qt::LeftButton)) {
        const QPoint offset = getImageOffset();
        const int px = pos.x() - offset.x();
        const int py = pos.y() - offset.y();
        if (insidePicture(px, py)) {
            const QPoint ip = toImage(px, py);
            // Dragging up or left gives a negative width or height, which is sent as it is.
            mDragW = ip.x() - mDragX;
            mDragH = ip.y() - mDragY;
            emit focusedOn(mPid, mDragX, mDragY, mDragW, mDragH);
        }
    }
    mpPosLabel->hide();
}

void YuvWindow::moveAnchors(QMouseEvent* event, int px, int py)
{
    // Bounding first pins anchors to the border when a drag goes past the edge.
    const int cpx = qBound(0, px, getVideoWidth());
    const int cpy = qBound(0, py, getVideoHeight());
    const QPoint ip = toImage(cpx, cpy);
    setAnchorCursor(anchorAt(ip) >= 0 ? Qt::SizeAllCursor : Qt::ArrowCursor);

    // An anchor grabbed on press follows the pointer until release.
    if (mDragAnchor == 0 || mDragAnchor == 1) {
        mAnchors[mDragAnchor].x = ip.x();
        mAnchors[mDragAnchor].y = ip.y();
        update();
        emit anchorChanged(mPid, mAnchors[0].x, mAnchors[0].y, mAnchors[1].x, mAnchors[1].y);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton) || !mPressedOnPicture)
        return;
    const qint64 dx = px - mPressX;
    const qint64 dy = py - mPressY;
    // A move of more than about 4.5 screen pixels from the press replaces both anchors with a pair
    // that spans from the press to the pointer.
    if (dx * dx + dy * dy > 20) {
        // Both axes follow the width ratio: fitted pictures keep their aspect.
        const float k = float(imageSize().width()) / float(getVideoWidth());
        const int maxX = imageSize().width() - 1;
        const int maxY = imageSize().height() - 1;
        mAnchors[0].x = qMin(kvtSaturatingCast<int>(mPressX * k), maxX);
        mAnchors[0].y = qMin(kvtSaturatingCast<int>(mPressY * k), maxY);
        mAnchors[1].x = qMin(kvtSaturatingCast<int>(cpx * k), maxX);
        mAnchors[1].y = qMin(kvtSaturatingCast<int>(cpy * k), maxY);
        update();
    }
    // Emitted below the threshold too, carrying the unchanged anchors.
    emit anchorChanged(mPid, mAnchors[0].x, mAnchors[0].y, mAnchors[1].x, mAnchors[1].y);
}

bool YuvWindow::hasGraphReadout() const
{
    // Shorter texts cannot be a graph; an empty result means "no graph".
    return mSvgInfo.svg.size() > 20;
}

void YuvWindow::showGraphReadout(QPoint pos)
{
    // Maps positions against the full widget size, matching the graph drawn over rect().
    const int vx = Plotter::xPos(mSvgInfo, width(), pos.x());
    const int vy = Plotter::yPos(mSvgInfo, height(), pos.y());
    QString info;
    emit getPosInfo(vx, vy, info);
    mpPosLabel->setText(info);

    const QFontMetrics metrics(mpPosLabel->font());
    int w = 0;
    int h = 0;
    for (const QString& line : info.split('\n')) {
        const QRect box = metrics.boundingRect(line);
        w = qMax(w, box.width());
        h += box.height() + 2;
    }
    mpPosLabel->setGeometry(pos.x() + 15, pos.y(), w, h);
    mpPosLabel->show();
}

void YuvWindow::mouseReleaseEvent(QMouseEvent* event)
{
    // Read before it is cleared, so the release that ends an anchor drag does not also finish a
    // region.
    const bool draggedAnchor = mDragAnchor >= 0;
    mDragAnchor = -1;
    mPressedOnPicture = false;
    if (draggedAnchor || mTextMode || !hasPicture())
        return;
    const QPoint offset = getImageOffset();
    const QPoint pos = event->position().toPoint();
    // A release outside the picture discards the region; focusedOn has already reported it during
    // the drag.
    if (insidePicture(pos.x() - offset.x(), pos.y() - offset.y()))
        emit roiDone(mPid, mDragX, mDragY, mDragW, mDragH);
}
