#include "common/tests/recordingmodal.h"
#include "connectwarnings.h"
#include "vantorel/vantorel.h"

#include <QTemporaryDir>
#include <QTest>

// Runs from a directory without the video plug-in.
class NoPluginTest : public QObject {
    Q_OBJECT
private slots:
    void startsAfterOneErrorBox()
    {
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        RecordingModal modal;
        failOnConnectWarnings();
        Vantorel* window = Vantorel::getVantorel();
        QCOMPARE(modal.boxLines(), QStringList {"Error: Failed to load ffmpeg plugin!!!"});
        QVERIFY(!window->mDecoders[0]->isValid());
        window->show();
        QVERIFY(window->isVisible());
        delete window;
    }
};

QTEST_MAIN(NoPluginTest)
#include "noplugin_test.moc"
