#pragma once

#include <QString>

class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QWidget;

// Controls that several docks put in their controls area.

// Radio buttons labelled names[0] to names[count - 1], added to row, the one
// at index checked checked. The group tells which one was clicked.
QButtonGroup* addRadioButtons(QBoxLayout* row, QWidget* parent, const QString* names, int count, int checked);

// The index of the name a button is labelled with; otherwise for other labels.
int labelIndex(const QAbstractButton* button, const QString* names, int count, int otherwise);

// Check boxes labelled names[0] to names[count - 1], all checked, added to
// row and stored in boxes.
void addCheckBoxes(QBoxLayout* row, QWidget* parent, const QString* names, int count, QCheckBox** boxes);
