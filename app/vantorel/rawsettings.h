#pragma once

#include <QDialog>
#include <QSize>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// Asks how a headerless raw file is laid out: size, sample storage, valid
// bits, byte order, image type, pixel pattern and gain. OK stays disabled
// until every field holds an acceptable value, so the caller never reads a
// half-typed size.
class RawSettings : public QDialog {
    Q_OBJECT
public:
    RawSettings(int width, int height, const QString& title, const QString& msg, QWidget* parent = nullptr);

    // The frame size a raw file's name suggests: the last "<w>x<h>" in it,
    // else a size keyword ("qcif", "cif", "1080", "720", "4k"), else fallback.
    static QSize guessSize(const QString& fileName, const QSize& fallback);

    // Preselects image type and storage from the file's name and the pattern
    // from the layout of the last raw settings; indices the lists do not
    // offer fall back to the first entry.
    void preset(const QString& fileName, int storageIndex, int patternIndex);

    QPushButton* okButton() const { return mOk; }

    QCheckBox* mBigEndian;
    QComboBox* mStorage;
    QComboBox* mImageType;
    QComboBox* mPattern;
    QLineEdit* mWidth;
    QLineEdit* mHeight;
    QLineEdit* mMultiplier;
    QLineEdit* mValidBits;

public slots:
    void onImageTypeChanged(const QString& type);

private slots:
    void updateOkButton();

private:
    QPushButton* mOk;
};
