/*
 * Tests for VideoView, a grid of four panels: 0 and 1 share the top row splitter, and 2 and 3
 * share the bottom one. They cover hiding and showing panels, handle cursors, fitting versus
 * one-to-one display, linked scrolling, region clamping, layer ownership across panels, drop
 * acceptance, relayed signals and the title, tab and button chrome. The helpers walk up from a
 * panel's scroll area to its frame, its row splitter and the main splitter. init resets the static
 * active-panel id, which otherwise persists between tests.
 */
#include "mouse.h"

#include "common/splitter.h"
#include "videoview/blocklayers.h"
#include "videoview/videoview.h"
#include "videoview/yuvwindow.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>
#include <QTest>

namespace {

QImage picture(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

struct CountedBlock : RectLayer {
    // The counter is static and shared, so the layer test resets it before counting.
    ~CountedBlock() override { ++deaths; }
    static int deaths;
};
int CountedBlock::deaths = 0;

QWidget* frameOf(VideoView& view, int pid)
{
    return view.panel(pid)->scrollArea()->parentWidget();
}

QSplitter* rowOf(VideoView& view, int pid)
{
    return qobject_cast<QSplitter*>(frameOf(view, pid)->parentWidget());
}

QSplitter* mainSplitter(VideoView& view)
{
    return qobject_cast<QSplitter*>(rowOf(view, 0)->parentWidget());
}

// A grid on screen at a fixed size.
struct Grid {
    // The fixed 800 x 600 size and the wait for exposure give the splitters real sizes before any
    // test measures them.
    Grid()
    {
        view.resize(800, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }
    VideoView view;
};

} // namespace

class VideoViewTest : public QObject {
    Q_OBJECT

private slots:
    // The active panel id is static in YuvWindow, so each test starts with panel 0 active.
    void init() { YuvWindow::mActivePid = 0; }

    void hidingAPanelGivesItsRowMateTheWidth()
    {
        Grid g;
        VideoView& v = g.view;
        const int rowWidth = rowOf(v, 0)->width();
        // A hidden panel's frame collapses to width 0, and its row mate takes the row's width less
        // one handle.
        v.setPidVisible(1, false);
        QVERIFY(!v.isPidVisible(1));
        QCOMPARE(frameOf(v, 1)->width(), 0);
        QVERIFY(frameOf(v, 0)->width() >= rowWidth - rowOf(v, 0)->handleWidth());
        // With both top panels hidden, the top row collapses to height 0 and the bottom row takes
        // the main splitter's height less one handle.
        v.setPidVisible(0, false);
        QCOMPARE(rowOf(v, 0)->height(), 0);
        QVERIFY(rowOf(v, 2)->height() >= mainSplitter(v)->height() - mainSplitter(v)->handleWidth());
    }

    void showingAPanelSharesTheRows()
    {
        Grid g;
        VideoView& v = g.view;
        v.setPidVisible(2, false);
        v.setPidVisible(3, false);
        QCOMPARE(rowOf(v, 2)->height(), 0);
        v.setPidVisible(3, true);
        // Showing one bottom panel again splits the height evenly between the rows, within one
        // pixel, while panel 2 stays at width 0.
        QVERIFY(qAbs(rowOf(v, 0)->height() - rowOf(v, 2)->height()) <= 1);
        QCOMPARE(frameOf(v, 2)->width(), 0);
        QVERIFY(frameOf(v, 3)->width() >= rowOf(v, 2)->width() - rowOf(v, 2)->handleWidth());

        // Asking for the state a panel already has changes nothing.
        const QList<int> rows = mainSplitter(v)->sizes();
        const QList<int> bottom = rowOf(v, 2)->sizes();
        v.setPidVisible(3, true);
        v.setPidVisible(2, false);
        QCOMPARE(mainSplitter(v)->sizes(), rows);
        QCOMPARE(rowOf(v, 2)->sizes(), bottom);
        // An id outside 0 to 3 reports hidden, and setting it must simply return.
        QVERIFY(!v.isPidVisible(7));
        v.setPidVisible(7, true);
    }

    void splitterHandleCursorShowsWhatCanMove()
    {
        Grid g;
        VideoView& v = g.view;
        auto* handle = rowOf(v, 0)->handle(1);
        QVERIFY(dynamic_cast<MySplitHandle*>(handle));
        // The cursor is chosen on enter, so the event is sent again after panel 1 is hidden. A top
        // handle with nothing to move shows an arrow, while the main splitter's handle shows a
        // vertical split cursor.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(handle, &enter);
        QCOMPARE(handle->cursor().shape(), Qt::SplitHCursor);
        v.setPidVisible(1, false);
        QApplication::sendEvent(handle, &enter);
        QCOMPARE(handle->cursor().shape(), Qt::ArrowCursor);
        QApplication::sendEvent(mainSplitter(v)->handle(1), &enter);
        QCOMPARE(mainSplitter(v)->handle(1)->cursor().shape(), Qt::SplitVCursor);
    }

    void newPictureSizeReLaysOutTheGrid()
    {
        Grid g;
        VideoView& v = g.view;
        v.setResizable(true);
        const QSize viewport = v.panel(0)->scrollArea()->viewport()->size();
        const QSize size(viewport.width() * 2, viewport.height() * 2);
        // In resizable mode a picture twice the viewport is fitted, keeping its aspect, into the
        // viewport less 22 pixels on each side. A 760 x 520 picture in a 380 x 260 viewport, for
        // instance, must fit within 336 x 216.
        v.render(0, picture(size.width(), size.height()), "a", true);
        // Re-laid out: fitted with the 22-pixel margin.
        QCOMPARE(v.panel(0)->shownImage().size(), size.scaled(viewport - QSize(44, 44), Qt::KeepAspectRatio));
        v.render(0, picture(size.width(), size.height()), "b", true);
        // Same size: not re-laid out, and fitted by the same rule, so that
        // the picture does not jump.
        QCOMPARE(v.panel(0)->shownImage().size(), size.scaled(viewport - QSize(44, 44), Qt::KeepAspectRatio));
        QCOMPARE(v.caption(0)->text(), QString("b"));
        QCOMPARE(v.panel(0)->geometry(), QRect(QPoint(0, 0), viewport));
        QCOMPARE(v.panel(0)->scrollArea()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // An out-of-range id is expected to be ignored.
        v.render(9, picture(10, 10), "nowhere");
    }

    void oneToOneScrollsOnlyWhenNeeded()
    {
        Grid g;
        VideoView& v = g.view;
        // By default a picture is shown one to one. A small one needs no scroll bars and the panel
        // fills the viewport. A 3000-pixel-wide one turns on only the horizontal bar, and
        // videoSize reports the panel size plus 50 in each direction.
        v.render(0, picture(50, 40), "small");
        QScrollArea* area = v.panel(0)->scrollArea();
        QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(v.panel(0)->size(), area->viewport()->size());
        v.render(0, picture(3000, 40), "wide");
        QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(v.panel(0)->width(), 3000);
        QCOMPARE(v.videoSize(0), v.panel(0)->size() + QSize(50, 50));
    }

    void panelsScrollTogether()
    {
        Grid g;
        VideoView& v = g.view;
        for (int pid = 0; pid < 3; ++pid)
            v.render(pid, picture(3000, 3000), "");
        const QSize viewport = v.panel(3)->scrollArea()->viewport()->size();
        // Panel 3 is only 100 pixels wider than its viewport, so its horizontal maximum stays
        // below the 500 set on the others.
        v.render(3, picture(viewport.width() + 100, 3000), "");
        QScrollBar* bars[4];
        for (int pid = 0; pid < 4; ++pid)
            bars[pid] = v.panel(pid)->scrollArea()->horizontalScrollBar();
        bars[1]->setValue(500);
        QCOMPARE(bars[0]->value(), 500);
        QCOMPARE(bars[2]->value(), 500);
        // The short one stops at its end without holding the others back.
        QCOMPARE(bars[3]->value(), bars[3]->maximum());
        QVERIFY(bars[3]->maximum() < 500);
        v.panel(2)->scrollArea()->verticalScrollBar()->setValue(70);
        for (int pid = 0; pid < 4; ++pid)
            QCOMPARE(v.panel(pid)->scrollArea()->verticalScrollBar()->value(), 70);
    }

    void regionEdgesArePulledOntoThePicture_data()
    {
        QTest::addColumn<QRect>("asked");
        QTest::addColumn<QRect>("kept");
        QTest::newRow("inside") << QRect(10, 10, 20, 20) << QRect(10, 10, 20, 20);
        QTest::newRow("overhang keeps left edge") << QRect(95, 70, 20, 20) << QRect(95, 70, 20, 20);
        // With a 100 x 80 picture, an edge past the picture is pulled to its last column (99) or
        // row (79). Width, height and an in-range edge are kept, even when the region overhangs.
        QTest::newRow("left edge past picture") << QRect(150, 10, 20, 20) << QRect(99, 10, 20, 20);
        QTest::newRow("top edge past picture") << QRect(10, 300, 5, 5) << QRect(10, 79, 5, 5);
    }
    void regionEdgesArePulledOntoThePicture()
    {
        QFETCH(QRect, asked);
        QFETCH(QRect, kept);
        Grid g;
        g.view.render(2, picture(100, 80), "");
        g.view.setPos(2, asked.x(), asked.y(), asked.width(), asked.height());
        QCOMPARE(g.view.panel(2)->roi(), kept);
        // Panels other than the one addressed keep an empty region.
        QCOMPARE(g.view.panel(0)->roi(), QRect(0, 0, 0, 0));
    }

    void layersGoToOneOrAllPanels()
    {
        CountedBlock::deaths = 0;
        {
            Grid g;
            VideoView& v = g.view;
            QList<VBlock*> shared {new CountedBlock, new CountedBlock};
            // Pid -1 addresses every panel, whereas showLayer(2, ...) affects only panel 2.
            v.addLayer(-1, "Points", shared);
            v.showLayer(-1, "Points", true);
            for (int pid = 0; pid < 4; ++pid)
                QVERIFY(v.panel(pid)->layers()["Points"].visible);
            v.showLayer(2, "Points", false);
            QVERIFY(!v.panel(2)->layers()["Points"].visible);
            QVERIFY(v.panel(3)->layers()["Points"].visible);
            v.grab();

            // Each panel lets the shared layer go in its own time.
            v.render(0, picture(10, 10), "");
            v.addLayer(1, "Points", {new CountedBlock});
            v.render(2, picture(10, 10), "");
            QCOMPARE(CountedBlock::deaths, 0);
            // The shared blocks die only when the last panel holding them, here panel 3, renders.
            // An out-of-range pid frees its blocks at once, and the block panel 1 holds dies with
            // the view.
            v.render(3, picture(10, 10), "");
            QCOMPARE(CountedBlock::deaths, 2);

            v.addLayer(5, "Lost", {new CountedBlock});
            QCOMPARE(CountedBlock::deaths, 3);
        }
        QCOMPARE(CountedBlock::deaths, 4);
    }

    void onlyTheSourcePanelTakesDrops()
    {
        QMainWindow window;
        auto* view = new VideoView(&window);
        window.setCentralWidget(view);
        // Inside a main window only panel 0 accepts drops; a standalone view accepts none.
        QVERIFY(view->panel(0)->acceptDrops());
        for (int pid = 1; pid < 4; ++pid)
            QVERIFY(!view->panel(pid)->acceptDrops());
        VideoView alone;
        QVERIFY(!alone.panel(0)->acceptDrops());
    }

    void signalsAreRelayed()
    {
        Grid g;
        VideoView& v = g.view;
        v.render(1, picture(100, 100), "");
        QSignalSpy focused(&v, &VideoView::focusedOn);
        QSignalSpy done(&v, &VideoView::roiDone);
        QSignalSpy change(&v, &VideoView::onPanelChange);
        YuvWindow* panel = v.panel(1);
        const QPoint offset = panel->getImageOffset();
        // The drag starts at the picture's offset so both points land on its pixels. The fourth
        // roiDone argument is expected to be 20, which equals the drag's width, 30 − 10.
        TestMouse::drag(panel, offset + QPoint(10, 10), offset + QPoint(30, 40));
        QCOMPARE(focused.count(), 1);
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(3).toInt(), 20);
        // The press made its panel the active one, focus or not.
        QCOMPARE(change.count(), 1);
        QCOMPARE(v.getActivePanel(), 1);

        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(panel, &in);
        // Focus on the already active panel emits nothing; focus on another panel emits once and
        // makes it active.
        QCOMPARE(change.count(), 1);
        QApplication::sendEvent(v.panel(0), &in);
        QCOMPARE(change.count(), 2);
        QCOMPARE(v.getActivePanel(), 0);
    }

    void clickOnAFrameFocusesItsPanel()
    {
        Grid g;
        VideoView& v = g.view;
        v.activateWindow();
        // The window must be active for the press to move keyboard focus.
        QVERIFY(QTest::qWaitForWindowActive(&v));
        QWidget* frame = frameOf(v, 2);
        TestMouse::press(frame, QPoint(1, 1));
        QVERIFY(v.panel(2)->hasFocus());
    }

    void titleTabsButtonsAndWelcome()
    {
        Grid g;
        VideoView& v = g.view;
        // The title is the view's direct QLabel child, and it hides when set to an empty string.
        QLabel* title = v.findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        v.setTitle("Compare");
        QVERIFY(title && title->isVisible());
        QCOMPARE(title->text(), QString("Compare"));
        v.setTitle("");
        QVERIFY(!title->isVisible());

        QTabBar* tabs = v.tabBar(1);
        QVERIFY(!tabs->isVisible());
        // setTabs replaces the tabs rather than appending: three then two leaves two. The bar
        // stays hidden until showTabs.
        v.setTabs(1, {"a", "b", "c"});
        v.setTabs(1, {"x", "y"});
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(1), QString("y"));
        v.showTabs(1, true);
        QVERIFY(tabs->isVisible());
        v.clearTabs(1);
        QCOMPARE(tabs->count(), 0);

        const auto buttons = frameOf(v, 3)->findChildren<QPushButton*>();
        // Panel 3's frame holds five push buttons, all hidden until showPbBtns.
        QCOMPARE(buttons.size(), 5);
        for (QPushButton* b : buttons)
            QVERIFY(!b->isVisible());
        v.showPbBtns(3, true);
        for (QPushButton* b : buttons)
            QVERIFY(b->isVisible());

        v.setWelcomeMsg("hello");
        QCOMPARE(YuvWindow::mWelcomeMsg, std::string("hello"));
        // The welcome message is static in YuvWindow, and nullptr clears it to an empty string.
        v.setWelcomeMsg(nullptr);
        QVERIFY(YuvWindow::mWelcomeMsg.empty());
    }
};

QTEST_MAIN(VideoViewTest)
#include "videoview_test.moc"
