/*
 * Loads the plug-in on the worker thread and emits whether it succeeded.
 */
#include "vantorel/videopluginthread.h"

#include "kvt/vidlet.h"

VideoPluginThread::VideoPluginThread(MainWindow* window)
    : VThread("VideoPluginThread", window)
{
}

void VideoPluginThread::run()
{
    emit pluginLoaded(Vidlet::loadPlugin());
}
