// The choice of colour components (RGB or HSV channels) shown in the source
// panel.
#include "vantorel/vantorel.h"

#include "common/modal.h"
#include "vantorel/choicedialog.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>

#include <algorithm>
#include <iterator>

// The triggering action's data picks the mode: "OFF", "RGB" or "HSV". A Bayer working frame, or a
// call that does not come from an action, changes nothing.
void Vantorel::onSelectComponent()
{
    auto* action = qobject_cast<QAction*>(sender());
    if ((mWorkFrame.rawType & KVT_RAW_BAYER) || !action)
        return;
    const QString choice = action->data().toString();
    if (choice == "OFF") {
        // OFF goes back to RGB channels with all three kept and redraws panel 0.
        mComponents = 0;
        std::fill(std::begin(mKeptComponents), std::end(mKeptComponents), true);
        updateVideo(mCurFrame, 1, 1, 1, 0);
        return;
    }
    // Any other data keeps the current mode and shows the boxes with empty labels.
    QStringList labels = {QString(), QString(), QString()};
    if (choice == "RGB") {
        mComponents = 0;
        labels = {"\tB Channel", "\tG Channel", "\tR Channel"};
    } else if (choice == "HSV") {
        mComponents = 1;
        labels = {"\tHue", "\tSaturation", "\tValue"};
    }

    auto* form = new QFormLayout;
    QCheckBox* boxes[3];
    for (int c = 0; c < 3; ++c) {
        boxes[c] = new QCheckBox;
        boxes[c]->setChecked(true);
        form->addRow(labels[c], boxes[c]);
    }
    QDialog dialog(this);
    layOutChoiceDialog(dialog, "Choose Components to render:", "Please select the component(s) to show:", form);

    Modal::execDialog(&dialog);
    // The boxes start checked and are read however the dialog closes, so cancelling keeps all
    // three components.
    for (int c = 0; c < 3; ++c)
        mKeptComponents[c] = boxes[c]->isChecked();
    updateVideo(mCurFrame, mKeptComponents[0], mKeptComponents[1], mKeptComponents[2], 0);
}
