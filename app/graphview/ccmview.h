#pragma once

#include "graphview/graphview.h"
#include "kvt/chromahist.h"

class QAbstractButton;
class QLineEdit;
class QPushButton;

// A trial colour-correction matrix or set of white-balance gains: the
// corrected picture goes to the destination panel, the chroma charts before
// and after stand side by side, and the picture can be saved.
class CcmView : public GraphView {
    Q_OBJECT
public:
    explicit CcmView(QWidget* parent);

    void updateMsg();

public slots:
    // Redraws only for code 8, the code the dock's own controls pass.
    void showGraph(int code = 0) override;
    void onSettings() override;
    virtual void applyCcm();
    virtual void savePicture();
    void onChangeType(QAbstractButton* button);
    void onChangeCcmType(QAbstractButton* button);
    void onCoeffChanged(const QString& text);

protected:
    void setupSelf() override;
    void processSelf(void* arg) override;

    QLineEdit* mpCoeff[3][3] = {};
    cv::Mat mCorrected;
    cv::Mat mUvOrig;
    cv::Mat mUvFinal;
    cv::Mat mHsOrig;
    cv::Mat mHsFinal;
    int mSatOrig[kKvtChromaBins] = {};
    int mSatFinal[kKvtChromaBins] = {};
    int mIgnoreThreshold = 20;
    int mHighThreshold = 180;
    int mLowThreshold = 30;
    int mScopeType = 0;
    QString mScopeName[2];
    QPushButton* mpSavePicture = nullptr;
};
