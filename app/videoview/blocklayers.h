#pragma once

#include "videoview/baselayer.h"

// The eight block classes. Each draws nothing while it holds fewer values
// than it needs.

// data[0] as a whole number, centred in the block.
class TextLayer : public BaseLayer {
public:
    void drawInfo(QPointF const& origin, double scale, QPainter& painter) override;
};

// data[0] with two decimals, centred in the block.
class FloatValLayer : public BaseLayer {
public:
    void drawInfo(QPointF const& origin, double scale, QPainter& painter) override;
};

// Translucent fill: data[0] RGB number, data[1] alpha, data[2] vertical scale.
class ColorLayer : public BaseLayer {
public:
    void drawInfo(QPointF const& origin, double scale, QPainter& painter) override;
};

// Outline in the global colour data[0].
class RectLayer : public BaseLayer {
public:
    void drawInfo(QPointF const& origin, double scale, QPainter& painter) override;
};

// Disc of half the block's size: data[0] colour, data[2] vertical position scale.
class CircleLayer : public BaseLayer {
public:
    void drawInfo(QPointF const& origin, double scale, QPainter& painter) override;
};

// Line through the middles of the block's first and last pixels, (x, y) and
// (x + w - 1, y + h - 1): a block one pixel high is a level line through its
// row. data[0] colour, data[1] pen style.
class LineLayer : public BaseLayer {
public:
    void drawInfo(QPointF const& origin, double scale, QPainter& painter) override;
};

// Arrow from the block's top-left to (x + w, y + h) in colour data[0].
class ArrowLayer : public BaseLayer {
public:
    void drawInfo(QPointF const& origin, double scale, QPainter& painter) override;
};

// A small picture, scaled once when it is set.
class ImgLayer : public BaseLayer {
public:
    void setImg(int x, int y, int w, int h, QImage& img) override;
    void drawInfo(QPointF const& origin, double scale, QPainter& painter) override;

    QImage img;
};
