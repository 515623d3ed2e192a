// The analysis docks. Each takes tens of widgets and its own style sheet, so
// none is made before the user first asks for it; made later, a dock still
// takes the place in the row on the right that it would have had. However
// many are open, the window stays within the screen's width: a dock without
// room joins its neighbour as a tab.
#include "vantorel/vantorel.h"

#include "graphview/creategraphview.h"
#include "graphview/graphview.h"

#include <QMenu>
#include <QScreen>

#include <algorithm>
#include <numeric>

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
        connect(dock, &GraphView::shownOrHidden, this, [this, changed = dock] { fitDocksToScreen(changed); });
        if (&dock == &mCcmView)
            connect(dock, &GraphView::updateVideo, this, &Vantorel::onApplyCcm);
        return dock;
    }
    Q_ASSERT_X(false, "Vantorel::analysisDock", "not an analysis dock");
    return nullptr;
}

void Vantorel::fitDocksToScreen(GraphView* changed)
{
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    // The window grows up to the screen's width; one made wider already
    // keeps its width.
    const int room = std::max(screen->availableGeometry().width() - (frameGeometry().width() - width()), width());

    // Opened or closed: a tab brought forward changes nothing.
    const bool opened = changed && !changed->isHidden();
    if (changed && opened != mOpenDocks.contains(changed)) {
        // A column left by a dock that joined a tab, or closed, goes back
        // to the picture, not to the docks beside it: the columns left take
        // their own widths.
        bool columnLeft = !opened;
        if (opened) {
            mOpenDocks.insert(changed);
            columnLeft = tabWhereNoRoom(changed, room);
            // Opened behind a tab, it would show its result to no one.
            changed->raise();
        } else {
            mOpenDocks.remove(changed);
        }
        if (columnLeft)
            fitDockColumns(room);
    }
    // The window's own minimum width stands in for the docks' sum, which
    // would push it past the screen before a dock could join a tab.
    setMinimumWidth(std::min(minimumSizeHint().width(), room));
}

int Vantorel::pictureRoom(int room) const
{
    // However many docks are open, the picture keeps a third of the room.
    return std::max(centralWidget()->minimumSizeHint().width(), room / 3);
}

int Vantorel::dockedWidth(Qt::DockWidgetArea area, bool beyondMinimum) const
{
    int width = 0;
    for (QDockWidget* dock : findChildren<QDockWidget*>())
        if (dock->isVisible() && !dock->isFloating() && dockWidgetArea(dock) == area)
            width += beyondMinimum ? std::max(0, dock->width() - dock->minimumSizeHint().width()) : dock->width();
    return width;
}

bool Vantorel::tabWhereNoRoom(GraphView* opened, int room)
{
    // The docks on the left (Exif) take their width as it is, not their
    // minimum.
    const int picture = centralWidget()->minimumSizeHint().width();
    const int left = dockedWidth(Qt::LeftDockWidgetArea, true);
    auto fits = [&] { return minimumSizeHint().width() - picture + left + pictureRoom(room) <= room; };
    bool tabbed = false;
    while (!fits()) {
        // It joins the dock before it in the row, or the one after it when
        // it comes first. Still without room (a wide dock on the left), the
        // next columns join its tab in turn: moving it on to another tab
        // would leave a column behind each time, and never end.
        GraphView* neighbour = nullptr;
        bool before = true;
        for (GraphView* other : analysisDocks()) {
            if (other == opened) {
                before = false;
            } else if (inDockRow(other) && !tabifiedDockWidgets(opened).contains(other) && (before || !neighbour)) {
                neighbour = other;
                if (!before)
                    break;
            }
        }
        if (!neighbour)
            break;
        if (tabbed)
            tabifyDockWidget(opened, neighbour);
        else
            tabifyDockWidget(neighbour, opened);
        tabbed = true;
    }
    return tabbed;
}

void Vantorel::fitDockColumns(int room)
{
    QList<QDockWidget*> columns;
    QList<int> widths;
    for (GraphView* dock : analysisDocks()) {
        if (!inDockRow(dock))
            continue;
        const QList<QDockWidget*> group = tabifiedDockWidgets(dock);
        if (std::none_of(columns.begin(), columns.end(), [&](QDockWidget* c) { return group.contains(c); })) {
            columns << dock;
            widths << dock->sizeHint().width();
        }
    }
    if (columns.isEmpty())
        return;
    // Each at its own width, all narrowed alike when they need more than the
    // room the picture leaves them.
    const int free = room - pictureRoom(room) - dockedWidth(Qt::LeftDockWidgetArea, false);
    const int wanted = std::accumulate(widths.begin(), widths.end(), 0);
    for (int i = 0; i < columns.size(); ++i)
        if (wanted > free)
            widths[i] = std::max(columns[i]->minimumWidth(), int(qint64(widths[i]) * std::max(free, 0) / wanted));
    resizeDocks(columns, widths, Qt::Horizontal);
}

bool Vantorel::inDockRow(QDockWidget* dock) const
{
    return dock->isVisible() && !dock->isFloating() && dockWidgetArea(dock) == Qt::RightDockWidgetArea;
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
