/*
 * Measures the colour uniformity of the current frame and shows it as a text summary, a surface
 * plot and a table of distances. Four records are measured: the red, green and blue planes and the
 * colour picture. setupSelf builds the channel radio buttons and the reference button. processSelf
 * measures with the reference the button names, stores the four results in mUnif, sets mValid and
 * then flips the button label. showGraph and updateDataArea only read the stored results. Because
 * the button already names the other reference after a run, showGraph recovers the reference
 * actually used from the opposite label.
 */
#include "graphview/uniformityview.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <vector>

#include "charts/charts.h"
#include "graphview/dockcontrols.h"
#include "graphview/explanations.h"
#include "graphview/graphwidget.h"

namespace {

// Index of the colour-picture record; it is also the number of single planes measured before it.
constexpr int kColour = 3;
// Records in channel order: red, green, blue plane, colour picture.
const char* const kRecordName[4] = {"RED", "GREEN", "BLUE", "CPIQ"};
// Appended to the reference name to form the graph caption, indexed like kRecordName.
const char* const kCaptionTail[4] = {" on RED channel", " on GREEN channel", " on BLUE channel", " compatible to CPIQ"};
// Style handed to plotCvMat for each record's surface, in record order.
const int kSurfaceStyle[4] = {1, 2, 3, -1};
constexpr float kSurfaceLineWidth = 1.0f;

// The channel buttons' labels, by record.
const QString* channelNames()
{
    // Static, so the returned pointer stays valid for addRadioButtons and for every later
    // labelIndex lookup.
    static const QString names[4]
        = {QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B"), QStringLiteral("CPIQ")};
    return names;
}

} // namespace

UniformityView::UniformityView(QWidget* parent)
    : GraphView(parent)
    , mRefName {QStringLiteral("Center"), QStringLiteral("Average")}
{
    setWindowTitle(tr("Color Uniformity"));
    mExplanation = graphExplanation(QStringLiteral("Uniformity"));
}

void UniformityView::setupSelf()
{
    mpSettings->hide();
    // New controls are parented to the widget that holds the message readout.
    QWidget* controls = mpMsg->parentWidget();
    QVBoxLayout* layout = addReadoutLayout(50);
    mpMsg->show();

    auto* row = new QHBoxLayout;
    // mChannel starts at 3, so the "CPIQ" button is checked first.
    QButtonGroup* group = addRadioButtons(row, controls, channelNames(), 4, mChannel);
    connectGuarded(group, &QButtonGroup::buttonClicked, [this](QAbstractButton* b) { onChangeChannel(b); });
    mpShowData->show();
    row->addWidget(mpShowData);
    mpRefButton = new QPushButton(mRefName[0], controls);
    connectGuarded(
        mpRefButton, &QPushButton::clicked, [this](bool) { onUnifType(); }, StepProcess);
    row->addWidget(mpRefButton);
    row->addStretch();
    layout->addLayout(row);
}

void UniformityView::onUnifType()
{
    // processSelf ignores its argument, so nullptr is enough to measure again.
    processSelf(nullptr);
}

void UniformityView::processSelf(void*)
{
    if (mFrame.mat.empty())
        return; // nothing to measure before the first run
    // The button's current label picks the reference; before the first run it reads "Center".
    const bool byCenter = mpRefButton->text() == mRefName[0];
    const int refMode = byCenter ? KVT_REF_CENTER : KVT_REF_MEAN;

    // Measured aside: a picture that cannot be measured leaves the last result.
    std::vector<cv::Mat> planes;
    // Plane 2 - c is taken for record c, so red comes from split plane 2 and blue from plane 0.
    cv::split(mFrame.mat, planes);
    KvtColorUniformity unif[4];
    for (int c = 0; c < kColour; ++c)
        kvtCheckColorUniformity(planes[size_t(2 - c)], &unif[c], refMode, 0, 0);
    kvtCheckColorUniformity(mFrame.mat, &unif[kColour], refMode, 0, 0);
    // All four records are replaced together, so the summary, the plot and the table always
    // describe one run.
    std::copy(std::begin(unif), std::end(unif), std::begin(mUnif));
    // Until this is set, showGraph draws nothing.
    mValid = true;

    // One row per record follows, e.g. "RED\t:3.2,\t1.1" for maxD 3.2 and meanD 1.1.
    QString msg = QStringLiteral("Color Uniformity Result:\n================\nReference: Image %1\n\n\tmaxD\tmeanD\n")
                      .arg(byCenter ? QStringLiteral("CENTER") : QStringLiteral("MEAN"));
    for (int c = 0; c < 4; ++c)
        msg += QString::asprintf("%s\t:%.1f,\t%.1f\n", kRecordName[c], mUnif[c].maxD, mUnif[c].meanD);
    mpMsg->setPlainText(msg);

    // After a "Center" run the button reads "Average", so the next click measures against the
    // mean.
    mpRefButton->setText(mRefName[byCenter ? 1 : 0]);
    showGraph(-1);
}

void UniformityView::onChangeChannel(QAbstractButton* button)
{
    // "CPIQ" and any other label pick the colour record.
    mChannel = labelIndex(button, channelNames(), kColour, kColour);
    showGraph(-1);
}

void UniformityView::showGraph(int)
{
    if (!mValid)
        return;
    // The button already offers the reference after the one measured with.
    const QString measuredWith = mpRefButton->text() == mRefName[0] ? mRefName[1] : mRefName[0];
    // The plot height is derived from the recommended width, not from the widget height.
    const int w = getRecommendedW(mpGraph->width());
    Plotter::SvgInfo info = plotCvMat(w, getRecommendedH(w), mUnif[mChannel].distance, nullptr, nullptr,
                                      kSurfaceStyle[mChannel], cv::Mat(), nullptr, kSurfaceLineWidth, -1);
    drawGraph(info, measuredWith + QLatin1String(kCaptionTail[mChannel]));
    updateDataArea();
}

void UniformityView::updateDataArea()
{
    // Reached only from showGraph after mValid is set, so mUnif holds a completed run.
    const KvtColorUniformity& unif = mUnif[mChannel];
    QString html = QStringLiteral("Reference value:");
    // The colour record shows three reference values; a single plane shows only its first.
    if (mChannel == kColour)
        html += QStringLiteral("%1, %2, %3").arg(unif.ref[0]).arg(unif.ref[1]).arg(unif.ref[2]);
    else
        html += QStringLiteral("%1").arg(unif.ref[0]);
    html += QStringLiteral("<br><br>Distance:<table border='1'>");
    // One HTML table row per distance row; each cell is read as a float and printed with two
    // decimals.
    for (int r = 0; r < unif.distance.rows; ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < unif.distance.cols; ++c)
            html += QString::asprintf("<td>%.2f</td>", double(unif.distance.at<float>(r, c)));
        html += QStringLiteral("</tr>");
    }
    mpData->setHtml(html + QStringLiteral("</table>"));
}
