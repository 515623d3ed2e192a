/*
 * Mouse-event helpers that build each QMouseEvent with explicit button and held-button state and
 * deliver it synchronously. drag performs press, move with the left button held, and release, in
 * the widget's coordinates, with global positions mapped from them.
 */
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// Mouse events sent straight to a widget; QTest::mouseMove does not carry
// held buttons reliably.
namespace TestMouse {

inline void send(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

inline void press(QWidget* w, QPoint pos)
{
    send(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
}

inline void move(QWidget* w, QPoint pos, Qt::MouseButtons held = Qt::NoButton)
{
    send(w, QEvent::MouseMove, pos, Qt::NoButton, held);
}

inline void release(QWidget* w, QPoint pos)
{
    send(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

inline void drag(QWidget* w, QPoint from, QPoint to)
{
    press(w, from);
    move(w, to, Qt::LeftButton);
    release(w, to);
}

} // namespace TestMouse
