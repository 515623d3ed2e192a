#pragma once

#include <QDialog>

class QComboBox;

// Asks where the sharpness of each frame is to be measured.
class AnalysisSettings : public QDialog {
    Q_OBJECT
public:
    explicit AnalysisSettings(QWidget* parent);

    QComboBox* mType; // the analysis types, "reference data" first
};
