/*
 * Builds a dialogAnswer that fills a RawSettings dialog with the given type, layout index, storage
 * index, width and height, then accepts it; any other dialog is rejected, so a stray prompt is
 * cancelled rather than answered.
 */
#pragma once

// Answers the raw-settings dialog with a layout, for the recording modal
// double's dialogAnswer.
#include "vantorel/rawsettings.h"

#include <QComboBox>
#include <QLineEdit>

#include <functional>

inline std::function<int(QDialog*)> rawAnswer(int width, int height, const QString& type, int pattern, int storage = 0)
{
    return [=](QDialog* dialog) {
        auto* raw = qobject_cast<RawSettings*>(dialog);
        if (!raw)
            return int(QDialog::Rejected);
        raw->mImageType->setCurrentText(type);
        // Layout and storage are positions in their combo lists, so they are set after the type,
        // which decides which layouts are listed.
        raw->mPattern->setCurrentIndex(pattern);
        raw->mStorage->setCurrentIndex(storage);
        raw->mWidth->setText(QString::number(width));
        raw->mHeight->setText(QString::number(height));
        return int(QDialog::Accepted);
    };
}
