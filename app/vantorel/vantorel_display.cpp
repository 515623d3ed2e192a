// Showing the working frame: the panel picture, the panels and toolbars
// that fit it, and the colour components chosen for display.
#include "vantorel/vantorel.h"

#include "common/plaintext.h"
#include "graphview/framepictures.h"
#include "graphview/graphview.h"
#include "kvt/components.h"
#include "kvt/log.h"
#include "kvt/rawreduce.h"
#include "thumbnail/thumbnailview.h"
#include "videoview/shownpicture.h"
#include "videoview/videoview.h"
#include "videoview/yuvwindow.h"

#include <QLabel>
#include <QTimer>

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
    finishOpening();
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
        showErrorMsg(
            tr("Failed to read frame %1 of %2:\n%3")
                .arg(QString::number(index), PlainText::oneLine(source), QString::fromLocal8Bit(kvtExceptionText(e))));
        read = false;
    }
    if (!read) {
        // A frame past the end stops playback; the picture on screen stays,
        // and so does the strip's highlight, which a click on a cell moves
        // there once this returns.
        mPlayMode = 0;
        QTimer::singleShot(0, this, [this] { mThumbnailView->focusOn(ViewID::getID(mCurFile, -1), mCurFrame); });
        return false;
    }
    if (!view_id.isEmpty() && view_id != mCurFile)
        mCurFile = view_id;
    showWorkFrame(index);
    return true;
}

void Vantorel::showWorkFrame(int index)
{
    showWorkPicture(index, true);
    followWorkFrame(index);
}

bool Vantorel::showWorkPicture(int index, bool statistics)
{
    if (mWorkFrame.mat.empty())
        return false;
    mFrames[mCurPid] = mWorkFrame;
    mPanelChanged = true;
    if (!renderFrame(index, mKeptComponents[0], mKeptComponents[1], mKeptComponents[2], mCurPid, statistics))
        return false;
    // The title names the file of the source panel's picture, whichever road
    // (an opening, a cell of another file, a compared panel) put it there.
    if (mCurPid == SourcePanel)
        setWindowTitle(PlainText::windowTitle(mCurFile));
    return true;
}

void Vantorel::completeCaption(int index)
{
    const QSize resolution = mVideoView->panel(mCurPid)->imageSize();
    QLabel* caption = mVideoView->caption(mCurPid);
    caption->setText(captionFor(index, resolution, true));
    // On screen with the picture, not after the docks' work that follows.
    caption->repaint();
}

void Vantorel::followWorkFrame(int index)
{
    // The docks that follow name the frame they measure.
    mCurFrame = index;
    if (!mWorkFrame.mat.empty())
        // After the picture: a new picture drops the panel's layers, and the
        // docks re-run here draw theirs again.
        updateInfo();
    mThumbnailView->focusOn(ViewID::getID(mCurFile, -1), index);
    // The comparison follows every new frame while any of it is on screen.
    if (mCompareMode && (mVideoView->isPidVisible(DifferencePanel) || mVideoView->isPidVisible(SideBySidePanel)))
        onCompare(false);

    if (mCompareMode) {
        if (mWorkFrame.rawType & KVT_RAW_BAYER) {
            mPanelMask = ShowSource | ShowDestination;
            if (mKindLabel)
                mKindLabel->setText("Raw Image");
        } else if (mKindLabel) {
            mKindLabel->setText("Comparison Settings:");
        }
    } else {
        if (!isShown(mCcmView))
            mPanelMask = ShowSource;
        if (mKindLabel)
            mKindLabel->setText(kindText(mInputType[mCurPid]));
    }

    changeToolBarStatus();
    showPanels(mPanelMask);
    mPanelChanged = false;
    outlineSharpnessRegions(index);
}

bool Vantorel::updateVideo(int index, int c0, int c1, int c2, int pid)
{
    return renderFrame(index, c0, c1, c2, pid, true);
}

bool Vantorel::renderFrame(int index, int c0, int c1, int c2, int pid, bool statistics)
{
    finishOpening();
    if (pid < 0 || pid > 3)
        return false;
    try {
        KvtComponents choice;
        choice.hsv = mComponents == 1;
        choice.keep[0] = c0 != 0;
        choice.keep[1] = c1 != 0;
        choice.keep[2] = c2 != 0;
        const KvtFrame& frame = mFrames[pid];
        const cv::Size planned = kvtYuvPictureSize(frame.mat, frame.rawType);
        if (!planned.empty() && !choice.hsv && choice.keepsAll()) {
            // A YUV frame is first shown from the averages of its blocks,
            // converted and averaged a band of rows at a time, without its
            // full-size picture: that one is made when something reads it,
            // right after the paint when a file opens. The docks that follow
            // a frame convert it before the panel paints: the panel then
            // averages their conversion rather than convert the frame again.
            const QSize size(planned.width, planned.height);
            mVideoView->render(
                pid, size, [frame] { return wrapPixels(framePictures().of(frame)); },
                [frame](int side) {
                    return framePictures().holds(frame)
                        ? cv::Mat()
                        : kvtYuvBlockAverage(frame.mat, frame.rawType, frame.validBits, side);
                },
                captionFor(index, size, statistics));
            mVideoView->setResizable(mVideoView->getResizable());
            return true;
        }
        // The panel shows these pixels as they are: for a frame stored as
        // 8-bit BGR they are the frame's own, so no full-size copy is made;
        // the docks that follow the frame read the same conversion.
        cv::Mat shown = framePictures().of(frame);
        if (!shown.empty() && (choice.hsv || !choice.keepsAll()))
            // Components are channels of the displayed colours, whatever the
            // stored layout.
            shown = kvtSelectComponents(shown, choice);
        const QImage image = wrapPixels(shown);
        if (image.isNull())
            return false;
        mVideoView->render(pid, image, captionFor(index, image.size(), statistics), false);
        mVideoView->setResizable(mVideoView->getResizable());
        return true;
    } catch (const std::exception& e) {
        showErrorMsg(QString::fromLocal8Bit(kvtExceptionText(e)));
        return false;
    }
}
