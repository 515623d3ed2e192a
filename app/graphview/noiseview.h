#pragma once

#include "graphview/graphview.h"
#include "sharpness/noise.h"

// Mean, standard deviation and PSNR of each colour channel of a region, with
// a bar chart of the PSNRs.
class NoiseView : public GraphView {
    Q_OBJECT
public:
    explicit NoiseView(QWidget* parent);

public slots:
    void showGraph(int ignore = 0) override;

protected:
    void setupSelf() override;
    // arg: the cv::Rect region, inside the frame.
    void processSelf(void* arg) override;

    KvtNoise mNoise;
    bool mValid = false;
    // The PSNR extremes shown since the dock was made: the bar chart's y
    // range keeps covering earlier measurements.
    float mMaxPsnr = -1.0f;
    float mMinPsnr = 1000000.0f;
};
