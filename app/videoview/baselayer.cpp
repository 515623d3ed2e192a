/*
 * Gives every block class its rectangle, its values and its hit test. draw wraps each drawInfo in
 * a 7-point font that is put back afterwards.
 */
#include "videoview/baselayer.h"

#include <QPainter>

#include <cfloat>

void BaseLayer::setValue(int x_, int y_, int w_, int h_, QVector<float> values)
{
    x = x_;
    y = y_;
    w = w_;
    h = h_;
    data = values;
}

void BaseLayer::setValue(int x_, int y_, int w_, int h_, float value)
{
    x = x_;
    y = y_;
    w = w_;
    h = h_;
    // Values after the first are kept; only the first is replaced.
    if (data.isEmpty())
        data.append(value);
    else
        data[0] = value;
}

// Blocks without a picture ignore this; ImgLayer overrides it.
void BaseLayer::setImg(int, int, int, int, QImage&)
{
}

float BaseLayer::getValue() const
{
    // FLT_MAX is returned for a block that holds no value.
    return data.isEmpty() ? FLT_MAX : data[0];
}

bool BaseLayer::isPtInBlock(int px, int py)
{
    // 64-bit so that blocks near INT_MAX cannot wrap into a false hit.
    return px >= x && qint64(px) < qint64(x) + w && py >= y && qint64(py) < qint64(y) + h;
}

void BaseLayer::draw(QPointF const& origin, double scale, QPainter& painter)
{
    QFont saved = painter.font();
    QFont small = saved;
    small.setPointSize(7);
    // Antialiasing stays on the painter after draw returns.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(small);
    drawInfo(origin, scale, painter);
    painter.setFont(saved);
}
