#pragma once

#include "graphview/graphview.h"

class QAbstractButton;
class QCheckBox;

// The red, green and blue levels along one row or one column of the frame.
class WaveformView : public GraphView {
    Q_OBJECT
public:
    explicit WaveformView(QWidget* parent);

public slots:
    void showGraph(int code = 0) override;
    void onChangeType(QAbstractButton* button);

protected:
    void setupSelf() override;
    void processSelf(void* arg) override;

    int mX = 0;
    int mY = 0;
    QCheckBox* mpChannelBox[3] = {};
    int mDirection = 0;
    QString mDirectionName[2];
};
