// The analysis docks. Each takes tens of widgets and its own style sheet, so
// none is made before the user first asks for it; made later, a dock still
// takes the place in the row on the right that it would have had.
#include "vantorel/vantorel.h"

#include "graphview/creategraphview.h"
#include "graphview/graphview.h"

#include <QMenu>

namespace {

// The ten analysis docks in their row's order, each by its name through
// createGraphView.
struct AnalysisDock {
    const char* name;
    GraphView* Vantorel::*member;
};
const AnalysisDock kAnalysisDocks[] = {
    {"Histogram", &Vantorel::mHistogramView},
    {"Vector Scope", &Vantorel::mVectorScopeView},
    {"MTF", &Vantorel::mMtfView},
    {"Uniformity", &Vantorel::mUniformityView},
    {"Noise", &Vantorel::mNoiseView},
    {"Macbeth", &Vantorel::mMacbethView},
    {"PixelInfo", &Vantorel::mPixelInfoView},
    {"BayerInfo", &Vantorel::mBayerInfoView},
    {"CCM", &Vantorel::mCcmView},
    {"Waveform", &Vantorel::mWaveformView},
};

} // namespace

GraphView* Vantorel::analysisDock(GraphView*& dock)
{
    if (dock)
        return dock;
    // After the nearest dock before it that is still in the row.
    QDockWidget* after = mAnalysisRow;
    for (const AnalysisDock& entry : kAnalysisDocks) {
        GraphView* made = this->*entry.member;
        if (&(this->*entry.member) != &dock) {
            if (made && dockWidgetArea(made) == Qt::RightDockWidgetArea && !made->isFloating())
                after = made;
            continue;
        }
        dock = createGraphView(this, entry.name);
        dock->hide();
        splitDockWidget(after, dock, Qt::Horizontal);
        // The docks that draw on the panels take their drawing along when hidden.
        connect(dock, &GraphView::onHide, this, &Vantorel::onHideView);
        if (&dock == &mCcmView)
            connect(dock, &GraphView::updateVideo, this, &Vantorel::onApplyCcm);
        return dock;
    }
    Q_ASSERT_X(false, "Vantorel::analysisDock", "not an analysis dock");
    return nullptr;
}

bool Vantorel::isShown(const QWidget* dock)
{
    return dock && dock->isVisible();
}

QList<GraphView*> Vantorel::analysisDocks() const
{
    QList<GraphView*> docks;
    for (const AnalysisDock& entry : kAnalysisDocks)
        if (GraphView* dock = this->*entry.member)
            docks << dock;
    return docks;
}

QMenu* Vantorel::createPopupMenu()
{
    for (const AnalysisDock& entry : kAnalysisDocks)
        analysisDock(this->*entry.member);
    QMenu* menu = MainWindow::createPopupMenu();
    // Qt lists the docks in the order they were made: the analysis docks
    // come first, in their row's order, as they did when all were made at
    // start; the row's start is no dock of the user's.
    menu->removeAction(mAnalysisRow->toggleViewAction());
    QList<QAction*> toggles;
    for (GraphView* dock : analysisDocks()) {
        if (menu->actions().contains(dock->toggleViewAction())) {
            toggles << dock->toggleViewAction();
            menu->removeAction(toggles.last());
        }
    }
    menu->insertActions(menu->actions().value(0), toggles);
    return menu;
}
