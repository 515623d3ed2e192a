// Reading a chosen frame again at full size into the working frame: video
// frames through a decoder, still pictures and raw dumps from their files.
#include "vantorel/vantorel.h"

#include "kvt/framereader.h"
#include "kvt/rawconvert.h"
#include "kvt/rawload.h"
#include "thumbnail/thumbnailview.h"
#include "vantorel/framepicture.h"

#include <QFile>

// Reads frame index of the current file through panel pid's own decoder; a pid outside 0 to 3, or
// a panel with no decoder, gives an empty frame.
KvtFrame Vantorel::readFrame(int index, int pid)
{
    if (pid < 0 || pid > 3 || !mDecoders[pid])
        return KvtFrame();
    return readVideoFrame(*mDecoders[pid], index, mCurFile);
}

KvtFrame Vantorel::readVideoFrame(Vidlet& decoder, int index, const QString& source)
{
    KvtFrame frame;
    // Index 0 is tried whatever the thumbnail view counts; any other index at or past its frame
    // count returns the empty frame without seeking.
    if (index != 0 && index >= mThumbnailView->getFrameCount(ViewID::getID(source, -1)))
        return frame;
    KvtFrameReader(decoder, &mFrameStats).seek(index, frame);
    return frame;
}

bool Vantorel::readVideoToWorkFrame(int index, const QString& source)
{
    // Before the plug-in has loaded there is no panel decoder yet.
    if (source != mCurFile || !mDecoders[0]) {
        // The new decoder replaces panel 0's only after it opens the file, so a failed open leaves
        // the old decoder in place.
        std::unique_ptr<Vidlet> decoder = newDecoder();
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
    // A cell still in state 0 takes its thumbnail from the frame just decoded and is set to state
    // 2.
    if (mThumbnailView->getCellVid(ViewID::getID(source, -1), index, cell) && cell.state == 0) {
        cell.state = 2;
        mThumbnailView->updateCell(ViewID::getID(source, -1), index, cell, thumbnailOf(kvtToBgr8(mWorkFrame)));
    }
    return true;
}

bool Vantorel::readPictureToWorkFrame(int index, const QString& view_id)
{
    // Still pictures have only frame 0.
    if (index != 0)
        return false;
    // An empty view_id loads nothing: the result only says whether the working frame already holds
    // pixels.
    if (!view_id.isEmpty()) {
        if (kvtLoadImage(QFile::encodeName(view_id).constData(), mWorkFrame, maxPixels()) != KvtImageLoad::Loaded)
            return false;
        setPlaybackVisible(false);
    }
    return !mWorkFrame.mat.empty();
}

bool Vantorel::readRawToWorkFrame(int index, const QString& source, int type)
{
    ViewID cell;
    KvtFrame* settings = nullptr;
    // The settings come from this frame's thumbnail cell when it carries a frame, else from those
    // kept for the file; with neither, nothing is read.
    if (mThumbnailView->getCellVid(ViewID::getID(source, -1), index, cell) && cell.frame)
        settings = cell.frame;
    else
        settings = mRawFrames.value(source);
    if (!settings)
        return false;

    KvtFrame frame = *settings;
    if (type == PngRawInput) {
        // The picture is all there is: one frame, kept whole.
        if (index != 0 || frame.mat.empty())
            return false;
    } else if (frame.mat.empty() || frame.frameIndex != index) {
        KvtFrameReader reader;
        if (!reader.openRaw(QFile::encodeName(source).constData(), frame)
            || reader.seek(index, frame) != KvtRead::Frame)
            return false;
    }
    mWorkFrame = frame;
    setPlaybackVisible(type != PngRawInput && (mWorkFrame.rawType & KVT_RAW_YUV));
    mFrames[mCurPid] = mWorkFrame;
    return true;
}
