// What can wait until the window is on screen: loading the video plug-in
// (some eighty libraries), drawing the chart images the docks share, the
// version ping (whose first https request loads the TLS libraries) and what
// follows the picture of a file opened as the window appeared.
// Whatever needs either before then waits for it: a decoder made meanwhile
// waits for the plug-in's load, a dock for the charts.
#include "vantorel/vantorel.h"

#include "common/modal.h"
#include "kvt/dll.h"
#include "vantorel/offlinethread.h"
#include "vantorel/videopluginthread.h"

#include <QEvent>
#include <QTimer>

bool Vantorel::event(QEvent* event)
{
    const bool handled = MainWindow::event(event);
    // Toolbars and docks change the window's minimum width, which it keeps
    // itself so as never to grow past the screen (vantorel_docks.cpp).
    if (event->type() == QEvent::LayoutRequest)
        fitDocksToScreen(nullptr);
    if (event->type() == QEvent::Paint && !mPainted) {
        mPainted = true;
        // Queued: by then this paint has reached the screen.
        QTimer::singleShot(0, this, &Vantorel::startAfterFirstPaint);
    }
    return handled;
}

void Vantorel::startAfterFirstPaint()
{
    // A file opened as the window appeared is on screen now.
    finishOpening();
    auto* plugin = new VideoPluginThread(this);
    connect(plugin, &VideoPluginThread::pluginLoaded, this, &Vantorel::onVideoPluginLoaded);
    plugin->start();
    (new OfflineThread(this))->start();
    // The docks draw their graphs through the plotting plug-in: without it
    // they would stay empty, unexplained. Told once, as the video plug-in is.
    const std::string plotter = kvtPluginProblem("plotter");
    if (!plotter.empty())
        Modal::warning(this, "Error", tr("Graphs cannot be drawn: %1.").arg(QString::fromLocal8Bit(plotter.c_str())));
    checkUpdate();
}

void Vantorel::onVideoPluginLoaded(bool loaded)
{
    // An opening may have made decoder 0 already.
    for (Vidlet*& decoder : mDecoders)
        if (!decoder)
            decoder = newDecoder().release();
    if (!loaded)
        Modal::warning(this, "Error",
                       "Failed to load ffmpeg plugin!!!\n" + QString::fromLocal8Bit(kvtPluginProblem("ffmpeg").c_str())
                           + ".");
}
