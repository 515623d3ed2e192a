/*
 * Qt Test cases for the Modal functions, run while a RecordingModal is alive so that every box and
 * dialog is answered at once and recorded. They check that installing and destroying a recorder
 * switches the handler and back, that the production message box keeps markup-laden text as plain
 * text, and, through data-driven rows, how saveFileName adds the filter's extension and when it
 * asks before replacing an existing file.
 */
#include "common/modal.h"
#include "common/tests/recordingmodal.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

class ModalTest : public QObject {
    Q_OBJECT
private slots:
    void handlerReplacesEveryModalAndIsRemovable()
    {
        // Taken before any recorder exists, so the last check can prove the production handler is
        // back.
        ModalHandler* const production = &Modal::handler();
        {
            RecordingModal recorder;
            // The recorder's constructor installs it.
            QCOMPARE(&Modal::handler(), &recorder);
            Modal::warning(nullptr, "Error", "text");
            recorder.boxAnswer = QMessageBox::Yes;
            // question returns whatever boxAnswer holds, and the box is recorded after the
            // warning.
            QCOMPARE(Modal::question(nullptr, "Ask", "sure?"), QMessageBox::Yes);
            QCOMPARE(recorder.boxLines(), QStringList({"Error: text", "Ask: sure?"}));
            QCOMPARE(recorder.boxes[0].kind, ModalHandler::Box::Warning);
            QCOMPARE(recorder.boxes[1].kind, ModalHandler::Box::Question);

            QDialog dialog;
            dialog.setWindowTitle("Choose");
            new QLabel("Please choose:", &dialog);
            // With no dialogAnswer set, every dialog is rejected.
            QCOMPARE(Modal::execDialog(&dialog), int(QDialog::Rejected));
            recorder.dialogAnswer = [](QDialog*) { return int(QDialog::Accepted); };
            QCOMPARE(Modal::execDialog(&dialog), int(QDialog::Accepted));
            QCOMPARE(recorder.dialogs.size(), 2);
            QCOMPARE(recorder.dialogs[0].title, QString("Choose"));
            // Labels are gathered from the dialog's children, which the QLabel made just above is.
            QCOMPARE(recorder.dialogs[0].labels, QStringList({"Please choose:"}));

            recorder.openAnswer = "/tmp/a.png";
            QCOMPARE(Modal::openFileName(nullptr, "Open", "/tmp", "*"), QString("/tmp/a.png"));
            // An empty saveAnswer reads as a cancelled dialog, and the filter "*" adds no
            // extension, so the result stays empty.
            QCOMPARE(Modal::saveFileName(nullptr, "Save", "/tmp", "*"), QString());
            // Open and save dialogs record their captions in one list, in the order they were
            // asked.
            QCOMPARE(recorder.fileDialogCaptions, QStringList({"Open", "Save"}));
            QVERIFY(Modal::openUrl(QUrl("https://example.org/")));
            QCOMPARE(recorder.urls, QList<QUrl>({QUrl("https://example.org/")}));

            // clear also resets the answers, so the dialog answered Accepted above is rejected
            // again.
            recorder.clear();
            QVERIFY(recorder.boxes.isEmpty() && recorder.dialogs.isEmpty() && recorder.urls.isEmpty());
            QCOMPARE(Modal::execDialog(&dialog), int(QDialog::Rejected));
        }
        // The recorder's destructor has put the production handler back.
        QCOMPARE(&Modal::handler(), production);
    }

    // Texts name files and quote what files hold: the box shows them as
    // written, not as a heading, a link or a picture of any height.
    void productionBoxShowsItsTextAsWritten()
    {
        // Headings, a font, a link, an image 20000 pixels high and quotes: each must come back as
        // typed.
        const QString text = "Vantorel failed to open cap<h1>BIG<font color=red>FAKE & \"q\" 'q' "
                             "<a href=\"x\">link</a><img src=x height=20000>.mp4!!!";
        const std::unique_ptr<QMessageBox> box = Modal::messageBox(nullptr, ModalHandler::Box::Warning, "Error", text,
                                                                   QMessageBox::Ok, QMessageBox::NoButton);
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QCOMPARE(box->windowTitle(), QString("Error"));
        // An image of that height drawn as rich text would make the box far taller than 1000.
        QVERIFY2(box->sizeHint().height() < 1000, qPrintable(QString::number(box->sizeHint().height())));
        QCOMPARE(box->textFormat(), Qt::PlainText);
        // The text is stored unchanged, with no escaping added.
        QCOMPARE(box->text(), text);
        QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    // A name typed without an extension means the one the dialog offers,
    // whichever seam answers.
    void saveNameGetsTheFilterExtension_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("name");
        // Each row gives the path the save dialog answers, the filter, and the name saveFileName
        // must return.
        QTest::newRow("none") << "/d/ccm_out"
                              << "Jpeg (*.jpg)"
                              << "/d/ccm_out.jpg";
        QTest::newRow("a dot only") << "/d/ccm_out."
                                    << "Jpeg (*.jpg)"
                                    << "/d/ccm_out.jpg";
        QTest::newRow("another extension") << "/d/ccm_out.png"
                                           << "Jpeg (*.jpg)"
                                           << "/d/ccm_out.png";
        // The dot belongs to the folder, not to the file name, so the extension is still added.
        QTest::newRow("dot in the folder") << "/d.v2/run"
                                           << "Data (*.dat)"
                                           << "/d.v2/run.dat";
        // Only the first extension of the first filter is used.
        QTest::newRow("first of several") << "/d/run"
                                          << "Data (*.dat *.bin);;All(*)"
                                          << "/d/run.dat";
        QTest::newRow("filter without one") << "/d/run"
                                            << "All(*)"
                                            << "/d/run";
        // Cancelling gives an empty name even when the filter offers an extension.
        QTest::newRow("cancelled") << ""
                                   << "Jpeg (*.jpg)"
                                   << "";
    }
    void saveNameGetsTheFilterExtension()
    {
        QFETCH(QString, answer);
        QFETCH(QString, filter);
        RecordingModal recorder;
        recorder.saveAnswer = answer;
        // QTEST compares the result with the current row's "name" column.
        QTEST(Modal::saveFileName(nullptr, "Save", "untitled", filter), "name");
    }

    // The dialog asked before replacing the name typed, not the one with the
    // extension added: a file of that name is not replaced unasked.
    void anExistingFileIsReplacedOnlyWhenTheUserSaysSo_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("boxes");
        // Recorded as "title: text", where the title is the dialog caption and only the file name,
        // without its folder, appears in the text.
        const QStringList asked = {"Save: keep.jpg already exists.\nDo you want to replace it?"};
        // "keep." becomes "keep.jpg", which exists, so the user is asked.
        QTest::newRow("replaced") << "keep." << int(QMessageBox::Yes) << "keep.jpg" << asked;
        QTest::newRow("kept") << "keep." << int(QMessageBox::No) << "" << asked;
        // A closed box answers Cancel, which is not Yes, so nothing is returned.
        QTest::newRow("box closed") << "keep" << int(QMessageBox::Cancel) << "" << asked;
        // new.jpg does not exist, so no box is shown and the No answer is never read.
        QTest::newRow("a new file") << "new." << int(QMessageBox::No) << "new.jpg" << QStringList();
        // A name that already has its extension comes back without any question from saveFileName.
        QTest::newRow("extension typed") << "keep.jpg" << int(QMessageBox::No) << "keep.jpg" << QStringList();
    }
    void anExistingFileIsReplacedOnlyWhenTheUserSaysSo()
    {
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, name);
        QTemporaryDir dir;
        QFile kept(dir.filePath("keep.jpg"));
        // Writing eight bytes makes sure keep.jpg exists before the save is asked for.
        QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("precious") == 8);
        kept.close();
        RecordingModal recorder;
        // The typed name is placed in the temporary folder, next to keep.jpg.
        recorder.saveAnswer = dir.filePath(typed);
        recorder.boxAnswer = QMessageBox::StandardButton(answer);
        const QString saved = Modal::saveFileName(nullptr, "Save", "untitled", "Jpeg (*.jpg)");
        // An expected empty name means QString(); otherwise the full path inside the folder.
        QCOMPARE(saved, name.isEmpty() ? QString() : dir.filePath(name));
        QTEST(recorder.boxLines(), "boxes");
    }
};

QTEST_MAIN(ModalTest)
#include "modal_test.moc"
