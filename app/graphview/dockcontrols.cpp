/*
 * Builds rows of radio buttons and check boxes for dock controls, and maps a clicked button back
 * to its index by its label text.
 */
#include "graphview/dockcontrols.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>

QButtonGroup* addRadioButtons(QBoxLayout* row, QWidget* parent, const QString* names, int count, int checked)
{
    auto* group = new QButtonGroup(parent);
    for (int i = 0; i < count; ++i) {
        auto* button = new QRadioButton(names[i], parent);
        button->setChecked(i == checked);
        // The id equals the index in names, so the group's ids and labelIndex agree; a checked
        // value outside 0 to count - 1 leaves no button checked.
        group->addButton(button, i);
        row->addWidget(button);
    }
    return group;
}

int labelIndex(const QAbstractButton* button, const QString* names, int count, int otherwise)
{
    for (int i = 0; i < count; ++i)
        if (button->text() == names[i])
            return i;
    return otherwise;
}

void addCheckBoxes(QBoxLayout* row, QWidget* parent, const QString* names, int count, QCheckBox** boxes)
{
    for (int i = 0; i < count; ++i) {
        boxes[i] = new QCheckBox(names[i], parent);
        boxes[i]->setChecked(true);
        row->addWidget(boxes[i]);
    }
}
