#include "vantorel/vantorel.h"

#include "common/modal.h"

#include <QApplication>
#include <QCloseEvent>

void Vantorel::closeEvent(QCloseEvent* event)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    stopThreads();
    MainWindow::closeEvent(event);
    QApplication::restoreOverrideCursor();
}

void Vantorel::onThreadDone(const QString& title, const QString& msg)
{
    Modal::information(this, title, msg);
}
