#pragma once

#include "graphview/graphview.h"
#include "kvt/chromahist.h"

class QAbstractButton;

// The chroma spread of the whole frame on the vector scope or the HSV wheel,
// with the shares of highly and weakly saturated pixels.
class VectorScopeView : public GraphView {
    Q_OBJECT
public:
    explicit VectorScopeView(QWidget* parent);

    void updateMsg();

public slots:
    void showGraph(int ignore = 0) override;
    void onSettings() override;
    void onChangeType(QAbstractButton* button);

protected:
    void setupSelf() override;
    void processSelf(void* arg) override;

    cv::Mat mUvHist;
    cv::Mat mHsHist;
    int mSatHist[kKvtChromaBins] = {};
    int mIgnoreThreshold = 20;
    int mHighThreshold = 180;
    int mLowThreshold = 30;
    int mScopeType = 0;
    QString mScopeName[2];
};
