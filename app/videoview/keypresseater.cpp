/*
 * Turns a mouse press on the watched object into keyboard focus for the target and swallows the
 * press. With no target, the press goes on as usual.
 */
#include "videoview/keypresseater.h"

#include <QEvent>
#include <QWidget>

KeyPressEater::KeyPressEater(QWidget* target, QObject* parent)
    : QObject(parent)
    , mpTarget(target)
{
}

bool KeyPressEater::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && mpTarget) {
        mpTarget->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
