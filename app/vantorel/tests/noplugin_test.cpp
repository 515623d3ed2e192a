#include "common/tests/recordingmodal.h"
#include "connectwarnings.h"
#include "rawanswer.h"
#include "vantorel/analysissettings.h"
#include "vantorel/toolbar.h"
#include "vantorel/vantorel.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <opencv2/imgcodecs.hpp>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A window of its own for each test, as a plug-in is looked for once per
// window: its settings in a scratch folder, every dialog answered by the
// recording double.
struct ScratchWindow {
    QTemporaryDir dir;
    RecordingModal modal;
    Vantorel* window = nullptr;

    ScratchWindow()
    {
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        failOnConnectWarnings();
        window = Vantorel::getVantorel();
    }
    ~ScratchWindow() { delete window; }
};

} // namespace

// Runs from a directory without the plug-ins: video, pictures, plotting and face
// detection.
class NoPluginTest : public QObject {
    Q_OBJECT
private slots:
    void tellsOnceTheWindowIsOnScreen()
    {
        ScratchWindow scratch;
        RecordingModal& modal = scratch.modal;
        Vantorel* window = scratch.window;
        // The plug-in is looked for only once the window is painted.
        QVERIFY(modal.boxes.isEmpty());
        QVERIFY(!window->mDecoders[0]);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Each plug-in missing beside the program is named.
        const QString beside = " is missing beside the program, in " + QCoreApplication::applicationDirPath() + "/.";
        QTRY_COMPARE(modal.boxLines(),
                     QStringList({"Error: Graphs cannot be drawn: libplotter.so" + beside,
                                  "Error: Failed to load ffmpeg plugin!!!\nlibffmpeg.so" + beside}));
        QVERIFY(window->isVisible());
        for (Vidlet* decoder : window->mDecoders)
            QVERIFY(decoder && !decoder->isValid() && !decoder->isActive());
        // Nothing more is told later.
        QTest::qWait(50);
        QCOMPARE(modal.boxes.size(), 2);
    }

    void openingBeforeTheWindowIsPaintedSaysThePluginIsMissing()
    {
        ScratchWindow scratch;
        RecordingModal& modal = scratch.modal;
        Vantorel* window = scratch.window;
        QString clip = scratch.dir.filePath("clip.mp4");
        QVERIFY(writeFile(clip,
                          QByteArray("\0\0\0\x20"
                                     "ftypisom",
                                     12)));
        modal.dialogAnswer = nullptr; // the raw settings that follow: cancel
        QVERIFY(!window->fileOpen(clip));
        QCOMPARE(modal.boxes.size(), 1);
        QVERIFY(
            modal.boxes[0].text.endsWith("\nNo video can be decoded: libffmpeg.so is missing beside the program, in "
                                         + QCoreApplication::applicationDirPath() + "/."));
    }

    void picturesSayWhichPluginIsMissing()
    {
        ScratchWindow scratch;
        RecordingModal& modal = scratch.modal;
        QString picture = scratch.dir.filePath("flat.png");
        QVERIFY(cv::imwrite(picture.toStdString(), cv::Mat(48, 64, CV_8UC3, cv::Scalar(1, 2, 3))));
        // Once for each opening, which then goes on as the raw settings offer.
        for (int opening = 0; opening < 2; ++opening) {
            modal.clear();
            QVERIFY(!scratch.window->fileOpen(picture));
            QCOMPARE(modal.boxLines(),
                     QStringList({"Error: Vantorel failed to open " + picture
                                  + "!!!\nIt starts as a PNG picture, but no picture can be decoded: libpictures.so is "
                                    "missing beside the program, in "
                                  + QCoreApplication::applicationDirPath() + "/."}));
            QCOMPARE(modal.dialogs.size(), 1);
        }
    }

    void facesAnalysisSaysDetectionIsMissing()
    {
        ScratchWindow scratch;
        RecordingModal& modal = scratch.modal;
        Vantorel* window = scratch.window;
        // A raw YUV clip needs no video plug-in.
        QString clip = scratch.dir.filePath("clip_16x16.yuv");
        QVERIFY(writeFile(clip, QByteArray(16 * 16 * 3 / 2 * 2, '\x40')));
        modal.dialogAnswer = rawAnswer(16, 16, "YUV", 0);
        QVERIFY(window->fileOpen(clip));

        modal.clear();
        modal.dialogAnswer = [](QDialog* dialog) {
            auto* settings = qobject_cast<AnalysisSettings*>(dialog);
            if (settings)
                settings->mType->setCurrentText("faces");
            return int(settings ? QDialog::Accepted : QDialog::Rejected);
        };
        for (QAction* act : window->mToolBars.value("VideoQuality")->actions())
            if (act->text() == "Sharpness Analysis")
                act->trigger();
        // Said once, and no curve of zeros follows.
        QCOMPARE(modal.boxes.size(), 1);
        QCOMPARE(modal.boxes[0].title, QString("Error"));
        QVERIFY2(modal.boxes[0].text.contains("face detection"), qPrintable(modal.boxes[0].text));
        QVERIFY(!window->mAnalysisThread);
        QVERIFY(window->mSharpValues.isEmpty());
    }
};

QTEST_MAIN(NoPluginTest)
#include "noplugin_test.moc"
