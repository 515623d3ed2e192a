#include "vantorel/sharpnessview.h"

#include "graphview/graphwidget.h"
#include "vantorel/vantorel.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace {

// Smaller size changes (a border dragged by a pixel or two) keep the curve
// as it is drawn: every redraw goes through the plotting plug-in.
constexpr int kRedrawDistanceSquared = 8;

} // namespace

SharpnessView::SharpnessView(Vantorel* window)
    : QDockWidget(window)
    , mpGraph(new GraphWidget(this, this))
    , mpSave(new QPushButton(this))
    , mRedrawPace(new QTimer(this))
{
    setWindowTitle(tr("Sharpness Information"));
    mpGraph->roiEnabled = true;
    mpGraph->zoomOutButton->show();
    connect(mpGraph, &GraphWidget::posAt, window, &Vantorel::onSharpnessCurveClicked);
    connect(mpGraph, &GraphWidget::roi, window, &Vantorel::onGraphRoi);
    connect(mpGraph, &GraphWidget::zoomOut, window, &Vantorel::onGraphZoomOut);

    mpSave->setFixedSize(14, 14);
    mpSave->setIcon(QIcon(QStringLiteral(":/icons/save.png")));
    mpSave->setToolTip(tr("Save Sharpness data to File"));
    connect(mpSave, &QPushButton::clicked, window, &Vantorel::saveSharpnessData);
    // Nothing to save until a frame is measured.
    mpSave->setEnabled(false);
    mpSave->show();
    setMinimumHeight(150);

    mRedrawPace->setSingleShot(true);
    mRedrawPace->setInterval(kRedrawPaceMs);
    connect(mRedrawPace, &QTimer::timeout, this, [this] {
        if (mRedrawWaiting)
            scheduleRedraw();
    });
}

void SharpnessView::scheduleRedraw()
{
    if (mRedrawPace->isActive()) {
        mRedrawWaiting = true;
        return;
    }
    mRedrawPace->start();
    requestRedraw();
}

void SharpnessView::flushRedraw()
{
    if (!mRedrawWaiting)
        return;
    mRedrawPace->stop();
    requestRedraw();
}

void SharpnessView::requestRedraw()
{
    mRedrawWaiting = false;
    emit updateData(kSharpnessUpdate, -1, QVector<DRect>(), 0.0f, 0);
}

QString SharpnessView::getPosInfo(int x, int y)
{
    QString text;
    emit posInfo(x, y, text);
    return text;
}

void SharpnessView::resizeEvent(QResizeEvent* event)
{
    QDockWidget::resizeEvent(event);
    const QSize now = event->size();
    const QSize before = event->oldSize();
    const int dw = now.width() - before.width();
    const int dh = now.height() - before.height();
    if (dw * dw + dh * dh > kRedrawDistanceSquared)
        emit updateData(kSharpnessUpdate, -1, QVector<DRect>(), 0.0f, 0);
    mpSave->move(now.width() - mpSave->width() - 35, 1);
    // The canvas lies under the title bar, which keeps the dock's title, its
    // float and close buttons and the save button in view.
    const int top = titleBarHeight();
    mpGraph->move(0, top);
    mpGraph->setFixedSize(std::max(0, now.width() - 5), std::max(0, now.height() - top - 5));
}

int SharpnessView::titleBarHeight() const
{
    // As the dock's layout measures it: the title text with its margins, or
    // the float and close buttons, which the layout has placed by now.
    int height = fontMetrics().height() + 2 * style()->pixelMetric(QStyle::PM_DockWidgetTitleMargin, nullptr, this);
    for (const QAbstractButton* button : findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (button != mpSave && button->isVisible())
            height = std::max(height, button->geometry().bottom() + 2);
    return height;
}
