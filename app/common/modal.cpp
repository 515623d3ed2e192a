/*
 * Routes every modal interaction (message boxes, open and save file dialogs, dialogs the caller
 * builds, and opening a URL) through one ModalHandler, so that an installed handler can answer in
 * place of real windows. Each free function in Modal looks up the handler on every call: the one
 * given to setHandler if any, otherwise a file-static handler whose virtual methods show real Qt
 * dialogs. The production message box is built by Modal::messageBox, which picks the icon from the
 * box kind and shows the text as plain text. Modal::saveFileName works on top of whichever handler
 * answered: it appends the filter's first extension to a bare name and asks before replacing an
 * existing file of the new name.
 */
#include "common/modal.h"

#include "common/plaintext.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The extension a file dialog's filter names first ("Jpeg (*.jpg)" gives
// "jpg"); empty for a filter such as "*".
QString filterSuffix(const QString& filter)
{
    // Compiled once and shared by all calls; only the first "*.word" counts, so "Data (*.dat
    // *.bin);;All(*)" gives "dat", and a failed match captures an empty string.
    static const QRegularExpression firstSuffix(QStringLiteral("\\*\\.(\\w+)"));
    return firstSuffix.match(filter).captured(1);
}

} // namespace

QMessageBox::StandardButton ModalHandler::message(QWidget* parent, Box box, const QString& title, const QString& text,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton)
{
    // The box is owned here and deleted when the function returns, after exec has finished.
    const std::unique_ptr<QMessageBox> shown = Modal::messageBox(parent, box, title, text, buttons, defaultButton);
    // As QMessageBox's own static functions answer.
    if (shown->exec() == -1)
        return QMessageBox::Cancel;
    // Otherwise the answer is the standard button the clicked button maps to.
    return shown->standardButton(shown->clickedButton());
}

QString ModalHandler::openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    // Qt's static dialog, which returns an empty string when the user cancels.
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString ModalHandler::saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    // The dialog adds the extension itself, so that the name it asks before
    // replacing is the name written.
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // With an empty suffix, as from the filter "*", nothing is appended.
    dialog.setDefaultSuffix(filterSuffix(filter));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // value(0) gives an empty string when nothing was selected.
    return dialog.selectedFiles().value(0);
}

int ModalHandler::execDialog(QDialog* dialog)
{
    // The dialog is neither created nor deleted here; the caller keeps ownership.
    return dialog->exec();
}

bool ModalHandler::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

namespace Modal {

std::unique_ptr<QMessageBox> messageBox(QWidget* parent, ModalHandler::Box box, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton)
{
    // The switch covers all four Box values, so NoIcon remains only for a value outside the enum.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (box) {
    case ModalHandler::Box::Information: icon = QMessageBox::Information; break;
    case ModalHandler::Box::Warning: icon = QMessageBox::Warning; break;
    case ModalHandler::Box::Critical: icon = QMessageBox::Critical; break;
    case ModalHandler::Box::Question: icon = QMessageBox::Question; break;
    }
    auto shown = std::make_unique<QMessageBox>(icon, title, text, buttons, parent);
    shown->setTextFormat(Qt::PlainText);
    // With NoButton, Qt's own choice of default button is left in place.
    if (defaultButton != QMessageBox::NoButton)
        shown->setDefaultButton(defaultButton);
    return shown;
}

namespace {
    // Answers whenever no handler is installed, so the free functions always have a handler to
    // call.
    ModalHandler productionHandler;
    // Not owned: whoever installs a handler must reset this to nullptr before destroying it, as
    // otherwise handler() returns a dangling reference.
    ModalHandler* current = nullptr;
} // namespace

void setHandler(ModalHandler* h)
{
    current = h;
}
ModalHandler& handler()
{
    return current ? *current : productionHandler;
}

QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text)
{
    // Information, warning and critical boxes offer only Ok, with Qt choosing the default.
    return handler().message(parent, ModalHandler::Box::Information, title, text, QMessageBox::Ok,
                             QMessageBox::NoButton);
}

QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text)
{
    return handler().message(parent, ModalHandler::Box::Warning, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text)
{
    return handler().message(parent, ModalHandler::Box::Critical, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return handler().message(parent, ModalHandler::Box::Question, title, text, buttons, defaultButton);
}

QString openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return handler().openFileName(parent, caption, dir, filter);
}

QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    QString name = handler().saveFileName(parent, caption, dir, filter);
    // A name typed without an extension means the one the filter offers.
    const QString suffix = filterSuffix(filter);
    // Returned untouched when cancelled, when the filter names no extension, or when the file name
    // already has a suffix; QFileInfo reads the suffix from the last component only, so
    // "/d.v2/run" has none and becomes "/d.v2/run.dat".
    if (name.isEmpty() || suffix.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    // "/d/ccm_out." gains "jpg" and "/d/ccm_out" gains ".jpg"; both give "/d/ccm_out.jpg".
    name += name.endsWith(QLatin1Char('.')) ? suffix : QLatin1Char('.') + suffix;
    // The dialog asked before replacing the name it was given ("ccm_out."
    // is none), not this one.
    const QFileInfo file(name);
    // The question goes through handler() as well, so an installed handler answers it too; its
    // default is No, and any answer but Yes, including Cancel from a closed box, gives an empty
    // name.
    if (file.exists()
        && question(
               parent, caption,
               QObject::tr("%1 already exists.\nDo you want to replace it?").arg(PlainText::oneLine(file.fileName())),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
        return QString();
    return name;
}

int execDialog(QDialog* dialog)
{
    return handler().execDialog(dialog);
}
bool openUrl(const QUrl& url)
{
    return handler().openUrl(url);
}

} // namespace Modal
