#pragma once

#include <QMessageBox>
#include <QString>
#include <QUrl>

#include <memory>

class QDialog;
class QWidget;

// The one seam for everything modal: message boxes, file dialogs, custom
// dialogs and the desktop browser. Production shows them; tests install a
// ModalHandler that records what was asked and answers without waiting.
class ModalHandler {
public:
    enum class Box { Information, Warning, Critical, Question };

    virtual ~ModalHandler() = default;
    virtual QMessageBox::StandardButton message(QWidget* parent, Box box, const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton);
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
    // Runs a dialog the caller has built; returns QDialog::Accepted or Rejected.
    virtual int execDialog(QDialog* dialog);
    virtual bool openUrl(const QUrl& url);
};

namespace Modal {

// The box the production seam shows. Its text is plain: message texts carry
// file names and text read from files, which must not be taken as markup.
std::unique_ptr<QMessageBox> messageBox(QWidget* parent, ModalHandler::Box box, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton);

// Installs a handler (tests); nullptr restores the production one.
void setHandler(ModalHandler* handler);
ModalHandler& handler();

QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text);
QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text);
QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text);
QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QString openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
// A name without an extension gets the one the filter names first; when a
// file of that name exists, the user is asked before it is replaced, and a
// No gives an empty name.
QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
int execDialog(QDialog* dialog);
bool openUrl(const QUrl& url);

} // namespace Modal
