/*
 * Fills a dialog with a question, the caller's layout of choices between two spacers, and a single
 * OK button that accepts; with no Cancel, the dialog is left without accepting only by closing it.
 */
#include "vantorel/choicedialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

void layOutChoiceDialog(QDialog& dialog, const QString& title, const QString& question, QLayout* choices)
{
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(question));
    layout->addSpacerItem(new QSpacerItem(10, 15));
    layout->addLayout(choices);
    layout->addSpacerItem(new QSpacerItem(10, 15));
    auto* ok = new QPushButton("OK");
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    // Stretches on both sides keep the button centred.
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();
    layout->addLayout(buttons);
}
