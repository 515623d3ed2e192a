/*
 * Lets the user describe a headerless raw frame file: its size, sample storage, valid bits, byte
 * order, image type with its pattern or layout, and a multiplier. Every edit runs updateOkButton,
 * which reads the widgets into a KvtFrame with describe and asks problemWith for the first
 * problem. That text is shown in red, and OK stays disabled until it is empty. preset fills the
 * fields from a file name and earlier choices, while setFileBytes and setMaxPixels add limits and
 * check again.
 */
#include "vantorel/rawsettings.h"

#include "kvt/rawload.h"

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

// The index order matches KvtStorageType, because describe casts the combo index directly and
// contradictionIn maps it back.
const QStringList kStorages = {"uchar(8 bit)", "ushort(16 bit)", "uint(32 bit)", "float(32 bit)"};
// A layout's position in this list is the offset rawType adds to KVT_RAW_YUV, and layoutName maps
// it back by the same offset.
const QStringList kYuvLayouts = {"YUV 420", "YUV 422", "YUV 444", "YUV NV12", "YUV MONO"};
const QStringList kRgbLayouts = {"RGB", "RGBA"};
const QStringList kBayerPatterns = {"BGGR", "RGGB", "GBRG", "GRBG"};

// The dialog's name of a layout, as its pattern list shows it.
QString layoutName(KvtRawType type)
{
    // Each category's base is tested as a bit, and the first match wins. The offset type minus
    // base indexes its list, giving "?" past the end.
    const struct {
        int category;
        const QStringList& names;
    } lists[] = {{KVT_RAW_BAYER, kBayerPatterns}, {KVT_RAW_RGB, kRgbLayouts}, {KVT_RAW_YUV, kYuvLayouts}};
    for (const auto& list : lists) {
        if (type & list.category)
            return list.names.value(type - list.category, "?");
    }
    return "?";
}

// Sizes of 30 pixels or less are no real guess (0 when nothing was known).
QString sizeText(int value, const char* fallback)
{
    // For example, a width of 0 or 16 shows the fallback "1032", while 640 shows 640.
    return value <= 30 ? QString::fromLatin1(fallback) : QString::number(value);
}

// The validator is parented to its edit so it is destroyed with it. The C locale accepts "1.5" and
// rejects "1,5" whatever the system locale, which matches the QLocale::c parse in describe.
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
    // Out-of-range indexes, such as -1 from a failed lookup, select the first entry.
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : 0);
}

} // namespace

RawSettings::RawSettings(int width, int height, const QString& title, const QString& msg, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(title);

    mBigEndian = new QCheckBox;
    mStorage = new QComboBox;
    mStorage->addItems(kStorages);
    mImageType = new QComboBox;
    mImageType->addItems({"YUV", "RGB", "Raw(Bayer)"});
    mPattern = new QComboBox;
    // The validators bound width and height to 8 to 30000 and valid bits to 1 to 32. An
    // out-of-range entry makes hasAcceptableInput false, which disables OK.
    mWidth = numberEdit(sizeText(width, "1032"), new QIntValidator(8, 30000));
    mHeight = numberEdit(sizeText(height, "1288"), new QIntValidator(8, 30000));
    // Gain runs from 0 to 10000 with up to 8 decimals, in standard notation, so exponent forms
    // such as 1e3 are not accepted.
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

    mProblem = new QLabel;
    mProblem->setStyleSheet("QLabel { color: darkred; }");
    mProblem->setWordWrap(true);
    mProblem->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(msg));
    layout->addSpacerItem(new QSpacerItem(10, 10));
    layout->addLayout(form);
    layout->addSpacerItem(new QSpacerItem(10, 10));
    layout->addWidget(mProblem);
    layout->addLayout(buttons);

    for (QLineEdit* edit : {mWidth, mHeight, mMultiplier, mValidBits})
        connect(edit, &QLineEdit::textChanged, this, &RawSettings::updateOkButton);
    for (QComboBox* box : {mPattern, mStorage, mImageType})
        connect(box, &QComboBox::currentIndexChanged, this, &RawSettings::updateOkButton);

    // Connected before the index changes below, so the handler fills the pattern list for the
    // starting type.
    connect(mImageType, &QComboBox::currentTextChanged, this, &RawSettings::onImageTypeChanged);
    // Passing through another type fills the pattern list of the first one.
    mImageType->setCurrentIndex(1);
    mImageType->setCurrentIndex(0);
    // Sets the first OK state and problem text for the default fields.
    updateOkButton();
}

QSize RawSettings::guessSize(const QString& fileName, const QSize& fallback)
{
    // Only the file's own name describes it: a folder called "720p" or
    // "raw" says nothing about the files inside.
    const QString name = QFileInfo(fileName).fileName();
    // The greedy leading group makes the match take the last NxM in the lowercased name, and \D
    // keeps the first number whole. For example, "a_320X240_1920x1080.yuv" gives 1920x1080. A
    // number too large for int becomes 0.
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
    // The first keyword found wins, and "qcif" comes before "cif" because it contains it. For
    // example, "clip_4k_720.yuv" gives 1280x720, since "720" is tested before "4k".
    for (const auto& keyword : keywords) {
        if (name.contains(QLatin1String(keyword.keyword)))
            return keyword.size;
    }
    return fallback;
}

void RawSettings::preset(const QString& fileName, int storageIndex, int patternIndex)
{
    const QString name = QFileInfo(fileName).fileName().toLower();
    // The type is set first because the type change refills the pattern list, and for Bayer it
    // also resets storage and valid bits. A name containing both "rgb" and "raw" counts as RGB.
    if (name.contains("rgb"))
        mImageType->setCurrentText("RGB");
    else if (name.contains("raw"))
        mImageType->setCurrentText("Raw(Bayer)");
    else
        mImageType->setCurrentText("YUV");

    // The extensions the open dialog offers for YUV dumps name their layout.
    const int named = name.endsWith(".420") ? kYuvLayouts.indexOf("YUV 420")
        : name.endsWith(".422")             ? kYuvLayouts.indexOf("YUV 422")
                                            : -1;
    // The extension's layout applies only to YUV. Otherwise the caller's patternIndex is used,
    // falling back to the first entry.
    selectOrFirst(mPattern, named >= 0 && mImageType->currentText() == "YUV" ? named : patternIndex);

    // The storage of the name or of the last settings, unless it contradicts
    // what the image type brought (a Bayer dump's 12 valid bits cannot lie in
    // bytes): a preset never keeps OK disabled by itself.
    const int typeStorage = mStorage->currentIndex();
    if (name.contains("float"))
        mStorage->setCurrentText("float(32 bit)");
    else
        selectOrFirst(mStorage, storageIndex);
    KvtFrame settings;
    describe(settings);
    if (!contradictionIn(settings).isEmpty())
        mStorage->setCurrentIndex(typeStorage);
}

// Matched on lowercase substrings, so "Raw(Bayer)" takes the Bayer branch. While the list is
// cleared, the pattern index is -1, which updateOkButton treats as incomplete input.
void RawSettings::onImageTypeChanged(const QString& type)
{
    const QString kind = type.toLower();
    mPattern->clear();
    if (kind.contains("yuv")) {
        mPattern->addItems(kYuvLayouts);
        // Float YUV files always hold three full planes.
        mPattern->setCurrentIndex(mStorage->currentText().contains("float") ? 2 : 0);
    } else if (kind.contains("rgb")) {
        mPattern->addItems(kRgbLayouts);
        mPattern->setCurrentIndex(0);
    } else if (kind.contains("bayer")) {
        mPattern->addItems(kBayerPatterns);
        mPattern->setCurrentIndex(0);
        // Sensor dumps are nearly always 12-bit samples in 16-bit words.
        mStorage->setCurrentIndex(1);
        mValidBits->setText("12");
    }
}

void RawSettings::setFileBytes(qint64 bytes)
{
    mFileBytes = bytes;
    updateOkButton();
}

void RawSettings::setMaxPixels(qint64 pixels)
{
    mMaxPixels = pixels;
    updateOkButton();
}

// For example, Bayer with pattern 1 ("RGGB") returns KVT_RAW_BAYER + 1. An image type text that is
// not recognised gives 0.
int RawSettings::rawType() const
{
    const QString type = mImageType->currentText().toLower();
    const int pattern = mPattern->currentIndex();
    if (type.contains("bayer"))
        return KVT_RAW_BAYER + pattern;
    if (type.contains("rgb"))
        return KVT_RAW_RGB + pattern;
    if (type.contains("yuv"))
        return KVT_RAW_YUV + pattern;
    return 0;
}

void RawSettings::describe(KvtFrame& frame) const
{
    frame.width = mWidth->text().toInt();
    frame.height = mHeight->text().toInt();
    frame.bigEndian = mBigEndian->isChecked();
    frame.validBits = mValidBits->text().toUInt();
    // Parsed with the C locale, the same locale the edit's validator uses.
    frame.multiplier = QLocale::c().toFloat(mMultiplier->text());
    frame.storageType = KvtStorageType(mStorage->currentIndex());
    frame.rawType = KvtRawType(rawType());
}

QString RawSettings::contradictionIn(const KvtFrame& settings)
{
    // RGBA pixels are four bytes whatever the storage says.
    const int storedBits = settings.rawType == KVT_RGBA ? 8 : kvtStorageBits(settings.storageType);
    if (storedBits > 0 && settings.validBits > unsigned(storedBits))
        return tr("Valid Bits %1 exceed the %2 bits each sample is stored in.").arg(settings.validBits).arg(storedBits);
    // Whether a layout is stored so does not depend on the frame's size.
    KvtFrame small = settings;
    // A negative byte count for this 2x2 copy is taken as a layout that cannot use the chosen
    // storage.
    small.width = small.height = 2;
    if (kvtRawFrameBytes(small) < 0)
        return tr("%1 frames cannot be stored as %2.")
            .arg(layoutName(settings.rawType), kStorages.value(settings.storageType, "?"));
    return QString();
}

// Checks run in order: contradiction, unusable size, pixel limit, then file too short, and the
// first problem found is returned. A negative fileBytes or maxPixels means that limit is not
// checked.
QString RawSettings::problemWith(const KvtFrame& settings, qint64 fileBytes, qint64 maxPixels)
{
    const QString contradiction = contradictionIn(settings);
    if (!contradiction.isEmpty())
        return contradiction;
    const int64_t frameBytes = kvtRawFrameBytes(settings);
    if (frameBytes < 0)
        return tr("A frame needs a width and a height.");
    // A sparse file can be as large as any size typed: the limit, not the
    // file, keeps a frame within memory.
    const qint64 pixels = qint64(settings.width) * settings.height;
    if (maxPixels >= 0 && pixels > maxPixels)
        return tr("Frames of %1 x %2 pixels are more than the %3 pixels Vantorel is set to show (the setting "
                  "maxPixels).")
            .arg(settings.width)
            .arg(settings.height)
            .arg(maxPixels);
    // Only one frame has to fit, so a file with a partial frame after whole ones is accepted.
    if (fileBytes >= 0 && frameBytes > fileBytes)
        return tr("The file holds %1 bytes, one frame needs %2.").arg(fileBytes).arg(frameBytes);
    return QString();
}

// Empty both when everything is acceptable and when an edit is incomplete, because problemWith is
// not run in the second case.
QString RawSettings::problem() const
{
    return mProblem->text();
}

void RawSettings::updateOkButton()
{
    // The pattern index is -1 while its list is being refilled, so updates made then keep OK
    // disabled.
    const bool typed = mWidth->hasAcceptableInput() && mHeight->hasAcceptableInput()
        && mMultiplier->hasAcceptableInput() && mValidBits->hasAcceptableInput() && mPattern->currentIndex() >= 0;
    QString problem;
    if (typed) {
        KvtFrame settings;
        describe(settings);
        problem = problemWith(settings, mFileBytes, mMaxPixels);
    }
    mProblem->setText(problem);
    mProblem->setVisible(!problem.isEmpty());
    mOk->setEnabled(typed && problem.isEmpty());
}
