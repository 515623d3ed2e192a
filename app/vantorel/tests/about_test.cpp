/*
 * Tests the About box, the feedback dialog and the update ping through the real window, with
 * mModal answering dialogs and recording the URLs it was asked to open and the message-box lines.
 * initTestCase points the config home at a temporary directory, installs a NetworkGuard whose
 * leaked list every cleanup requires to be empty, and builds one window that every test shares.
 * Each test stores a closing() answer in mModal.dialogAnswer before it triggers the action, so the
 * checks run while the dialog is open and the values they copy out are compared once it has
 * returned. The ping tests read the raw request on local TCP servers.
 */
#include "common/tests/recordingmodal.h"
#include "connectwarnings.h"
#include "networkguard.h"
#include "vantorel/aboutzelkimp.h"
#include "vantorel/feedbackdlg.h"
#include "vantorel/toolbar.h"
#include "vantorel/vantorel.h"
#include "vantorel/zelklabel.h"

#include <QAction>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <functional>
#include <memory>

// Runs check on the dialog in place of the user, who then closes it.
template <class Check>
std::function<int(QDialog*)> closing(Check check)
{
    // The lambda holds its own copy of check, so it outlives the caller's temporary. It always
    // answers Rejected, as if the user had dismissed the dialog. A failing QVERIFY inside check
    // ends only check; the test is already marked failed, and the comparisons made afterwards on
    // the copied values still run.
    return [check](QDialog* dialog) {
        check(dialog);
        return int(QDialog::Rejected);
    };
}

class AboutTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Set before the window exists, so every QSettings the window and the tests open uses the
        // temporary directory, on platforms where QSettings honours XDG_CONFIG_HOME.
        qputenv("XDG_CONFIG_HOME", mConfig.path().toLocal8Bit());
        mGuard = std::make_unique<NetworkGuard>();
        failOnConnectWarnings();
        mWindow = Vantorel::getVantorel();
    }

    void cleanupTestCase() { delete mWindow; }

    // aLinkClickedInTheAboutBoxGoesToTheBrowser also calls this directly, so each of its passes
    // starts with empty recordings.
    void init()
    {
        failOnConnectWarnings();
        mModal.clear();
    }

    void cleanup() { QCOMPARE(mGuard->leaked, QList<QUrl>()); }

    void aboutShowsNameVersionAndPictureWithinTheScreen()
    {
        QString title, heading;
        int headingLevel = 0;
        Qt::Alignment alignment;
        QSize picture, box;
        // Captures by reference: the values are copied out while the dialog is alive and compared
        // after triggerAbout returns.
        mModal.dialogAnswer = closing([&](QDialog* dialog) {
            auto* about = qobject_cast<AboutZelkImp*>(dialog);
            QVERIFY(about);
            title = about->windowTitle();
            const QTextBlock first = about->mpLabel->document()->firstBlock();
            heading = first.text();
            headingLevel = first.blockFormat().headingLevel();
            alignment = first.blockFormat().alignment();
            QVERIFY(about->mpIconLabel);
            picture = about->mpIconLabel->pixmap().size();
            box = about->size();
        });
        triggerAbout();
        QCOMPARE(title, QString("About Vantorel"));
        QCOMPARE(heading, QString("Vantorel 0.99.4"));
        QCOMPARE(headingLevel, 3);
        QVERIFY(alignment.testFlag(Qt::AlignHCenter));
        QVERIFY(!picture.isEmpty());
        QVERIFY(picture.width() <= 300 && picture.height() <= 300);
        QVERIFY2(box.width() <= 410, qPrintable(QString::number(box.width())));
        QVERIFY(box.height() > picture.height());
    }

    void aLinkClickedInTheAboutBoxGoesToTheBrowser()
    {
        // The first pass has a browser that opens the link and the second one that fails. Both
        // must record the URL exactly once; only the failing pass adds a warning line.
        for (bool works : {true, false}) {
            init();
            mModal.urlOpens = works;
            mModal.dialogAnswer = closing([&](QDialog* dialog) {
                auto* about = qobject_cast<AboutZelkImp*>(dialog);
                // Shown and exposed, so the label is laid out and its viewport has a real height
                // for the scroll-bar and size checks.
                about->show();
                QVERIFY(QTest::qWaitForWindowExposed(about));
                // The whole text fits: no scroll bar, nothing cut off.
                QVERIFY(!about->mpLabel->verticalScrollBar()->isVisible());
                QVERIFY(about->mpLabel->document()->size().height() <= about->mpLabel->viewport()->height());
                clickFirstLink(about->mpLabel);
                QVERIFY(about->isVisible());
                about->close();
            });
            triggerAbout();
            QCOMPARE(mModal.urls, QList<QUrl>({QUrl("https://www.ostrevo.example/vantorel.html")}));
            QCOMPARE(mModal.boxLines(),
                     works ? QStringList() : QStringList({"Warning: Unable to launch external application.\n"}));
        }
    }

    void feedbackUsesTheConfiguredPage()
    {
        // The key is removed before the comparison, so a failing QCOMPARE does not leave the
        // configured page behind for later tests.
        QSettings(Vantorel::mCompName, Vantorel::mAppName).setValue("feedbackUrl", "https://test.example/fb.html");
        QString url;
        mModal.dialogAnswer = closing([&](QDialog* dialog) {
            auto* feedback = qobject_cast<FeedbackDlg*>(dialog);
            QVERIFY(feedback);
            url = feedback->mUrl;
        });
        mWindow->onFeedback();
        QSettings(Vantorel::mCompName, Vantorel::mAppName).remove("feedbackUrl");
        QCOMPARE(url, QString("https://test.example/fb.html"));
    }

    // One GET, and none to wherever the site's answer redirects it.
    void pingIsOneGetOfTheVersionPage()
    {
        QTcpServer server, elsewhere;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QVERIFY(elsewhere.listen(QHostAddress::LocalHost));
        QSettings(Vantorel::mCompName, Vantorel::mAppName)
            .setValue("siteUrl", QString("http://127.0.0.1:%1/").arg(server.serverPort()));
        // Counting the window's QNetworkAccessManager children before and after checkUpdate shows
        // that it made exactly one; made.last() is taken to be that one.
        const int managers = mWindow->findChildren<QNetworkAccessManager*>().size();
        mWindow->checkUpdate();
        // Cleared at once so later tests see no site. The request already started is unaffected,
        // since the server below still receives it.
        QSettings(Vantorel::mCompName, Vantorel::mAppName).setValue("siteUrl", QString());
        const QList<QNetworkAccessManager*> made = mWindow->findChildren<QNetworkAccessManager*>();
        QCOMPARE(made.size(), managers + 1);
        QSignalSpy answered(made.last(), &QNetworkAccessManager::finished);

        QTRY_VERIFY(server.hasPendingConnections());
        QTcpSocket* socket = server.nextPendingConnection();
        QByteArray request;
        // The request may arrive in pieces, so reads are appended until the blank line that ends
        // the headers appears.
        QTRY_VERIFY((request += socket->readAll()).contains("\r\n\r\n"));
        const QList<QByteArray> lines = request.left(request.indexOf("\r\n\r\n")).split('\n');
        QCOMPARE(lines.first().trimmed(), QByteArray("GET /Vantorel_ver?v=0.99.4 HTTP/1.1"));
        QCOMPARE(request.indexOf("\r\n\r\n") + 4, request.size()); // no body
        for (const QByteArray& line : lines)
            QVERIFY(!line.toLower().startsWith("content-length"));

        // A reply that followed the redirect would end only after a second
        // request had been answered.
        socket->write(QString("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:%1/elsewhere\r\nContent-Length: "
                              "0\r\nConnection: close\r\n\r\n")
                          .arg(elsewhere.serverPort())
                          .toLatin1());
        // Once finished has fired, no connection has reached elsewhere and no second one has
        // reached server, so the 302 was handed back as the answer.
        QTRY_COMPARE(answered.count(), 1);
        QVERIFY(!elsewhere.hasPendingConnections());
        QVERIFY(!server.hasPendingConnections());
        socket->close();
    }

    void noPingWithoutASite()
    {
        // siteUrl is unset in the fresh config, or set to empty by the ping test, so checkUpdate
        // must make no manager.
        const int managers = mWindow->findChildren<QNetworkAccessManager*>().size();
        mWindow->checkUpdate();
        QCOMPARE(mWindow->findChildren<QNetworkAccessManager*>().size(), managers);
    }

private:
    void triggerAbout()
    {
        // Matched by visible text among the actions of the toolbar stored under "About"; the
        // QVERIFY fails the test when none matches.
        QAction* about = nullptr;
        for (QAction* action : mWindow->mToolBars.value("About")->actions())
            if (action->text() == "About Vantorel")
                about = action;
        QVERIFY(about);
        about->trigger();
    }

    static void clickFirstLink(QTextBrowser* browser)
    {
        // Steps one character at a time to the first anchor character, then one more, so the
        // cursor rectangle lies inside the link and not on its leading edge. Without any link, the
        // cursor stops at the end of the text.
        QTextCursor cursor(browser->document());
        while (!cursor.atEnd() && !cursor.charFormat().isAnchor())
            cursor.movePosition(QTextCursor::NextCharacter);
        cursor.movePosition(QTextCursor::NextCharacter);
        const QRect rect = browser->cursorRect(cursor);
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, rect.center());
    }

    QTemporaryDir mConfig;
    RecordingModal mModal;
    std::unique_ptr<NetworkGuard> mGuard;
    Vantorel* mWindow = nullptr;
};

QTEST_MAIN(AboutTest)
#include "about_test.moc"
