/*
 * Qt Test cases that drive a YuvWindow panel with synthetic mouse, focus, drag-and-drop and paint
 * events, then check the signals it emits and the pixels it draws. Each case builds its own panel,
 * either a bare Panel or one inside a scroll area. It renders a picture, a graph or a text card,
 * spies on the panel's signals and compares the reported image coordinates or grabbed pixels with
 * values worked out from the panel and picture sizes. The helpers build solid pictures, flatten
 * spy emissions into int lists and convert points of a fitted picture into panel coordinates. init
 * resets the shared static active-panel id before every case, so focus cases start from the same
 * state.
 */
#include "mouse.h"

#include "videoview/yuvwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace TestMouse;

namespace {

// Solid RGB32 fill, so any pixel probed in a grab can be compared with one known colour.
QImage picture(int w, int h, QColor color = Qt::white)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    return img;
}

// Flattens the i-th emission into ints so a whole emission compares with one list; the spy must
// already hold at least i + 1 emissions.
QList<int> args(const QSignalSpy& spy, int i = 0)
{
    QList<int> out;
    for (const QVariant& v : spy.at(i))
        out << v.toInt();
    return out;
}

// Compares the colour channels only, never alpha, within a per-channel tolerance, for pixels that
// scaling or blending can move by a few steps.
bool near(QColor a, QColor b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

// A panel alone, sized to the picture it shows at 1:1.
struct Panel {
    // Null scroll area and null main window; the resize comes before any render so offsets and
    // fitting use this size.
    explicit Panel(QSize size)
        : w(nullptr, nullptr)
    {
        w.resize(size);
    }
    YuvWindow w;
};

// A panel that fits a picture to `shown`, at kFitMargin from its edges.
QSize around(QSize shown)
{
    // Adds the fit margin on both sides of each axis, so a fitted picture ends up exactly at
    // `shown`.
    return shown + QSize(2 * YuvWindow::kFitMargin, 2 * YuvWindow::kFitMargin);
}
// A point of a fitted picture, in panel coordinates.
QPoint onFitted(int x, int y)
{
    // Shifts by the fit margin on both axes, the same margin around() adds.
    return QPoint(x + YuvWindow::kFitMargin, y + YuvWindow::kFitMargin);
}

} // namespace

class YuvWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every case; the active pid is static, so focus changes made in one case would
    // otherwise carry into the next.
    void init() { YuvWindow::mActivePid = 0; }

    // 1920 x 1080 fitted to 960 x 540 is half scale, so a click at shown (100, 30) maps to image
    // (200, 60); a click without motion reports a 0 x 0 region.
    void fittedPictureMapsBackToImagePixels()
    {
        Panel p(around(QSize(960, 540)));
        p.w.render(2, picture(1920, 1080), true);
        QCOMPARE(p.w.shownImage().size(), QSize(960, 540));
        QSignalSpy done(&p.w, &YuvWindow::roiDone);
        press(&p.w, onFitted(100, 30));
        release(&p.w, onFitted(100, 30));
        QCOMPARE(done.count(), 1);
        // Order of the arguments: pid, then x, y, w, h in image pixels.
        QCOMPARE(args(done), QList<int>({2, 200, 60, 0, 0}));
    }

    // Every drag starts at (50, 50); w and h are the end minus the start and may be negative, e.g.
    // left up: (20 - 50, 30 - 50) = (-30, -20).
    void dragsInEveryDirection_data()
    {
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::newRow("right down") << QPoint(80, 70) << 30 << 20;
        QTest::newRow("left up") << QPoint(20, 30) << -30 << -20;
        QTest::newRow("right up") << QPoint(90, 10) << 40 << -40;
        QTest::newRow("left down") << QPoint(0, 99) << -50 << 49;
    }
    void dragsInEveryDirection()
    {
        QFETCH(QPoint, to);
        QFETCH(int, w);
        QFETCH(int, h);
        // Picture and panel are the same size, so the offset is zero and widget coordinates equal
        // image coordinates.
        Panel p(QSize(200, 100));
        p.w.render(1, picture(200, 100), false);
        QSignalSpy focused(&p.w, &YuvWindow::focusedOn);
        QSignalSpy done(&p.w, &YuvWindow::roiDone);
        drag(&p.w, QPoint(50, 50), to);
        // A whole drag gives a single focusedOn, carrying the same signed rectangle that roiDone
        // reports.
        QCOMPARE(focused.count(), 1);
        QCOMPARE(args(focused), QList<int>({1, 50, 50, w, h}));
        QCOMPARE(args(done), QList<int>({1, 50, 50, w, h}));
    }

    void pressOnTheFarEdgeIsTheLastPixel()
    {
        Panel p(QSize(100, 50));
        p.w.render(0, picture(100, 50), false);
        QSignalSpy done(&p.w, &YuvWindow::roiDone);
        // (100, 50) lies one past the last pixel of a 100 x 50 picture and is reported as (99,
        // 49).
        press(&p.w, QPoint(100, 50));
        release(&p.w, QPoint(100, 50));
        QCOMPARE(args(done), QList<int>({0, 99, 49, 0, 0}));
    }

    void pressOutsideKeepsTheDragStart()
    {
        Panel p(QSize(300, 200)); // picture at offset (100, 75)
        p.w.render(0, picture(100, 50), false);
        // Centred: ((300 - 100) / 2, (200 - 50) / 2) = (100, 75).
        QCOMPARE(p.w.getImageOffset(), QPoint(100, 75));
        QSignalSpy done(&p.w, &YuvWindow::roiDone);
        // Widget (110, 80) to (130, 90) is image (10, 5), size 20 x 10.
        drag(&p.w, QPoint(110, 80), QPoint(130, 90));
        press(&p.w, QPoint(10, 10));
        release(&p.w, QPoint(150, 100));
        QCOMPARE(done.count(), 2);
        // The press outside the picture leaves the first drag in place, and the second report
        // repeats that drag's rectangle.
        QCOMPARE(args(done, 1), QList<int>({0, 10, 5, 20, 10}));
        // A release outside the picture reports nothing.
        press(&p.w, QPoint(110, 80));
        release(&p.w, QPoint(5, 5));
        QCOMPARE(done.count(), 2);
    }

    void withoutPictureNothingIsReported()
    {
        Panel p(around(QSize(200, 100)));
        QSignalSpy focused(&p.w, &YuvWindow::focusedOn);
        QSignalSpy done(&p.w, &YuvWindow::roiDone);
        QSignalSpy anchors(&p.w, &YuvWindow::anchorChanged);
        drag(&p.w, QPoint(10, 10), QPoint(50, 50));
        // A null picture in fit mode keeps the old shown one but holds none.
        p.w.render(0, picture(200, 100), true);
        // The null image arrives after a real one, so the panel still shows 200 x 100 yet treats
        // itself as holding no picture.
        p.w.render(0, QImage(), true);
        QCOMPARE(p.w.shownImage().size(), QSize(200, 100));
        drag(&p.w, QPoint(10, 10), QPoint(50, 50));
        p.w.showAnchorPad(true);
        drag(&p.w, QPoint(10, 10), QPoint(50, 50));
        QCOMPARE(focused.count() + done.count() + anchors.count(), 0);
        // The override cursor belongs to the whole application; one left behind here would affect
        // later cases.
        QVERIFY(!QApplication::overrideCursor());
    }

    void textCardIgnoresTheMouse()
    {
        Panel p(QSize(200, 200));
        // A QString render shows a text card, and the pid is still recorded.
        p.w.render(3, QString("Busy"));
        QSignalSpy done(&p.w, &YuvWindow::roiDone);
        drag(&p.w, QPoint(10, 10), QPoint(50, 50));
        QCOMPARE(done.count(), 0);
        QCOMPARE(p.w.pid(), 3);
    }

    void anchorsAreGrabbedAndDragged()
    {
        Panel p(around(QSize(200, 100)));
        // 400 x 200 into a 200 x 100 fit is scale 0.5, so every shown pixel stands for two image
        // pixels.
        p.w.render(0, picture(400, 200), true); // shown at half size
        p.w.showAnchorPad(true);
        QSignalSpy anchors(&p.w, &YuvWindow::anchorChanged);
        QSignalSpy done(&p.w, &YuvWindow::roiDone);

        // Radius 5 on screen is 10 image pixels at half size.
        move(&p.w, onFitted(6, 6)); // image (12, 12): 9.9 pixels from (5, 5)
        // Hovering within an anchor's radius sets the size-all cursor; leaving the radius keeps an
        // override but switches it to an arrow.
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
        move(&p.w, onFitted(8, 8)); // image (16, 16): outside
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);

        move(&p.w, onFitted(6, 6));
        press(&p.w, onFitted(6, 6));
        move(&p.w, onFitted(50, 40), Qt::LeftButton);
        QCOMPARE(anchors.count(), 1);
        // pid, first anchor moved to image (100, 80), second anchor still at (100, 100); the last
        // two values are the second anchor, as anchor(1).x shows below.
        QCOMPARE(args(anchors), QList<int>({0, 100, 80, 100, 100}));
        // Dragged past the picture, the anchor stays on its last pixel.
        move(&p.w, QPoint(500, 500), Qt::LeftButton);
        QCOMPARE(args(anchors, 1), QList<int>({0, 399, 199, 100, 100}));
        release(&p.w, QPoint(500, 500));
        // Moving an anchor never reports a region.
        QCOMPARE(done.count(), 0);

        // The pad going off gives the cursor back, and only once.
        p.w.showAnchorPad(false);
        QVERIFY(!QApplication::overrideCursor());
        p.w.showAnchorPad(true);
        // Shown (150, 80) is image (300, 160), far from both anchors, yet the pad still holds an
        // override cursor.
        move(&p.w, onFitted(150, 80));
        QVERIFY(QApplication::overrideCursor());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&p.w, &leave);
        QVERIFY(!QApplication::overrideCursor());
    }

    void dragOnThePadDrawsANewAnchorPair()
    {
        // Centred: ((300 - 200) / 2, (200 - 100) / 2) = (50, 50).
        Panel p(QSize(300, 200)); // picture 200 x 100 at offset (50, 50)
        p.w.render(0, picture(200, 100), false);
        p.w.showAnchorPad(true);
        QSignalSpy anchors(&p.w, &YuvWindow::anchorChanged);

        // A press off the picture starts nothing.
        press(&p.w, QPoint(10, 10));
        move(&p.w, QPoint(150, 120), Qt::LeftButton);
        release(&p.w, QPoint(150, 120));
        QCOMPARE(anchors.count(), 0);

        press(&p.w, QPoint(200, 110));
        move(&p.w, QPoint(202, 112), Qt::LeftButton); // too short: reported, not moved
        // The current pair is reported unchanged: (5, 5) and (100, 100).
        QCOMPARE(args(anchors), QList<int>({0, 5, 5, 100, 100}));
        move(&p.w, QPoint(230, 130), Qt::LeftButton);
        // The press at image (150, 60) becomes the first anchor and the pointer at image (180, 80)
        // becomes the second.
        QCOMPARE(args(anchors, 1), QList<int>({0, 150, 60, 180, 80}));
        release(&p.w, QPoint(230, 130));
        QCOMPARE(p.w.anchor(1).x, 180);
        // Turning the pad off gives back the override cursor before the next case.
        p.w.showAnchorPad(false);
    }

    void focusColoursThePanelAndItsFrame()
    {
        QWidget frame;
        auto* area = new QScrollArea(&frame);
        // The panel's frame is the scroll area's parent, and focus also recolours it.
        auto* panel = new YuvWindow(area, nullptr);
        area->setWidget(panel);
        // Taken before any focus, from the panel's own palette; the frame must return to it after
        // focus-out.
        const QColor initial = panel->palette().brush(QPalette::Window).color();
        panel->render(1, picture(10, 10), false);
        QSignalSpy change(panel, &YuvWindow::onPanelChange);

        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(panel, &in);
        // The first focus on pid 1 reports once, makes 1 the static active pid and turns both the
        // panel and the frame gray.
        QCOMPARE(change.count(), 1);
        QCOMPARE(change.at(0).at(0).toInt(), 1);
        QCOMPARE(YuvWindow::mActivePid, 1);
        QCOMPARE(panel->palette().brush(panel->backgroundRole()).color(), QColor(Qt::gray));
        QCOMPARE(frame.palette().brush(QPalette::Window).color(), QColor(Qt::gray));
        QVERIFY(frame.autoFillBackground());

        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(panel, &out);
        QCOMPARE(frame.palette().brush(QPalette::Window).color(), initial);
        // Already the active panel: no second report.
        QApplication::sendEvent(panel, &in);
        // A second focus-in on the pid that is already active reports nothing.
        QCOMPARE(change.count(), 1);
    }

    void sourcePanelStartsActive()
    {
        Panel p(QSize(10, 10));
        QSignalSpy change(&p.w, &YuvWindow::onPanelChange);
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(&p.w, &in);
        // init set the active pid to 0, and a never-rendered panel focuses as pid 0, so there is
        // no change to report.
        QCOMPARE(change.count(), 0);
    }

    void dropReportsExistingPathsOnly()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("frame.yuv");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // An empty file is enough, since only the path's existence is checked.
        f.close();

        Panel p(QSize(100, 100));
        p.w.setAcceptDrops(true);
        QStringList dropped;
        // The slot takes QString& to match the signal's reference parameter; each report must come
        // as a drag.
        connect(&p.w, &YuvWindow::dropFile, [&](QString& path, bool drag) {
            QVERIFY(drag);
            dropped << path;
        });
        auto drop = [&](const QString& path) {
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(path)});
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&p.w, &enter);
            QVERIFY(enter.isAccepted());
            // Entering a drag highlights the background; dropping or leaving returns it to Window.
            QCOMPARE(p.w.backgroundRole(), QPalette::Highlight);
            QDropEvent event(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&p.w, &event);
            QCOMPARE(p.w.backgroundRole(), QPalette::Window);
        };
        drop(file);
        // A folder, FIFO or device is passed on for the window to refuse,
        // with its message.
        drop(dir.path());
        drop(dir.filePath("missing.yuv"));
        // The file and the folder are reported in the order they were dropped; the missing path is
        // not reported.
        QCOMPARE(dropped, QStringList({file, dir.path()}));

        // A drag that leaves again gives the background back.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&p.w, &enter);
        QDragLeaveEvent leave;
        QApplication::sendEvent(&p.w, &leave);
        QCOMPARE(p.w.backgroundRole(), QPalette::Window);
    }

    void emptyPanelShowsItsPictureAndWelcome()
    {
        // Loaded from the program's own directory, where the build puts it.
        const QImage header(QCoreApplication::applicationDirPath() + "/header3.png");
        QVERIFY2(!header.isNull(), "header3.png is copied next to the program by the build");
        YuvWindow::mWelcomeMsg = "Drop a picture here";
        Panel p(QSize(800, 600));
        const QImage shot = p.w.grab().toImage();
        // The welcome text is static; clearing it at once keeps it out of the other cases' grabs.
        YuvWindow::mWelcomeMsg.clear();
        QCOMPARE(shot.size(), QSize(800, 600));

        // Centred across, and 20 pixels above centre vertically: x = (800 - width) / 2, y = (600 -
        // height) / 2 - 20.
        const QPoint at((800 - header.width()) / 2, (600 - header.height()) / 2 - 20);
        for (QPoint probe : {QPoint(30, 30), QPoint(header.width() / 2, header.height() / 2),
                             QPoint(header.width() - 20, header.height() - 10)}) {
            const QColor want = header.pixelColor(probe);
            // Only opaque probes, since a translucent header pixel would blend with the
            // background.
            QCOMPARE(want.alpha(), 255);
            QVERIFY(near(shot.pixelColor(at + probe), want));
        }
        // The welcome text stays inside its band and is drawn in its colour.
        const QRect headerRect(at, header.size());
        int inked = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                if (headerRect.contains(x, y))
                    continue;
                QColor c = shot.pixelColor(x, y);
                // Tolerance 20 around the text colour; every such pixel outside the header must
                // fall in rows 500 to 559.
                if (near(c, QColor(157, 13, 10), 20)) {
                    ++inked;
                    QVERIFY2(y >= 500 && y <= 559, qPrintable(QString::number(y)));
                }
            }
        QVERIFY(inked > 20);
    }

    void rulersOnlyAtOneToOne()
    {
        Panel p(QSize(300, 200));
        p.w.render(0, picture(300, 200), false);
        // Region drawing is off so that its tint cannot fall on the probed pixels.
        p.w.showRect(false);
        const QColor band(236, 233, 216);
        QCOMPARE(p.w.grab().toImage().pixelColor(12, 3), QColor(Qt::white));
        p.w.showRuler(true);
        QImage shot = p.w.grab().toImage();
        // Ruler band colour along the top strip and the left strip, while the middle of the
        // picture stays white.
        QCOMPARE(shot.pixelColor(12, 3), band);
        QCOMPARE(shot.pixelColor(3, 40), band);
        QCOMPARE(shot.pixelColor(150, 100), QColor(Qt::white));
        // The 25-pixel tick reaches down from inset 10; labels sit beside the 100s.
        QVERIFY(shot.pixelColor(25, 15).lightness() < 150);
        QVERIFY(shot.pixelColor(25, 5) == band);
        p.w.setResizable(true);
        // In fit mode the rulers are not drawn.
        QVERIFY(p.w.grab().toImage().pixelColor(12, 3) != band);
    }

    void regionIsFilledTranslucentRed()
    {
        Panel p(QSize(200, 100));
        p.w.render(0, picture(200, 100), false);
        p.w.setRoi(50, 20, 40, 30);
        QImage shot = p.w.grab().toImage();
        // White under translucent red blends to about (205, 155, 155).
        QVERIFY(near(shot.pixelColor(70, 35), QColor(205, 155, 155), 4));
        QCOMPARE(shot.pixelColor(10, 10), QColor(Qt::white));
        p.w.showRect(false);
        QCOMPARE(p.w.grab().toImage().pixelColor(70, 35), QColor(Qt::white));
    }

    void gridFollowsTheRegionSizeAndEndsOnEmptyRegions()
    {
        Panel p(QSize(200, 100));
        p.w.render(0, picture(200, 100), false);
        p.w.showRect(false);
        p.w.showGrid(true);
        p.w.setRoi(0, 0, 0, 0);
        QImage shot = p.w.grab().toImage(); // must come back at all
        // An empty region draws no grid lines.
        QCOMPARE(shot.pixelColor(0, 50), QColor(Qt::white));
        p.w.setRoi(0, 0, 10, 0);
        shot = p.w.grab().toImage();
        // With a region 10 wide and 0 high, x = 20 carries a vertical line while x = 15 and the
        // top row y = 0 stay white.
        QCOMPARE(shot.pixelColor(20, 55), QColor(Qt::black));
        QCOMPARE(shot.pixelColor(15, 55), QColor(Qt::white));
        QCOMPARE(shot.pixelColor(15, 0), QColor(Qt::white));
    }

    void graphIsDrawnAndReadOutUnderTheMouse()
    {
        Panel p(QSize(400, 300));
        Plotter::SvgInfo info;
        // A solid red SVG, so any pixel of the plot is red.
        info.svg = "<svg xmlns='http://www.w3.org/2000/svg' width='400' height='300'>"
                   "<rect width='400' height='300' fill='#ff0000'/></svg>";
        info.plotRight = info.canvasRight = 399;
        info.plotTop = info.canvasTop = 299;
        info.xMax = 400;
        info.yMax = 300;
        p.w.render(1, info, false);
        QVERIFY(p.w.showsGraph());
        QCOMPARE(p.w.grab().toImage().pixelColor(200, 150), QColor(Qt::red));

        QSignalSpy asked(&p.w, &YuvWindow::getPosInfo);
        connect(&p.w, &YuvWindow::getPosInfo,
                [](int xx, int yy, QString& text) { text = QString("x %1\nlonger line y %2").arg(xx).arg(yy); });
        move(&p.w, QPoint(100, 50));
        QLabel* label = p.w.posLabel();
        QVERIFY(!label->isHidden());
        // Widget y 50 reads as y 249, i.e. 299 - 50: the plot's y runs up from its bottom edge.
        QCOMPARE(label->text(), QString("x 100\nlonger line y 249"));
        // The label sits 15 pixels right of the pointer, level with it.
        QCOMPARE(label->pos(), QPoint(115, 50));
        const QFontMetrics metrics(label->font());
        // The label is as wide as its widest line.
        QCOMPARE(label->width(), metrics.boundingRect("longer line y 249").width());

        // A picture ends the graph and its read-out.
        p.w.render(1, picture(400, 300), false);
        QVERIFY(!p.w.showsGraph());
        move(&p.w, QPoint(120, 60));
        QVERIFY(label->isHidden());
        // Still 1: once a picture replaces the graph, moves no longer ask for position text.
        QCOMPARE(asked.count(), 1);

        // The empty result of a failed plot is no graph.
        p.w.render(1, Plotter::SvgInfo(), false);
        QVERIFY(!p.w.showsGraph());
        // An empty SvgInfo counts as no graph, and the white picture from before is what gets
        // drawn.
        QCOMPARE(p.w.grab().toImage().pixelColor(200, 150), QColor(Qt::white));
    }

    void renderDropsLayersAndFitScalesOnce()
    {
        // Sized so that a 400 x 200 picture fits to 200 x 100.
        Panel p(QSize(244, 144));
        p.w.render(0, picture(400, 200), false);
        p.w.addLayer("Points", {VBlock::createVBlock(VBlock::RectBlock)});
        QCOMPARE(p.w.layers().size(), 1);
        p.w.render(0, picture(400, 200), true);
        // A new render drops the layers that were added.
        QVERIFY(p.w.layers().isEmpty());
        // One fit, whichever road: fitting again keeps the scaled picture.
        QCOMPARE(p.w.shownImage().size(), QSize(200, 100));
        const qint64 scaled = p.w.shownImage().cacheKey();
        p.w.setResizable(true);
        // Same cache key: switching to fit mode again reuses the scaled image instead of scaling
        // it twice.
        QCOMPARE(p.w.shownImage().cacheKey(), scaled);
        p.w.render(0, picture(400, 200), false);
        p.w.setResizable(false);
        QCOMPARE(p.w.shownImage().size(), QSize(400, 200));
        // The request runs past the 400 x 200 picture's corner, yet the returned image keeps the
        // requested 20 x 20.
        QCOMPARE(p.w.getSubImage(390, 190, 20, 20).size(), QSize(20, 20));
    }
};

// With the widgets module included this builds a QApplication, which the widgets and the override
// cursor need.
QTEST_MAIN(YuvWindowTest)
#include "yuvwindow_test.moc"
