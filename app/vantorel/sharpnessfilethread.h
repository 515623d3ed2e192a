#pragma once

#include "vantorel/sharpnessdata.h"
#include "vantorel/vthread.h"

#include <cstdio>

// Reads or writes a sharpness-data file, or lets go of an analysis the
// window no longer needs, away from the GUI thread: a million frames take a
// good part of a second to read, write or free, which the window must not
// freeze for. The window owns the thread and reads its results once it has
// finished; a stop ends a read or write as failed.
class SharpnessFileThread : public VThread {
    Q_OBJECT
public:
    // Reads the file already opened (and checked) as file, which the thread
    // closes; the name is for the registry and messages.
    static SharpnessFileThread* reading(MainWindow* window, const QString& name, FILE* file);
    // Writes data to name, aside and renamed into place.
    static SharpnessFileThread* writing(MainWindow* window, const QString& name, const SharpnessData& data);
    ~SharpnessFileThread() override;

    // Lets go of mData on a run of its own, which it starts, and then
    // deletes itself.
    void releaseAside();

    // Once finished: the file read (reading), and why the read or write
    // failed, empty when it did not.
    SharpnessData mData;
    QString mWhy;

protected:
    void run() override;

private:
    enum class Job { Read, Write, Release };
    SharpnessFileThread(MainWindow* window, const QString& name, Job job);

    Job mJob;
    QString mName;
    FILE* mFile = nullptr;
};
