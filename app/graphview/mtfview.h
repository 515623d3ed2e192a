#pragma once

#include "graphview/graphview.h"
#include "mtf/mtf.h"

class QAbstractButton;

// Slanted-edge MTF of a region: the edge profile or the MTF curve, and MTF50.
class MtfView : public GraphView {
    Q_OBJECT
public:
    explicit MtfView(QWidget* parent);

public slots:
    void showGraph(int ignore = 0) override;
    void onChangeType(QAbstractButton* button);

protected:
    void setupSelf() override;
    // arg: the cv::Rect region, inside the frame.
    void processSelf(void* arg) override;

    KvtMTF mMtf;
    int mGraphType = 0;
    QString mGraphName[2];
};
