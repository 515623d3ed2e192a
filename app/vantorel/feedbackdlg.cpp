/*
 * Collects free text in a dialog and hands it to the desktop browser as the fd query parameter of
 * the stored page address. The constructor wires Send to sendFeedback and Cancel to reject.
 * sendFeedback checks the text, builds the address and calls accept only after Modal::openUrl
 * reports success.
 */
#include "vantorel/feedbackdlg.h"

#include "common/modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Checked against QString::size, so a character outside the Basic Multilingual Plane uses two of
// the 1000.
constexpr int kMaxFeedback = 1000; // UTF-16 code units

} // namespace

FeedbackDlg::FeedbackDlg(const QString& url, QWidget* parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint)
    , mpEdit(new QTextEdit(this))
    , mUrl(url)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Feedback:\n(Limited to 1000 bytes)"), this));
    layout->addWidget(mpEdit);
    auto* buttons = new QHBoxLayout;
    auto* send = new QPushButton(tr("Send"), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    buttons->addWidget(send);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(send, &QPushButton::clicked, this, &FeedbackDlg::sendFeedback);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FeedbackDlg::sendFeedback()
{
    const QString text = mpEdit->toPlainText();
    if (text.isEmpty()) {
        Modal::warning(this, tr("Warning"), tr("Empty feedback."));
        return;
    }
    // The limit applies to the raw text. The percent-encoded query built from it can be several
    // times longer.
    if (text.size() > kMaxFeedback) {
        Modal::warning(this, tr("Warning"), tr("Feedback is too long(>1000)."));
        return;
    }
    // Every reserved character encoded, "+" too, so the page reads the text
    // back exactly and nothing is decoded on the way.
    const QByteArray query = "fd=" + QUrl::toPercentEncoding(text);
    // StrictMode makes a malformed address invalid instead of repairing it. The encoded query is
    // plain ASCII, so fromLatin1 loses nothing.
    const QUrl url(mUrl + QLatin1Char('?') + QString::fromLatin1(query), QUrl::StrictMode);
    if (!Modal::openUrl(url)) {
        Modal::warning(this, tr("Warning"), tr("Unable to send feedback."));
        return;
    }
    accept();
}
