#pragma once

#include "kvt/frame.h"

#include <QDialog>
#include <QSize>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks how a headerless raw file is laid out: size, sample storage, valid
// bits, byte order, image type, pixel pattern and gain. OK stays disabled
// until every field holds an acceptable value and the settings describe
// frames the file can hold, so the caller never reads a half-typed size;
// what stands against them is shown above the buttons.
class RawSettings : public QDialog {
    Q_OBJECT
public:
    RawSettings(int width, int height, const QString& title, const QString& msg, QWidget* parent = nullptr);

    // The frame size a raw file's name suggests: the last "<w>x<h>" in it,
    // else a size keyword ("qcif", "cif", "1080", "720", "4k"), else fallback.
    static QSize guessSize(const QString& fileName, const QSize& fallback);

    // Preselects image type and storage from the file's name and the
    // pattern from the layout of the last raw settings (".420" and ".422"
    // name their YUV layout); indices the lists do not offer fall back to the
    // first entry. A storage that would contradict the image type's valid
    // bits or layout gives way to the type's own.
    void preset(const QString& fileName, int storageIndex, int patternIndex);

    // The size of the file the settings are for; frames larger than it keep
    // OK disabled. Not checked until set.
    void setFileBytes(qint64 bytes);
    // The most pixels a frame may have (the setting "maxPixels"), as for
    // pictures and videos; larger frames keep OK disabled. Not checked until
    // set.
    void setMaxPixels(qint64 pixels);

    // The raw type chosen (category bit plus pattern index); 0 for an image
    // type the dialog does not know.
    int rawType() const;
    // Size, storage, valid bits, byte order, multiplier and raw type as
    // chosen, into a frame's settings; its pixels are left alone.
    void describe(KvtFrame& frame) const;

    // Why frames so described cannot be read from a file of fileBytes, or
    // are not to be read under a limit of maxPixels (-1: not checked): valid
    // bits beyond the storage, a storage the layout does not use, more
    // pixels than the limit, a frame larger than the file. Empty when nothing
    // does.
    static QString problemWith(const KvtFrame& settings, qint64 fileBytes, qint64 maxPixels);
    // Why settings contradict themselves, whatever the file: valid bits
    // beyond the storage, or a storage the layout does not use. Empty when
    // they agree.
    static QString contradictionIn(const KvtFrame& settings);

    QPushButton* okButton() const { return mOk; }
    // What keeps OK disabled; empty while it is enabled or a field is
    // half-typed.
    QString problem() const;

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
    QLabel* mProblem;
    qint64 mFileBytes = -1;
    qint64 mMaxPixels = -1;
};
