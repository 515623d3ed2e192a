/*
 * Wires each worker to its window: stopProcess sets the stop flag, done reaches onThreadDone, and
 * the thread stays registered under its name until destroyed.
 */
#include "vantorel/vthread.h"

#include "vantorel/mainwindow.h"

VThread::VThread(const QString& name, MainWindow* window)
    : QThread(window)
    , mName(name)
    , mWindow(window)
{
    connect(window, &MainWindow::stopProcess, this, [this] { stopMe(); });
    connect(this, &VThread::done, window, &MainWindow::onThreadDone);
    window->registerThread(mName, this);
}

VThread::~VThread()
{
    mWindow->unregisterThread(mName, this);
}

void VThread::forceStop()
{
}

void VThread::stopMe(int)
{
    mStop.store(true, std::memory_order_release);
}
