#include "common/plaintext.h"

#include <QTest>

// What a user reads of a name on one line: every control character as a
// visible sign of its own, everything else as it is.
class PlainTextTest : public QObject {
    Q_OBJECT
private slots:
    void oneLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("line ends") << QString("a\r\nb\n") << QString("a\u240D\u240Ab\u240A");
        QTest::newRow("tab, escape, NUL") << QString::fromUtf16(u"\t\x1b\0x", 4) << QString("\u2409\u241B\u2400x");
        QTest::newRow("delete") << QString("a\x7f") << QString("a\u2421");
        QTest::newRow("C1 next line") << QString("a\u0085b") << QString("a<U+0085>b");
        QTest::newRow("line and paragraph separators") << QString("a\u2028b\u2029") << QString("a<U+2028>b<U+2029>");
        // Invisible, they would turn what follows them around, the rest of
        // the message included: "r<RLO>gpj.exe" read as "rexe.jpg".
        QTest::newRow("direction overrides and embeddings")
            << QString("r\u202Egpj.exe\u202C \u202A\u202B\u202D")
            << QString("r<U+202E>gpj.exe<U+202C> <U+202A><U+202B><U+202D>");
        QTest::newRow("direction isolates")
            << QString("\u2066a\u2067b\u2068c\u2069") << QString("<U+2066>a<U+2067>b<U+2068>c<U+2069>");
        QTest::newRow("direction marks") << QString("a\u200Eb\u200Fc\u061Cd")
                                         << QString("a<U+200E>b<U+200F>c<U+061C>d");
        QTest::newRow("kept as written") << QString("%1 & <b> \u00e9\u65e5 \U0001F600 [*] \u05D0\u05D1 \u0627")
                                         << QString("%1 & <b> \u00e9\u65e5 \U0001F600 [*] \u05D0\u05D1 \u0627");
    }
    void oneLine()
    {
        QFETCH(QString, text);
        QTEST(PlainText::oneLine(text), "shown");
    }

    // The other forms show the one-line text: a tab would end a menu entry.
    void everyFormIsOneLine()
    {
        QCOMPARE(PlainText::actionText("a&b\tc"), QString("a&&b\u2409c"));
        QCOMPARE(PlainText::windowTitle("a[*]\nb"), QString("a[*][*]\u240Ab"));
        QCOMPARE(PlainText::toolTip("<a>\nb"), QString("<p style='white-space:pre'>&lt;a&gt;\u240Ab</p>"));
    }
};

QTEST_APPLESS_MAIN(PlainTextTest)
#include "plaintext_test.moc"
