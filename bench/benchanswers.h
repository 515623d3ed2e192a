#pragma once

// The dialogs of a window benchmark, answered without a user: raw dumps are
// 8-bit YUV 4:2:0, of a size given here or else the one the raw settings
// read from the file name; every message box is printed on stderr and
// acknowledged; other dialogs are refused unless a benchmark answers them.
#include "common/modal.h"
#include "vantorel/rawsettings.h"

#include <QComboBox>
#include <QLineEdit>

#include <cstdio>

class BenchAnswers : public ModalHandler {
public:
    BenchAnswers() = default;
    BenchAnswers(int width, int height)
        : mWidth(width)
        , mHeight(height)
    {
    }

    int execDialog(QDialog* dialog) override
    {
        auto* raw = qobject_cast<RawSettings*>(dialog);
        if (!raw)
            return answerOther(dialog);
        raw->mImageType->setCurrentText("YUV");
        raw->mPattern->setCurrentIndex(0);
        raw->mStorage->setCurrentIndex(0);
        if (mWidth > 0 && mHeight > 0) {
            raw->mWidth->setText(QString::number(mWidth));
            raw->mHeight->setText(QString::number(mHeight));
        }
        return QDialog::Accepted;
    }

    QMessageBox::StandardButton message(QWidget*, Box, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        std::fprintf(stderr, "box: %s: %s\n", qPrintable(title), qPrintable(text));
        return QMessageBox::Ok;
    }

protected:
    virtual int answerOther(QDialog*) { return QDialog::Rejected; }

private:
    int mWidth = 0, mHeight = 0; // 0: the size the file name gives
};
