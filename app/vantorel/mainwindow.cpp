#include "vantorel/mainwindow.h"

#include "vantorel/vthread.h"

#include <QDebug>

MainWindow::MainWindow(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
{
}

MainWindow::~MainWindow()
{
    // Threads are children of the window, but QObject would delete them only
    // after this registry is gone; and a running QThread must not be deleted.
    destroyThreads();
}

bool MainWindow::showFrame(int, const QString&, int)
{
    return false;
}

void MainWindow::registerThread(const QString& name, VThread* thread)
{
    mThreads.insert(name, thread);
}

void MainWindow::unregisterThread(const QString& name, VThread* thread)
{
    mThreads.remove(name, thread);
}

bool MainWindow::stopThread(VThread* thread)
{
    if (!thread->isRunning() || thread->wait(mStopWaits.graceMs))
        return true;
    thread->stopMe(1);
    if (thread->wait(mStopWaits.afterStopMs))
        return true;
    thread->forceStop();
    thread->terminate();
    return false;
}

void MainWindow::stopThreads()
{
    qDebug() << "Qmap size: " << mThreads.size();
    // A copy: nothing may unregister behind the loop's back.
    const QList<VThread*> threads = mThreads.values();
    for (VThread* thread : threads) {
        qDebug() << "Checking thread " << thread << thread->name();
        stopThread(thread);
    }
}

void MainWindow::destroyThread(VThread* thread)
{
    if (!stopThread(thread))
        thread->wait();
    delete thread;
}

void MainWindow::destroyThreads()
{
    const QList<VThread*> threads = mThreads.values();
    for (VThread* thread : threads)
        destroyThread(thread);
}
