/*
 * Tests the About box's label and the feedback dialog on their own, without a window. The setup
 * matches the window tests: the config home is a temporary directory, a NetworkGuard must record
 * no leaked request after each test, and mModal stands in for message boxes and for the browser,
 * recording the URLs it was asked to open. The feedback rows check a length limit,
 * percent-encoding and browser failure.
 */
#include "common/tests/recordingmodal.h"
#include "networkguard.h"
#include "vantorel/feedbackdlg.h"
#include "vantorel/zelklabel.h"

#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include <memory>

// The About box's label and the feedback dialog on their own.
class AboutDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", mConfig.path().toLocal8Bit());
        mGuard = std::make_unique<NetworkGuard>();
    }

    void init() { mModal.clear(); }

    void cleanup() { QCOMPARE(mGuard->leaked, QList<QUrl>()); }

    void theLabelShowsOnlyTheImagesItWasGiven()
    {
        QTemporaryDir dir;
        const QString onDisk = dir.filePath("disk.png");
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(onDisk));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
        QByteArray resources;
        // setText takes its images as a QDataStream-serialised QMap from resource name to bytes;
        // the PNG bytes are stored under "given.png".
        QDataStream stream(&resources, QIODevice::WriteOnly);
        stream << QMap<QString, QByteArray> {{"given.png", png}};

        ZelkLabel label;
        const QUrl fromDisk = QUrl::fromLocalFile(onDisk);
        // Three images: one named from the given resources, and the same disk file as a file URL
        // and as a bare path.
        label.setText(
            QString("<img src=\"given.png\"><img src=\"%1\"><img src=\"%2\">").arg(fromDisk.toString(), onDisk),
            resources, false);
        const auto image = [&](const QUrl& url) {
            return label.document()->resource(QTextDocument::ImageResource, url).value<QImage>();
        };
        // Only the given name resolves, to the 8x8 image. Neither form of the disk path yields an
        // image or any bytes, and loadResource returns nothing for an HTML resource, even under a
        // given name.
        QCOMPARE(image(QUrl("given.png")).size(), QSize(8, 8));
        for (const QUrl& url : {fromDisk, QUrl(onDisk)}) {
            QVERIFY(image(url).isNull());
            QVERIFY(label.document()->resource(QTextDocument::ImageResource, url).toByteArray().isEmpty());
        }
        QVERIFY(label.loadResource(QTextDocument::HtmlResource, QUrl("given.png")).toByteArray().isEmpty());
    }

    void feedbackIsSentOnlyWhenItFits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("browserWorks");
        QTest::addColumn<QString>("warning");
        // One code point outside the basic plane is two UTF-16 units. So 500 of them have
        // QString::size 1000 and are sent, while 1000 of them have size 2000 and are refused: the
        // limit counts UTF-16 units, not characters.
        const QString outside = QString::fromUcs4(U"\U0001F600");
        QTest::newRow("1000 characters") << QString(1000, 'x') << true << QString();
        QTest::newRow("1001 characters") << QString(1001, 'x') << true << "Feedback is too long(>1000).";
        QTest::newRow("1000 outside the basic plane")
            << outside.repeated(1000) << true << "Feedback is too long(>1000).";
        QTest::newRow("500 outside the basic plane") << outside.repeated(500) << true << QString();
        QTest::newRow("empty") << QString() << true << "Empty feedback.";
        // Characters that have a meaning in a query must come back intact once the value is
        // decoded.
        QTest::newRow("reserved characters") << "a&b#c+d=e%f" << true << QString();
        QTest::newRow("spaces, lines and non-ASCII") << "Grüße aus Köln\nzweite Zeile  ✓" << true << QString();
        QTest::newRow("browser fails") << "good text" << false << "Unable to send feedback.";
    }

    void feedbackIsSentOnlyWhenItFits()
    {
        QFETCH(QString, text);
        QFETCH(bool, browserWorks);
        QFETCH(QString, warning);
        mModal.urlOpens = browserWorks;
        FeedbackDlg dialog("https://www.ostrevo.example/feedback.html");
        dialog.show();
        dialog.mpEdit->setPlainText(text);
        QPushButton* send = button(dialog, "Send");
        QVERIFY(send);
        send->click();

        // The dialog's rule as the rows expect it: the text is non-empty and at most 1000 UTF-16
        // units long.
        const bool tried = !text.isEmpty() && text.size() <= 1000;
        QCOMPARE(mModal.urls.size(), tried ? 1 : 0);
        if (tried) {
            const QUrl url = mModal.urls.first();
            QCOMPARE(url.toString(QUrl::RemoveQuery), QString("https://www.ostrevo.example/feedback.html"));
            // The value is decoded as a server would decode it, so any text the dialog encodes
            // wrongly fails here.
            QCOMPARE(queryValue(url.toEncoded(), "fd"), text);
        }
        QCOMPARE(mModal.boxLines(), warning.isEmpty() ? QStringList() : QStringList({"Warning: " + warning}));
        // Only a sent text closes the dialog; otherwise it stays, text kept.
        const bool sent = tried && browserWorks;
        // A refused text, or a browser that fails, leaves the dialog open with result Rejected.
        QCOMPARE(dialog.isVisible(), !sent);
        QCOMPARE(dialog.result(), sent ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(dialog.mpEdit->toPlainText(), text);
    }

    void feedbackCancelCloses()
    {
        FeedbackDlg dialog("https://www.ostrevo.example/feedback.html");
        dialog.show();
        dialog.mpEdit->setPlainText("never mind");
        button(dialog, "Cancel")->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(mModal.urls.isEmpty());
    }

private:
    static QPushButton* button(QDialog& dialog, const QString& text)
    {
        // Returns the first button whose text matches exactly, or null when none does.
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    // The value as a web server reads a query: "+" is a blank, %XX a byte.
    static QString queryValue(const QByteArray& url, const QByteArray& key)
    {
        // The pairs are split on '&', so a literal '&' in the value survives only if the dialog
        // sent it as %26.
        const QByteArray query = url.mid(url.indexOf('?') + 1);
        for (const QByteArray& pair : query.split('&'))
            if (pair.startsWith(key + '=')) {
                QByteArray value = pair.mid(key.size() + 1);
                // '+' becomes a blank before percent-decoding, so an encoded plus stays a plus:
                // "a%2Bb+c" becomes "a%2Bb c", then "a+b c".
                value.replace('+', ' ');
                return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
            }
        // No test text equals this marker, so a missing key fails the comparison with a readable
        // value.
        return QString("<no %1>").arg(QString::fromLatin1(key));
    }

    QTemporaryDir mConfig;
    RecordingModal mModal;
    std::unique_ptr<NetworkGuard> mGuard;
};

QTEST_MAIN(AboutDialogsTest)
#include "aboutdialogs_test.moc"
