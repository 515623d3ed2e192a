/*
 * Builds the dialog that asks which sharpness analysis to run: a fixed, non-editable list of the
 * analysis types above Cancel, which rejects, and OK, which accepts.
 */
#include "vantorel/analysissettings.h"

#include "vantorel/analysisthread.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AnalysisSettings::AnalysisSettings(QWidget* parent)
    : QDialog(parent)
    , mType(new QComboBox)
{
    setWindowTitle(tr("Sharpness Analysis Settings"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Please set sharpness analysis settings:")));

    mType->setEditable(false);
    // The items are the analysis thread's own type constants, in its order, so the chosen text
    // matches exactly the type it tests; reference data, first, is the default.
    for (const char* type : {kReferenceDataType, kFacesType, kCenterType, kNinePointsType})
        mType->addItem(QString::fromLatin1(type));
    auto* form = new QFormLayout;
    form->addRow(tr("Type:"), mType);
    layout->addLayout(form);

    auto* cancel = new QPushButton(tr("Cancel"));
    auto* ok = new QPushButton(tr("OK"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
}
