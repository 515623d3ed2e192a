/*
 * Draws the shaft and both barbs of the head as one path with a 1.5-pixel pen in the given colour.
 */
#include "videoview/arrow.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

void arrowTo(QPointF const& start, QPointF const& tip, int size, float angle, QPainter& painter, QColor& color)
{
    float tipX = float(tip.x());
    float tipY = float(tip.y());
    float dx = tipX - float(start.x());
    float dy = tipY - float(start.y());
    float len = std::sqrt(dx * dx + dy * dy);

    QPainterPath path(start);
    path.lineTo(tipX, tipY);
    if (len > size) {
        // k places the head's base size / tan(angle) back from the tip, and half sets each barb
        // size / 2 to the side. For size 4 and angle 0.9, tan is about 1.26, so the base is about
        // 3.2 pixels behind the tip and the barbs end 2 pixels either side.
        float k = size / (std::tan(angle) * len);
        float half = size / (2 * len);
        float baseX = tipX - dx * k;
        float baseY = tipY - dy * k;
        path.lineTo(baseX - dy * half, baseY + dx * half);
        // Back to the tip without a stroke, so the two barb ends are not joined.
        path.moveTo(tipX, tipY);
        path.lineTo(baseX + dy * half, baseY - dx * half);
        painter.setRenderHint(QPainter::Antialiasing);
    } else {
        painter.drawPoint(start);
    }

    painter.setPen(QPen(QBrush(color, Qt::SolidPattern), 1.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // The head is open: an unclosed path must not be filled by whatever brush
    // the caller left set.
    QBrush savedBrush = painter.brush();
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setBrush(savedBrush);
}
