#include "graphview/bayerinfoview.h"

#include <QPushButton>
#include <QTextBrowser>

#include "graphview/explanations.h"
#include "kvt/rawconvert.h"

namespace {

// The title and the names of a cell's four samples in raster order, by
// pattern; null for frames that are no Bayer mosaic.
const char* patternHeader(KvtRawType type)
{
    switch (type) {
    case KVT_BAYER_BGGR: return "Bayer(BGGR) Values:\n=============\nB\tGb\tGr\tR\n";
    case KVT_BAYER_RGGB: return "Bayer(RGGB) Values:\n=============\nR\tGr\tGb\tB\n";
    case KVT_BAYER_GBRG: return "Bayer(GBRG) Values:\n=============\nGb\tB\tR\tGr\n";
    case KVT_BAYER_GRBG: return "Bayer(GRBG) Values:\n=============\nGr\tR\tB\tGb\n";
    default: return nullptr;
    }
}

} // namespace

BayerInfoView::BayerInfoView(QWidget* parent)
    : GraphView(parent)
{
    setWindowTitle(tr("Bayer Information"));
    mExplanation = graphExplanation(QStringLiteral("BayerInfo"));
}

void BayerInfoView::setupSelf()
{
    mpSettings->hide();
    addReadoutLayout(72);
    mpMsg->show();
}

void BayerInfoView::processSelf(void* arg)
{
    const cv::Rect point = *static_cast<const cv::Rect*>(arg);
    mX = point.x;
    mY = point.y;
    mWidth = point.width;
    mHeight = point.height;

    // Only the cell under the point is split: a click must not copy the
    // whole mosaic. A point on an incomplete edge cell reads zeros.
    const cv::Rect cell(mX / 2 * 2, mY / 2 * 2, 2, 2);
    const cv::Mat& mosaic = mOrigFrame.mat;
    cv::Scalar v;
    if (mosaic.dims == 2 && (cell & cv::Rect(0, 0, mosaic.cols, mosaic.rows)) == cell)
        v = kvtGetVal(kvtProcessRaw(mosaic(cell), mOrigFrame.rawType, mOrigFrame.validBits, KVT_SPLIT_BAYER), 0, 0);
    QString msg = QString::asprintf("Location: [%d,%d]\n\n", mX, mY);
    if (const char* header = patternHeader(mOrigFrame.rawType))
        msg += QLatin1String(header);
    msg += QStringLiteral("Current Pixel:\n%1\t%2\t%3\t%4\n").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
    mpMsg->setPlainText(msg);
    showGraph(-1);
}

void BayerInfoView::showGraph(int)
{
}
