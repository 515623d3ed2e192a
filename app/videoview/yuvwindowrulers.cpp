// The rulers of a panel at 1:1: a band along the top and the left edge with
// ticks every 25, 50 and 100 screen pixels from the picture's origin and
// labels every 100.
#include "videoview/yuvwindow.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
// Band thickness in pixels. Ticks always end at kBand, so the inset passed to drawAScaleMeter sets
// their length: 25-pixel ticks run from 10 to 20, 50-pixel ticks from 5 to 20, and 100-pixel ticks
// cross the whole band.
constexpr double kBand = 20;
}

// Stores the ruler type in mRulerType before any drawing, because drawAScaleMeter,
// drawFromOriginTo and drawMousePosTick all read it to pick their axis.
void YuvWindow::drawRuler(QPainter& painter, RulerType type, double origin)
{
    mRulerType = type;
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QBrush(Qt::black), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    // A cosmetic pen of width 0 is a one-device-pixel hairline whatever transform the painter
    // carries.
    pen.setCosmetic(true);
    painter.setPen(pen);

    QRectF band = type == HorizontalRuler ? QRectF(0, 0, width(), kBand) : QRectF(0, 0, kBand, height());
    painter.fillRect(band, QColor(236, 233, 216));

    // The three passes overlap: a position on a multiple of 100 is drawn by all three, and the
    // full-height 100 tick covers the shorter ones.
    drawAScaleMeter(&painter, band, 25, 10, origin);
    drawAScaleMeter(&painter, band, 50, 5, origin);
    // Labels are switched on only for the 100 pass and switched off again straight after it, so no
    // other drawing picks them up.
    mRulerLabels = true;
    drawAScaleMeter(&painter, band, 100, 0, origin);
    mRulerLabels = false;

    painter.setOpacity(0.4);
    drawMousePosTick(&painter);
    painter.setOpacity(1.0);

    painter.setPen(QPen(QBrush(Qt::black), 2, Qt::SolidLine));
    // The 2-pixel border is drawn after the ticks, on the inner edge of the band.
    if (type == HorizontalRuler)
        painter.drawLine(QPointF(0, kBand), QPointF(width(), kBand));
    else
        painter.drawLine(QPointF(kBand, 0), QPointF(kBand, height()));
}

// Chooses where the tick walk starts from where the origin lies against the band's extent lo..hi.
// Nothing is drawn for a step that is not positive or for an origin that is not finite. When the
// origin lies inside the band, both walks begin at the origin, so its tick is drawn twice. When it
// lies before lo, whole steps are skipped: with origin -230, lo 0 and step 100, n is 2, the walk
// starts at -30 with label 200, and 70 gets label 300.
void YuvWindow::drawAScaleMeter(QPainter* painter, QRectF band, double step, double inset, double origin)
{
    if (!(step > 0) || !std::isfinite(origin))
        return;
    const bool horizontal = mRulerType == HorizontalRuler;
    const double lo = horizontal ? band.left() : band.top();
    const double hi = horizontal ? band.right() : band.bottom();
    if (lo <= origin && origin <= hi) {
        drawFromOriginTo(painter, band, origin, hi, 0, step, inset);
        drawFromOriginTo(painter, band, origin, lo, 0, -step, inset);
    } else if (origin < lo) {
        int n = int((lo - origin) / step);
        drawFromOriginTo(painter, band, origin + n * step, hi, n, step, inset);
    } else {
        // Mirror of the case above: n whole steps back from an origin past hi, then walking down
        // with a negative step towards lo.
        int n = int((origin - hi) / step);
        drawFromOriginTo(painter, band, origin - n * step, lo, n, -step, inset);
    }
}

// Walks from `from` to `to` inclusive, in the direction of step's sign. number counts steps from
// the origin. Each label is |trunc(step) × number|, so a negative step still gives positive
// labels. number advances only while labels are on.
void YuvWindow::drawFromOriginTo(QPainter* painter, QRectF, double from, double to, int number, double step,
                                 double inset)
{
    if (step == 0 || !std::isfinite(from) || !std::isfinite(to))
        return;
    const bool horizontal = mRulerType == HorizontalRuler;
    QFont small = font();
    small.setPointSize(7);
    for (double pos = from; step > 0 ? pos <= to : pos >= to; pos += step) {
        if (horizontal)
            painter->drawLine(QPointF(pos, inset), QPointF(pos, kBand));
        else
            painter->drawLine(QPointF(inset, pos), QPointF(kBand, pos));
        if (mRulerLabels) {
            QPainterPath text;
            // Horizontal labels sit 1 pixel right of the tick with their baseline at inset + 7.
            // Vertical labels sit 2 pixels above their tick.
            QPointF at = horizontal ? QPointF(pos + 1, inset + 7) : QPointF(inset + 1, pos - 2);
            text.addText(at, small, QString::number(std::abs(qint64(step) * number)));
            painter->drawPath(text);
            ++number;
        }
    }
}

// Draws nothing unless mShowMouseTick is set. The line crosses the whole widget, not only the
// band, at mMouseX or mMouseY.
void YuvWindow::drawMousePosTick(QPainter* painter)
{
    if (!mShowMouseTick)
        return;
    if (mRulerType == HorizontalRuler)
        painter->drawLine(mMouseX, 0, mMouseX, height() - 1);
    else
        painter->drawLine(0, mMouseY, width() - 1, mMouseY);
}
