#pragma once

#include "graphview/graphview.h"
#include "kvt/pixelinfo.h"

class QAbstractButton;

// The colour of one pixel in six colour spaces and its place on the a*b*
// chart, the HSV wheel or the vector scope.
class PixelInfoView : public GraphView {
    Q_OBJECT
public:
    explicit PixelInfoView(QWidget* parent);

public slots:
    void showGraph(int ignore = 0) override;
    void onChangeGraph(QAbstractButton* button);

protected:
    void setupSelf() override;
    void processSelf(void* arg) override;

    cv::Mat mLabChart;
    cv::Mat mUvHist;
    cv::Mat mHsHist;
    cv::Mat mAbHist;
    cv::Rect mRect;
    KvtPixelInfo mInfo;
    int mGraphType = 0;
    QString mGraphName[3];
};
