#include "common/tests/recordingmodal.h"
#include "connectwarnings.h"
#include "vantorel/vantorel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Runs from a directory without the video plug-in.
class NoPluginTest : public QObject {
    Q_OBJECT
private slots:
    void tellsOnceTheWindowIsOnScreen()
    {
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        RecordingModal modal;
        failOnConnectWarnings();
        Vantorel* window = Vantorel::getVantorel();
        // The plug-in is looked for only once the window is painted.
        QVERIFY(modal.boxes.isEmpty());
        QVERIFY(!window->mDecoders[0]);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_COMPARE(modal.boxLines(), QStringList {"Error: Failed to load ffmpeg plugin!!!"});
        QVERIFY(window->isVisible());
        for (Vidlet* decoder : window->mDecoders)
            QVERIFY(decoder && !decoder->isValid() && !decoder->isActive());
        // Nothing more is told later.
        QTest::qWait(50);
        QCOMPARE(modal.boxes.size(), 1);
        delete window;
    }

    void openingBeforeTheWindowIsPaintedSaysThePluginIsMissing()
    {
        QTemporaryDir dir;
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        RecordingModal modal;
        failOnConnectWarnings();
        Vantorel* window = Vantorel::getVantorel();
        QString clip = dir.filePath("clip.mp4");
        QFile file(clip);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\0\0\0\x20"
                              "ftypisom",
                              12));
        file.close();
        modal.dialogAnswer = nullptr; // the raw settings that follow: cancel
        QVERIFY(!window->fileOpen(clip));
        QCOMPARE(modal.boxes.size(), 1);
        QVERIFY(modal.boxes[0].text.contains("The ffmpeg plugin is not loaded."));
        delete window;
    }
};

QTEST_MAIN(NoPluginTest)
#include "noplugin_test.moc"
