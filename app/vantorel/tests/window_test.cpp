/*
 * Tests the one main window that Vantorel::getVantorel() gives: what shows at startup, the Scale
 * Picture toggle, the status bar's input ranges, which toolbars follow the source kind, and how
 * closing ends workers. All test functions share the window made in initTestCase, and QtTest runs
 * them in the order declared, so state carries from one to the next. For example,
 * isOneWindowWithTitleAndIcon expects no decode label because the status bar is only set up later,
 * in statusBarEditsKeepTheirRanges.
 */
#include "common/tests/recordingmodal.h"
#include "connectwarnings.h"
#include "graphview/graphview.h"
#include "testworker.h"
#include "vantorel/toolbar.h"
#include "vantorel/vantorel.h"
#include "videoview/videoview.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QValidator>

class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Set before the window exists, so that the settings it reads and writes live in the
        // temporary folder.
        qputenv("XDG_CONFIG_HOME", mConfig.path().toLocal8Bit());
        failOnConnectWarnings();
        mWindow = Vantorel::getVantorel();
        // Taken before show(): the first decoder must still be null here, and
        // loadsTheVideoPluginOnceOnScreen checks that it was.
        mDecoderBeforePaint = mWindow->mDecoders[0] != nullptr;
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        // Waits until the fourth decoder is set, so the later checks see every decoder loaded.
        QTRY_VERIFY(mWindow->mDecoders[3]);
        // Whatever message boxes startup raised, kept for
        // startsWithoutBoxWhenTheVideoPluginIsThere.
        mStartupBoxes = mModal.boxLines();
    }
    // Re-armed before each test function, as WindowFixture::reset() does.
    void init() { failOnConnectWarnings(); }

    // The window goes first; mConfig and its scratch settings are removed later, when the test
    // object is destroyed.
    void cleanupTestCase() { delete mWindow; }

    void startsWithoutBoxWhenTheVideoPluginIsThere() { QCOMPARE(mStartupBoxes, QStringList()); }

    void loadsTheVideoPluginOnceOnScreen()
    {
        QVERIFY(!mDecoderBeforePaint);
        for (Vidlet* decoder : mWindow->mDecoders)
            QVERIFY(decoder && decoder->isValid() && decoder->isActive());
    }

    void isOneWindowWithTitleAndIcon()
    {
        QCOMPARE(Vantorel::getVantorel(), mWindow);
        QCOMPARE(mWindow->windowTitle(), QString("Vantorel"));
        QVERIFY(!mWindow->windowIcon().isNull());
        QCOMPARE(mWindow->mVersion, QString("0.99.4"));
        // Still null because setupStatusBar has not yet been called in this run.
        QVERIFY(!mWindow->mDecodeLabel);
    }

    void preparesTheSharedChartsOnAWorker()
    {
        // Exactly one worker is registered under the name "OfflineThread".
        QCOMPARE(mWindow->mThreads.values("OfflineThread").size(), 1);
        QTRY_VERIFY(GraphView::mPrepareDone);
        QVERIFY(GraphView::mpVectorScope && GraphView::mpHSV);
    }

    void startsWithEveryDockHiddenAndOnlyFileAndAboutToolbars()
    {
        const QList<QDockWidget*> docks = mWindow->findChildren<QDockWidget*>();
        QVERIFY(docks.size() >= 2); // EXIF and thumbnails at least
        for (QDockWidget* dock : docks)
            QVERIFY2(dock->isHidden(), qPrintable(dock->windowTitle()));

        QStringList shown;
        for (auto it = mWindow->mToolBars.cbegin(); it != mWindow->mToolBars.cend(); ++it)
            if (!it.value()->isHidden())
                shown << it.key();
        QCOMPARE(shown, QStringList({"About", "File"}));
        QCOMPARE(mWindow->mToolBars.size(), 9);
        QCOMPARE(mWindow->mToolBars.value("KVT")->windowTitle(), QString("KVT Toolbar"));

        // With no file open, no panel from the source to the side-by-side one is visible.
        for (int pid = SourcePanel; pid <= SideBySidePanel; ++pid)
            QVERIFY(!mWindow->mVideoView->isPidVisible(pid));
        QVERIFY(mWindow->centralWidget() == static_cast<QWidget*>(mWindow->mStack));
    }

    void scalePictureSwitchesThePanelsFitMode()
    {
        QAction* scale = nullptr;
        for (QAction* action : mWindow->mToolBars.value("Generic")->actions())
            if (action->text() == "Scale Picture")
                scale = action;
        QVERIFY(scale && scale->isChecked());
        QVERIFY(mWindow->mVideoView->getResizable());
        // Toggled twice, so the view ends resizable again for the tests after this one.
        scale->toggle();
        QVERIFY(!mWindow->mVideoView->getResizable());
        scale->toggle();
        QVERIFY(mWindow->mVideoView->getResizable());
    }

    void statusBarEditsKeepTheirRanges()
    {
        // Builds the label, edits and button that the checks below expect; until now the label was
        // null.
        mWindow->setupStatusBar();
        QVERIFY(mWindow->mDecodeLabel);
        QCOMPARE(mWindow->mSplitAngle, 135.0f);
        for (int i = 0; i < 6; ++i) {
            QVERIFY(mWindow->mDiffEdits[i]->isHidden());
            QVERIFY(mWindow->mDiffLabels[i]->isHidden());
        }
        QVERIFY(mWindow->mApplyBtn->isHidden());

        struct Case {
            int edit;
            QString text;
            QValidator::State state;
        };
        // Edit 0 takes 0 to 4096, 4097 is Intermediate, and the five-digit 40960 is Invalid. Edit
        // 4 starts at 128, so 127 is Intermediate. Edit 5 takes neither a sign nor a decimal
        // point.
        const Case cases[] = {
            {0, "0", QValidator::Acceptable},      {0, "4096", QValidator::Acceptable},
            {0, "4097", QValidator::Intermediate}, {0, "40960", QValidator::Invalid},
            {4, "128", QValidator::Acceptable},    {4, "127", QValidator::Intermediate},
            {5, "-1", QValidator::Invalid},        {5, "1.5", QValidator::Invalid},
        };
        for (const Case& c : cases) {
            // A copy, because validate() takes the text and position by non-const reference.
            QString text = c.text;
            int pos = 0;
            QCOMPARE(mWindow->mDiffEdits[c.edit]->validator()->validate(text, pos), c.state);
        }
        // Starting texts: edit 0 holds "0" and edit 4 is empty.
        QCOMPARE(mWindow->mDiffEdits[0]->text(), QString("0"));
        QCOMPARE(mWindow->mDiffEdits[4]->text(), QString());
    }

    void toolbarsFollowTheSourceKind_data()
    {
        QTest::addColumn<int>("rawType");
        QTest::addColumn<int>("input");
        QTest::addColumn<bool>("compare");
        // Expected: Raw shown, Raw enabled, KVT shown, KVT enabled, Panels shown,
        // Info enabled, VideoQuality enabled, comparison settings shown.
        QTest::addColumn<QString>("expected");
        // Reading "RR-- -+- keep": the Raw bar is shown and enabled, the KVT bar is hidden and
        // disabled, Panels is hidden, Info is enabled, VideoQuality is disabled, and the
        // comparison settings keep the visibility they had before.
        QTest::newRow("bayer") << int(KVT_BAYER_RGGB) << int(BayerFileInput) << false << "RR-- -+- keep";
        QTest::newRow("bayer compare") << int(KVT_BAYER_GBRG) << int(BayerFileInput) << true << "RR-- -+- keep";
        QTest::newRow("picture") << int(KVT_RGB) << int(ImageInput) << false << "--KK -++ -";
        QTest::newRow("video") << int(KVT_RGB) << int(VideoInput) << false << "--KK --+ -";
        QTest::newRow("yuv file") << int(KVT_YUV420) << int(YuvFileInput) << false << "--KK --+ -";
        QTest::newRow("compare") << int(KVT_RGB) << int(ImageInput) << true << "--K- +-+ +";
    }

    void toolbarsFollowTheSourceKind()
    {
        QFETCH(int, rawType);
        QFETCH(int, input);
        QFETCH(bool, compare);
        QFETCH(QString, expected);

        // Needed when this test runs on its own, without statusBarEditsKeepTheirRanges before it.
        if (!mWindow->mApplyBtn)
            mWindow->setupStatusBar();
        // The visibility before the change, which "keep" rows compare against.
        const bool settingsBefore = !mWindow->mApplyBtn->isHidden();
        // Sets the source kind and comparison mode directly; changeToolBarStatus then recomputes
        // every bar from them.
        mWindow->mFrames[SourcePanel].rawType = KvtRawType(rawType);
        mWindow->mInputType[SourcePanel] = input;
        mWindow->mCompareMode = compare;
        mWindow->changeToolBarStatus();

        auto bar = [this](const char* key) { return mWindow->mToolBars.value(key); };
        auto flag = [](bool on, char c) { return on ? c : '-'; };
        QString state;
        state += flag(!bar("Raw")->isHidden(), 'R');
        state += flag(bar("Raw")->isEnabled(), 'R');
        state += flag(!bar("KVT")->isHidden(), 'K');
        state += flag(bar("KVT")->isEnabled(), 'K');
        state += ' ';
        state += flag(!bar("Panels")->isHidden(), '+');
        state += flag(bar("Info")->isEnabled(), '+');
        state += flag(bar("VideoQuality")->isEnabled(), '+');
        state += ' ';
        const bool settings = !mWindow->mApplyBtn->isHidden();
        // "keep" rows write "changed" when the settings' visibility moved; the other rows write
        // '+' or '-' for whether the settings are shown.
        state += expected.endsWith("keep") ? (settings == settingsBefore ? QString("keep") : QString("changed"))
                                           : QString(flag(settings, '+'));
        QCOMPARE(state, expected);
        QVERIFY(!bar("Generic")->isHidden());
        QVERIFY(!bar("Info")->isHidden());
        QVERIFY(!bar("File")->isHidden());
        QVERIFY(bar("Playback")->isHidden());
        // Only comparison mode is reset; the raw type and input type of the last row stay set.
        mWindow->mCompareMode = false;
    }

    void closingEndsCooperativeAndStubbornWorkers()
    {
        auto* polite = new TestWorker("/clip.yuv", mWindow, true);
        polite->startAndWait();
        // With a second wait of 10000 the cooperative worker ends within it, so its forced flag
        // stays unset.
        mWindow->setStopWaits({20, 10000});
        mWindow->close();
        // Closing leaves no override cursor behind, even when it has to wait.
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(polite->isFinished());
        QVERIFY(!polite->forced);

        auto* stubborn = new TestWorker("/clip.yuv", mWindow, false);
        stubborn->startAndWait();
        // Both waits are 20, so the worker that ignores its stop request is forced.
        mWindow->setStopWaits({20, 20});
        mWindow->show(); // closed just now
        mWindow->close();
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(stubborn->stopRequested());
        QVERIFY(stubborn->forced);
        QVERIFY(stubborn->wait(10000));
        // Closing keeps both workers registered under "/clip.yuv".
        QCOMPARE(mWindow->mThreads.values("/clip.yuv").size(), 2);
    }

private:
    QTemporaryDir mConfig;
    RecordingModal mModal;
    Vantorel* mWindow = nullptr;
    QStringList mStartupBoxes;
    // Starts true, so loadsTheVideoPluginOnceOnScreen fails unless initTestCase recorded a null
    // first decoder.
    bool mDecoderBeforePaint = true;
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
