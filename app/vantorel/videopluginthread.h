#pragma once

#include "vantorel/vthread.h"

// Loads the video plug-in, with the eighty-odd libraries it brings, off the
// GUI thread once the window is on screen. Decoders made meanwhile wait for
// the load instead of starting one of their own.
class VideoPluginThread : public VThread {
    Q_OBJECT
public:
    explicit VideoPluginThread(MainWindow* window);

signals:
    void pluginLoaded(bool loaded);

protected:
    void run() override;
};
