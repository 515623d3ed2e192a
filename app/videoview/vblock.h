#pragma once

#include <QImage>
#include <QPointF>
#include <QVector>

class QPainter;

// One overlay item drawn over a panel's picture, placed in image pixels.
// Blocks are made by createVBlock and handed to a panel's layer store, which
// owns them from then on.
class VBlock {
public:
    // Fixed underlying type: callers may pass any number.
    enum VBlockType : int {
        TextBlock = 0,
        ColorBlock = 1,
        FloatValBlock = 2,
        LineBlock = 3,
        RectBlock = 4,
        CircleBlock = 5,
        ArrowBlock = 6,
        ImgBlock = 7,
    };

    virtual ~VBlock() = default;
    virtual void setValue(int x, int y, int w, int h, QVector<float> data) = 0;
    virtual void setValue(int x, int y, int w, int h, float value) = 0;
    virtual void setImg(int x, int y, int w, int h, QImage& img) = 0;
    virtual float getValue() const = 0;
    virtual bool isPtInBlock(int px, int py) = 0;
    // origin: where image pixel (0, 0) lies in the widget; scale: screen
    // pixels per image pixel.
    virtual void draw(QPointF const& origin, double scale, QPainter& painter) = 0;

    // Any type above the last one makes a TextBlock.
    static VBlock* createVBlock(VBlockType type);

private:
    // The same block may sit in the layers of all four panels at once; the
    // layer store counts its holders so that the last one frees it.
    friend class LayerStore;
    int mHolders = 0;
};
