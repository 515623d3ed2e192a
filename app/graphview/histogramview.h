#pragma once

#include "graphview/graphview.h"
#include "kvt/hist.h"

class QCheckBox;

// Level histograms of the whole frame (red, green, blue, luma, saturation)
// with over- and under-exposure shares and statistics per channel.
class HistogramView : public GraphView {
    Q_OBJECT
public:
    explicit HistogramView(QWidget* parent);

    // "At level(R:n,G:n,B:n)" for a level 0..255 under the mouse.
    QString getPosInfo(int x, int y) override;

public slots:
    void showGraph(int ignore = 0) override;
    void onSettings() override;
    void onUpdateMsg();

protected:
    void setupSelf() override;
    void processSelf(void* arg) override;

    QCheckBox* mpChannelBox[KVT_HIST_CHANNELS] = {};
    KvtHist mHist;
    int mOverThreshold = 245;
    int mUnderThreshold = 10;
    QString mChannelName[KVT_HIST_CHANNELS];
};
