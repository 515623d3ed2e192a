#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTextBrowser>

// Rich text on the dialog's background. It shows only the images and style
// sheets it was given, and hands activated links to the desktop.
class ZelkLabel : public QTextBrowser {
    Q_OBJECT
public:
    explicit ZelkLabel(QWidget* parent = nullptr);

    // resources: a serialised QMap<QString, QByteArray>; fit sizes the label
    // to its text.
    void setText(const QString& text, const QByteArray& resources, bool fit);

    QSize minimumSizeHint() const override;
    QVariant loadResource(int type, const QUrl& name) override;

    QMap<QString, QByteArray> mResources;

public slots:
    // An activated link: opened by the desktop, never inside the label.
    void setSource(const QUrl& url);
};
