/*
 * Draws one analysis result, either a captioned raster image centred below its caption or an SVG
 * plot stretched over the whole widget, and turns pointer activity into data coordinates. Each
 * render overload stores the content and calls layoutCanvas, which works out the caption height
 * and image placement that paintEvent then uses; resizeEvent repeats that layout. A press records
 * a start point. Later moves either mark a drag once past a distance threshold or ask the GraphIf
 * for hover text. A release emits a region or a single position, mapped through Plotter with the
 * current SvgInfo. pressX and pressY at -1 mean no button is held.
 */
#include "graphview/graphwidget.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>

#include "graphview/graphif.h"

namespace {

// Manhattan distance in pixels from the press before motion counts as a drag: 6 right and 5 down
// (11) is a drag, 5 and 5 (10) is not.
constexpr int kDragThreshold = 10;
// The hover text's distance from the pointer.
constexpr int kHoverOffset = 15;

} // namespace

// The button and label are children of this widget, so Qt deletes them with it; gi may be null,
// and then hover text is never asked for.
GraphWidget::GraphWidget(QWidget* parent, GraphIf* gi)
    : QWidget(parent)
    , zoomOutButton(new QPushButton(this))
    , posLabel(new QLabel(this))
    , graphIf(gi)
{
    posLabel->setStyleSheet(QStringLiteral("QLabel { background-color: PaleGreen }"));
    posLabel->setAlignment(Qt::AlignBottom);
    posLabel->hide();

    zoomOutButton->setFixedSize(22, 22);
    zoomOutButton->setIcon(QIcon(QStringLiteral(":/icons/zoomout.png")));
    zoomOutButton->hide();
    connect(zoomOutButton, &QPushButton::clicked, this, &GraphWidget::zoomOut);

    setMouseTracking(true);
    setMinimumHeight(200);
}

void GraphWidget::clearSvg()
{
    // Loading an empty array leaves the renderer invalid, so layoutCanvas and paintEvent take the
    // image path again.
    svg.load(QByteArray());
    // A default SvgInfo replaces the previous plot's, so dataX and dataY no longer map through
    // that plot's axes.
    svgInfo = Plotter::SvgInfo();
}

// Caption-only render: the image given earlier stays in image and is still laid out and drawn.
void GraphWidget::render(int, QString text)
{
    caption = std::move(text);
    clearSvg();
    layoutCanvas();
    update();
}

void GraphWidget::render(int, const QImage& img, QString text)
{
    // The full-size source is kept; layoutCanvas scales from it each time, never from an earlier
    // scaled copy.
    image = img;
    caption = std::move(text);
    clearSvg();
    layoutCanvas();
    update();
}

void GraphWidget::render(int, Plotter::SvgInfo& info, QString text)
{
    // With a valid SVG, layoutCanvas stops after the caption height, and paintEvent draws the SVG
    // alone, without caption or image.
    svgInfo = info;
    svg.load(QByteArray::fromStdString(info.svg));
    caption = std::move(text);
    layoutCanvas();
    update();
}

void GraphWidget::layoutCanvas()
{
    // The read-out told of the graph that was under the pointer; the next
    // move asks again.
    posLabel->hide();
    const QFontMetrics metrics = fontMetrics();
    // 12 pixels plus each caption line's height plus 2, so two 14-pixel lines give 12 + 16 + 16 =
    // 44.
    int captionHeight = 12;
    for (const QString& part : caption.split(QLatin1Char('\n')))
        captionHeight += metrics.boundingRect(part).height() + 2;
    imageTop = captionHeight;
    // An SVG needs no image placement, so scaledImage and imageLeft keep their old values.
    if (svg.isValid())
        return;

    const QSize room(width() - 5, height() - captionHeight);
    // If the widget is smaller than the caption, or 5 pixels or less wide, the room is empty, and
    // the scaled image becomes null instead of being scaled to nothing.
    if (image.isNull() || room.width() <= 0 || room.height() <= 0)
        scaledImage = QImage();
    else
        scaledImage = image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Centred in the space left over: width 400 and a 300-wide image give left 50; height 300,
    // caption 44 and image height 200 give top 44 + 28 = 72.
    imageLeft = (width() - scaledImage.width()) / 2;
    imageTop = captionHeight + (height() - captionHeight - scaledImage.height()) / 2;
}

void GraphWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutCanvas();
    // Keeps the zoom-out button at the right edge, 18 pixels down, whatever the width.
    zoomOutButton->move(width() - zoomOutButton->width(), 18);
    update();
}

void GraphWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (svg.isValid()) {
        svg.render(&painter, QRectF(rect()));
    } else {
        painter.drawText(QRect(5, 5, width(), imageTop), Qt::AlignLeft, caption);
        // Tests the source image, because scaledImage can be null when there is no room.
        if (image.width() > 0 && image.height() > 0)
            painter.drawImage(imageLeft, imageTop, scaledImage);
    }
    // Rubber band from the press point to the current point; normalized gives a positive size for
    // a drag in any direction.
    if (roiEnabled && dragging)
        painter.drawRect(QRect(QPoint(pressX, pressY), QPoint(moveX - 1, moveY - 1)).normalized());
}

int GraphWidget::dataX(int px) const
{
    // The mapping uses the current SvgInfo and the widget's width, so it only follows a plot after
    // an SVG render.
    return Plotter::xPos(svgInfo, width(), px);
}

int GraphWidget::dataY(int py) const
{
    return Plotter::yPos(svgInfo, height(), py);
}

void GraphWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    pressX = pos.x();
    pressY = pos.y();
}

void GraphWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    moveX = pos.x();
    moveY = pos.y();
    // Mouse tracking is on, so moves also arrive with no button held; the -1 press coordinates
    // tell those apart.
    const bool pressed = pressX >= 0 && pressY >= 0;
    // dragging stays set until release, even if the pointer comes back inside the threshold.
    if (pressed && std::abs(moveX - pressX) + std::abs(moveY - pressY) > kDragThreshold) {
        dragging = true;
        update();
        posLabel->hide();
        return;
    }
    // Without a GraphIf the text is empty, which hides the label.
    showHoverText(graphIf ? graphIf->getPosInfo(dataX(moveX), dataY(moveY)) : QString(), moveX, moveY);
}

void GraphWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Hides the read-out so it does not stay behind where the pointer left the widget.
    posLabel->hide();
}

void GraphWidget::showHoverText(const QString& text, int px, int py)
{
    if (text.isEmpty()) {
        posLabel->hide();
        return;
    }
    posLabel->setText(text);
    const QFontMetrics metrics = posLabel->fontMetrics();
    int labelWidth = 0;
    int labelHeight = 0;
    // The widest line sets the width, and each line adds its height plus 2, the same spacing
    // layoutCanvas uses.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QRect box = metrics.boundingRect(line);
        labelWidth = std::max(labelWidth, box.width());
        labelHeight += box.height() + 2;
    }
    // Beside the pointer, but never cut by the canvas's edge: near the right
    // end of a curve the text goes to the pointer's left, near the bottom up.
    int left = px + kHoverOffset;
    // Width 400, px 350 and a label 80 wide: 365 + 80 > 400, so left = 350 − 15 − 80 = 255; a
    // label wider than the space to the pointer's left is clamped to 0.
    if (left + labelWidth > width())
        left = std::max(0, px - kHoverOffset - labelWidth);
    // The top follows the pointer but moves up so the label ends at the bottom edge, and is
    // clamped to 0 if the label is taller than the widget.
    const int top = std::max(0, std::min(py, height() - labelHeight));
    posLabel->setGeometry(left, top, labelWidth, labelHeight);
    posLabel->show();
}

void GraphWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const int ex = dataX(pos.x());
    const int ey = dataY(pos.y());
    // A drag while ROI is disabled still emits posAt, with only the release point.
    if (dragging && roiEnabled)
        emit roi(dataX(pressX), dataY(pressY), ex, ey);
    else
        emit posAt(ex, ey);
    // Resetting the press to -1 stops later tracked moves from counting as drags.
    dragging = false;
    pressX = -1;
    pressY = -1;
}
