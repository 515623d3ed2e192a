#pragma once

#include "common/modal.h"

#include <QStringList>

// Answers every box at once and remembers "title: text" of each.
struct RecordingModal : ModalHandler {
    // Registration lasts exactly as long as the object, so boxes stop reaching it once it is
    // destroyed.
    RecordingModal() { Modal::setHandler(this); }
    ~RecordingModal() override { Modal::setHandler(nullptr); }
    QMessageBox::StandardButton message(QWidget*, Box, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        boxes << title + ": " + text;
        return QMessageBox::Ok;
    }
    // Returns 0, QDialog::Rejected, without running the dialog.
    int execDialog(QDialog*) override { return 0; }
    QStringList boxes;
};
