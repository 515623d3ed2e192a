#pragma once

#include "graphview/graphview.h"

// The four raw samples of the Bayer cell under a point, named by the
// frame's pattern.
class BayerInfoView : public GraphView {
    Q_OBJECT
public:
    explicit BayerInfoView(QWidget* parent);

public slots:
    // The dock has no graph.
    void showGraph(int ignore = 0) override;

protected:
    void setupSelf() override;
    // arg: the cv::Rect point record; its corner is the point.
    void processSelf(void* arg) override;

    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
};
