// Opening a file: the open dialog, the recent-file list and the road of a
// file through the loaders (raw dump, 16-bit grey PNG, still picture, video).
#include "vantorel/vantorel.h"

#include "common/modal.h"
#include "common/plaintext.h"
#include "graphview/graphview.h"
#include "kvt/dll.h"
#include "kvt/picturecodecs.h"
#include "kvt/rawload.h"
#include "thumbnail/thumbnailview.h"
#include "vantorel/decodethread.h"
#include "vantorel/toolbar.h"
#include "videoview/videoview.h"
#include "videoview/yuvwindow.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QSettings>

namespace {

const char* const kOpenFilter = "*.jpeg *.jpg *.jp2 *.png *.bmp *.webp *.tiff *.tif *.pbm *.mp4 *.avi *.mov "
                                "*.wmv *.webm *.mkv *.flv *.yuv *.420 *.422 *.264 *.265 *.hevc;;All(*)";

// Files the open dialog offers as videos and elementary streams.
bool namesAVideo(const QString& name)
{
    static const QStringList suffixes = {"mp4", "avi", "mov", "wmv", "webm", "mkv", "flv", "264", "265", "hevc"};
    return suffixes.contains(QFileInfo(name).suffix().toLower());
}

} // namespace

void Vantorel::onFileOpen()
{
    QString name = Modal::openFileName(this, tr("Open file"), mRecentDir, tr(kOpenFilter));
    if (!name.isEmpty())
        fileOpen(name, false);
}

void Vantorel::onOpenRecentFile()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    QString path = action->data().toString();
    if (QFileInfo::exists(path)) {
        fileOpen(path, false);
        return;
    }
    // Chosen again it would only warn again: a file moved or deleted leaves the list.
    QSettings settings = settingsStore();
    QStringList files = settings.value("recentFileList").toStringList();
    files.removeAll(path);
    settings.setValue("recentFileList", files);
    updateRecentFileActions();
    Modal::warning(nullptr, "Warning",
                   tr("%1 does not exist; it is taken off the list of recent files.").arg(PlainText::oneLine(path)));
}

bool Vantorel::fileOpen(QString& filename, bool)
{
    finishOpening();
    if (!mDecodeLabel)
        setupStatusBar();
    const QString name = filename;
    const QByteArray path = QFile::encodeName(name);
    // A FIFO would block the window for ever as soon as a loader opens it,
    // and a device may never end: nothing else is even probed.
    const QFileInfo file(name);
    if (!file.isFile()) {
        Modal::warning(this, "Error",
                       file.exists()
                           ? tr("Vantorel opens only regular files; %1 is not one.").arg(PlainText::oneLine(name))
                           : tr("%1 does not exist").arg(PlainText::oneLine(name)));
        return false;
    }
    // Nothing can be read from it, whatever its name says, and the raw
    // settings could only say that the file holds no frame.
    if (file.size() == 0) {
        warnFailedToOpen(name, tr("The file is empty."));
        return false;
    }

    KvtFrame* decodeFrame = &mWorkFrame;
    // Headerless YUV dumps would only waste the loaders' time.
    const Recognised recognised = name.endsWith(".yuv") ? Recognised::No : openByContent(name, decodeFrame);
    if (recognised == Recognised::Refused)
        return false;
    if (recognised == Recognised::No) {
        if (onRawSettings(path.constData(), "Please choose settings:").empty())
            return false;
        decodeFrame = keepRawFrame(name);
    }
    adoptOpenedFile(name, decodeFrame);
    return true;
}

Vantorel::Recognised Vantorel::openByContent(const QString& name, KvtFrame*& decodeFrame)
{
    switch (openPng16(name)) {
    case PngOpen::Failed: return Recognised::Refused;
    case PngOpen::Opened:
        decodeFrame = keepRawFrame(name);
        setPlaybackVisible(false);
        return Recognised::Opened;
    default: break;
    }

    KvtPictureHeader picture;
    const KvtImageLoad loaded = kvtLoadImage(QFile::encodeName(name).constData(), mWorkFrame, maxPixels(), &picture);
    switch (loaded) {
    case KvtImageLoad::Loaded:
        mInputType[mCurPid] = ImageInput;
        setPlaybackVisible(false);
        return Recognised::Opened;
    case KvtImageLoad::TooLarge:
    case KvtImageLoad::LargerThanItsHeader:
    // The picture is what it says, and no raw settings would make it smaller.
    case KvtImageLoad::NoMemory: warnPictureUnread(name, loaded, picture); return Recognised::Refused;
    // Said first; then the file goes on as every file no loader takes.
    case KvtImageLoad::Failed:
    case KvtImageLoad::NoCodecs: warnPictureUnread(name, loaded, picture); break;
    case KvtImageLoad::NotAPicture: break;
    }

    VideoFailure failure;
    if (openVideo(name, &failure)) {
        mInputType[mCurPid] = VideoInput;
        setPlaybackVisible(true);
        return Recognised::Opened;
    }
    if (failure.tooLarge.isValid()) {
        warnTooLarge(name, failure.tooLarge.width(), failure.tooLarge.height());
        return Recognised::Refused;
    }
    if (namesAVideo(name)) {
        // It still goes on to the raw settings, as every file no loader takes.
        QString why;
        if (!Vidlet::pluginLoaded())
            why = tr("No video can be decoded: %1.").arg(QString::fromLocal8Bit(kvtPluginProblem("ffmpeg").c_str()));
        else if (failure.noVideoStream)
            why = tr("The file holds no video stream.");
        else
            why = tr("The video may be cut short or damaged: its index or first frame cannot be read, or its frames "
                     "are larger than the %1 pixels of the setting maxPixels.")
                      .arg(maxPixels());
        warnFailedToOpen(name, why);
    }
    return Recognised::No;
}

void Vantorel::warnFailedToOpen(const QString& name, const QString& why)
{
    Modal::warning(this, "Error", "Vantorel failed to open " + PlainText::oneLine(name) + "!!!\n" + why);
}

void Vantorel::warnPictureUnread(const QString& name, KvtImageLoad why, const KvtPictureHeader& header)
{
    const QString format = QString::fromLatin1(header.format ? header.format : "");
    switch (why) {
    case KvtImageLoad::TooLarge:
    case KvtImageLoad::LargerThanItsHeader:
        if (header.pixels() > maxPixels())
            warnTooLarge(name, header.width, header.height);
        else
            warnFailedToOpen(name,
                             tr("Its pictures of %1 x %2 pixels have a side longer than the %3 pixels the "
                                "picture readers read.")
                                 .arg(QString::number(header.width), QString::number(header.height),
                                      QString::number(kvtPictureReadersMaxSide)));
        return;
    case KvtImageLoad::NoCodecs:
        warnFailedToOpen(name,
                         tr("It starts as a %1 picture, but no picture can be decoded: %2.")
                             .arg(format, QString::fromLocal8Bit(kvtPictureCodecsProblem().c_str())));
        return;
    case KvtImageLoad::Failed:
        warnFailedToOpen(
            name, tr("It starts as a %1 picture but cannot be decoded: it is damaged or cut short.").arg(format));
        return;
    case KvtImageLoad::NoMemory:
        warnFailedToOpen(name,
                         tr("There is not enough memory to decode its picture of %1 x %2 pixels.")
                             .arg(QString::number(header.width), QString::number(header.height)));
        return;
    case KvtImageLoad::Loaded:
    case KvtImageLoad::NotAPicture: return;
    }
}

void Vantorel::warnTooLarge(const QString& name, qint64 width, qint64 height)
{
    Modal::warning(this, "Error",
                   tr("Vantorel does not open %1: its pictures of %2 x %3 pixels are more than the %4 pixels it is "
                      "set to show.\nThe limit is the setting maxPixels in %5.")
                       .arg(PlainText::oneLine(name), QString::number(width), QString::number(height),
                            QString::number(maxPixels()), PlainText::oneLine(settingsStore().fileName())));
}

bool Vantorel::openVideo(const QString& name, VideoFailure* failure)
{
    // Probe with a decoder of its own: the panel's decoder keeps the file it
    // has unless this one really is a video.
    std::unique_ptr<Vidlet> probe = newDecoder();
    if (!probe->openFile(QFile::encodeName(name).constData())) {
        // The size the stream declares, read before anything was decoded.
        const double width = probe->getProperty(VIDLET_PROP_FRAME_WIDTH);
        const double height = probe->getProperty(VIDLET_PROP_FRAME_HEIGHT);
        if (width > 0 && height > 0 && width * height > double(maxPixels()))
            failure->tooLarge = QSize(int(width), int(height));
        failure->noVideoStream = probe->getProperty(VIDLET_PROP_VIDEO_STREAMS) == 0;
        return false;
    }
    KvtFrame first = readVideoFrame(*probe, 0, QString());
    if (first.mat.empty())
        return false;
    delete mDecoders[0];
    mDecoders[0] = probe.release();
    mWorkFrame = first;
    return true;
}

KvtFrame* Vantorel::keepRawFrame(const QString& name)
{
    auto* frame = new KvtFrame(mWorkFrame);
    // Cells of YUV files show any frame: they read their pixels again by index.
    if ((frame->rawType & KVT_RAW_YUV) && mInputType[mCurPid] != PngRawInput)
        frame->mat = cv::Mat();
    // Cells of an earlier opening may still point at the old settings.
    if (KvtFrame* earlier = mRawFrames.value(name))
        mReplacedRawFrames.emplace_back(earlier);
    mRawFrames.insert(name, frame);
    return frame;
}

void Vantorel::adoptOpenedFile(const QString& name, KvtFrame* decodeFrame)
{
    mFrames[mCurPid] = mWorkFrame;
    mCurFrame = 0;
    mCurFile = name;
    ++mOpenings;
    mRoiX = mRoiY = mRoiWidth = mRoiHeight = 0;
    // No panel may go on outlining a region of the last file that nothing measures.
    for (int pid = SourcePanel; pid <= SideBySidePanel; ++pid)
        mVideoView->setPos(pid, 0, 0, 0, 0);
    // The panels follow once the open docks have seen the new frame: a
    // colour-correction trial still on screen ends with the old file.
    mPanelMask = mCompareMode ? ShowAllPanels : ShowSource;
    for (GraphView* dock : {mMtfView, mNoiseView, mMacbethView, mUniformityView})
        if (dock)
            dock->hide();
    stopDecoding(name);
    // The strip, the pixel read-out's dock and the toolbars of the frame
    // take their room before the picture is fitted, so that it is scaled
    // once, for the panel's final size.
    mThumbnailView->show();
    analysisDock((mWorkFrame.rawType & KVT_RAW_BAYER) ? mBayerInfoView : mPixelInfoView)->show();
    changeToolBarStatus();
    if (layout())
        layout()->activate();
    // The first frame is loaded already: its picture is painted before
    // anything else is worked out (the caption's statistics, the docks, the
    // thumbnails, whose thread would share the cores and the memory bus with
    // the scaling, the recent-file list), not after the decoding thread's
    // first thumbnail.
    const bool shown = showWorkPicture(0, false);
    if (shown && (mPanelMask & (1u << mCurPid)))
        mVideoView->setPidVisible(mCurPid, true);
    afterPictureShown([this, name, decodeFrame, shown] {
        // The thumbnails first: they take longest, and reach the strip only
        // through the event loop, after the rest.
        startDecoding(name, decodeFrame);
        // A YUV frame was painted from its block averages: the full-size
        // picture that the 1:1 view, the read-outs and the docks read is
        // made now.
        if (shown) {
            mVideoView->panel(mCurPid)->image();
            completeCaption(0);
        }
        followWorkFrame(0);
        setCurrentFile(name);
        mDecodeLabel->setText(tr("Decoding tasks: %1").arg(PlainText::oneLine(name)));
        // The read-out comes last, as before.
        onPixelInfo();
    });
}

void Vantorel::afterPictureShown(std::function<void()> rest)
{
    if (isVisible() && !mPainted) {
        // Opened as the window appears: its first paint shows the picture,
        // and the rest of the opening follows that paint.
        mRestOfOpening = std::move(rest);
        return;
    }
    mVideoView->panel(mCurPid)->repaint();
    rest();
}

void Vantorel::finishOpening()
{
    if (!mRestOfOpening)
        return;
    const std::function<void()> rest = std::move(mRestOfOpening);
    mRestOfOpening = nullptr;
    rest();
}

void Vantorel::stopDecoding(const QString& name)
{
    for (VThread* thread : mThreads.values(name)) {
        if (auto* decoding = qobject_cast<DecodeThread*>(thread))
            decoding->cancel();
    }
    mThumbnailView->clearView(ViewID::getID(name, -1));
}

void Vantorel::startDecoding(const QString& name, KvtFrame* frame)
{
    auto* thread = new DecodeThread(this, mThumbnailView, name, mInputType[mCurPid], frame);
    thread->start();
}

void Vantorel::setCurrentFile(const QString& file)
{
    QSettings settings = settingsStore();
    QStringList files = settings.value("recentFileList").toStringList();
    files.removeAll(file);
    files.prepend(file);
    while (files.size() > MaxRecentFiles)
        files.removeLast();
    settings.setValue("recentFileList", files);

    updateRecentFileActions();

    mRecentDir = QFileInfo(file).absolutePath();
    settings.setValue("recentDir", mRecentDir);
    mCurFile = file;
}

void Vantorel::updateRecentFileActions()
{
    QSettings settings = settingsStore();
    const QStringList files = settings.value("recentFileList").toStringList();
    const int count = std::min<int>(files.size(), MaxRecentFiles);
    for (int i = 0; i < MaxRecentFiles; ++i) {
        QAction* action = mRecentFileActs[i];
        if (!action)
            continue;
        if (i < count) {
            action->setText(tr("&%1 %2").arg(QString::number(i + 1), PlainText::actionText(files[i])));
            action->setData(files[i]);
        }
        action->setVisible(i < count);
    }
    mRecentDir = settings.value("recentDir").toString();
}

void Vantorel::checkRecentFiles()
{
    QSettings settings = settingsStore();
    QStringList files = settings.value("recentFileList").toStringList();
    files.erase(
        std::remove_if(files.begin(), files.end(), [](const QString& file) { return !QFileInfo::exists(file); }),
        files.end());
    settings.setValue("recentFileList", files);
}
