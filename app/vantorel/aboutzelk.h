#pragma once

#include <QDialog>

class QByteArray;
class QPixmap;
class QString;

// The About box as the window sees it: a rich text with its own resources
// and a picture on top.
class AboutZelk : public QDialog {
    Q_OBJECT
public:
    // A new About box on parent; the caller owns it.
    static AboutZelk* getAboutDlg(QWidget* parent);

    // resources: a serialised QMap<QString, QByteArray> of the images and
    // style sheets the text names; empty for none.
    virtual void setText(const QString& text, const QByteArray& resources) = 0;
    virtual void setPixmap(const QPixmap& pixmap) = 0;
    virtual QString documentTitle() const = 0;

protected:
    using QDialog::QDialog;
};
