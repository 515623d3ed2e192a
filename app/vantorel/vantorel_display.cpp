// Showing the working frame: the panel picture, the panels and toolbars
// that fit it, and the colour components chosen for display.
#include "vantorel/vantorel.h"

#include "graphview/cvmat2qimage.h"
#include "graphview/graphview.h"
#include "thumbnail/thumbnailview.h"
#include "vantorel/framepicture.h"
#include "videoview/videoview.h"

#include <QLabel>

#include <opencv2/imgproc.hpp>

#include <exception>

namespace {

QString kindText(int kind)
{
    switch (kind) {
    case PngRawInput: return QStringLiteral("16-bit PNG");
    case ImageInput: return QStringLiteral("Image");
    case VideoInput: return QStringLiteral("Video");
    case YuvFileInput: return QStringLiteral("YUV file");
    case RgbFileInput: return QStringLiteral("RGB file");
    case BayerFileInput: return QStringLiteral("Bayer file");
    default: return QString();
    }
}

} // namespace

bool Vantorel::showFrame(int index, int)
{
    return showFrame(index, QString(), -1);
}

bool Vantorel::showFrame(int index, const QString& view_id, int type)
{
    if (index < 0)
        return false;
    if (type < 0)
        type = mInputType[mCurPid];
    else
        mInputType[mCurPid] = type;
    // The plug-in reads these two fields as "no packet size yet, key frame".
    mFrameStats.packetBytes = -1;
    mFrameStats.keyFrame = 1;

    const QString source = view_id.isEmpty() ? mCurFile : view_id;
    bool read = false;
    try {
        switch (type) {
        case VideoInput: read = readVideoToWorkFrame(index, source); break;
        case ImageInput: read = readPictureToWorkFrame(index, view_id); break;
        default: read = readRawToWorkFrame(index, source, type); break;
        }
    } catch (const std::exception& e) {
        showErrorMsg(tr("Failed to read frame %1 of %2:\n%3").arg(index).arg(source, QString::fromLocal8Bit(e.what())));
        read = false;
    }
    if (!read) {
        // A frame past the end stops playback; the picture on screen stays.
        mPlayMode = 0;
        return false;
    }
    if (!view_id.isEmpty() && view_id != mCurFile)
        mCurFile = view_id;
    showWorkFrame(index);
    return true;
}

void Vantorel::showWorkFrame(int index)
{
    if (!mWorkFrame.mat.empty()) {
        mFrames[mCurPid] = mWorkFrame;
        mPanelChanged = true;
        updateVideo(index, 1, 1, 1, mCurPid);
    }
    mThumbnailView->focusOn(ViewID::getID(mCurFile, -1), index);

    if (mCompareMode) {
        if (mWorkFrame.rawType & KVT_RAW_BAYER) {
            mPanelMask = ShowSource | ShowDestination;
            if (mKindLabel)
                mKindLabel->setText("Raw Image");
        } else if (mKindLabel) {
            mKindLabel->setText("Comparison Settings:");
        }
    } else {
        if (!mCcmView || !mCcmView->isVisible())
            mPanelMask = ShowSource;
        if (mKindLabel)
            mKindLabel->setText(kindText(mInputType[mCurPid]));
    }

    mCurFrame = index;
    changeToolBarStatus();
    showPanels(mPanelMask);
    mPanelChanged = false;
}

bool Vantorel::updateVideo(int index, int c0, int c1, int c2, int pid)
{
    if (pid < 0 || pid > 3)
        return false;
    try {
        KvtFrame shown = mFrames[pid];
        const bool hsv = mComponents == 1;
        const bool keep[3] = {c0 != 0, c1 != 0, c2 != 0};
        const bool all = keep[0] && keep[1] && keep[2];
        if (hsv || !all) {
            // Components are channels of the displayed colours, whatever the
            // stored layout: start from 8-bit BGR so every channel exists.
            // That may share the frame's own pixels: results go to new
            // matrices, never back into it.
            cv::Mat pixels = frameToBgr8(shown);
            if (pixels.empty())
                return false;
            if (hsv) {
                cv::Mat converted;
                cv::cvtColor(pixels, converted, cv::COLOR_BGR2HSV);
                pixels = converted;
            }
            if (!all) {
                const int selected = keep[0] + keep[1] + keep[2];
                cv::Mat kept;
                if (hsv && selected == 1)
                    cv::extractChannel(pixels, kept, keep[0] ? 0 : keep[1] ? 1 : 2);
                else // dropped channels masked to 0 in one pass
                    cv::bitwise_and(pixels, cv::Scalar(keep[0] ? 255 : 0, keep[1] ? 255 : 0, keep[2] ? 255 : 0), kept);
                pixels = kept;
            }
            shown.mat = pixels;
            shown.rawType = KVT_RGB;
            shown.validBits = 8;
        }
        const QImage image = cvMat2QImage(shown);
        if (image.isNull())
            return false;
        mVideoView->render(pid, image, captionFor(index, image.size()), false);
        mVideoView->setResizable(mVideoView->getResizable());
        return true;
    } catch (const std::exception& e) {
        showErrorMsg(QString::fromLocal8Bit(e.what()));
        return false;
    }
}
