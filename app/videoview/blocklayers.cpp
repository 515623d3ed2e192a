#include "videoview/blocklayers.h"

#include "videoview/arrow.h"
#include "videoview/blockcolor.h"

#include <QPainter>
#include <QPainterPath>

using BlockColor::trunc32;

namespace {

QRect textRect(const BaseLayer& b, QPointF const& origin, double scale)
{
    return QRect(trunc32(b.x * scale + origin.x() + 1), trunc32(b.y * scale + origin.y() + 1), trunc32(b.w * scale),
                 trunc32(b.h * scale));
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
                     QString("%1").arg(BlockColor::trunc64(data[0])));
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
    color.setAlpha(qBound(0, trunc32(data[1]), 255));
    QRect rect(trunc32(x * scale + origin.x()), trunc32(y * scale * data[2] + origin.y()), trunc32(w * scale),
               trunc32(h * scale * data[2]));
    painter.fillRect(rect, color);
}

void RectLayer::drawInfo(QPointF const& origin, double scale, QPainter& painter)
{
    if (data.size() < 1)
        return;
    QPen savedPen = painter.pen();
    QBrush savedBrush = painter.brush();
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
    int left = trunc32(x * scale + origin.x());
    int top = trunc32(data[2] * y * scale + origin.y());
    QRect rect(trunc32(left + 0.25 * w * scale), trunc32(top + 0.25 * h * scale), trunc32(0.5 * w * scale),
               trunc32(0.5 * h * scale));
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
    QPainterPath path(imagePoint(x, y, origin, scale));
    path.lineTo(imagePoint(double(x) + w, double(y) + h, origin, scale));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(path, pen);
}

void ArrowLayer::drawInfo(QPointF const& origin, double scale, QPainter& painter)
{
    if (data.size() < 1)
        return;
    QColor color = BlockColor::lineColor(data[0]);
    arrowTo(imagePoint(x, y, origin, scale), imagePoint(double(x) + w, double(y) + h, origin, scale), 4, 0.9f, painter,
            color);
}

void ImgLayer::setImg(int x_, int y_, int w_, int h_, QImage& picture)
{
    x = x_;
    y = y_;
    if (!picture.isNull())
        img = picture.scaled(w_, h_, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void ImgLayer::drawInfo(QPointF const& origin, double scale, QPainter& painter)
{
    if (img.isNull())
        return;
    painter.drawImage(QPoint(trunc32(x * scale + origin.x()), trunc32(y * scale + origin.y())), img);
}
