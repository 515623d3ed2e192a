#include "vantorel/rawsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Sizes of 30 pixels or less are no real guess (0 when nothing was known).
QString sizeText(int value, const char* fallback)
{
    return value <= 30 ? QString::fromLatin1(fallback) : QString::number(value);
}

QLineEdit* numberEdit(const QString& text, QValidator* validator)
{
    auto* edit = new QLineEdit(text);
    validator->setParent(edit);
    validator->setLocale(QLocale::c());
    edit->setValidator(validator);
    return edit;
}

void selectOrFirst(QComboBox* box, int index)
{
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : 0);
}

} // namespace

RawSettings::RawSettings(int width, int height, const QString& title, const QString& msg, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(title);

    mBigEndian = new QCheckBox;
    mStorage = new QComboBox;
    mStorage->addItems({"uchar(8 bit)", "ushort(16 bit)", "uint(32 bit)", "float(32 bit)"});
    mImageType = new QComboBox;
    mImageType->addItems({"YUV", "RGB", "Raw(Bayer)"});
    mPattern = new QComboBox;
    mWidth = numberEdit(sizeText(width, "1032"), new QIntValidator(8, 30000));
    mHeight = numberEdit(sizeText(height, "1288"), new QIntValidator(8, 30000));
    auto* gain = new QDoubleValidator(0, 10000, 8);
    gain->setNotation(QDoubleValidator::StandardNotation);
    mMultiplier = numberEdit("1.0", gain);
    mValidBits = numberEdit("8", new QIntValidator(1, 32));

    auto* form = new QFormLayout;
    form->addRow("Width:", mWidth);
    form->addRow("Height:", mHeight);
    form->addRow("Bits for storage:", mStorage);
    form->addRow("Valid Bits", mValidBits);
    form->addRow("Big Endian", mBigEndian);
    form->addRow("Image Type:", mImageType);
    form->addRow("Pixel Pattern:", mPattern);
    form->addRow("Multiplier", mMultiplier);

    auto* cancel = new QPushButton("Cancel");
    mOk = new QPushButton("OK");
    mOk->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(mOk, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(mOk);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(msg));
    layout->addSpacerItem(new QSpacerItem(10, 10));
    layout->addLayout(form);
    layout->addSpacerItem(new QSpacerItem(10, 10));
    layout->addLayout(buttons);

    for (QLineEdit* edit : {mWidth, mHeight, mMultiplier, mValidBits})
        connect(edit, &QLineEdit::textChanged, this, &RawSettings::updateOkButton);
    connect(mPattern, &QComboBox::currentIndexChanged, this, &RawSettings::updateOkButton);

    connect(mImageType, &QComboBox::currentTextChanged, this, &RawSettings::onImageTypeChanged);
    // Passing through another type fills the pattern list of the first one.
    mImageType->setCurrentIndex(1);
    mImageType->setCurrentIndex(0);
    updateOkButton();
}

QSize RawSettings::guessSize(const QString& fileName, const QSize& fallback)
{
    // Only the file's own name describes it: a folder called "720p" or
    // "raw" says nothing about the files inside.
    const QString name = QFileInfo(fileName).fileName();
    static const QRegularExpression lastSize("(?:.*\\D)?(\\d+)x(\\d+)");
    const QRegularExpressionMatch match = lastSize.match(name.toLower());
    if (match.hasMatch())
        return QSize(match.captured(1).toInt(), match.captured(2).toInt());

    static const struct {
        const char* keyword;
        QSize size;
    } keywords[] = {
        {"qcif", {176, 144}}, {"cif", {352, 288}}, {"1080", {1920, 1080}}, {"720", {1280, 720}}, {"4k", {3840, 2160}},
    };
    for (const auto& keyword : keywords) {
        if (name.contains(QLatin1String(keyword.keyword)))
            return keyword.size;
    }
    return fallback;
}

void RawSettings::preset(const QString& fileName, int storageIndex, int patternIndex)
{
    const QString name = QFileInfo(fileName).fileName().toLower();
    if (name.contains("rgb"))
        mImageType->setCurrentText("RGB");
    else if (name.contains("raw"))
        mImageType->setCurrentText("Raw(Bayer)");
    else
        mImageType->setCurrentText("YUV");

    if (name.contains("float"))
        mStorage->setCurrentText("float(32 bit)");
    else
        selectOrFirst(mStorage, storageIndex);
    selectOrFirst(mPattern, patternIndex);
}

void RawSettings::onImageTypeChanged(const QString& type)
{
    const QString kind = type.toLower();
    mPattern->clear();
    if (kind.contains("yuv")) {
        mPattern->addItems({"YUV 420", "YUV 422", "YUV 444", "YUV NV12", "YUV MONO"});
        // Float YUV files always hold three full planes.
        mPattern->setCurrentIndex(mStorage->currentText().contains("float") ? 2 : 0);
    } else if (kind.contains("rgb")) {
        mPattern->addItems({"RGB", "RGBA"});
        mPattern->setCurrentIndex(0);
    } else if (kind.contains("bayer")) {
        mPattern->addItems({"BGGR", "RGGB", "GBRG", "GRBG"});
        mPattern->setCurrentIndex(0);
        // Sensor dumps are nearly always 12-bit samples in 16-bit words.
        mStorage->setCurrentIndex(1);
        mValidBits->setText("12");
    }
}

void RawSettings::updateOkButton()
{
    const bool acceptable = mWidth->hasAcceptableInput() && mHeight->hasAcceptableInput()
        && mMultiplier->hasAcceptableInput() && mValidBits->hasAcceptableInput() && mPattern->currentIndex() >= 0;
    mOk->setEnabled(acceptable);
}
