#pragma once

#include "vantorel/vthread.h"

// Renders, once at start-up, the chart images the analysis docks share.
class OfflineThread : public VThread {
    Q_OBJECT
public:
    explicit OfflineThread(MainWindow* window);

    virtual bool showFrame(int index, const QString& view_id = QString(), int type = 0);
    virtual void onThreadDone(const QString& title, const QString& msg);

protected:
    void run() override;
};
