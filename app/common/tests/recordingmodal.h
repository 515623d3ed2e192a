#pragma once

// The one stand-in for the modal seam in every GUI test. While it lives it
// answers every box, file dialog, built dialog and link at once and records
// what the program asked, so no test waits on a real modal window.
#include "common/modal.h"

#include <QDialog>
#include <QLabel>
#include <QList>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>

#include <functional>

class RecordingModal : public ModalHandler {
public:
    struct BoxRecord {
        Box kind;
        QString title;
        QString text;
    };
    // A dialog as the user would have read it.
    struct DialogRecord {
        QString title;
        QStringList labels; // texts of its labels, in order
        QStringList browsers; // plain texts of its text browsers
    };

    RecordingModal() { Modal::setHandler(this); }
    ~RecordingModal() override { Modal::setHandler(nullptr); }
    RecordingModal(const RecordingModal&) = delete;
    RecordingModal& operator=(const RecordingModal&) = delete;

    // The answers; a test sets those it needs.
    QMessageBox::StandardButton boxAnswer = QMessageBox::Ok;
    QString openAnswer; // empty: the file dialog is cancelled
    QString saveAnswer;
    std::function<int(QDialog*)> dialogAnswer; // none: every dialog is rejected
    bool urlOpens = true;
    // Runs while a box is "open", where a real box's event loop would let
    // queued signals through; none by default.
    std::function<void()> whileBoxOpen;

    // What was asked, in order.
    QList<BoxRecord> boxes;
    QList<DialogRecord> dialogs;
    QStringList fileDialogCaptions;
    QList<QUrl> urls;

    // "title: text" of every box.
    QStringList boxLines() const
    {
        QStringList lines;
        for (const BoxRecord& box : boxes)
            lines << box.title + ": " + box.text;
        return lines;
    }

    // Forgets what was asked and goes back to the default answers.
    void clear()
    {
        boxAnswer = QMessageBox::Ok;
        openAnswer.clear();
        saveAnswer.clear();
        dialogAnswer = nullptr;
        urlOpens = true;
        whileBoxOpen = nullptr;
        boxes.clear();
        dialogs.clear();
        fileDialogCaptions.clear();
        urls.clear();
    }

    QMessageBox::StandardButton message(QWidget*, Box kind, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        boxes.append({kind, title, text});
        if (whileBoxOpen)
            whileBoxOpen();
        return boxAnswer;
    }
    QString openFileName(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        fileDialogCaptions << caption;
        return openAnswer;
    }
    QString saveFileName(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        fileDialogCaptions << caption;
        return saveAnswer;
    }
    int execDialog(QDialog* dialog) override
    {
        DialogRecord record {dialog->windowTitle(), {}, {}};
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            record.labels << label->text();
        for (const QTextBrowser* browser : dialog->findChildren<QTextBrowser*>())
            record.browsers << browser->toPlainText();
        dialogs.append(record);
        return dialogAnswer ? dialogAnswer(dialog) : int(QDialog::Rejected);
    }
    bool openUrl(const QUrl& url) override
    {
        urls << url;
        return urlOpens;
    }
};
