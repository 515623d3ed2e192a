/*
 * Dock that applies a user-edited 3x3 colour correction matrix, or one gain per channel, to the
 * current frame and sends the corrected picture to another panel with the matrix as its caption.
 * processSelf counts the chroma histograms and saturation of the original frame, then applyCcm
 * corrects it, counts the result, refreshes the saturation table and draws the original and
 * corrected charts side by side. applyCcm also keeps the corrected picture, which Save Picture
 * writes; editing a coefficient disables saving until Apply makes a matching picture again. The
 * thresholds that onSettings edits feed both the table and the charts.
 */
#include "graphview/ccmview.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDoubleValidator>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <opencv2/imgcodecs.hpp>

#include "common/modal.h"
#include "common/plaintext.h"
#include "graphview/cvmat2qimage.h"
#include "graphview/dockcontrols.h"
#include "graphview/explanations.h"
#include "graphview/thresholdsdialog.h"
#include "kvt/ccm.h"
#include "kvt/picturecodecs.h"

namespace {

// The code the dock's own controls redraw with; the base's redraws on
// resizing pass others and are ignored.
constexpr int kOwnRedraw = 8;
// Panel index passed with updateVideo for the corrected picture.
constexpr int kDestinationPanel = 1;

// Why picture could not be written to name; empty when it was. The name's
// extension chooses the format (".jpg" a JPEG of quality 100, ".png" a PNG).
QString writePicture(const QString& name, const cv::Mat& picture)
{
    // "/d/out.jpg" gives ".jpg"; a name with no suffix gives ".".
    const QString extension = QLatin1Char('.') + QFileInfo(name).suffix();
    std::vector<unsigned char> bytes;
    // Encoding into memory first means no file is touched when the format is unknown; the quality
    // parameter only matters for JPEG.
    if (!kvtEncodePicture(extension.toStdString(), picture, bytes, {cv::IMWRITE_JPEG_QUALITY, 100})) {
        // The unknown-extension message is given only when the codecs are loaded.
        if (!kvtPictureCodecsLoaded())
            return CcmView::tr("libpictures.so, which writes pictures, is missing beside the program");
        return CcmView::tr("Vantorel writes no picture format with the extension %1")
            .arg(PlainText::oneLine(extension));
    }
    // Written aside and renamed into place: a failure leaves a picture of
    // that name as it was.
    QSaveFile file(name);
    // Held as qint64 so it compares directly with write's return value.
    const auto size = qint64(bytes.size());
    // A short write or a failed commit returns the file's error text; an uncommitted QSaveFile
    // leaves the target untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(reinterpret_cast<const char*>(bytes.data()), size) != size
        || !file.commit())
        return file.errorString();
    return QString();
}

} // namespace

CcmView::CcmView(QWidget* parent)
    : GraphView(parent)
    , mUvOrig(kvtNewChromaHist())
    , mUvFinal(kvtNewChromaHist())
    , mHsOrig(kvtNewChromaHist())
    , mHsFinal(kvtNewChromaHist())
    , mScopeName {QStringLiteral("Vector Scope"), QStringLiteral("HSV")}
{
    setWindowTitle(tr("CCM"));
    mExplanation = graphExplanation(QStringLiteral("CCM"));
}

void CcmView::setupSelf()
{
    // The layout is installed on the widget that already holds mpMsg, which is added to it at the
    // end.
    QWidget* controls = mpMsg->parentWidget();
    auto* layout = new QVBoxLayout(controls);

    auto* kinds = new QHBoxLayout;
    const QString kindNames[2] = {tr("CCM"), tr("AWB Gain")};
    // Index 0 is passed as the initial choice of the two kinds.
    QButtonGroup* kindGroup = addRadioButtons(kinds, controls, kindNames, 2, 0);
    connectGuarded(kindGroup, &QButtonGroup::buttonClicked, [this](QAbstractButton* b) { onChangeCcmType(b); });
    kinds->addStretch();
    layout->addLayout(kinds);
    layout->addSpacing(10);

    auto* grid = new QGridLayout;
    const QString channels[3] = {QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B")};
    // Two empty labels fill the top-left corner; row 0 then holds the channel headings over
    // columns 2 to 4, and rows 1 to 3 hold a row label in column 0, an empty label in column 1 and
    // three edits.
    grid->addWidget(new QLabel(controls), 0, 0);
    grid->addWidget(new QLabel(controls), 0, 1);
    // toFloat reads the C locale whatever the user's; the edits accept just that.
    QLocale cLocale = QLocale::c();
    // Without this "1,000" would be accepted, yet toFloat would read it as 0.
    cLocale.setNumberOptions(QLocale::RejectGroupSeparator);
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(new QLabel(channels[r], controls), 0, r + 2);
        grid->addWidget(new QLabel(channels[r] + QLatin1Char(':'), controls), r + 1, 0);
        grid->addWidget(new QLabel(controls), r + 1, 1);
        for (int c = 0; c < 3; ++c) {
            // The edits start as the identity matrix, so the first Apply leaves colours unchanged.
            auto* edit = new QLineEdit(QString::number(r == c ? 1 : 0), controls);
            auto* validator = new QDoubleValidator(edit);
            validator->setLocale(cLocale);
            edit->setValidator(validator);
            // textEdited fires only for user edits, not for setText calls from code.
            connect(edit, &QLineEdit::textEdited, this, &CcmView::onCoeffChanged);
            grid->addWidget(edit, r + 1, c + 2);
            mpCoeff[r][c] = edit;
        }
    }
    layout->addLayout(grid);

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    mpSavePicture = new QPushButton(tr("Save Picture"), controls);
    connectGuarded(mpSavePicture, &QPushButton::clicked, [this](bool) { savePicture(); });
    actions->addWidget(mpSavePicture);
    auto* apply = new QPushButton(tr("Apply"), controls);
    connectGuarded(apply, &QPushButton::clicked, [this](bool) { applyCcm(); });
    actions->addWidget(apply);
    layout->addLayout(actions);

    // Tab stops line up the columns of the saturation table.
    mpMsg->setTabStopDistance(42);
    mpMsg->show();
    layout->addWidget(mpMsg);

    auto* charts = new QHBoxLayout;
    QButtonGroup* chartGroup = addRadioButtons(charts, controls, mScopeName, 2, mScopeType);
    connectGuarded(chartGroup, &QButtonGroup::buttonClicked, [this](QAbstractButton* b) { onChangeType(b); });
    charts->addStretch();
    layout->addLayout(charts);
}

void CcmView::processSelf(void*)
{
    // The original is counted once per frame; later Apply clicks count only the corrected picture.
    kvtCountChroma(mFrame.mat, &mUvOrig, &mHsOrig, mSatOrig);
    applyCcm();
}

void CcmView::applyCcm()
{
    // Also reached from the Apply button before any frame has arrived.
    if (mFrame.mat.empty())
        return; // no picture to correct yet
    float m[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = mpCoeff[r][c]->text().toFloat();
    const cv::Mat corrected = kvtApplyCcm(mFrame.mat, m);
    kvtCountChroma(corrected, &mUvFinal, &mHsFinal, mSatFinal);

    QString caption = tr("Applied CCM:%1,%2,%3,   %4,%5,%6,   %7,%8,%9");
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            caption = caption.arg(m[r][c], 0, 'g');
    const QImage picture = cvMat2QImage(corrected, mFrame.rawType, int(mFrame.validBits));
    emit updateVideo(kDestinationPanel, picture, caption);

    updateMsg();
    showGraph(kOwnRedraw);
    mCorrected = corrected;
    // Saving becomes possible only once a corrected picture is kept.
    mpSavePicture->setEnabled(true);
}

void CcmView::updateMsg()
{
    if (mFrame.mat.empty())
        return; // nothing counted yet
    // The share of high and low saturation is taken over the frame's pixel count.
    const double total = double(mFrame.mat.total());
    const KvtSaturationShares orig = kvtSaturationShares(mSatOrig, total, mHighThreshold, mLowThreshold);
    const KvtSaturationShares final = kvtSaturationShares(mSatFinal, total, mHighThreshold, mLowThreshold);
    mpMsg->setPlainText(QStringLiteral("Saturation:\n=============\nItem\tOriginal \t Final\n")
                        + QString::asprintf("High:\t%.1f%% \t %.1f%%\n", orig.high, final.high)
                        + QString::asprintf("Low:\t%.1f%% \t %.1f%%\n", orig.low, final.low));
}

void CcmView::showGraph(int code)
{
    // Any code other than kOwnRedraw, such as the base's redraws on resizing, draws nothing, and
    // neither does a frame of 9 or fewer rows or columns.
    if (code != kOwnRedraw || mFrame.mat.rows <= 9 || mFrame.mat.cols <= 9)
        return;
    const SharedChart chart = mScopeType == 1 ? SharedChart::HsvWheel : SharedChart::VectorScope;
    const cv::Mat& origHist = mScopeType == 1 ? mHsOrig : mUvOrig;
    const cv::Mat& finalHist = mScopeType == 1 ? mHsFinal : mUvFinal;
    const cv::Mat orig = markSharedChart(chart, origHist, mIgnoreThreshold);
    const cv::Mat final = markSharedChart(chart, finalHist, mIgnoreThreshold);
    // If either chart cannot be marked, the graph is drawn with no picture.
    if (orig.empty() || final.empty()) {
        drawGraph(nullptr, tr("Test"));
        return;
    }
    // One picture twice as wide as the original chart, with the original on the left and the
    // corrected chart on the right.
    cv::Mat both(orig.rows, 2 * orig.cols, orig.type());
    orig.copyTo(both.colRange(0, orig.cols));
    final.copyTo(both.colRange(orig.cols, both.cols));
    drawGraph(&both, tr("Test"));
}

void CcmView::onChangeType(QAbstractButton* button)
{
    // labelIndex is given the current type as a fallback.
    mScopeType = labelIndex(button, mScopeName, 2, mScopeType);
    showGraph(kOwnRedraw);
}

void CcmView::onChangeCcmType(QAbstractButton* button)
{
    // Compared with the same translated string the button was labelled with.
    const bool fullMatrix = button->text() == tr("CCM");
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (r == c || fullMatrix) {
                mpCoeff[r][c]->setEnabled(true);
            } else {
                // One gain per channel: the off-diagonal weights are zero.
                mpCoeff[r][c]->setText(QStringLiteral("0"));
                mpCoeff[r][c]->setEnabled(false);
            }
        }
    }
}

void CcmView::onCoeffChanged(const QString&)
{
    // The kept picture no longer matches the edited matrix.
    mpSavePicture->setEnabled(false);
}

void CcmView::onSettings()
{
    // Redrawn only when the thresholds dialog reports a change.
    if (editChromaThresholds(this, tr("CCM Settings"), &mHighThreshold, &mLowThreshold, &mIgnoreThreshold)) {
        updateMsg();
        showGraph(kOwnRedraw);
    }
}

void CcmView::savePicture()
{
    // Only a picture corrected from the frame shown now.
    if (mCorrected.empty() || mCorrected.rows != mFrame.mat.rows || mCorrected.cols != mFrame.mat.cols)
        return;
    // A name typed without an extension gets ".jpg" from the filter, and an existing file is
    // replaced only after the user agrees.
    const QString name
        = Modal::saveFileName(this, tr("Save Picture to File"), QStringLiteral("untitled.jpg"), tr("Jpeg (*.jpg)"));
    if (name.isEmpty())
        return;
    const QString why = writePicture(name, mCorrected);
    if (!why.isEmpty())
        Modal::warning(this, tr("Error"), tr("Failed to save picture to %1: %2.").arg(PlainText::oneLine(name), why));
}
