/*
 * Builds the dialog that picks a source row and a reference row of the thumbnail strip for
 * comparing. Both lists hold every view of the strip, shown on one line and keyed by the full name
 * in the user role. The first row starts as source and the second as reference. Each change of
 * either selection compares the first cells of the two rows, and OK stays disabled while they are
 * the same file and view.
 */
#include "vantorel/diffdlg.h"

#include "common/plaintext.h"
#include "thumbnail/thumbnailview.h"
#include "thumbnail/viewid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QVBoxLayout* captioned(const QString& caption, QListWidget* list)
{
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(caption));
    column->addWidget(list);
    return column;
}

} // namespace

DiffDlg::DiffDlg(ThumbnailView* view, QWidget* parent)
    : QDialog(parent)
    , mThumbnails(view)
{
    setWindowTitle("Compare two frames");
    auto* layout = new QVBoxLayout(this);

    auto* note = new QLabel("NOTE: This is initial setting, you can still change destination frame later.");
    note->setStyleSheet("QLabel { color: Red }");
    layout->addWidget(note);

    mSrcList = new QListWidget;
    mRefList = new QListWidget;
    auto* lists = new QHBoxLayout;
    lists->addLayout(captioned("Select Source:", mSrcList));
    lists->addLayout(captioned("Select Reference:", mRefList));
    layout->addLayout(lists);

    mMsgLabel = new QLabel;
    mMsgLabel->setStyleSheet("QLabel { color: Red }");
    layout->addWidget(mMsgLabel);

    auto* cancel = new QPushButton(tr("Cancel"));
    mOkButton = new QPushButton(tr("OK"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(mOkButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(mOkButton);
    layout->addLayout(buttons);

    const QStringList keys = mThumbnails->getViewList();
    for (QListWidget* list : {mSrcList, mRefList}) {
        for (const QString& key : keys) {
            // The name on one line as written; the key picks the source.
            auto* item = new QListWidgetItem(PlainText::oneLine(key), list);
            item->setData(Qt::UserRole, key);
        }
    }
    connect(mSrcList, &QListWidget::currentTextChanged, this, &DiffDlg::textChanged);
    connect(mRefList, &QListWidget::currentTextChanged, this, &DiffDlg::textChanged);
    // Setting rows after connecting runs textChanged; only the second call, when both lists have a
    // current row, performs the check.
    mSrcList->setCurrentRow(0);
    mRefList->setCurrentRow(1);

    // With fewer than two views the reference list has no second row, so the check never ran with
    // both chosen; OK is disabled here instead.
    if (keys.size() < 2)
        mOkButton->setEnabled(false);
}

QString DiffDlg::chosenKey(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    // No current item gives an empty key.
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void DiffDlg::textChanged(const QString&)
{
    // Until both lists have a current row there is nothing to compare.
    if (!mSrcList->currentItem() || !mRefList->currentItem())
        return;
    // A row without cells leaves both identifiers default: it counts as the
    // same file, as nothing could be compared.
    ViewID a, b;
    if (mThumbnails->getCellVid(chosenKey(mSrcList), 0, a))
        mThumbnails->getCellVid(chosenKey(mRefList), 0, b);
    const bool same = a.name == b.name && a.view == b.view;
    mOkButton->setEnabled(!same);
    mMsgLabel->setText(same ? "Not comparable: Same file!!!" : QString());
}
