#pragma once

#include "kvt/frame.h"
#include "kvt/picturefile.h"
#include "kvt/vidlet.h"
#include "vantorel/comparedpicture.h"
#include "vantorel/drect.h"
#include "vantorel/mainwindow.h"
#include "vantorel/paneltypes.h"
#include "vantorel/sharpnessdata.h"

#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class AnalysisThread;
class GraphView;
class QAction;
class QDockWidget;
class QImage;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSettings;
class QSize;
class QStackedWidget;
class QTextBrowser;
class QTimer;
class SharpnessView;
class ThumbnailView;
class ToolBar;
class VideoView;

// The program's one window. It holds the state every part of the shell
// shares; each job's slots live in their own vantorel_*.cpp file.
class Vantorel : public MainWindow {
    Q_OBJECT
public:
    static Vantorel* getVantorel();

    Vantorel(const QString& name, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~Vantorel() override;

    ThumbnailView* createThumbnailView(const QString& name);

    // Builds the nine toolbars; once, from the constructor.
    void setupToolBar();
    // Builds the status bar; once, on the first file opening.
    void setupStatusBar();
    // Fits the toolbars to the source frame's kind and the comparison mode.
    void changeToolBarStatus();
    void showDiffSettings(bool show);

    static QString mCompName;
    static QString mAppName;
    // The program's settings store.
    static QSettings settingsStore();
    // The setting "maxPixels": pictures and video frames of more pixels are
    // refused before they are decoded. A setting past what the picture
    // readers read (kvtPictureReadersMaxPixels) counts as that much.
    static qint64 maxPixels();
    // A decoder of the video plug-in held to maxPixels().
    static std::unique_ptr<Vidlet> newDecoder();

    VideoView* mVideoView = nullptr;
    QString mVersion;
    QString mCurFile;
    QStackedWidget* mStack = nullptr;
    QString mRecentDir;
    QMap<QString, ToolBar*> mToolBars;
    KvtFrame mFrames[4];
    int32_t mRoiX = 0;
    int32_t mRoiY = 0;
    int32_t mRoiWidth = 0;
    int32_t mRoiHeight = 0;
    int32_t mAnchorX = 0;
    int32_t mAnchorY = 0;
    int32_t mCurFrame = 0;
    int32_t mPlayMode = 0;
    int32_t mCurPid = SourcePanel;
    uint32_t mPanelMask = ShowSource;
    bool mCompareMode = false;
    int32_t mInputType[4] = {ImageInput, ImageInput, ImageInput, ImageInput};
    int32_t mComponents = 0;
    QTimer* mCameraTimer = nullptr;
    Vidlet* mDecoders[4] = {};
    KvtFrame mWorkFrame;
    QMap<QString, KvtFrame*> mRawFrames;
    QMutex mPlayMutex;
    static constexpr int MaxRecentFiles = 15;
    QAction* mRecentFileActs[MaxRecentFiles] = {};
    ThumbnailView* mThumbnailView = nullptr;
    QLabel* mDecodeLabel = nullptr;
    QLabel* mKindLabel = nullptr;
    // The analysis docks, each made hidden on its first use through
    // analysisDock(); null until then.
    GraphView* mHistogramView = nullptr;
    GraphView* mVectorScopeView = nullptr;
    GraphView* mMtfView = nullptr;
    GraphView* mUniformityView = nullptr;
    GraphView* mNoiseView = nullptr;
    GraphView* mMacbethView = nullptr;
    GraphView* mPixelInfoView = nullptr;
    GraphView* mBayerInfoView = nullptr;
    GraphView* mCcmView = nullptr;
    GraphView* mWaveformView = nullptr;
    SharpnessView* mSharpnessView = nullptr;
    QTextBrowser* mExifBrowser = nullptr;
    AnalysisThread* mAnalysisThread = nullptr;
    // The frames an analysis measures at most: what a sharpness-data file
    // holds; tests lower it.
    qint64 mSharpnessFrameLimit = kMaxSharpnessFrames;
    QVector<float> mSharpValues;
    QVector<QVector<DRect>> mSharpRects;
    int32_t mSharpWidth = 0;
    int32_t mSharpHeight = 0;
    QVector<float> mRefValues;
    QVector<QVector<DRect>> mRefRects;
    int32_t mRefWidth = 0;
    int32_t mRefHeight = 0;
    float mSharpMax = 0.0f;
    // The largest value of the loaded reference, for the y range it shares.
    float mRefMax = 0.0f;
    // The file the sharpness values and regions were measured on.
    QString mSharpFile;
    QString mSharpType;
    QString mRefType;
    float mSplitAngle = 135.0f;
    QLineEdit* mDiffEdits[6] = {};
    QLabel* mDiffLabels[6] = {};
    QPushButton* mApplyBtn = nullptr;
    int32_t mDiffValues[6] = {};
    bool mPanelChanged = false;
    VidletFrameStats mFrameStats = {};
    // Raw settings replaced by a later opening of the same file; thumbnail
    // cells of the earlier opening may still point at them.
    std::vector<std::unique_ptr<KvtFrame>> mReplacedRawFrames;

    // File opening (vantorel_fileopen.cpp, vantorel_rawopen.cpp).
    void setCurrentFile(const QString& file);
    void updateRecentFileActions();
    void checkRecentFiles();

    // The analysis dock kept in dock, one of the ten above, made on first
    // use in its place on the right (vantorel_docks.cpp).
    GraphView* analysisDock(GraphView*& dock);
    // The analysis docks made so far, in their row's order.
    QList<GraphView*> analysisDocks() const;
    // Whether dock is on screen; a dock not made yet is not.
    static bool isShown(const QWidget* dock);
    // Lists every dock, made or not, and the toolbars.
    QMenu* createPopupMenu() override;

    // Reading a frame (vantorel_reading.cpp).
    KvtFrame readFrame(int index, int pid);
    // Showing it (vantorel_display.cpp).
    bool updateVideo(int index, int c0, int c1, int c2, int pid);

    // Panels (vantorel_panelselection.cpp).
    void showPanels(unsigned mask);

    // Re-runs the open docks that follow the shown frame; always true
    // (vantorel_analysis.cpp).
    bool updateInfo();

    // The file and frame that the source and destination panels show in
    // comparison mode, so that a panel made current again steps through its
    // own source (vantorel_comparison.cpp).
    struct PanelSource {
        QString file;
        int frame = 0;
    };
    PanelSource mPanelSources[2];
    // The pictures of the source and destination panels as compared.
    ComparedPicture mComparedPictures[2];
    // The two pictures the difference on screen was computed from, held so
    // that their pixels cannot be freed and a new picture take their place:
    // with mDiffValues they are what the difference panel shows.
    cv::Mat mDiffPictures[2];

public slots:
    bool showFrame(int index, const QString& view_id = QString(), int type = 0) override;
    void onThreadDone(const QString& title, const QString& msg) override;
    bool fileOpen(QString& filename, bool drag = false);
    virtual void onFileOpen();
    virtual void onOpenRecentFile();
    cv::Mat onRawSettings(const char* filename = nullptr, QString msg = QString());
    virtual bool showFrame(int index, int);
    virtual void onPlayBtn();
    void onSelectComponent();
    void onDecodeDone(const QString strfile, int start, bool miin);
    void showErrorMsg(const QString errmsg);
    virtual void onOpenCamera();
    void onUpdateCamera();
    void showThumbnails();
    // About box, feedback page and version ping (vantorel_about.cpp).
    void onAboutMe();
    void onFeedback();
    virtual void checkUpdate();
    // Comparison mode (vantorel_comparison.cpp).
    void onCompare(bool tb);
    void onCompare();
    void onDiffSettings();
    void onDiffValidate(const QString& text);
    void onAnchorChanged(int pid, int x0, int y0, int x1, int y1);
    // Panel choice (vantorel_panelselection.cpp).
    void onSelectPanel();
    void onPanelChange(int pid);
    // Sharpness over a sequence (vantorel_sharpnessanalysis.cpp).
    void onAnalyze();
    void onAnaDone(bool cutAtFrameLimit);
    // Its curve and data file (vantorel_sharpnesscurve.cpp, vantorel_sharpnessfile.cpp).
    void onAnaUpdate(const QString& type, int index, const QVector<DRect>& pts, float val, int maxval);
    virtual void onGraphRoi(int sx, int sy, int ex, int ey);
    virtual void onGraphZoomOut();
    void onGetPosInfo(int xx, int yy, QString& info);
    // A click on the curve: that frame of the file analysed.
    void onSharpnessCurveClicked(int x, int y);
    void saveSharpnessData();
    bool loadSharpnessData();

    // Analysis tools (vantorel_analysis.cpp, vantorel_exif.cpp).
    void onDoHistogram();
    void onDoVectorScope();
    void onDoColorUniformity();
    void onDoMTF();
    void onDoNoise();
    void onDoMacbeth();
    void onDoWaveform();
    void onPixelInfo();
    void onDoCcm();
    void onShowExif();
    // The rectangle being dragged on a panel, and the one released.
    void focusedOn(int pid, int x, int y, int w, int h);
    void roiDone(int pid, int x, int y, int w, int h);
    // A dock was hidden: its trace leaves the panels.
    void onHideView(const QString& name);
    // The CCM dock's corrected picture, for panel pid.
    void onApplyCcm(int pid, const QImage& img, const QString& name);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The analysis docks' row on the right starts at this dock, which is
    // never shown: a dock made before every other one is placed after it.
    QDockWidget* mAnalysisRow = nullptr;
    // Keeps the window within the screen's width as analysis docks open and
    // close (vantorel_docks.cpp): changed is a dock shown or hidden, or null
    // for any other change of the window's layout.
    void fitDocksToScreen(GraphView* changed);
    // Tabs the dock just opened with its neighbour in the row while the
    // docks and the picture need more than room pixels; true when it did.
    bool tabWhereNoRoom(GraphView* opened, int room);
    // Sets the columns of the row to their own widths, within what room
    // leaves beside the picture's share.
    void fitDockColumns(int room);
    // The picture's share of room.
    int pictureRoom(int room) const;
    // The width of the docks open in area, or how much wider than their
    // minimum they are.
    int dockedWidth(Qt::DockWidgetArea area, bool beyondMinimum) const;
    // Shown in the row on the right, in front of its tab or behind it.
    bool inDockRow(QDockWidget* dock) const;
    // The analysis docks open, tabbed behind another or not.
    QSet<const GraphView*> mOpenDocks;

    // Start-up work that waits until the window is on screen
    // (vantorel_firstpaint.cpp): the video plug-in, loaded off the GUI
    // thread, and the chart images the docks share.
    void startAfterFirstPaint();
    // Makes the panel decoders, and tells when the plug-in is missing.
    void onVideoPluginLoaded(bool loaded);
    bool mPainted = false;

    // The roads of a file (vantorel_fileopen.cpp, vantorel_rawopen.cpp).
    enum class Recognised { Opened, Refused, No };
    // The loaders that know a file by its content: 16-bit grey PNG, still
    // picture, video. Refused when one knew it and said why it cannot open it.
    Recognised openByContent(const QString& name, KvtFrame*& decodeFrame);
    enum class PngOpen { NotPng16, Opened, Cancelled, Failed };
    PngOpen openPng16(const QString& name);
    // Why a file did not open as a video: frames refused as too large (their
    // size, else invalid), or a container that holds no video stream.
    struct VideoFailure {
        QSize tooLarge;
        bool noVideoStream = false;
    };
    bool openVideo(const QString& name, VideoFailure* failure);
    void warnTooLarge(const QString& name, qint64 width, qint64 height);
    void warnFailedToOpen(const QString& name, const QString& why);
    // Why a file known by its first bytes as a picture could not be read.
    void warnPictureUnread(const QString& name, KvtImageLoad why, const KvtPictureHeader& header);
    KvtFrame* keepRawFrame(const QString& name);
    void adoptOpenedFile(const QString& name, KvtFrame* decodeFrame);
    // What an opening does once its picture is painted: at once in a window
    // that is hidden or painted already, after the window's first paint when
    // it opens as the window appears. Whatever reads or changes the shown
    // frame before then finishes that opening first.
    void afterPictureShown(std::function<void()> rest);
    void finishOpening();
    std::function<void()> mRestOfOpening;
    // A file opened again (other raw settings, the recent list) gets a fresh
    // row of thumbnails: its earlier decoding must not add cells to it.
    void stopDecoding(const QString& name);
    void startDecoding(const QString& name, KvtFrame* frame);

    // Reading a frame into the working frame (vantorel_reading.cpp).
    KvtFrame readVideoFrame(Vidlet& decoder, int index, const QString& source);
    bool readVideoToWorkFrame(int index, const QString& source);
    bool readPictureToWorkFrame(int index, const QString& view_id);
    bool readRawToWorkFrame(int index, const QString& source, int type);

    // Showing the working frame (vantorel_display.cpp, vantorel_caption.cpp):
    // its picture on the current panel, then everything that follows the
    // frame shown (docks, strip, panels, toolbars).
    void showWorkFrame(int index);
    // The picture alone, its caption without the statistics of the samples
    // unless asked for, and the window title for the source panel; false
    // when nothing new was shown.
    bool showWorkPicture(int index, bool statistics);
    // The statistics added to the caption of a picture shown without them.
    void completeCaption(int index);
    void followWorkFrame(int index);
    bool renderFrame(int index, int c0, int c1, int c2, int pid, bool statistics);
    QString captionFor(int index, const QSize& resolution, bool statistics) const;

    // Playback (vantorel_playback.cpp).
    void setPlaybackVisible(bool visible);

    // The components last chosen in mComponents' mode (vantorel_components.cpp):
    // every frame shown keeps to them until the user chooses again.
    bool mKeptComponents[3] = {true, true, true};

    // Comparison mode (vantorel_comparison.cpp).
    bool chooseComparedFrames();
    void leaveComparison();
    cv::Size comparedSize(int pid);
    // Where the difference and side-by-side panels start in the working
    // frame: they show the compared regions from their corners. The origin
    // for the other panels and outside comparison mode.
    cv::Point comparedRegionCorner(int pid) const;
    // The composite of the two compared regions split at the anchors, shown
    // in the side-by-side panel.
    void showComposite(const cv::Mat& source, const cv::Mat& reference);
    // The composite alone, when the compared regions are those applied last;
    // false when more than the composite must follow.
    bool redrawComposite();
    // The composite of the regions a and b (source and reference, cut from
    // the compared pictures) redrawn at the size the panel shows it, the
    // full-size one made only when read; false when the panel does not show
    // it scaled.
    bool redrawShownComposite(const cv::Rect& a, const cv::Rect& b, const cv::Mat& source, const cv::Mat& reference);
    // Panel choice (vantorel_panelselection.cpp).
    void makeCurrent(int pid);

    // Sharpness over a sequence (vantorel_sharpnessanalysis.cpp).
    void stopAnalysis();
    void startAnalysis(const QString& type);
    bool isCurrentAnalysis(int run) const;
    // Counts the analyses started; the one in progress is number mAnalysisRun.
    int mAnalysisRun = 0;
    // Its curve (vantorel_sharpnesscurve.cpp).
    void drawSharpnessCurve(const QString& caption, int xFrom, int xTo);
    // No curve on the dock, and nothing to save until a frame is measured.
    void clearSharpnessCurve();
    void outlineSharpnessRegions(int index);
    // The current panel shows frame index of the file analysed, at the size
    // analysed.
    bool showsAnalysedFrame(int index) const;

    // Analysis tools (vantorel_analysis.cpp).
    cv::Rect storedRegion() const;
    // The region cut to frame's picture when at least 5 x 5 pixels of it
    // remain; otherwise the user is asked to select one.
    bool regionForTool(const KvtFrame& frame, cv::Rect& region);
    void runWholeFrameTool(GraphView* dock);
    // Runs dock on the working frame, naming the file, frame and region it
    // measures.
    void runDock(GraphView* dock, void* arg, const cv::Rect& region = cv::Rect());
    // The docks that do not follow the frame, or cannot measure it, say
    // when their result is of another one.
    void dropResultsOfOtherFrames();
    // dock, when open with a result of a frame other than the one shown,
    // shows none and says why.
    void dropResultOfOtherFrame(GraphView* dock, const QString& why);
    // Counts the files opened, the same one again included.
    int mOpenings = 0;
    // The "Exif View" dock (vantorel_exif.cpp).
    bool showsStillPicture() const;
    // The open dock follows the file shown: refreshed for still pictures,
    // closed for the rest.
    void followExif();
};
