#pragma once

#include <QString>

#include <initializer_list>

class QWidget;

// The settings dialog of the histogram and chroma docks: one line edit per
// threshold beside its label, then "OK" and "Cancel". When accepted, every
// threshold becomes leadingNumber of its text (no range check: the docks
// keep their sums inside the bins) and true is returned; Cancel changes
// nothing.
struct ThresholdField {
    QString label;
    int* value;
};
bool editThresholds(QWidget* parent, const QString& title, std::initializer_list<ThresholdField> fields);

// The three rows of the chroma docks: "High Saturation threshold:", "Low
// Saturation threshold:", "Pixel Ignorance threshold:".
bool editChromaThresholds(QWidget* parent, const QString& title, int* high, int* low, int* ignore);

// The decimal number at the start of a text: leading blanks, an optional
// sign, digits. No digits give 0; values beyond int saturate.
int leadingNumber(const QString& text);
