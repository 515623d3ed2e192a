/*
 * Qt Test suite for the thumbnail strip and for ViewID. Each test gets a fresh StubWindow with the
 * strip from ThumbnailView::getThumbnailView docked at the bottom, and the static chart type is
 * reset to ImageChart. Frames go in through insertone. Results are read from the stub's record of
 * showFrame requests, list lookups, cell positions, sizes and backgrounds, and pixel counts of
 * grabbed cells. The ViewID tests cover time labels, key building and parsing, defaults, copying,
 * and delivery through a queued cross-thread signal.
 */
#include <QMainWindow>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

#include "thumbnail/thumbnaillist.h"
#include "thumbnail/thumbnailwindow.h"
#include "thumbnail/viewid.h"

// Stands in for the main window: records what the strip asks it to show.
class StubWindow : public QMainWindow {
    Q_OBJECT
public:
    // One record per showFrame request, kept in call order.
    struct Shown {
        int item;
        QString key;
        int type;
    };
    QList<Shown> shown;
    // Runs inside showFrame, letting a test reenter the strip while it is showing a frame.
    std::function<void()> onShow;

public slots:
    // The hook runs after the request is recorded, so a nested call appears after the outer one in
    // shown.
    void showFrame(int item, const QString& key, int type)
    {
        shown.append({item, key, type});
        if (onShow)
            onShow();
    }
};

// Emits a ViewID from whatever thread calls send().
class ViewIdSender : public QObject {
    Q_OBJECT
public:
    // With a queued connection the slot runs in the receiver's thread, not in the caller's.
    void send(const ViewID& vid) { emit sent(vid); }
signals:
    void sent(ViewID vid);
};

class ViewIdReceiver : public QObject {
    Q_OBJECT
public:
    QList<ViewID> received;
    Qt::HANDLE thread = nullptr;
public slots:
    // Keeps each delivered id and the thread that ran the slot.
    void take(ViewID vid)
    {
        received.append(vid);
        thread = QThread::currentThreadId();
    }
};

namespace {

// A view of -1 gives a key without a ", view" suffix; type defaults to 2.
ViewID frameId(const QString& name, int view = -1, int timestamp = 0, int type = 2)
{
    ViewID vid;
    vid.name = name;
    vid.view = view;
    vid.timestamp = timestamp;
    vid.type = type;
    return vid;
}

// A solid RGB32 picture of the given size.
QImage picture(int w, int h, QColor color = Qt::darkCyan)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    return img;
}

} // namespace

class ThumbnailTest : public QObject {
    Q_OBJECT

    StubWindow* window = nullptr;
    ThumbnailWindow* strip = nullptr;
    ThumbnailList* list = nullptr;

    // Inserts frames 0 to frames - 1, 40 timestamp units apart.
    void fillRow(const QString& name, int frames, int view = -1)
    {
        for (int i = 0; i < frames; ++i)
            strip->insertone(picture(160, 120), i, frameId(name, view, i * 40));
    }

private slots:
    // Registration must happen before the string-based queued connection in
    // viewIdTravelsThroughQueuedSignal.
    void initTestCase() { registerViewIdMetaType(); }

    void init()
    {
        window = new StubWindow;
        // qobject_cast returns null unless the factory built a ThumbnailWindow, which QVERIFY then
        // rejects.
        strip = qobject_cast<ThumbnailWindow*>(ThumbnailView::getThumbnailView("Thumbnails", window));
        QVERIFY(strip);
        list = strip->list();
        window->addDockWidget(Qt::BottomDockWidgetArea, strip);
        window->resize(800, 400);
        // Static state: reset here so a display mode set by one test cannot leak into the next.
        Thumbnail::mChartType = ThumbnailView::ImageChart;
    }

    void cleanup()
    {
        // The docked strip goes with the window; flushing deferred deletes ends objects released
        // with deleteLater before the next test starts.
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void viewIdLabels_data()
    {
        QTest::addColumn<int>("timestamp");
        QTest::addColumn<QString>("label");
        // A timestamp of -1 is labelled "Hidden".
        QTest::newRow("none") << -1 << "Hidden";
        QTest::newRow("zero") << 0 << "0.000s";
        QTest::newRow("seconds") << 5004 << "5.004s";
        // 65004 ms is 1 minute and 5.004 s; minutes and seconds are not zero-padded.
        QTest::newRow("minutes") << 65004 << "1:5.004s";
        // 3723004 ms is 1 h, 2 min, 3.004 s.
        QTest::newRow("hours") << 3600000 + 2 * 60000 + 3004 << "1:2:3.004s";
        // Hours keep counting past a day instead of wrapping.
        QTest::newRow("one day") << 24 * 3600000 << "24:0:0.000s";
        QTest::newRow("over a day") << 25 * 3600000 + 61001 << "25:1:1.001s";
    }
    void viewIdLabels()
    {
        QFETCH(int, timestamp);
        QFETCH(QString, label);
        ViewID vid;
        vid.timestamp = timestamp;
        QCOMPARE(vid.toLabelStr(), label);
    }

    void viewIdKeys()
    {
        QCOMPARE(ViewID().getID(), QString());
        QCOMPARE(ViewID().toLabelStr(), QString("Hidden"));
        QCOMPARE(ViewID::getID("clip.mp4", 2), QString("clip.mp4, view 2"));
        QCOMPARE(ViewID::getID("clip.mp4", -1), QString("clip.mp4"));
        // getID appends the view number; toString gives the bare name.
        QCOMPARE(frameId("clip.mp4", 0).getID(), QString("clip.mp4, view 0"));
        QCOMPARE(frameId("clip.mp4", 0).toString(), QString("clip.mp4"));
    }

    void viewIdParse_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("view");
        QTest::newRow("with view") << "clip.mp4, view 2"
                                   << "clip.mp4" << 2;
        QTest::newRow("bare") << "plain.yuv"
                              << "plain.yuv" << -1;
        // Only the last ", view " suffix is split off.
        QTest::newRow("twice") << "a, view 1, view 3"
                               << "a, view 1" << 3;
        // A suffix without digits stays part of the name, and the view is -1.
        QTest::newRow("no digits") << "a, view x"
                                   << "a, view x" << -1;
        // A view number beyond int is not parsed; the whole key stays the name.
        QTest::newRow("overflow") << "a, view 99999999999"
                                  << "a, view 99999999999" << -1;
    }
    void viewIdParse()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(int, view);
        const ViewID vid(key);
        QCOMPARE(vid.name, name);
        QCOMPARE(vid.view, view);
        // A ViewID built from a key always carries timestamp -1.
        QCOMPARE(vid.timestamp, -1);
    }

    void viewIdDefaultsAndCopy()
    {
        const ViewID vid;
        QCOMPARE(vid.type, -1);
        QCOMPARE(vid.greenBar, -1);
        QCOMPARE(vid.redBar, -1);
        QCOMPARE(vid.barScale, 0);
        QCOMPARE(vid.reserved, 0);
        QCOMPARE(vid.decodeIndex, -1);
        QCOMPARE(vid.width, 0);
        QCOMPARE(vid.state, 2);
        QVERIFY(!vid.pieValid);
        QVERIFY(!vid.frame);

        ViewID source = frameId("raw.yuv", 1, 40);
        // Any distinct non-null address works: the checks compare only pointer values.
        source.frame = reinterpret_cast<KvtFrame*>(&source); // any address: never dereferenced
        ViewID copy(source);
        QCOMPARE(copy.frame, source.frame);
        QCOMPARE(copy.getID(), source.getID());
        ViewID assigned;
        assigned = source;
        QCOMPARE(assigned.frame, source.frame);
        QCOMPARE(assigned.timestamp, 40);
    }

    void viewIdTravelsThroughQueuedSignal()
    {
        ViewIdSender sender;
        ViewIdReceiver receiver;
        // A string-based queued connection only works for registered types.
        QVERIFY(connect(&sender, SIGNAL(sent(ViewID)), &receiver, SLOT(take(ViewID)), Qt::QueuedConnection));
        ViewID vid = frameId("clip.mp4", 3, 1234);
        vid.decodeIndex = 7;
        // The signal is emitted from a worker thread; the test fails if that thread has not
        // finished within 5 s.
        QThread* worker = QThread::create([&] { sender.send(vid); });
        worker->start();
        QVERIFY(worker->wait(5000));
        delete worker;
        // QTRY_COMPARE spins the event loop, which is where the queued call is delivered.
        QTRY_COMPARE(receiver.received.size(), 1);
        QCOMPARE(receiver.received[0].getID(), QString("clip.mp4, view 3"));
        QCOMPARE(receiver.received[0].decodeIndex, 7);
        // The slot ran in the test's own thread, not in the worker.
        QCOMPARE(receiver.thread, QThread::currentThreadId());
    }

    void dockIsNamedByTitle()
    {
        QCOMPARE(strip->objectName(), QString("Thumbnails"));
        QCOMPARE(strip->windowTitle(), QString("Thumbnails"));
        QCOMPARE(strip->widget(), list);
    }

    void firstInsertFocusesAndShows()
    {
        strip->insertone(picture(160, 120), 0, frameId("clip.mp4", -1, 0, 2));
        QCOMPARE(strip->getFrameCount("clip.mp4"), 1);
        Thumbnail* cell = list->getThumbnail("clip.mp4", 0);
        QVERIFY(cell);
        // A cell is 10 px wider and 25 px taller than its picture.
        QCOMPARE(cell->size(), QSize(90, 85)); // 160 x 120 scaled to 80 x 60
        QVERIFY(cell->isFocusedCell());
        // The focused cell's background is (0, 128, 255).
        QCOMPARE(cell->background(), QColor(0, 128, 255));
        // The first frame of a new file takes the focus and is shown once.
        QCOMPARE(window->shown.size(), 1);
        QCOMPARE(window->shown[0].item, 0);
        QCOMPARE(window->shown[0].key, QString("clip.mp4"));
        QCOMPARE(window->shown[0].type, 2);
        QCOMPARE(strip->getViewList(), QStringList {"clip.mp4"});
    }

    void firstInsertOfAFrameOnScreenOnlyTakesTheFocus()
    {
        // The window shows a file's first frame as it opens it, and says so
        // before the strip has a row for the file.
        strip->focusOn("clip.mp4", 0);
        strip->insertone(picture(160, 120), 0, frameId("clip.mp4"));
        QVERIFY(list->getThumbnail("clip.mp4", 0)->isFocusedCell());
        QVERIFY(window->shown.isEmpty());
        // Stepped on before its cells arrived: the shown frame's cell takes
        // the focus when it comes, and the first never takes the screen back.
        strip->focusOn("other.mp4", 3);
        for (int item = 0; item < 5; ++item)
            strip->insertone(picture(160, 120), item, frameId("other.mp4", -1, item * 40));
        // Frame 3 was already on screen, so it takes the focus instead of frame 0.
        QVERIFY(!list->getThumbnail("other.mp4", 0)->isFocusedCell());
        QVERIFY(list->getThumbnail("other.mp4", 3)->isFocusedCell());
        QVERIFY(window->shown.isEmpty());
    }

    // A file opened after another is on screen when the first file's row
    // arrives late: that row takes neither the focus nor the screen.
    void lateRowOfAFileOpenedEarlierLeavesTheScreenAlone()
    {
        // second.png was opened last, so its row keeps the focus when first.png's row arrives
        // after it.
        strip->focusOn("first.png", 0);
        strip->focusOn("second.png", 0);
        strip->insertone(picture(160, 120), 0, frameId("second.png"));
        strip->insertone(picture(160, 120), 0, frameId("first.png"));
        QVERIFY(window->shown.isEmpty());
        QVERIFY(list->getThumbnail("second.png", 0)->isFocusedCell());
        QVERIFY(!list->getThumbnail("first.png", 0)->isFocusedCell());
    }

    void cellPicturesNeverEnlargeAndStayBounded_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("inCell");
        // Wide frames are scaled to a width of 80 with the aspect kept: 160 x 120 becomes 80 x 60.
        QTest::newRow("wide") << QSize(160, 120) << QSize(80, 60);
        // Pictures are never enlarged.
        QTest::newRow("small") << QSize(32, 24) << QSize(32, 24);
        // Tall pictures within the 8000 height bound keep their size.
        QTest::newRow("narrow and tall") << QSize(8, 800) << QSize(8, 800);
        // A width of 80 would give 80 x 16000, over the height bound, so 8000 sets the scale: 40 x
        // 8000.
        QTest::newRow("taller than the bound") << QSize(100, 20000) << QSize(40, 8000);
        // The width stays at 1 even though scaling would round it down.
        QTest::newRow("one column") << QSize(1, 100000) << QSize(1, 8000);
        // The height stays at 1 even though scaling would round it down.
        QTest::newRow("one row") << QSize(100000, 1) << QSize(80, 1);
        // An empty frame gives an invalid size.
        QTest::newRow("empty") << QSize(0, 10) << QSize();
    }

    void cellPicturesNeverEnlargeAndStayBounded()
    {
        QFETCH(QSize, frame);
        QFETCH(QSize, inCell);
        QCOMPARE(Thumbnail::pictureSize(frame), inCell);
        // Frames over a million pixels are checked only through pictureSize, which keeps the test
        // quick.
        if (frame.isEmpty() || frame.width() * qint64(frame.height()) > 1000000)
            return;
        // The strip holds a picture handed in at any size to the same bound.
        strip->insertone(picture(frame.width(), frame.height()), 0, frameId("clip.mp4", -1, 0));
        // The same 10 x 25 frame around the scaled picture.
        QCOMPARE(list->getThumbnail("clip.mp4", 0)->size(), inCell + QSize(10, 25));
    }

    void repeatInsertTakesPictureAndStateOnly()
    {
        // State 0 marks the first insert as a placeholder.
        ViewID placeholder = frameId("clip.mp4", -1, 40);
        placeholder.state = 0;
        strip->insertone(picture(160, 120), 0, placeholder);
        window->shown.clear();

        ViewID decoded = frameId("clip.mp4", -1, 999);
        decoded.state = 2;
        // A second insert for an existing cell replaces only its picture and state: no new cell,
        // no show, and the stored timestamp stays 40.
        strip->insertone(picture(80, 80), 0, decoded);
        QCOMPARE(strip->getFrameCount("clip.mp4"), 1);
        QVERIFY(window->shown.isEmpty());
        ViewID stored;
        QVERIFY(strip->getCellVid("clip.mp4", 0, stored));
        QCOMPARE(stored.state, 2);
        QCOMPARE(stored.timestamp, 40);
        // The new 80 x 80 picture plus the frame gives 90 x 105.
        QCOMPARE(list->getThumbnail("clip.mp4", 0)->size(), QSize(90, 105));
    }

    void ignoredInserts()
    {
        // A negative item is dropped, and so is any insert while the strip is locked.
        strip->insertone(picture(160, 120), -1, frameId("clip.mp4"));
        strip->lock(true);
        strip->insertone(picture(160, 120), 0, frameId("clip.mp4"));
        QCOMPARE(strip->getFrameCount("clip.mp4"), 0);
        strip->lock(false);
        strip->insertone(picture(160, 120), 0, frameId("clip.mp4"));
        QCOMPARE(strip->getFrameCount("clip.mp4"), 1);
    }

    void contentGrowsTenColumnsAtATime()
    {
        fillRow("clip.mp4", 1);
        // One frame already gives 11 columns; the content is at least as wide as the viewport.
        QCOMPARE(list->columns(), 11);
        const QSize first = list->content()->size();
        QCOMPARE(first.width(), std::max(list->viewport()->width(), 11 * 90));
        fillRow("clip.mp4", 10);
        // Frames 0 to 9 do not change the content size.
        QCOMPARE(list->content()->size(), first);
        strip->insertone(picture(160, 120), 10, frameId("clip.mp4", -1, 400));
        // Inserting item 10 grows the row to 21 columns.
        QCOMPARE(list->columns(), 21);
        QCOMPARE(list->content()->width(), 21 * 90);
        // A cell's x is its frame number times 90.
        QCOMPARE(list->getThumbnail("clip.mp4", 10)->pos(), QPoint(900, 0));
    }

    void lookupsOfMissingCells()
    {
        fillRow("clip.mp4", 3);
        QCOMPARE(strip->getFrameCount("other.mp4"), 0);
        ViewID vid = frameId("unchanged", 5, 77);
        // Failed lookups return false and leave the passed ViewID untouched.
        QVERIFY(!strip->getCellVid("clip.mp4", 3, vid));
        QVERIFY(!strip->getCellVid("other.mp4", 0, vid));
        QCOMPARE(vid.name, QString("unchanged"));
        QCOMPARE(vid.timestamp, 77);
        QVERIFY(!list->getThumbnail("clip.mp4", -1));
        // updateCell on a missing cell returns false and creates nothing.
        QVERIFY(!strip->updateCell("clip.mp4", 4, vid));
        QCOMPARE(strip->getFrameCount("clip.mp4"), 3);
        QVERIFY(strip->getViewList() == QStringList {"clip.mp4"});
    }

    void rowWithGapsSelectsByFrameNumber()
    {
        fillRow("clip.mp4", 3);
        // Frames 3 and 4 are missing, leaving a gap in the row.
        strip->insertone(picture(160, 120), 5, frameId("clip.mp4", -1, 200));
        strip->insertone(picture(160, 120), 6, frameId("clip.mp4", -1, 240));
        window->shown.clear();

        Thumbnail* cell = list->getThumbnail("clip.mp4", 5);
        QVERIFY(cell);
        QCOMPARE(cell->itemNr(), 5);
        // Placed by frame number, not by how many cells come before it.
        QCOMPARE(cell->x(), 5 * 90);
        QVERIFY(!list->getThumbnail("clip.mp4", 3));
        QTest::mouseClick(cell, Qt::LeftButton);
        QCOMPARE(window->shown.size(), 1);
        QCOMPARE(window->shown[0].item, 5);
        QVERIFY(cell->isFocusedCell());
        QVERIFY(!list->getThumbnail("clip.mp4", 0)->isFocusedCell());

        strip->focusOn("clip.mp4", 6);
        QVERIFY(list->getThumbnail("clip.mp4", 6)->isFocusedCell());
        QVERIFY(!cell->isFocusedCell());
        QCOMPARE(window->shown.size(), 1); // only frame 0 reports itself on focus
    }

    void onlyLeftClicksChooseFrames()
    {
        fillRow("clip.mp4", 2);
        window->shown.clear();
        // A right click does not ask the window to show anything.
        QTest::mouseClick(list->getThumbnail("clip.mp4", 1), Qt::RightButton);
        QVERIFY(window->shown.isEmpty());
        QTest::mouseClick(list->getThumbnail("clip.mp4", 1), Qt::LeftButton);
        QCOMPARE(window->shown.size(), 1);
    }

    void refocusingFirstFrameShowsItAgain()
    {
        fillRow("clip.mp4", 2);
        QCOMPARE(window->shown.size(), 1);
        // Moving the focus back to frame 0 shows it again; focusing frame 0 while it is already
        // focused does not.
        strip->focusOn("clip.mp4", 1);
        strip->focusOn("clip.mp4", 0);
        QCOMPARE(window->shown.size(), 2);
        strip->focusOn("clip.mp4", 0);
        QCOMPARE(window->shown.size(), 2);
    }

    void disabledRowIgnoresFocus()
    {
        fillRow("clip.mp4", 2);
        // Every cell of a disabled row turns black, and focusOn leaves that row unfocused.
        strip->disableView("clip.mp4");
        Thumbnail* cell = list->getThumbnail("clip.mp4", 1);
        QCOMPARE(cell->background(), QColor(Qt::black));
        QCOMPARE(list->getThumbnail("clip.mp4", 0)->background(), QColor(Qt::black));
        strip->focusOn("clip.mp4", 1);
        QVERIFY(!cell->isFocusedCell());
        QCOMPARE(cell->background(), QColor(Qt::black));

        // Enabling the row turns its cells white, and frame 0 can be focused and shown again.
        strip->enableView("clip.mp4");
        QCOMPARE(cell->background(), QColor(Qt::white));
        QCOMPARE(list->getThumbnail("clip.mp4", 0)->background(), QColor(Qt::white));
        window->shown.clear();
        strip->focusOn("clip.mp4", 0);
        QCOMPARE(window->shown.size(), 1);
        QCOMPARE(list->getThumbnail("clip.mp4", 0)->background(), QColor(0, 128, 255));
    }

    void removingMiddleRowMovesRowsUp()
    {
        fillRow("a.mp4", 3);
        fillRow("b.mp4", 2);
        fillRow("c.mp4", 4);
        // Rows stack 85 px apart in the order their files arrived.
        QCOMPARE(list->getThumbnail("c.mp4", 0)->y(), 2 * 85);

        // Removing b.mp4 moves c.mp4 up to y 85; the column count shrinks to the longest remaining
        // row, c.mp4 with 4 frames.
        strip->clearView("b.mp4");
        QCOMPARE(strip->getViewList(), (QStringList {"a.mp4", "c.mp4"}));
        QCOMPARE(strip->getFrameCount("b.mp4"), 0);
        QCOMPARE(list->getThumbnail("c.mp4", 3)->pos(), QPoint(3 * 90, 85));
        QCOMPARE(list->columns(), 4);
        QCOMPARE(list->content()->size(), QSize(4 * 90, 2 * 85));

        // The third row is now row 1: new cells join it there.
        strip->insertone(picture(160, 120), 4, frameId("c.mp4", -1, 160));
        QCOMPARE(list->getThumbnail("c.mp4", 4)->pos(), QPoint(4 * 90, 85));

        // clearAll empties the strip, resets the columns to 0 and starts rows at the top again.
        strip->clearAll();
        QVERIFY(strip->getViewList().isEmpty());
        QCOMPARE(list->columns(), 0);
        fillRow("a.mp4", 1);
        QCOMPARE(list->getThumbnail("a.mp4", 0)->pos(), QPoint(0, 0));
    }

    void columnModeMovesAllRows()
    {
        fillRow("a.mp4", 3);
        // A row with a view number is looked up by its full key, "b.mp4, view 1".
        fillRow("b.mp4", 3, 1);
        // In column mode, focusing a frame number focuses that frame in every row.
        strip->setColumnMode(true);
        strip->focusOn("a.mp4", 2);
        QVERIFY(list->getThumbnail("a.mp4", 2)->isFocusedCell());
        QVERIFY(list->getThumbnail("b.mp4, view 1", 2)->isFocusedCell());
        strip->focusOn("a.mp4", 1);
        QVERIFY(!list->getThumbnail("a.mp4", 2)->isFocusedCell());
        QVERIFY(!list->getThumbnail("b.mp4, view 1", 2)->isFocusedCell());
        QVERIFY(list->getThumbnail("b.mp4, view 1", 1)->isFocusedCell());
    }

    // A modal box opened while a frame is shown runs an event loop that may
    // deliver the next queued insertone; the strip must accept it.
    void insertFromInsideShowFrameDoesNotDeadlock()
    {
        bool nested = false;
        // The flag makes the hook insert only once, inside the first showFrame.
        window->onShow = [&] {
            if (nested)
                return;
            nested = true;
            strip->insertone(picture(160, 120), 0, frameId("second.mp4"));
        };
        strip->insertone(picture(160, 120), 0, frameId("first.mp4"));
        QCOMPARE(strip->getViewList(), (QStringList {"first.mp4", "second.mp4"}));
        // Whatever the nesting, the strip ends focused on the frame shown last.
        QVERIFY(!window->shown.isEmpty());
        const QString lastShown = window->shown.last().key;
        QVERIFY(list->getThumbnail(lastShown, 0)->isFocusedCell());
        window->onShow = nullptr;
    }

    void clearingRowFromItsOwnClick()
    {
        fillRow("clip.mp4", 2);
        // Clears the strip from within the clicked cell's own show request; afterwards the strip
        // must be empty and nothing may crash once deferred deletes run.
        window->onShow = [&] { strip->clearAll(); };
        QTest::mouseClick(list->getThumbnail("clip.mp4", 1), Qt::LeftButton);
        window->onShow = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(strip->getViewList().isEmpty());
    }

    void chartModesDrawBarsPieOrIcon()
    {
        ViewID vid = frameId("clip.mp4");
        vid.greenBar = 30;
        vid.redBar = 10;
        vid.barScale = 100;
        // A white picture keeps the bar colours countable: pure red and green come only from the
        // chart.
        strip->insertone(picture(80, 120, Qt::white), 0, vid);
        Thumbnail* cell = list->getThumbnail("clip.mp4", 0);
        // Counts the pixels of the grabbed cell that exactly match the colour.
        auto countOf = [&](QColor color) {
            const QImage shot = cell->grab().toImage();
            int n = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    n += shot.pixelColor(x, y) == color;
            return n;
        };
        strip->setDispMode(ThumbnailView::BarChart);
        QCOMPARE(strip->getDispMode(), int(ThumbnailView::BarChart));
        // k = (144 - 15) / 100; red 12 rows, green 38 rows, 15 pixels wide.
        QCOMPARE(countOf(QColor(255, 0, 0)), 15 * 12);
        QCOMPARE(countOf(QColor(0, 255, 0)), 15 * 38);

        // A bar scale of zero or below draws no red bar.
        for (int scale : {0, -5}) {
            vid.barScale = scale;
            list->getThumbnail("clip.mp4", 0)->updateInfo(vid, QImage());
            QCOMPARE(countOf(QColor(255, 0, 0)), 0);
        }

        strip->setDispMode(ThumbnailView::PieChart);
        QCOMPARE(countOf(QColor(0, 0, 255)), 0); // pie not valid: icon only
        vid.pieValid = true;
        vid.redShare = 25;
        vid.greenShare = 25;
        vid.barScale = 100;
        cell->updateInfo(vid, QImage());
        const int red = countOf(QColor(255, 0, 0));
        QVERIFY(red > 100);
        // Red and green at 25 each leave 50 for blue, so the blue area should be about twice the
        // red, within 20%.
        QVERIFY(std::abs(countOf(QColor(0, 255, 0)) - red) < red / 10);
        QVERIFY(std::abs(countOf(QColor(0, 0, 255)) - 2 * red) < red / 5);
        // Leaves the static chart type as the next test expects it.
        strip->setDispMode(ThumbnailView::ImageChart);
    }
};

// Creates the application object, then runs every private slot of ThumbnailTest in turn.
QTEST_MAIN(ThumbnailTest)
#include "thumbnail_test.moc"
