#include "vantorel/offlinethread.h"

#include "graphview/graphview.h"

#include <exception>

OfflineThread::OfflineThread(MainWindow* window)
    : VThread("OfflineThread", window)
{
}

bool OfflineThread::showFrame(int, const QString&, int)
{
    return true;
}

void OfflineThread::onThreadDone(const QString&, const QString&)
{
}

void OfflineThread::run()
{
    try {
        GraphView::prepare();
    } catch (...) {
        // The shared charts are made from constants; failing here is a bug.
        qFatal("Why here?");
    }
}
