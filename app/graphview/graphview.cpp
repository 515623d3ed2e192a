#include "graphview/graphview.h"

#include "kvt/log.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

#include "common/modal.h"
#include "common/splitter.h"
#include "graphview/cvmat2qimage.h"
#include "graphview/framepictures.h"
#include "graphview/graphwidget.h"

namespace {

constexpr int kMinFrameSide = 16;

// A read-out is a few short lines whose last figures matter most: it asks
// for the width of its longest line, so that its dock opens wide enough to
// show each line whole. Among many docks it still yields down to the dock's
// minimum width, and scrolls. Why a dock has no result is a sentence instead:
// it wraps to the width the dock has and asks for none, so that a tiny
// picture does not push its docks wide and squeeze the picture.
class ReadoutPane : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QSize sizeHint() const override
    {
        QSize hint = QTextBrowser::sizeHint();
        if (lineWrapMode() != NoWrap)
            return hint;
        // Room for a vertical scroll bar too, should the lines outgrow the height.
        const int chrome = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
        hint.setWidth(std::max(hint.width(), int(std::ceil(document()->idealWidth())) + chrome));
        return hint;
    }
};

// Figures keep their lines; a sentence wraps.
void wrapReadout(QTextBrowser* readout, bool wrapped)
{
    readout->setLineWrapMode(wrapped ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    readout->setWordWrapMode(wrapped ? QTextOption::WordWrap : QTextOption::NoWrap);
}

template <class Pane = QTextBrowser>
QTextBrowser* newTextPane(QWidget* parent)
{
    auto* pane = new Pane(parent);
    pane->setWordWrapMode(QTextOption::NoWrap);
    pane->setLineWrapMode(QTextEdit::NoWrap);
    pane->hide();
    return pane;
}

} // namespace

GraphView::GraphView(QWidget* parent)
    : QDockWidget(parent)
{
}

GraphView::~GraphView()
{
    // The canvas calls back into this dock while hovering; it goes first.
    delete mpMsg;
    delete mpGraph;
}

void GraphView::setup(const QString& name)
{
    mName = name;

    auto* container = new QWidget(this);
    container->setObjectName(QStringLiteral("qqq"));
    container->setStyleSheet(QStringLiteral("QWidget#qqq{ border:1px solid #777; }"));
    auto* layout = new QVBoxLayout(container);

    auto* buttons = new QHBoxLayout;
    mpSettings = new QPushButton(tr("Settings"), container);
    mpExplain = new QPushButton(tr("Explanation"), container);
    connect(mpSettings, &QPushButton::clicked, this, [this] { runGuarded(StepSettings, [this] { onSettings(); }); });
    connect(mpExplain, &QPushButton::clicked, this, &GraphView::onShowExplanation);
    buttons->addWidget(mpSettings);
    buttons->addWidget(mpExplain);
    buttons->addStretch();
    layout->addLayout(buttons);

    auto* splitter = new MySplitter(Qt::Vertical, container);
    splitter->mHandleStyle = QStringLiteral("background-color:darkgray;");
    auto* controls = new QWidget(splitter);
    controls->setMinimumHeight(150);
    mpGraph = new GraphWidget(splitter, this);
    mpMsg = newTextPane<ReadoutPane>(controls);
    connect(mpMsg->document(), &QTextDocument::contentsChanged, mpMsg, &QWidget::updateGeometry);
    mpMsg->setObjectName(QStringLiteral("readout"));
    QFont fixed = mpMsg->font();
    fixed.setFixedPitch(true);
    fixed.setStyleHint(QFont::Monospace);
    fixed.setFamily(QStringLiteral("monospace"));
    mpMsg->setFont(fixed);
    mpData = newTextPane(splitter);
    mpData->setObjectName(QStringLiteral("data"));
    mpShowData = new QPushButton(tr("Show Data"), controls);
    connect(mpShowData, &QPushButton::clicked, this, &GraphView::onShowData);
    mpShowData->hide();

    setupSelf();

    splitter->addWidget(controls);
    splitter->addWidget(mpGraph);
    splitter->addWidget(mpData);
    layout->addWidget(splitter);
    setWidget(container);
    setMinimumWidth(360);
}

bool GraphView::runGuarded(int step, const std::function<void()>& work)
{
    QString message;
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(kvtExceptionText(e));
    }
    Modal::warning(this, tr("Runtime Error:%1 @ %2").arg(step).arg(mName), message);
    return false;
}

void GraphView::doProcess(KvtFrame& frame, void* arg)
{
    mOrigFrame = frame;
    mFrame = mOrigFrame;
    if (!runGuarded(StepProcess, [this] { mFrame.mat = framePictures().of(mFrame); }))
        return;
    mFrame.rawType = KVT_RGB;
    mFrame.storageType = KVT_UCHAR;
    mFrame.validBits = 8;

    // The picture, not the matrix: a YUV frame's matrix stacks its planes.
    const cv::Size picture = mFrame.mat.size();
    if (picture.height <= kMinFrameSide || picture.width <= kMinFrameSide) {
        // What the dock shows belongs to another picture.
        showNoResult(tr("The picture of %1 x %2 pixels is too small to measure: more than %3 are needed "
                        "each way.")
                         .arg(picture.width)
                         .arg(picture.height)
                         .arg(kMinFrameSide));
        return;
    }
    mShowsResult = true;
    wrapReadout(mpMsg, false);
    if (!runGuarded(StepProcess, [this, arg] { processSelf(arg); }))
        // The box told what failed; what the dock showed is of another picture.
        showNoResult(tr("The measurement of this picture failed."));
    else if (mShowsResult)
        setControlsEnabled(true);
    runGuarded(StepShow, [this] { setVisible(true); });
}

void GraphView::showNoResult(const QString& readout)
{
    // Said already: a dock left open while frames play is told this for
    // each, and laying out its read-out again moves the window's docks.
    if (!mShowsResult && readout == mWhyNoResult && !readout.isEmpty())
        return;
    mShowsResult = false;
    mWhyNoResult = readout;
    wrapReadout(mpMsg, true);
    mpMsg->setPlainText(readout);
    mpGraph->render(0, QImage(), QString());
    setDataText(QString());
    // The dock's controls would redraw, list or recompute the result before:
    // they rest until the next one.
    setControlsEnabled(false);
}

void GraphView::setControlsEnabled(bool enabled)
{
    if (enabled) {
        for (const QPointer<QAbstractButton>& control : std::as_const(mRestingControls))
            if (control)
                control->setEnabled(true);
        mRestingControls.clear();
        return;
    }
    for (QAbstractButton* control : widget()->findChildren<QAbstractButton*>()) {
        if (control == mpExplain || !control->isEnabled())
            continue;
        control->setEnabled(false);
        mRestingControls << control;
    }
}

void GraphView::setDataText(const QString& text)
{
    mDataText = text;
    mDataStale = mpData->isHidden();
    if (!mDataStale)
        mpData->setPlainText(mDataText);
}

QVBoxLayout* GraphView::addReadoutLayout(int tabStop)
{
    auto* layout = new QVBoxLayout(mpMsg->parentWidget());
    if (tabStop > 0)
        mpMsg->setTabStopDistance(tabStop);
    layout->addWidget(mpMsg);
    return layout;
}

int GraphView::getRecommendedW(int w)
{
    if (w < 640)
        return 640;
    return std::min(w, 1024) / 16 * 16;
}

int GraphView::getRecommendedH(int w)
{
    return 2 * w / 3 / 16 * 16;
}

void GraphView::drawGraph(cv::Mat* mat, const QString& caption)
{
    if (mat)
        mpGraph->render(0, cvMat2QImage(*mat, KVT_RGB, 8), caption);
    else
        mpGraph->render(0, caption);
}

void GraphView::drawGraph(Plotter::SvgInfo& info, const QString& caption)
{
    if (!info.svg.empty())
        mpGraph->render(0, info, caption);
    else
        mpGraph->render(0, caption);
}

QString GraphView::getPosInfo(int, int)
{
    return QString();
}

void GraphView::onShowExplanation()
{
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Explanation"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QTextBrowser(&dialog);
    // Reference links leave through the modal seam to the desktop browser.
    text->setOpenLinks(false);
    connect(text, &QTextBrowser::anchorClicked, &dialog, [](const QUrl& url) { Modal::openUrl(url); });
    text->setHtml(mExplanation);
    layout->addWidget(text);
    Modal::execDialog(&dialog);
}

void GraphView::onSettings()
{
}

void GraphView::onShowData()
{
    if (!mpData || !mpShowData)
        return;
    const bool showingData = !mpData->isHidden();
    if (!showingData && mDataStale) {
        mpData->setPlainText(mDataText);
        mDataStale = false;
    }
    mpShowData->setText(showingData ? tr("Show Data") : tr("Show Graph"));
    mpGraph->setVisible(showingData);
    mpData->setVisible(!showingData);
}

void GraphView::resizeEvent(QResizeEvent* event)
{
    QDockWidget::resizeEvent(event);
    const int dw = event->size().width() - event->oldSize().width();
    const int dh = event->size().height() - event->oldSize().height();
    if (dw * dw + dh * dh > 8 && mShowsResult)
        runGuarded(StepRedraw, [this] { showGraph(0); });
}

void GraphView::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    emit shownOrHidden();
}

void GraphView::hideEvent(QHideEvent* event)
{
    QDockWidget::hideEvent(event);
    emit onHide(mName);
    emit shownOrHidden();
}
