/*
 * Reads threshold values from the user through a modal dialog built on the fly, with one line edit
 * per field, each prefilled with the field's current int. The dialog runs through
 * Modal::execDialog, and only an accepted dialog writes values back. Each edit is parsed with
 * leadingNumber, which keeps the leading signed digits and clamps them to int range.
 * editChromaThresholds is a fixed three-field use of editThresholds.
 */
#include "graphview/thresholdsdialog.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <vector>

#include "common/modal.h"

int leadingNumber(const QString& text)
{
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    // Accumulated on the side of the sign, so that the most negative int is reachable.
    const long long limit = negative ? -(long long)std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    long long value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
        value = std::min(limit, value * 10 + (text[i].unicode() - '0'));
    return int(negative ? -value : value);
}

bool editThresholds(QWidget* parent, const QString& title, std::initializer_list<ThresholdField> fields)
{
    // The dialog lives on the stack and owns every widget and layout parented to it, so all are
    // freed when the function returns.
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    std::vector<QLineEdit*> edits;
    for (const ThresholdField& field : fields) {
        edits.push_back(new QLineEdit(QString::number(*field.value), &dialog));
        form->addRow(field.label, edits.back());
    }
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QDialog::tr("OK"), &dialog);
    auto* cancel = new QPushButton(QDialog::tr("Cancel"), &dialog);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    layout->addLayout(buttons);

    // Any result but Accepted, including Cancel or closing the window, returns without touching
    // the values.
    if (Modal::execDialog(&dialog) != QDialog::Accepted)
        return false;
    // fields is walked a second time in the same order as when the edits were made, so each edit
    // lines up with its own field.
    auto edit = edits.begin();
    for (const ThresholdField& field : fields)
        *field.value = leadingNumber((*edit++)->text());
    return true;
}

bool editChromaThresholds(QWidget* parent, const QString& title, int* high, int* low, int* ignore)
{
    return editThresholds(parent, title,
                          {{QDialog::tr("High Saturation threshold:"), high},
                           {QDialog::tr("Low Saturation threshold:"), low},
                           {QDialog::tr("Pixel Ignorance threshold:"), ignore}});
}
