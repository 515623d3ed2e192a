// The choice of colour components (RGB or HSV channels) shown in the source
// panel.
#include "vantorel/vantorel.h"

#include "common/modal.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

void Vantorel::onSelectComponent()
{
    auto* action = qobject_cast<QAction*>(sender());
    if ((mWorkFrame.rawType & KVT_RAW_BAYER) || !action)
        return;
    const QString choice = action->data().toString();
    if (choice == "OFF") {
        mComponents = 0;
        std::fill(std::begin(mKeptComponents), std::end(mKeptComponents), true);
        updateVideo(mCurFrame, 1, 1, 1, 0);
        return;
    }
    QStringList labels = {QString(), QString(), QString()};
    if (choice == "RGB") {
        mComponents = 0;
        labels = {"\tB Channel", "\tG Channel", "\tR Channel"};
    } else if (choice == "HSV") {
        mComponents = 1;
        labels = {"\tHue", "\tSaturation", "\tValue"};
    }

    QDialog dialog(this);
    dialog.setWindowTitle("Choose Components to render:");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("Please select the component(s) to show:"));
    layout->addSpacerItem(new QSpacerItem(10, 15));
    auto* form = new QFormLayout;
    QCheckBox* boxes[3];
    for (int c = 0; c < 3; ++c) {
        boxes[c] = new QCheckBox;
        boxes[c]->setChecked(true);
        form->addRow(labels[c], boxes[c]);
    }
    layout->addLayout(form);
    layout->addSpacerItem(new QSpacerItem(10, 15));
    auto* ok = new QPushButton("OK");
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();
    layout->addLayout(buttons);

    Modal::execDialog(&dialog);
    for (int c = 0; c < 3; ++c)
        mKeptComponents[c] = boxes[c]->isChecked();
    updateVideo(mCurFrame, mKeptComponents[0], mKeptComponents[1], mKeptComponents[2], 0);
}
