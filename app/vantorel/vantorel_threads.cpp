#include "vantorel/vantorel.h"

#include "common/modal.h"
#include "vantorel/analysisthread.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>

void Vantorel::closeEvent(QCloseEvent* event)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Closed before it was ever painted: the file opened meanwhile is still
    // recorded as recent.
    finishOpening();
    stopThreads();
    MainWindow::closeEvent(event);
    QApplication::restoreOverrideCursor();
}

void Vantorel::onThreadDone(const QString& title, const QString& msg)
{
    Modal::information(this, title, msg);
    // Read after the box: its event loop may have ended the analysis.
    if (AnalysisThread* thread = mAnalysisThread) {
        mAnalysisThread = nullptr;
        // It is going anyway: no reason to let it measure on meanwhile.
        thread->stopMe(1);
        destroyThread(thread);
    }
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
