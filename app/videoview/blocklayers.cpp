/*
 * Draws each block class in view coordinates, where a point is the image position times scale plus
 * the view origin. Integer rectangles go through kvtSaturatingCast, while paths stay in doubles.
 * Each drawInfo first checks that data holds the values it reads, and returns if not. Changed
 * brushes and pens are put back, except the pen arrowTo leaves and the antialiasing that LineLayer
 * and ArrowLayer turn on.
 */
#include "videoview/blocklayers.h"

#include "videoview/arrow.h"
#include "videoview/blockcolor.h"

#include "kvt/saturate.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// One pixel right and down from the block's scaled corner, with the block's scaled size.
QRect textRect(const BaseLayer& b, QPointF const& origin, double scale)
{
    return QRect(kvtSaturatingCast<int>(b.x * scale + origin.x() + 1),
                 kvtSaturatingCast<int>(b.y * scale + origin.y() + 1), kvtSaturatingCast<int>(b.w * scale),
                 kvtSaturatingCast<int>(b.h * scale));
}

QPointF imagePoint(double x, double y, QPointF const& origin, double scale)
{
    return QPointF(x * scale + origin.x(), y * scale + origin.y());
}

} // namespace

void TextLayer::drawInfo(QPointF const& origin, double scale, QPainter& painter)
{
    if (data.size() < 1)
        return;
    painter.drawText(textRect(*this, origin, scale), Qt::AlignHCenter | Qt::AlignVCenter,
                     QString("%1").arg(kvtSaturatingCast<qint64>(data[0])));
}

void FloatValLayer::drawInfo(QPointF const& origin, double scale, QPainter& painter)
{
    if (data.size() < 1)
        return;
    painter.drawText(textRect(*this, origin, scale), Qt::AlignHCenter | Qt::AlignVCenter,
                     QString("%1").arg(double(data[0]), 0, 'f', 2));
}

void ColorLayer::drawInfo(QPointF const& origin, double scale, QPainter& painter)
{
    if (data.size() < 3)
        return;
    QColor color = BlockColor::rgbNumber(data[0]);
    color.setAlpha(qBound(0, kvtSaturatingCast<int>(data[1]), 255));
    // data[2] scales only the vertical position and height. At scale 1, a block with y 10 and h 8
    // and a data[2] of 0.5 is filled from row 5 with height 4.
    QRect rect(kvtSaturatingCast<int>(x * scale + origin.x()), kvtSaturatingCast<int>(y * scale * data[2] + origin.y()),
               kvtSaturatingCast<int>(w * scale), kvtSaturatingCast<int>(h * scale * data[2]));
    painter.fillRect(rect, color);
}

void RectLayer::drawInfo(QPointF const& origin, double scale, QPainter& painter)
{
    if (data.size() < 1)
        return;
    QPen savedPen = painter.pen();
    QBrush savedBrush = painter.brush();
    // Pen width 0 is a cosmetic one-pixel line at any scale.
    painter.setPen(QPen(QBrush(BlockColor::globalColor(data[0])), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(imagePoint(x, y, origin, scale), QSizeF(w * scale, h * scale)));
    painter.setBrush(savedBrush);
    painter.setPen(savedPen);
}

void CircleLayer::drawInfo(QPointF const& origin, double scale, QPainter& painter)
{
    if (data.size() < 3)
        return;
    int left = kvtSaturatingCast<int>(x * scale + origin.x());
    int top = kvtSaturatingCast<int>(data[2] * y * scale + origin.y());
    // The disc is inset a quarter of the block on each side, and data[2] moves only its top. At
    // scale 2 with w 8, it starts 4 pixels right of the block and is 8 wide.
    QRect rect(kvtSaturatingCast<int>(left + 0.25 * w * scale), kvtSaturatingCast<int>(top + 0.25 * h * scale),
               kvtSaturatingCast<int>(0.5 * w * scale), kvtSaturatingCast<int>(0.5 * h * scale));
    QBrush savedBrush = painter.brush();
    painter.setBrush(QBrush(BlockColor::circleColor(data[0]), Qt::SolidPattern));
    painter.drawEllipse(rect);
    painter.setBrush(savedBrush);
}

void LineLayer::drawInfo(QPointF const& origin, double scale, QPainter& painter)
{
    if (data.size() < 1)
        return;
    QPen pen(QBrush(BlockColor::lineColor(data[0])), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    if (data.size() > 1)
        pen.setStyle(BlockColor::penStyle(data[1]));
    // Through the pixels' middles: a level line covers its row alone, also
    // when the picture is shown enlarged.
    QPainterPath path(imagePoint(x + 0.5, y + 0.5, origin, scale));
    // For x 10, y 5, w 16, h 1 the line runs from (10.5, 5.5) to (25.5, 5.5) before scaling.
    path.lineTo(imagePoint(double(x) + w - 0.5, double(y) + h - 0.5, origin, scale));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(path, pen);
}

void ArrowLayer::drawInfo(QPointF const& origin, double scale, QPainter& painter)
{
    if (data.size() < 1)
        return;
    QColor color = BlockColor::lineColor(data[0]);
    // The head is 4 pixels wide at 0.9 radians in view pixels, so it does not grow with the scale.
    arrowTo(imagePoint(x, y, origin, scale), imagePoint(double(x) + w, double(y) + h, origin, scale), 4, 0.9f, painter,
            color);
}

void ImgLayer::setImg(int x_, int y_, int w_, int h_, QImage& picture)
{
    x = x_;
    y = y_;
    // A null picture keeps the previous one. A new one is fitted inside w by h with its aspect
    // ratio kept; w and h themselves are not stored, so the block keeps its old size.
    if (!picture.isNull())
        img = picture.scaled(w_, h_, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void ImgLayer::drawInfo(QPointF const& origin, double scale, QPainter& painter)
{
    if (img.isNull())
        return;
    // Drawn at its own pixel size; only its position follows the scale.
    painter.drawImage(
        QPoint(kvtSaturatingCast<int>(x * scale + origin.x()), kvtSaturatingCast<int>(y * scale + origin.y())), img);
}
