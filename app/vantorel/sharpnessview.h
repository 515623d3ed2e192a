#pragma once

#include "graphview/graphif.h"
#include "plot/plotter.h"
#include "vantorel/drect.h"

#include <QDockWidget>
#include <QString>
#include <QVector>

class GraphWidget;
class QPushButton;
class QTimer;
class Vantorel;

// The dock at the top of the window that draws the sharpness of every frame
// of a sequence as a curve, beside a loaded reference. The window draws into
// it; the dock only reports what the user does with the curve.
class SharpnessView : public QDockWidget, public GraphIf {
    Q_OBJECT
public:
    explicit SharpnessView(Vantorel* window);

    // The hover text of plot position x, as the window fills it.
    QString getPosInfo(int x, int y) override;

    // Frames arrive faster than the curve can be drawn: a growing curve asks
    // the window for a redraw at once when none was asked for in the last
    // kRedrawPaceMs, otherwise once that time is up.
    void scheduleRedraw();
    // The redraw still waiting, asked for now.
    void flushRedraw();
    static constexpr int kRedrawPaceMs = 40;

    GraphWidget* mpGraph; // a plain child, sized by resizeEvent
    Plotter::SvgInfo mSvgInfo; // the plot last drawn
    QString mCaption; // and its caption
    QPushButton* mpSave;

signals:
    // Asks the window to redraw the curve (a negative index adds nothing).
    void updateData(const QString& type, int i, const QVector<DRect>& pts, float val, int maxval);
    // Filled by the window before the emission returns: connect it directly.
    void posInfo(int xx, int yy, QString& info);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int titleBarHeight() const;
    void requestRedraw();

    QTimer* mRedrawPace; // runs for kRedrawPaceMs after each paced redraw
    bool mRedrawWaiting = false;
};
