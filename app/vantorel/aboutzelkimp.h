#pragma once

#include "vantorel/aboutzelk.h"

class QGridLayout;
class QLabel;
class QPushButton;
class ZelkLabel;

class AboutZelkImp : public AboutZelk {
    Q_OBJECT
public:
    explicit AboutZelkImp(QWidget* parent);

    void setText(const QString& text, const QByteArray& resources) override;
    void setPixmap(const QPixmap& pixmap) override;
    QString documentTitle() const override;

    // Fixes the box to its contents: at most half the screen and 500 pixels
    // wide, yet wide enough for its title.
    void updateSize();

    QLabel* mpIconLabel = nullptr; // made by the first setPixmap
    ZelkLabel* mpLabel = nullptr;
    QPushButton* mpCloseButton = nullptr;
    QGridLayout* mpGrid = nullptr;
};
