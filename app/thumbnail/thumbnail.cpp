/*
 * Implements one cell of the thumbnail strip. paintEvent fills the background colour, then draws
 * by the shared chart type: the frame picture, a red-over-green bar, or a three-sector pie. Below
 * that it draws a two-line label with the time and frame number. The cell's fixed size is the
 * picture plus margins; it is set at construction and again whenever updateInfo changes the
 * picture or bars. setFocus and clearFocus keep mFocused and the background colour in step. Both a
 * left click and focusing frame 0 emit itemAt.
 */
#include "thumbnail/thumbnail.h"

#include "common/plaintext.h"
#include "thumbnail/thumbnailview.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

// Shared by every cell and holds a ThumbnailView::ChartMode value; 0 draws pictures, and a change
// needs each cell repainted.
int Thumbnail::mChartType = 0;

namespace {

// No picture ships under this name, so the icon is usually null and draws
// nothing; loaded once for all cells.
const QImage& cellIcon()
{
    static const QImage icon(QStringLiteral(":/images/batu.png"));
    return icon;
}

// Any value outside the enum falls to white, the same as NormalBK.
QColor colorOf(Thumbnail::ThumbnailBK bk)
{
    switch (bk) {
    case Thumbnail::DisabledBK: return QColor(Qt::black);
    case Thumbnail::FocusedBK: return QColor(0, 128, 255);
    case Thumbnail::NormalBK:
    default: return QColor(255, 255, 255);
    }
}

} // namespace

// The cell owns vid through a unique_ptr, and its size is fixed from the picture before it is
// first shown.
Thumbnail::Thumbnail(const QImage& img, int item_nr, ViewID* vid, QWidget* parent)
    : QWidget(parent)
    , mImage(img)
    , mItemNr(item_nr)
    , mpVid(vid)
    , mBgColor(colorOf(NormalBK))
{
    fitToImage();
    setToolTip(PlainText::toolTip(mpVid->toString()));
}

Thumbnail::~Thumbnail() = default;

// For a 1920x1080 frame the factors are 80/1920, 8000/1080 and 1, so the scale is 80/1920. That
// gives 80.5 → 80 wide and 45.5 → 45 high. The +0.5 rounds to nearest.
QSize Thumbnail::pictureSize(QSize frame)
{
    if (frame.isEmpty())
        return QSize();
    const double scale
        = std::min({double(kMaxPictureWidth) / frame.width(), double(kMaxPictureHeight) / frame.height(), 1.0});
    return QSize(std::max(1, int(frame.width() * scale + 0.5)), std::max(1, int(frame.height() * scale + 0.5)));
}

void Thumbnail::fitToImage()
{
    // Adds 5 px on each side, matching the picture drawn at x 5, and 25 px below for the label.
    setFixedSize(mImage.width() + 10, mImage.height() + 25);
}

void Thumbnail::updateInfo(const ViewID& vid, const QImage& img)
{
    // Compared before the stored ViewID is overwritten, so a change in the bars is still seen.
    bool changed = vid.greenBar != mpVid->greenBar || vid.redBar != mpVid->redBar || vid.barScale != mpVid->barScale;
    if (!img.isNull()) {
        mImage = img;
        changed = true;
    }
    // A negative barScale marks a state-only update: only state is copied, and the bars, time and
    // name stay as they were.
    if (vid.barScale < 0)
        mpVid->state = vid.state;
    else
        *mpVid = vid;
    if (changed) {
        fitToImage();
        update();
    }
    setToolTip(PlainText::toolTip(mpVid->toString()));
}

void Thumbnail::setBackground(ThumbnailBK bk)
{
    mBgColor = colorOf(bk);
    update();
}

void Thumbnail::setFocus(bool showsFrame)
{
    // A repeat focus is a no-op, so frame 0 is not reported twice, and a disabled cell never takes
    // the highlight.
    if (mFocused || !isEnabled())
        return;
    mFocused = true;
    setBackground(FocusedBK);
    if (mItemNr == 0 && showsFrame)
        emit itemAt(0, mpVid->getID(), mpVid->type);
}

void Thumbnail::clearFocus()
{
    // The flag is always reset, but a disabled cell keeps its disabled colour.
    mFocused = false;
    if (isEnabled())
        setBackground(NormalBK);
}

void Thumbnail::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit itemAt(mItemNr, mpVid->getID(), mpVid->type);
}

void Thumbnail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.fillRect(rect(), mBgColor);

    switch (mChartType) {
    case ThumbnailView::ImageChart: painter.drawImage(5, -3, mImage); break;
    case ThumbnailView::BarChart: paintBars(painter); break;
    case ThumbnailView::PieChart: paintPie(painter); break;
    default: break;
    }

    const QFont oldFont = painter.font();
    QFont labelFont = oldFont;
    labelFont.setPointSize(7);
    painter.setFont(labelFont);
    const int ph = mImage.height();
    const QRect labelRect(QPoint(0, ph - 3), QPoint(width() - 1, ph + 28));
    const QString time = mpVid->toLabelStr();
    const QString label = mpVid->decodeIndex < 0
        ? tr("%2\nFrame %1").arg(QString::number(mItemNr), time)
        : tr("%2\nFrm %1(Dec %3)").arg(QString::number(mItemNr), time, QString::number(mpVid->decodeIndex));
    painter.drawText(labelRect, Qt::AlignHCenter | Qt::AlignVCenter, label);
    painter.setFont(oldFont);
}

void Thumbnail::paintIcon(QPainter& painter)
{
    const QImage& icon = cellIcon();
    // The icon is centred horizontally, 10 px from the top; a null icon has width 0.
    painter.drawImage((width() - icon.width()) / 2, 10, icon);
}

void Thumbnail::paintBars(QPainter& painter)
{
    // A scale of zero or less has nothing to divide by: show the icon.
    if (mpVid->greenBar < 0 || mpVid->redBar < 0 || mpVid->barScale <= 0) {
        paintIcon(painter);
        return;
    }
    const int w1 = width() - 1;
    const int h1 = height() - 1;
    const int cx = (2 * w1 + 2) / 5;
    // Pixels per bar unit. With a cell 70 high, h1 is 69, so barScale 54 gives k = 1. Red 10 and
    // green 20 then put the top at 69-20-10-23 = 16.
    const float k = float(h1 - 15) / float(mpVid->barScale);
    const int red = int(float(mpVid->redBar) * k);
    const int green = int(float(mpVid->greenBar) * k);
    const int top = h1 - green - red - 23;
    painter.fillRect(cx - 7, top, 15, red, QColor(255, 0, 0));
    painter.fillRect(cx - 7, top + red, 15, green, QColor(0, 255, 0));
}

void Thumbnail::paintPie(QPainter& painter)
{
    if (!mpVid->pieValid) {
        paintIcon(painter);
        return;
    }
    const int w = width();
    // Qt pie angles are in sixteenths of a degree, so 5760 is a full circle. A redShare of 25
    // gives 1440. Blue takes whatever is left.
    const int red = int(mpVid->redShare * 360.0f * 16.0f / 100.0f);
    const int green = int(mpVid->greenShare * 360.0f * 16.0f / 100.0f);
    const int blue = 5760 - red - green;
    // The diameter is the height less 32 or 80% of the width, whichever is smaller; the pie is
    // centred horizontally, 2 px from the top.
    const int d = int(std::min(double(height() - 1 - 31), 0.8 * w));
    const QRect pieRect(int((w - d) / 2), 2, d, d);
    const QBrush oldBrush = painter.brush();
    // 1440 is 90°, so sectors start at twelve o'clock and run counterclockwise: red, then green,
    // then blue.
    int start = 1440;
    const std::pair<int, QColor> sectors[]
        = {{red, QColor(255, 0, 0)}, {green, QColor(0, 255, 0)}, {blue, QColor(0, 0, 255)}};
    for (const auto& [span, color] : sectors) {
        painter.setBrush(QBrush(color, Qt::SolidPattern));
        painter.drawPie(pieRect, start, span);
        start += span;
    }
    painter.setBrush(oldBrush);
}
