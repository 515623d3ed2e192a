#pragma once

#include "colorchecker/colorcheck.h"
#include "graphview/graphview.h"

class QAbstractButton;

// Colour accuracy of a ColorChecker: every patch's error against the chart's
// reference on the a*b* chart, or the tone curve of the neutral row, with
// white balance, exposure, gamma and saturation.
class MacbethView : public GraphView {
    Q_OBJECT
public:
    explicit MacbethView(QWidget* parent);

    void updateDataArea();
    // The window found no chart in the region: the last grading, which
    // belongs to another region, goes.
    void showNoChart();

public slots:
    void showGraph(int ignore = 0) override;
    void onChangeGraph(QAbstractButton* button);

protected:
    void setupSelf() override;
    // arg: the cv::Mat of patch boxes the window found.
    void processSelf(void* arg) override;

    KvtColorChecker mChecker;
    cv::Mat mChart;
    cv::Mat mWorkChart;
    int mGraphType = 0;
    QString mGraphName[2];
};
