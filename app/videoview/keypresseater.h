#pragma once

#include <QObject>

class QWidget;

// Installed on a panel's frame: a click on the frame itself (its border or
// caption row, not a child) gives the panel keyboard focus.
class KeyPressEater : public QObject {
    Q_OBJECT

public:
    KeyPressEater(QWidget* target, QObject* parent = nullptr);

    QWidget* mpTarget;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
