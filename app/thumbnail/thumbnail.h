#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <memory>

#include "thumbnail/viewid.h"

class QPainter;

// One cell of the thumbnail strip: a frame's picture (or chart) and its label.
class Thumbnail : public QWidget {
    Q_OBJECT
public:
    enum ThumbnailBK { NormalBK = 0, DisabledBK = 1, FocusedBK = 2 };

    // A cell's picture is at most this large, whatever the frame's shape.
    static constexpr int kMaxPictureWidth = 80;
    static constexpr int kMaxPictureHeight = 8000;
    // The size of a frame's picture in a cell: the frame scaled, shape kept,
    // to 80 pixels wide or 8000 high, whichever is smaller, and never
    // enlarged; at least one pixel each way. Null for an empty frame.
    static QSize pictureSize(QSize frame);

    // Takes ownership of vid.
    Thumbnail(const QImage& img, int item_nr, ViewID* vid, QWidget* parent);
    ~Thumbnail() override;

    int itemNr() const { return mItemNr; }
    const ViewID& viewId() const { return *mpVid; }
    bool isFocusedCell() const { return mFocused; }
    QColor background() const { return mBgColor; }

    void updateInfo(const ViewID& vid, const QImage& img);
    void setBackground(ThumbnailBK bk);
    // Only the first frame's cell reports itself when focused: that is how the
    // first decoded frame of a new source reaches the screen. showsFrame false
    // only highlights it, for a frame that is on screen already.
    void setFocus(bool showsFrame = true);
    void clearFocus();

    static int mChartType;

signals:
    void itemAt(int item_nr, QString view_id, int type);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void paintBars(QPainter& painter);
    void paintPie(QPainter& painter);
    void paintIcon(QPainter& painter);
    void fitToImage();

    QImage mImage;
    int mItemNr;
    std::unique_ptr<ViewID> mpVid;
    bool mFocused = false;
    QColor mBgColor;
};
