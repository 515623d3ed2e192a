// The frame display pipeline: reading a chosen frame again at full size,
// converting it for display with its caption, playback and the choice of
// colour components.
#include "vantorel/vantorel.h"

#include "common/modal.h"
#include "exif/exif.h"
#include "graphview/cvmat2qimage.h"
#include "graphview/graphview.h"
#include "kvt/rawload.h"
#include "thumbnail/thumbnailview.h"
#include "vantorel/framepicture.h"
#include "vantorel/toolbar.h"
#include "videoview/videoview.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include <opencv2/imgproc.hpp>

#include <exception>
#include <vector>

namespace {

// Delay between timed playback steps, about 30 steps a second (1000 / 33 ≈ 30.3).
constexpr int kPlaybackStepMs = 33;

// The strip's row key for a source is ViewID::getID with -1 as the frame. Every strip call below
// goes through this, so frame counts, cells and focus all address the same row.
QString rowKey(const QString& source)
{
    return ViewID::getID(source, -1);
}

// Text for the kind label outside comparison mode. An unknown kind gives an empty string, which
// blanks the label.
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

// Plug-in values can be anything; keep them in int range.
int toFramePosition(double value)
{
    // The test is negated so that NaN also fails and maps to -1. For example, 1e12 gives -1
    // instead of an undefined int conversion, and 42.7 gives 42.
    if (!(value > -1.0e9 && value < 1.0e9))
        return -1;
    return int(value);
}

// The EXIF fields are fixed-size char arrays that need not end in NUL. qstrnlen stops at the
// array's end, so a full field is read without running past it.
QString exifText(const char* field, size_t size)
{
    return QString::fromLocal8Bit(field, int(qstrnlen(field, uint(size))));
}

} // namespace

// Only decoder slots 0 to 3 exist. An out-of-range pid or an empty slot yields an empty frame. The
// strip count is looked up under mCurFile's row.
KvtFrame Vantorel::readFrame(int index, int pid)
{
    if (pid < 0 || pid > 3 || !mDecoders[pid])
        return KvtFrame();
    return readVideoFrame(*mDecoders[pid], index, mCurFile);
}

KvtFrame Vantorel::readVideoFrame(Vidlet& decoder, int index, const QString& source)
{
    KvtFrame frame;
    // Frame 0 is always tried, even when the strip has no count for this source yet. Any other
    // index at or past the counted frames is refused before the decoder is touched.
    if (index != 0 && index >= mThumbnailView->getFrameCount(rowKey(source)))
        return frame;

    // The decoder's position is the number of its current frame: one step
    // forward is a grab, anything else a seek; going back starts afresh.
    const int position = toFramePosition(decoder.getProperty(VIDLET_PROP_POS_FRAMES));
    // With position 4, index 5 grabs, index 9 seeks and index 2 reopens and then seeks. An unknown
    // position of -1 makes index 0 a grab.
    int stepped;
    if (index < position)
        stepped = decoder.reopen() ? decoder.setProperty(VIDLET_PROP_POS_FRAMES, index) : 0;
    else if (index == position + 1)
        stepped = decoder.grabFrame();
    else
        stepped = decoder.setProperty(VIDLET_PROP_POS_FRAMES, index);
    // Each of the three paths reports success as a positive number. Zero or less leaves the frame
    // empty.
    if (stepped <= 0)
        return frame;

    unsigned char* data = nullptr;
    int step = 0, width = 0, height = 0, channels = 0;
    // A failed retrieve, a null buffer or a non-positive size returns the empty frame, which
    // callers treat as unreadable.
    if (decoder.retrieveFrame(&data, &step, &width, &height, &channels, &mFrameStats, false) <= 0 || !data || width <= 0
        || height <= 0)
        return frame;
    // Rows are packed BGR whatever step the plug-in reports; copy them at once,
    // the buffer is the plug-in's.
    frame.mat = cv::Mat(height, width, CV_8UC3, data, size_t(width) * 3).clone();
    frame.rawType = KVT_RGB;
    frame.width = width;
    frame.height = height;
    frame.frameIndex = index;
    return frame;
}

// This overload ignores its second argument and delegates with an empty view id and type -1, which
// means the current file with its last recorded input type.
bool Vantorel::showFrame(int index, int)
{
    return showFrame(index, QString(), -1);
}

bool Vantorel::showFrame(int index, const QString& view_id, int type)
{
    if (index < 0)
        return false;
    // A negative type reuses the type last recorded for the current panel. A given type is stored
    // for later calls, such as playback steps, which pass -1.
    if (type < 0)
        type = mInputType[mCurPid];
    else
        mInputType[mCurPid] = type;
    // The plug-in reads these two fields as "no packet size yet, key frame".
    mFrameStats.packetBytes = -1;
    mFrameStats.keyFrame = 1;

    // An empty view id reads the current file. Image input receives view_id itself, so an empty id
    // reuses the picture already in mWorkFrame.
    const QString source = view_id.isEmpty() ? mCurFile : view_id;
    bool read = false;
    try {
        switch (type) {
        case VideoInput: read = readVideoToWorkFrame(index, source); break;
        case ImageInput: read = readPictureToWorkFrame(index, view_id); break;
        default: read = readRawToWorkFrame(index, source, type); break;
        }
    } catch (const std::exception& e) {
        // Loader exceptions become a message box and count as a failed read, so they take the same
        // path as a missing frame.
        showErrorMsg(tr("Failed to read frame %1 of %2:\n%3").arg(index).arg(source, QString::fromLocal8Bit(e.what())));
        read = false;
    }
    if (!read) {
        // A frame past the end stops playback; the picture on screen stays.
        mPlayMode = 0;
        return false;
    }
    // mCurFile changes only after a successful read. readVideoToWorkFrame compares source with
    // mCurFile to decide whether a new decoder is needed, so a failed open leaves the previous
    // source current.
    if (!view_id.isEmpty() && view_id != mCurFile)
        mCurFile = view_id;
    showWorkFrame(index);
    return true;
}

bool Vantorel::readVideoToWorkFrame(int index, const QString& source)
{
    // A different source gets its own decoder. The new one is opened first and replaces slot 0
    // only if opening succeeds, so a failed open keeps the old decoder.
    if (source != mCurFile) {
        auto decoder = std::make_unique<Vidlet>();
        if (!decoder->openFile(QFile::encodeName(source).constData()))
            return false;
        delete mDecoders[0];
        mDecoders[0] = decoder.release();
        setPlaybackVisible(true);
    }
    KvtFrame frame = readVideoFrame(*mDecoders[0], index, source);
    if (frame.mat.empty())
        return false;
    mWorkFrame = frame;

    ViewID cell;
    // A strip cell in state 0 gets its thumbnail from this full frame and moves to state 2, so the
    // cell is filled only once. Cells in other states are left alone.
    if (mThumbnailView->getCellVid(rowKey(source), index, cell) && cell.state == 0) {
        cell.state = 2;
        mThumbnailView->updateCell(rowKey(source), index, cell, thumbnailOf(frameToBgr8(mWorkFrame)));
    }
    return true;
}

bool Vantorel::readPictureToWorkFrame(int index, const QString& view_id)
{
    // A still image has only frame 0. Any other index fails, which through showFrame also ends
    // playback.
    if (index != 0)
        return false;
    // With an empty view id nothing is loaded, and success depends on a picture already being in
    // mWorkFrame.
    if (!view_id.isEmpty()) {
        if (!kvtLoadImage(QFile::encodeName(view_id).constData(), mWorkFrame))
            return false;
        setPlaybackVisible(false);
    }
    return !mWorkFrame.mat.empty();
}

bool Vantorel::readRawToWorkFrame(int index, const QString& source, int type)
{
    ViewID cell;
    KvtFrame* settings = nullptr;
    // Settings stored in the strip cell take precedence over the source's entry in mRawFrames. If
    // neither exists, the raw format is unknown and the read fails.
    if (mThumbnailView->getCellVid(rowKey(source), index, cell) && cell.frame)
        settings = cell.frame;
    else
        settings = mRawFrames.value(source);
    if (!settings)
        return false;

    // This is a copy, so loading pixels into it leaves the stored settings untouched.
    KvtFrame frame = *settings;
    if (type == PngRawInput) {
        // The picture is all there is: one frame, kept whole.
        if (index != 0 || frame.mat.empty())
            return false;
    } else if (frame.mat.empty() || frame.frameIndex != index) {
        // The stored copy is reused when it already holds this frame's pixels. Otherwise the frame
        // is loaded from the file with the copied settings.
        if (!kvtLoadRaw(QFile::encodeName(source).constData(), index, frame))
            return false;
    }
    mWorkFrame = frame;
    // The playback controls show only when rawType carries the KVT_RAW_YUV bit and the input is
    // not a PNG.
    setPlaybackVisible(type != PngRawInput && (mWorkFrame.rawType & KVT_RAW_YUV));
    mFrames[mCurPid] = mWorkFrame;
    return true;
}

void Vantorel::showWorkFrame(int index)
{
    // An empty work frame skips rendering, but the strip is still focused and the panels are
    // refreshed.
    if (!mWorkFrame.mat.empty()) {
        mFrames[mCurPid] = mWorkFrame;
        mPanelChanged = true;
        updateVideo(index, 1, 1, 1, mCurPid);
    }
    mThumbnailView->focusOn(rowKey(mCurFile), index);

    // In comparison mode a Bayer frame forces the source and destination panels, and any other
    // frame keeps the current mask. Outside it, the source panel alone is shown unless the
    // colour-correction view is visible, in which case its mask is kept.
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

    // mCurFrame is set before the toolbar and panels refresh, so they see the new index.
    // mPanelChanged is true only during this refresh.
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
        // mComponents 1 selects HSV and 0 selects RGB, as set by onSelectComponent.
        const bool hsv = mComponents == 1;
        const bool keep[3] = {c0 != 0, c1 != 0, c2 != 0};
        const bool all = keep[0] && keep[1] && keep[2];
        // With RGB and all three components kept, the stored frame goes straight to cvMat2QImage.
        // Only HSV or a partial selection passes through 8-bit BGR.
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
                // A single HSV component becomes a one-channel image shown on its own. In every
                // other case the dropped channels are zeroed; for example, RGB with c0=0 masks
                // with (0,255,255), keeping G and R.
                if (hsv && selected == 1)
                    cv::extractChannel(pixels, kept, keep[0] ? 0 : keep[1] ? 1 : 2);
                else // dropped channels masked to 0 in one pass
                    cv::bitwise_and(pixels, cv::Scalar(keep[0] ? 255 : 0, keep[1] ? 255 : 0, keep[2] ? 255 : 0), kept);
                pixels = kept;
            }
            shown.mat = pixels;
            // The frame is relabelled as 8-bit RGB type so that cvMat2QImage does not read the new
            // pixels with the stored raw layout.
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

// Builds the caption: the file name, a frame number for sequence kinds, the resolution, the range
// and per-channel averages of the stored samples, and for still pictures a camera summary from
// EXIF.
QString Vantorel::captionFor(int index, const QSize& resolution) const
{
    const int kind = mInputType[mCurPid];
    QString caption = mCurFile + "\n";
    if (kind == VideoInput || kind == YuvFileInput || kind == RgbFileInput || kind == BayerFileInput)
        caption += tr("Frame %1\n").arg(index);

    // The stored samples, not the display conversion: an engineer wants the
    // range and averages of the file's own values.
    const cv::Mat& samples = mFrames[mCurPid].mat;
    double lowest = 0, highest = 0;
    // reshape(1) folds the channels into columns because minMaxLoc takes only single-channel
    // input. The range therefore spans all channels; a BGR frame with values from 3 to 250 in any
    // channel gives [3, 250].
    if (!samples.empty())
        cv::minMaxLoc(samples.reshape(1), &lowest, &highest);
    caption += tr("Resolution: %1x%2. Pixel Range: [%3, %4], ")
                   .arg(resolution.width())
                   .arg(resolution.height())
                   .arg(lowest)
                   .arg(highest);
    caption += "Average: ";
    if (!samples.empty()) {
        const cv::Scalar mean = cv::mean(samples);
        // cv::Scalar holds at most four values. The averages follow the stored channel order, each
        // followed by ", ".
        for (int c = 0; c < samples.channels() && c < 4; ++c)
            caption += tr("%1, ").arg(mean[c]);
    }

    if (kind == PngRawInput || kind == ImageInput) {
        ExifSummary summary;
        // EXIF is read again from the file for every caption, and only for still kinds.
        if (readExif(QFile::encodeName(mCurFile).constData(), &summary) && summary.valid) {
            caption += "\n";
            caption
                += tr("Model: %3 \"%4\". TimeStamp %5.\n")
                       .arg(exifText(summary.make, sizeof summary.make), exifText(summary.model, sizeof summary.model),
                            exifText(summary.dateTime, sizeof summary.dateTime));
            caption += tr("Exposure Time: %1, ISO: %2, Focal Length: %3")
                           .arg(exifText(summary.exposureTime, sizeof summary.exposureTime),
                                exifText(summary.iso, sizeof summary.iso),
                                exifText(summary.focalLength, sizeof summary.focalLength));
        }
    }
    return caption;
}

// A QAction sender carries a step symbol in its data. A timer tick has no QAction sender.
// mPlayMode is 0 when stopped, 1 when playing forward and -1 when playing backward. Each tick
// shows mCurFrame + mPlayMode and re-arms the timer while showFrame succeeds.
void Vantorel::onPlayBtn()
{
    auto* action = qobject_cast<QAction*>(sender());
    // A step that arrives while another one runs (a box opened by the display
    // re-enters the event loop) is dropped; a timed step is re-armed instead,
    // or playback would stall with its mode still set.
    if (!mPlayMutex.tryLock()) {
        if (!action && mPlayMode != 0)
            QTimer::singleShot(kPlaybackStepMs, this, &Vantorel::onPlayBtn);
        return;
    }
    if (action) {
        const QString step = action->data().toString();
        if (step == ">") {
            mPlayMode = 0;
            showFrame(mCurFrame + 1, QString(), -1);
        } else if (step == "<") {
            mPlayMode = 0;
            showFrame(mCurFrame - 1, QString(), -1);
        } else if (step == "||") {
            mPlayMode = 0;
        } else if (step == "<<" || step == ">>") {
            // A timer is armed only when starting from a stop. Pressing >> during backward play
            // just flips the direction without starting a second timer chain.
            if (mPlayMode == 0)
                QTimer::singleShot(kPlaybackStepMs, this, &Vantorel::onPlayBtn);
            mPlayMode = step == ">>" ? 1 : -1;
        }
    } else if (mPlayMode != 0) {
        // A failed step ends the chain. showFrame has already cleared the mode for an unreadable
        // frame, and the else also covers index -1, which showFrame rejects without changing the
        // mode.
        if (showFrame(mCurFrame + mPlayMode, QString(), -1))
            QTimer::singleShot(kPlaybackStepMs, this, &Vantorel::onPlayBtn);
        else
            mPlayMode = 0;
    }
    mPlayMutex.unlock();
}

// Ignored for Bayer frames. OFF restores every component in RGB. RGB or HSV opens a box of three
// checked boxes and renders panel 0 with the chosen components.
void Vantorel::onSelectComponent()
{
    auto* action = qobject_cast<QAction*>(sender());
    if ((mWorkFrame.rawType & KVT_RAW_BAYER) || !action)
        return;
    const QString choice = action->data().toString();
    if (choice == "OFF") {
        mComponents = 0;
        updateVideo(mCurFrame, 1, 1, 1, 0);
        return;
    }
    // Any other choice leaves mComponents as it is and the boxes without labels.
    QStringList labels = {QString(), QString(), QString()};
    if (choice == "RGB") {
        mComponents = 0;
        labels = {"\tB Channel", "\tG Channel", "\tR Channel"};
    } else if (choice == "HSV") {
        mComponents = 1;
        labels = {"\tHue", "\tSaturation", "\tValue"};
    }

    QDialog dialog(this);
    dialog.setWindowTitle("Choose Components to render:");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("Please select the component(s) to show:"));
    layout->addSpacerItem(new QSpacerItem(10, 15));
    auto* form = new QFormLayout;
    // The widgets are handed to layouts, so the stack-allocated dialog owns them. The box pointers
    // stay valid until the function returns.
    QCheckBox* boxes[3];
    for (int c = 0; c < 3; ++c) {
        boxes[c] = new QCheckBox;
        boxes[c]->setChecked(true);
        form->addRow(labels[c], boxes[c]);
    }
    layout->addLayout(form);
    layout->addSpacerItem(new QSpacerItem(10, 15));
    auto* ok = new QPushButton("OK");
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();
    layout->addLayout(buttons);

    Modal::execDialog(&dialog);
    // The boxes are read after the dialog closes, however it was closed.
    updateVideo(mCurFrame, boxes[0]->isChecked(), boxes[1]->isChecked(), boxes[2]->isChecked(), 0);
}

// A finished decode only clears the status label. The arguments are not used.
void Vantorel::onDecodeDone(const QString, int, bool)
{
    if (mDecodeLabel)
        mDecodeLabel->setText(QString());
}

void Vantorel::showErrorMsg(const QString errmsg)
{
    Modal::warning(this, "Error", errmsg);
}

// The toolbar is looked up by name. If no Playback toolbar is registered, nothing happens.
void Vantorel::setPlaybackVisible(bool visible)
{
    if (ToolBar* playback = mToolBars.value("Playback"))
        playback->setVisible(visible);
}
