#pragma once

#include "graphview/graphview.h"
#include "uniformity/uniformity.h"

class QAbstractButton;
class QPushButton;

// Colour uniformity of the whole frame against its centre block or its
// average, per colour plane and on the a*b* plane (CPIQ).
class UniformityView : public GraphView {
    Q_OBJECT
public:
    explicit UniformityView(QWidget* parent);

    void updateDataArea();

public slots:
    void showGraph(int ignore = 0) override;
    // Measures again with the reference the button names.
    void onUnifType();
    void onChangeChannel(QAbstractButton* button);

protected:
    void setupSelf() override;
    void processSelf(void* arg) override;

    // Names the reference of the next measurement, then offers the other.
    QPushButton* mpRefButton = nullptr;
    KvtColorUniformity mUnif[4]; // red, green, blue planes; the colour picture
    int mChannel = 3;
    bool mValid = false;
    QString mRefName[2];
};
