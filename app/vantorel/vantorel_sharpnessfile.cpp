// Saving a sharpness analysis to a data file, and loading one as the
// reference of the next analysis. Both run on a worker while the window
// goes on painting: a million frames take a good part of a second.
#include "vantorel/vantorel.h"

#include "common/modal.h"
#include "common/plaintext.h"
#include "kvt/regularfile.h"
#include "vantorel/sharpnessfilethread.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>

#include <algorithm>
#include <cmath>

namespace {

// Runs worker to its end while the window serves everything but the user's
// input: it paints, and its other workers report, but nothing can be asked
// of it meanwhile, as a modal box would have it.
void runAside(SharpnessFileThread& worker)
{
    QEventLoop loop;
    QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    worker.start();
    if (!worker.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();
    // The application's end leaves every event loop early.
    worker.wait();
}

} // namespace

void Vantorel::saveSharpnessData()
{
    // Named after the file the values were measured on, whichever is shown now.
    const QString measured = mSharpFile.isEmpty() ? mCurFile : mSharpFile;
    const QString name = Modal::saveFileName(this, tr("Save Sharpness data to File"),
                                             measured + "." + mSharpType + ".dat", tr("Data (*.dat)"));
    if (name.isEmpty())
        return;
    auto* writer = SharpnessFileThread::writing(
        this, name, {mSharpRects, mSharpValues, mSharpMax, mSharpWidth, mSharpHeight, mSharpType});
    runAside(*writer);
    const QString why = writer->mWhy;
    // Its copy may be all that is left of the analysis, if one went on
    // drawing meanwhile.
    writer->releaseAside();
    if (!why.isEmpty())
        Modal::warning(this, "Error",
                       tr("Failed to save sharpness data to %1: %2.").arg(PlainText::oneLine(name), why));
}

bool Vantorel::loadSharpnessData()
{
    const QString name = Modal::openFileName(this, tr("Open file"), mRecentDir, "*.dat;;All(*)");
    if (name.isEmpty())
        return false;
    // Read through the descriptor that passed the check: a FIFO or a device
    // swapped in would block the window or never end.
    const QByteArray path = QFile::encodeName(name);
    QString why;
    std::unique_ptr<SharpnessFileThread> reader;
    if (FILE* file = kvtOpenRegularFile(path.constData())) {
        reader.reset(SharpnessFileThread::reading(this, name, file));
        runAside(*reader);
        why = reader->mWhy;
    } else {
        why = QString::fromStdString(kvtRegularFileError(path.constData()));
        if (why.isEmpty())
            why = tr("it cannot be read");
    }
    if (!why.isEmpty()) {
        Modal::warning(this, "Error",
                       tr("Failed to load sharpness data from %1: %2.").arg(PlainText::oneLine(name), why));
        return false;
    }
    // The reference before goes to the worker, which lets go of it aside.
    SharpnessData& loaded = reader->mData;
    std::swap(mRefRects, loaded.rects);
    std::swap(mRefValues, loaded.values);
    mRefWidth = loaded.width;
    mRefHeight = loaded.height;
    mRefType = loaded.type;
    reader.release()->releaseAside();
    // From the values drawn, not the file's own maximum: the y range must hold
    // the whole curve.
    mRefMax = 0.0f;
    for (float value : mRefValues)
        if (std::isfinite(value))
            mRefMax = std::max(mRefMax, value);
    return true;
}
