/*
 * Runs one job on the worker thread: reading the stream handed to reading, writing through
 * QSaveFile, or freeing an analysis. The job is chosen by the factory functions or by
 * releaseAside. After the thread finishes, the window takes the result from mData and mWhy.
 */
#include "vantorel/sharpnessfilethread.h"

#include "kvt/log.h"

#include <QFile>
#include <QSaveFile>

#include <exception>

SharpnessFileThread::SharpnessFileThread(MainWindow* window, const QString& name, Job job)
    : VThread(name, window)
    , mJob(job)
    , mName(name)
{
}

SharpnessFileThread* SharpnessFileThread::reading(MainWindow* window, const QString& name, FILE* file)
{
    auto* thread = new SharpnessFileThread(window, name, Job::Read);
    thread->mFile = file;
    return thread;
}

SharpnessFileThread* SharpnessFileThread::writing(MainWindow* window, const QString& name, const SharpnessData& data)
{
    auto* thread = new SharpnessFileThread(window, name, Job::Write);
    thread->mData = data;
    return thread;
}

SharpnessFileThread::~SharpnessFileThread()
{
    // Closes the stream passed to reading, even if the thread never ran.
    if (mFile)
        std::fclose(mFile);
}

void SharpnessFileThread::releaseAside()
{
    mJob = Job::Release;
    // Deletes itself only after the release run has finished.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

void SharpnessFileThread::run()
{
    const SharpnessStop stop = [this] { return stopRequested(); };
    try {
        switch (mJob) {
        case Job::Read: {
            QFile file;
            // The QFile wraps the stream without closing it; the destructor closes it.
            if (!file.open(mFile, QIODevice::ReadOnly)) {
                mWhy = file.errorString();
                break;
            }
            // A general reason is given when the parser supplied none.
            if (!readSharpnessData(file, mData, &mWhy, stop) && mWhy.isEmpty())
                mWhy = tr("it cannot be read");
            break;
        }
        case Job::Write: {
            mWhy = sharpnessDataTooLarge(mData);
            if (!mWhy.isEmpty())
                break;
            // Written aside and put in place whole: a failure leaves an
            // earlier file as it was.
            QSaveFile file(mName);
            if (!file.open(QIODevice::WriteOnly) || !writeSharpnessData(file, mData, stop) || !file.commit())
                mWhy = stopRequested() ? tr("the saving was stopped") : file.errorString();
            break;
        }
        // Assigning an empty value frees the vectors on this thread.
        case Job::Release: mData = SharpnessData(); break;
        }
    } catch (const std::exception& e) {
        // Exceptions such as failed allocations become the failure text.
        mWhy = QString::fromLocal8Bit(kvtExceptionText(e));
    }
}
