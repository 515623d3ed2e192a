#pragma once

#include "videoview/vblock.h"

// Geometry and values shared by every block class; each class only says how
// it draws itself.
class BaseLayer : public VBlock {
public:
    void setValue(int x, int y, int w, int h, QVector<float> data) override;
    void setValue(int x, int y, int w, int h, float value) override;
    void setImg(int x, int y, int w, int h, QImage& img) override;
    float getValue() const override;
    bool isPtInBlock(int px, int py) override;
    void draw(QPointF const& origin, double scale, QPainter& painter) override;
    virtual void drawInfo(QPointF const& origin, double scale, QPainter& painter) = 0;

    QVector<float> data;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};
