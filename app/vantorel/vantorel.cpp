#include "vantorel/vantorel.h"

#include "common/modal.h"
#include "graphview/cvmat2qimage.h"
#include "graphview/graphview.h"
#include "kvt/picturecodecs.h"
#include "plot/plotter.h"
#include "thumbnail/thumbnailview.h"
#include "thumbnail/viewid.h"
#include "vantorel/sharpnessview.h"
#include "videoview/videoview.h"

#include <QDockWidget>
#include <QSettings>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTimer>

#include <algorithm>

QString Vantorel::mCompName = QStringLiteral("Ostrevo Co. Limited");
QString Vantorel::mAppName = QStringLiteral("Vantorel");

namespace {

Vantorel* theWindow = nullptr;

} // namespace

QSettings Vantorel::settingsStore()
{
    return QSettings(mCompName, mAppName);
}

qint64 Vantorel::maxPixels()
{
    bool ok = false;
    const qint64 pixels = settingsStore().value("maxPixels", qint64(VIDLET_DEFAULT_MAX_PIXELS)).toLongLong(&ok);
    if (!ok || pixels <= 0)
        return VIDLET_DEFAULT_MAX_PIXELS;
    // A higher setting would promise pictures that the readers refuse.
    return std::min<qint64>(pixels, kvtPictureReadersMaxPixels);
}

std::unique_ptr<Vidlet> Vantorel::newDecoder()
{
    auto decoder = std::make_unique<Vidlet>();
    decoder->setProperty(VIDLET_PROP_MAX_PIXELS, double(maxPixels()));
    return decoder;
}

Vantorel* Vantorel::getVantorel()
{
    if (!theWindow)
        theWindow = new Vantorel("Vantorel", nullptr, {});
    return theWindow;
}

Vantorel::Vantorel(const QString& name, QWidget* parent, Qt::WindowFlags flags)
    : MainWindow(parent, flags)
{
    // The resources live in a static library: pull them in explicitly.
    Q_INIT_RESOURCE(vantorel);
    registerViewIdMetaType();
    qRegisterMetaType<QVector<DRect>>("QVector<DRect>");

    mAppName = name;
    mVersion = QStringLiteral("0.99.4");
    setWindowIcon(QIcon(":/icons/vantorel.png"));
    mCurFile.clear();
    setObjectName(name);
    setWindowTitle(name);

    mStack = new QStackedWidget(this);
    mVideoView = new VideoView(this);
    mVideoView->setWelcomeMsg(mCompName.toUtf8().constData());
    mVideoView->showRect(-1, false);
    mVideoView->showRect(SourcePanel, true);
    for (int pid = SourcePanel; pid <= SideBySidePanel; ++pid)
        mVideoView->setPidVisible(pid, false);
    mVideoView->setResizable(true);
    connect(mVideoView, &VideoView::focusedOn, this, &Vantorel::focusedOn);
    connect(mVideoView, &VideoView::roiDone, this, &Vantorel::roiDone);
    connect(mVideoView, &VideoView::anchorChanged, this, &Vantorel::onAnchorChanged);
    connect(mVideoView, &VideoView::onPanelChange, this, &Vantorel::onPanelChange);
    mStack->addWidget(mVideoView);
    setCentralWidget(mStack);

    setupToolBar();
    updateRecentFileActions();

    // The decoders come with the video plug-in, once the window is painted.
    for (int pid = 0; pid < 4; ++pid)
        mInputType[pid] = ImageInput;

    // Grey pictures are converted by the workers too: the colour table must
    // be complete before the first of them starts.
    grayColorTable();

    // The analysis docks are made on first use (vantorel_docks.cpp).
    mAnalysisRow = new QDockWidget(this);
    mAnalysisRow->hide();
    addDockWidget(Qt::RightDockWidgetArea, mAnalysisRow, Qt::Horizontal);

    mSharpnessView = new SharpnessView(this);
    // The dock asks for its hover text and expects it filled on return.
    connect(mSharpnessView, &SharpnessView::posInfo, this, &Vantorel::onGetPosInfo, Qt::DirectConnection);
    connect(mSharpnessView, &SharpnessView::updateData, this, &Vantorel::onAnaUpdate);
    // Regions are outlined only while their curve is in view: closing the
    // dock, or a stop hiding it, takes them off the frame shown.
    connect(mSharpnessView, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (!visible)
            outlineSharpnessRegions(mCurFrame);
    });
    mSharpnessView->hide();
    addDockWidget(Qt::TopDockWidgetArea, mSharpnessView, Qt::Horizontal);

    auto* exifDock = new QDockWidget(tr("Exif View"), this);
    mExifBrowser = new QTextBrowser(exifDock);
    mExifBrowser->setLineWrapMode(QTextEdit::NoWrap);
    exifDock->setWidget(mExifBrowser);
    addDockWidget(Qt::LeftDockWidgetArea, exifDock, Qt::Horizontal);
    exifDock->hide();

    mCameraTimer = new QTimer(this);
    connect(mCameraTimer, &QTimer::timeout, this, &Vantorel::onUpdateCamera);

    mThumbnailView = createThumbnailView("Thumbnails");
    addDockWidget(Qt::BottomDockWidgetArea, mThumbnailView, Qt::Vertical);
    mThumbnailView->setDispMode(ThumbnailView::ImageChart);
    mThumbnailView->hide();
    fitDocksToScreen(nullptr);
}

Vantorel::~Vantorel()
{
    if (theWindow == this)
        theWindow = nullptr;
    // The docks are hidden as the window goes, after the panels it outlines on.
    disconnect(mSharpnessView, &QDockWidget::visibilityChanged, this, nullptr);
    // Workers may still read the docks, panels, decoders and frames below.
    destroyThreads();

    if (mCameraTimer->isActive())
        mCameraTimer->stop();
    for (GraphView* dock : analysisDocks())
        disconnect(dock, &GraphView::shownOrHidden, this, nullptr);
    qDeleteAll(analysisDocks());
    delete mVideoView;
    delete mCameraTimer;

    for (Vidlet*& decoder : mDecoders) {
        delete decoder;
        decoder = nullptr;
    }
    qDeleteAll(mRawFrames);
    mRawFrames.clear();
    GraphView::release();
    Plotter::destroy();
}

ThumbnailView* Vantorel::createThumbnailView(const QString& name)
{
    return ThumbnailView::getThumbnailView(name, this, Qt::WindowFlags(4));
}

void Vantorel::onOpenCamera()
{
}

void Vantorel::onUpdateCamera()
{
}
