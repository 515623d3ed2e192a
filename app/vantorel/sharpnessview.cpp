#include "vantorel/sharpnessview.h"

#include "graphview/graphwidget.h"
#include "vantorel/vantorel.h"

#include <QPushButton>
#include <QResizeEvent>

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
{
    setWindowTitle(tr("Sharpness Information"));
    mpGraph->roiEnabled = true;
    mpGraph->zoomOutButton->show();
    connect(mpGraph, &GraphWidget::posAt, window, qOverload<int, int>(&Vantorel::showFrame));
    connect(mpGraph, &GraphWidget::roi, window, &Vantorel::onGraphRoi);
    connect(mpGraph, &GraphWidget::zoomOut, window, &Vantorel::onGraphZoomOut);

    mpSave->setFixedSize(14, 14);
    mpSave->setIcon(QIcon(QStringLiteral(":/icons/save.png")));
    mpSave->setToolTip(tr("Save Sharpness data to File"));
    connect(mpSave, &QPushButton::clicked, window, &Vantorel::saveSharpnessData);
    mpSave->show();
    setMinimumHeight(150);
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
    mpGraph->setFixedSize(std::max(0, now.width() - 5), std::max(0, now.height() - 5));
}
