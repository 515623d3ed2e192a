#pragma once

#include <QImage>
#include <QString>
#include <QSvgRenderer>
#include <QWidget>

#include "plot/plotter.h"

class GraphIf;
class QLabel;
class QPushButton;

// The canvas of an analysis dock: either a chart image under a caption or an
// SVG plot, with a hover read-out and optional region dragging.
class GraphWidget : public QWidget {
    Q_OBJECT
public:
    GraphWidget(QWidget* parent, GraphIf* gi);

    // index is kept for the callers' sake; there is only one graph.
    void render(int index, QString caption);
    void render(int index, const QImage& image, QString caption);
    void render(int index, Plotter::SvgInfo& info, QString caption);

    bool hasSvg() const { return svg.isValid(); }
    const Plotter::SvgInfo& shownSvg() const { return svgInfo; }
    const QImage& shownImage() const { return image; }
    const QString& shownCaption() const { return caption; }
    QLabel* hoverLabel() const { return posLabel; }
    int imageX() const { return imageLeft; }
    int imageY() const { return imageTop; }

    bool roiEnabled = false;
    QPushButton* zoomOutButton;

signals:
    void posAt(int x, int y);
    void roi(int sx, int sy, int ex, int ey);
    void zoomOut();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void clearSvg();
    void layoutCanvas();
    int dataX(int px) const;
    int dataY(int py) const;
    void showHoverText(const QString& text, int px, int py);

    QImage image;
    QImage scaledImage;
    QSvgRenderer svg;
    Plotter::SvgInfo svgInfo;
    QString caption;
    int imageLeft = 0;
    int imageTop = 0;
    QLabel* posLabel;
    GraphIf* graphIf;
    bool dragging = false;
    int pressX = -1;
    int pressY = -1;
    int moveX = -1;
    int moveY = -1;
};
