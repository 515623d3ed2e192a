// File names and Exif text that look like markup, or hold line breaks,
// tabs and "%" placeholders, through the real window: the caption, the
// title, the status bar, the strip's tips, the recent-file menu and the boxes
// show them as written, on one line, and the window keeps its size.
#include "exifjpeg.h"
#include "thumbnail/thumbnail.h"
#include "thumbnail/thumbnailview.h"
#include "videoview/videoview.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QSettings>
#include <QTextDocument>
#include <QToolTip>
#include <QWindow>

#include <opencv2/imgcodecs.hpp>

namespace {

// What markup and Qt's widgets read in a text: a heading, a colour, an
// entity, quotes, the shortcut marker, the title's modified marker and a
// picture 20000 pixels high.
const QString kHostile = "cap<h1>BIG<font color=red>FAKE &amp; & \"q\" 'q' [*] <img src=x height=20000>";

} // namespace

class HostileNamesTest : public QObject, private WindowFixture {
    Q_OBJECT

    bool open(QString file) { return mWindow->fileOpen(file, false); }
    QLabel* caption() const { return mWindow->mVideoView->caption(0); }

    // The text a tool tip of widget shows, as the user reads it.
    static QString shownToolTip(QWidget* widget)
    {
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(widget, &help);
        QLabel* tip = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel") && top->isVisible())
                tip = qobject_cast<QLabel*>(top);
        if (!tip)
            return QString();
        const bool small = tip->sizeHint().height() < 200;
        QTextDocument shown;
        shown.setHtml(tip->text());
        QToolTip::hideText();
        return small ? shown.toPlainText() : QString("(a tip %1 pixels high)").arg(tip->sizeHint().height());
    }

    void expectSizeKept()
    {
        QCoreApplication::processEvents();
        QCOMPARE(mWindow->size(), mSize);
        QVERIFY2(caption()->sizeHint().height() < 200, qPrintable(QString::number(caption()->sizeHint().height())));
    }

private slots:
    void initTestCase()
    {
        start();
        mWindow->resize(900, 640);
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        // A plain picture first: the status bar and the strip it brings take
        // their room. The size then is one that no text shown may change.
        const QString plain = path("plain.png");
        QVERIFY(cv::imwrite(plain.toStdString(), cv::Mat(8, 8, CV_8UC3, cv::Scalar(1, 2, 3))));
        QVERIFY(open(plain));
        QTRY_COMPARE(mWindow->mThumbnailView->getFrameCount(plain), 1);
        QCoreApplication::processEvents();
        mSize = mWindow->size();
    }
    void cleanupTestCase() { stop(); }
    void init() { reset(); }

    // Line feeds and tabs show as their control pictures, "%1" and "%2" as
    // typed: nothing of the name is taken for a placeholder.
    void nameOfManyLinesShownOnOne()
    {
        const QString file = path("a%2b%1\tc" + QString(120, QLatin1Char('\n')) + "d.png");
        const QString shown = path(QString("a%2b%1\u2409c") + QString(120, QChar(0x240A)) + "d.png");
        QVERIFY(cv::imwrite(QFile::encodeName(file).toStdString(), cv::Mat(8, 8, CV_8UC3, cv::Scalar(1, 2, 3))));
        QVERIFY(open(file));
        QCOMPARE(mWindow->mDecodeLabel->text(), "Decoding tasks: " + shown);
        expectSizeKept();
        QVERIFY2(caption()->text().startsWith(shown + "\nResolution: 8x8."), qPrintable(caption()->text()));
        QCOMPARE(mWindow->windowHandle()->title(), shown);
        QCOMPARE(mWindow->mRecentFileActs[0]->iconText(), "1 " + shown);

        QTRY_VERIFY_WITH_TIMEOUT(decodingDone(*mWindow, file), 20000);
        QTRY_VERIFY(!mWindow->findChildren<Thumbnail*>().isEmpty());
        for (Thumbnail* cell : mWindow->findChildren<Thumbnail*>())
            if (cell->viewId().name == file)
                QCOMPARE(shownToolTip(cell), shown);
        expectSizeKept();

        // Over the pixel limit: the box says it in one substitution.
        QSettings settings(Vantorel::mCompName, Vantorel::mAppName);
        settings.setValue("maxPixels", 63);
        const bool opened = open(file);
        settings.remove("maxPixels");
        QVERIFY(!opened);
        QCOMPARE(mModal.boxLines(),
                 QStringList({"Error: Vantorel does not open " + shown
                              + ": its pictures of 8 x 8 pixels are more than the 63 pixels it is set to show.\nThe "
                                "limit is the setting maxPixels in "
                              + settings.fileName() + "."}));
        expectSizeKept();
    }

    void fileNameAndExifReadAsWritten()
    {
        const QString file = path(kHostile + ".jpg");
        writeFile(file, jpegWithExif("A&B \"C\"\n<b>bold", "<img src=x height=20000>"));
        QVERIFY(open(file));
        // Until the decoding ends, which empties it.
        QCOMPARE(mWindow->mDecodeLabel->text(), "Decoding tasks: " + file);
        QCOMPARE(mWindow->mDecodeLabel->textFormat(), Qt::PlainText);
        expectSizeKept();

        QVERIFY2(caption()->text().startsWith(file + "\n"), qPrintable(caption()->text()));
        QVERIFY2(caption()->text().contains("Model: A&B \"C\"\u240A<b>bold \"<img src=x height=20000>\". TimeStamp"),
                 qPrintable(caption()->text()));
        QCOMPARE(caption()->textFormat(), Qt::PlainText);
        QCOMPARE(mWindow->windowHandle()->title(), file);
        // The menu's own reading of its entry, shortcut marker taken out.
        QCOMPARE(mWindow->mRecentFileActs[0]->iconText(), "1 " + file);

        QTRY_VERIFY_WITH_TIMEOUT(decodingDone(*mWindow, file), 20000);
        Thumbnail* cell = nullptr;
        QTRY_VERIFY([&] {
            for (Thumbnail* each : mWindow->findChildren<Thumbnail*>())
                if (each->viewId().name == file)
                    cell = each;
            return cell != nullptr;
        }());
        QCOMPARE(shownToolTip(cell), file);
        expectSizeKept();

        // Gone from the disk, it is named in a box, as written.
        QVERIFY(QFile::remove(file));
        mWindow->mRecentFileActs[0]->trigger();
        QCOMPARE(mModal.boxLines(),
                 QStringList({"Warning: " + file + " does not exist; it is taken off the list of recent files."}));
    }

private:
    QSize mSize;
};

QTEST_MAIN(HostileNamesTest)
#include "hostilenames_test.moc"
