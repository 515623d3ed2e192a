// The analysis docks in the real window on a 1920 x 1080 screen: however
// many are open, the window stays on the screen and the picture keeps room;
// closing them gives the room back to the picture.
#include "graphview/graphview.h"
#include "graphview/graphwidget.h"
#include "vantorel/vantorel.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>

#include <opencv2/imgcodecs.hpp>

#include <memory>

class DocksTest : public QObject, private WindowFixture {
    Q_OBJECT
private:
    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    int pictureWidth() const { return mWindow->centralWidget()->width(); }
    // The docks in front: one behind a tab lies outside the window.
    QList<GraphView*> frontDocks() const
    {
        QList<GraphView*> front;
        for (GraphView* dock : mWindow->analysisDocks())
            if (dock->isVisible() && dock->x() >= 0)
                front << dock;
        return front;
    }
    // What lies off the screen, or a picture squeezed to a strip; empty when
    // all is well.
    QString offScreen()
    {
        QCoreApplication::processEvents();
        const QRect window = mWindow->frameGeometry();
        if (!available().contains(window))
            return QString("the window, %1 wide at %2").arg(window.width()).arg(window.x());
        for (GraphView* dock : frontDocks())
            if (!available().contains(QRect(dock->mapToGlobal(QPoint()), dock->size())))
                return dock->name();
        // A third of the screen is kept for the picture, less the docks'
        // own wishes beyond their minimum.
        if (pictureWidth() < available().width() / 4)
            return QString("the picture, %1 wide").arg(pictureWidth());
        return QString();
    }

    // Opens a 640 x 480 picture of noise, which every dock measures; its
    // name, or nothing when it could not be opened.
    QString openScene()
    {
        cv::Mat scene(480, 640, CV_8UC3);
        cv::randu(scene, 0, 255);
        QString picture = path("scene.png");
        if (!cv::imwrite(picture.toStdString(), scene) || !mWindow->fileOpen(picture, false))
            return QString();
        return path("scene.png");
    }

    // Paints and lays the window out a few times, as the screen does: each
    // paint lays out the read-outs, whose new width wishes move the docks.
    void settle()
    {
        for (int pass = 0; pass < 10; ++pass) {
            mWindow->grab();
            QCoreApplication::processEvents();
        }
    }

private slots:
    void init()
    {
        reset();
        start();
        // As the program starts: the screen's whole room, maximised.
        mWindow->setGeometry(available());
        mWindow->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    }
    void cleanup() { stop(); }

    void everyDockOpenKeepsTheWindowOnScreen()
    {
        QCOMPARE(available().size(), QSize(1920, 1080));
        const QString picture = openScene();
        QVERIFY(!picture.isEmpty());
        // Opening shows the pixel read-out; without it, the picture's room.
        mWindow->mPixelInfoView->close();
        QCoreApplication::processEvents();
        const int wholeRoom = pictureWidth();
        const int windowMinimum = mWindow->minimumWidth();

        mWindow->roiDone(SourcePanel, 100, 100, 200, 150);
        for (const char* tool : {"Histogram", "Vector Scope", "MTF", "Color Uniformity", "Noise", "Pixel Information",
                                 "CCM/AWB Gain", "Waveform"}) {
            action(tool)->trigger();
            const QString off = offScreen();
            QVERIFY2(off.isEmpty(), qPrintable(QString("%1: %2").arg(tool, off)));
        }
        // The rest from the window's menu, as a user may open any dock.
        const std::unique_ptr<QMenu> menu(mWindow->createPopupMenu());
        for (GraphView* dock : mWindow->analysisDocks())
            if (!dock->toggleViewAction()->isChecked())
                dock->toggleViewAction()->trigger();
        for (GraphView* dock : mWindow->analysisDocks())
            QVERIFY2(dock->isVisible(), qPrintable(dock->name()));
        const QString off = offScreen();
        QVERIFY2(off.isEmpty(), qPrintable("all open: " + off));
        // The last one opened is in front of its tab; those behind it still
        // follow the region.
        QVERIFY(frontDocks().contains(mWindow->mBayerInfoView));
        QVERIFY(!frontDocks().contains(mWindow->mWaveformView));
        mWindow->roiDone(SourcePanel, 300, 200, 0, 0);
        QCOMPARE(mWindow->mWaveformView->graph()->shownCaption(), QString("Horizontal Line at (300, 200)"));

        for (GraphView* dock : mWindow->analysisDocks())
            dock->close();
        QCoreApplication::processEvents();
        QCOMPARE(pictureWidth(), wholeRoom);
        QCOMPARE(mWindow->minimumWidth(), windowMinimum);
    }

    // A dock open behind a tab: its tool brings it to the front, and while
    // it is behind, a result it cannot give shows in its read-out alone.
    void docksBehindTabs()
    {
        cv::Mat flat(200, 260, CV_8UC3, cv::Scalar(90, 120, 150));
        QString picture = path("flat.png");
        QVERIFY(cv::imwrite(picture.toStdString(), flat));
        QVERIFY(mWindow->fileOpen(picture, false));
        mWindow->roiDone(SourcePanel, 20, 20, 80, 80);
        for (const char* tool : {"MTF", "Histogram", "Vector Scope", "Noise", "Waveform", "Color Uniformity"})
            action(tool)->trigger();
        mModal.clear();
        GraphView* mtf = mWindow->mMtfView;
        QVERIFY(mtf->isBehindTab());

        // A flat 80 x 80 region holds no edge: said in the read-out, no box.
        mWindow->roiDone(SourcePanel, 30, 30, 80, 80);
        QVERIFY(mModal.boxes.isEmpty());
        QVERIFY2(mtf->whyNoResult().contains("no single slanted edge"), qPrintable(mtf->whyNoResult()));

        for (GraphView* dock : mWindow->analysisDocks()) {
            if (!dock->isBehindTab())
                continue;
            const QString tool = dock->windowTitle().remove(" View");
            if (!action(tool))
                continue;
            mModal.clear();
            action(tool)->trigger();
            QCoreApplication::processEvents();
            QVERIFY2(!dock->isBehindTab(), qPrintable(tool));
            QVERIFY2(frontDocks().contains(dock), qPrintable(tool));
        }
        // Brought to the front by its tool, the box tells the cause too.
        mModal.clear();
        action("MTF")->trigger();
        QCOMPARE(mModal.boxLines(),
                 QStringList({"Error: Cannot find edge!!!\nThe region holds no single slanted edge across it."}));
    }

    // A dock that cannot measure the picture says why in a sentence that
    // wraps to the dock: the picture keeps its room.
    void aReasonTakesNoRoomFromThePicture()
    {
        const QString picture = openScene();
        QVERIFY(!picture.isEmpty());
        for (const char* tool : {"Histogram", "Waveform"})
            action(tool)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(decodingDone(*mWindow, picture), 20000);
        settle();
        const int room = pictureWidth();

        const QString tiny = path("tiny.png");
        QVERIFY(cv::imwrite(tiny.toStdString(), cv::Mat(8, 8, CV_8UC3, cv::Scalar(20, 90, 160))));
        QString name = tiny;
        QVERIFY(mWindow->fileOpen(name, false));
        for (GraphView* dock : frontDocks())
            QVERIFY2(dock->whyNoResult().contains("too small"), qPrintable(dock->name()));
        QTRY_VERIFY_WITH_TIMEOUT(decodingDone(*mWindow, tiny), 20000);
        settle();
        QVERIFY2(pictureWidth() >= room - 8, qPrintable(QString("%1 against %2").arg(pictureWidth()).arg(room)));
    }

    // A dock closed while behind a tab keeps its place off the window. Opened
    // again alone in its column while no column is left, it is placed by the
    // main window's layout first and joins a tab after: a dock joining a tab
    // from inside that layout's pass left it walking freed items.
    void dockClosedBehindATabOpensAgain()
    {
        const QString picture = openScene();
        QVERIFY(!picture.isEmpty());
        mWindow->roiDone(SourcePanel, 100, 100, 200, 150);
        for (const char* tool : {"Vector Scope", "MTF", "Color Uniformity"})
            action(tool)->trigger();
        GraphView* mtf = mWindow->mMtfView;
        QVERIFY(mtf->isBehindTab());
        mtf->close();
        mWindow->mUniformityView->close();
        QCoreApplication::processEvents();
        // Its column taken by another dock.
        action("Histogram")->trigger();
        QCoreApplication::processEvents();

        action("MTF")->trigger();
        QCoreApplication::processEvents();
        QVERIFY(frontDocks().contains(mtf));
        QVERIFY(!mWindow->tabifiedDockWidgets(mtf).isEmpty());
        const QString off = offScreen();
        QVERIFY2(off.isEmpty(), qPrintable(off));
    }

    // With the Exif dock dragged wide on the left, a dock opened finds no
    // room even in a tab: it joins one and the window goes on, the docks
    // narrowed, rather than moving the dock from tab to tab for ever.
    void dockWithoutRoomEvenInATab()
    {
        const QString picture = openScene();
        QVERIFY(!picture.isEmpty());
        mWindow->roiDone(SourcePanel, 100, 100, 200, 150);
        for (const char* tool : {"Histogram", "Vector Scope"})
            action(tool)->trigger();
        action("Exif")->trigger();
        auto* exif = qobject_cast<QDockWidget*>(mWindow->mExifBrowser->parentWidget());
        mWindow->resizeDocks({exif}, {available().width() / 2}, Qt::Horizontal);
        QCoreApplication::processEvents();

        for (const char* tool : {"MTF", "Noise", "Waveform"}) {
            action(tool)->trigger();
            QCoreApplication::processEvents();
        }
        GraphView* waveform = mWindow->mWaveformView;
        QVERIFY(frontDocks().contains(waveform));
        QVERIFY(!mWindow->tabifiedDockWidgets(waveform).isEmpty());
        QVERIFY(available().contains(mWindow->frameGeometry()));
    }

    // Closed docks give their width back to the picture; one opened again
    // takes its own width, and the picture keeps a third of the screen with
    // the Exif dock open on the left.
    void closedDocksGiveTheirWidthBack()
    {
        const QString picture = openScene();
        QVERIFY(!picture.isEmpty());
        QCoreApplication::processEvents();
        GraphView* pixel = mWindow->mPixelInfoView;
        const int pixelWidth = pixel->width();
        mWindow->roiDone(SourcePanel, 100, 100, 200, 150);
        action("Exif")->trigger();
        QVERIFY(mWindow->mExifBrowser->isVisible());
        for (const char* tool : {"Histogram", "Vector Scope", "MTF", "Noise", "Waveform", "Color Uniformity"}) {
            action(tool)->trigger();
            QCoreApplication::processEvents();
            QVERIFY2(pictureWidth() >= available().width() / 3 - 8,
                     qPrintable(QString("%1: picture %2 wide").arg(tool).arg(pictureWidth())));
        }
        for (GraphView* dock : mWindow->analysisDocks())
            if (dock != pixel)
                dock->close();
        QCoreApplication::processEvents();
        QVERIFY2(std::abs(pixel->width() - pixelWidth) <= 8,
                 qPrintable(QString("%1 against %2").arg(pixel->width()).arg(pixelWidth)));
        pixel->close();
        QCoreApplication::processEvents();
        action("Pixel Information")->trigger();
        QCoreApplication::processEvents();
        QVERIFY2(std::abs(pixel->width() - pixelWidth) <= 8,
                 qPrintable(QString("%1 against %2").arg(pixel->width()).arg(pixelWidth)));
    }
};

int main(int argc, char** argv)
{
    // A screen of a common size, in place of the offscreen platform's small one.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VT_SCREEN_CONFIG);
    QApplication app(argc, argv);
    DocksTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "docks_test.moc"
