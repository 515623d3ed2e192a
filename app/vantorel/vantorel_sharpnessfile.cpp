// Saving a sharpness analysis to a data file, and loading one as the
// reference of the next analysis.
#include "vantorel/vantorel.h"

#include "common/modal.h"
#include "vantorel/sharpnessdata.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

void Vantorel::saveSharpnessData()
{
    // Named after the file the values were measured on, whichever is shown now.
    const QString measured = mSharpFile.isEmpty() ? mCurFile : mSharpFile;
    const QString name = Modal::saveFileName(this, tr("Save Sharpness data to File"),
                                             measured + "." + mSharpType + ".dat", tr("Data (*.dat)"));
    if (name.isEmpty())
        return;
    const SharpnessData data {mSharpRects, mSharpValues, mSharpMax, mSharpWidth, mSharpHeight, mSharpType};
    // Written aside and put in place whole: a failure leaves an earlier file as it was.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) || !writeSharpnessData(file, data) || !file.commit())
        Modal::warning(this, "Error", tr("Failed to save sharpness data to %1.").arg(name));
}

bool Vantorel::loadSharpnessData()
{
    const QString name = Modal::openFileName(this, tr("Open file"), mRecentDir, "*.dat;;All(*)");
    if (name.isEmpty())
        return false;
    // A FIFO or a device would block the window or never end.
    QFile file(name);
    SharpnessData data;
    if (!QFileInfo(name).isFile() || !file.open(QIODevice::ReadOnly) || !readSharpnessData(file, data)) {
        Modal::warning(this, "Error", tr("Failed to load sharpness data from %1.").arg(name));
        return false;
    }
    mRefRects = data.rects;
    mRefValues = data.values;
    mRefWidth = data.width;
    mRefHeight = data.height;
    mRefType = data.type;
    // From the values drawn, not the file's own maximum: the y range must hold
    // the whole curve.
    mRefMax = 0.0f;
    for (float value : mRefValues)
        if (std::isfinite(value))
            mRefMax = std::max(mRefMax, value);
    return true;
}
