#include "vantorel/vantorel.h"

#include "common/modal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>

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

void Vantorel::onDecodeDone(const QString, int, bool)
{
    if (mDecodeLabel)
        mDecodeLabel->setText(QString());
}

void Vantorel::showErrorMsg(const QString errmsg)
{
    Modal::warning(this, "Error", errmsg);
}
