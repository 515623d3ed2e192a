#include "vantorel/vantorel.h"

#include "common/modal.h"
#include "detection/detection.h"
#include "plot/plotter.h"
#include "thumbnail/thumbnailview.h"
#include "thumbnail/viewid.h"
#include "videoview/videoview.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QFile>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTimer>

QString Vantorel::mCompName = QStringLiteral("Ostrevo Co. Limited");
QString Vantorel::mAppName = QStringLiteral("Vantorel");

namespace {
Vantorel* theWindow = nullptr;
} // namespace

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
    mStack->addWidget(mVideoView);
    setCentralWidget(mStack);

    setupToolBar();

    for (int pid = 0; pid < 4; ++pid) {
        mDecoders[pid] = new Vidlet();
        mInputType[pid] = ImageInput;
    }
    if (!mDecoders[0]->isValid())
        Modal::warning(this, "Error", "Failed to load ffmpeg plugin!!!");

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

    kvtDetectPrepare(QFile::encodeName(QCoreApplication::applicationDirPath()).constData());
}

Vantorel::~Vantorel()
{
    if (theWindow == this)
        theWindow = nullptr;
    // Workers may still read the docks, panels, decoders and frames below.
    destroyThreads();

    if (mCameraTimer->isActive())
        mCameraTimer->stop();
    delete mVideoView;
    delete mCameraTimer;

    for (Vidlet*& decoder : mDecoders) {
        delete decoder;
        decoder = nullptr;
    }
    qDeleteAll(mRawFrames);
    mRawFrames.clear();
    Plotter::destroy();
}

ThumbnailView* Vantorel::createThumbnailView(const QString& name)
{
    return ThumbnailView::getThumbnailView(name, this, Qt::WindowFlags(4));
}

void Vantorel::onOpenCamera() {}

void Vantorel::onUpdateCamera() {}
