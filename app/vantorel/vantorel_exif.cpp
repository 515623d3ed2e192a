// The "Exif View" dock: the Exif data of a JPEG, or the text chunks of a PNG,
// of the current file as text.
#include "vantorel/vantorel.h"

#include "common/modal.h"
#include "exif/exif.h"
#include "exif/png_text.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>

#include <vector>

namespace {

constexpr int kExifTextBytes = 10240;
// What dumpExif says of a file that does not start like a JPEG.
constexpr int kNotJpeg = -3;

} // namespace

bool Vantorel::showsStillPicture() const
{
    return mInputType[mCurPid] == PngRawInput || mInputType[mCurPid] == ImageInput;
}

void Vantorel::followExif()
{
    // Stepping through a video must not warn at every frame; the text of an
    // earlier picture does not describe it either.
    if (showsStillPicture())
        onShowExif();
    else
        mExifBrowser->parentWidget()->hide();
}

void Vantorel::onShowExif()
{
    // Only still pictures carry Exif data or text chunks.
    if (!showsStillPicture()) {
        Modal::warning(this, "Warning", "EXIF is not available.");
        return;
    }
    QWidget* dock = mExifBrowser->parentWidget();
    std::vector<char> text(kExifTextBytes, '\0');
    const QByteArray path = QFile::encodeName(mCurFile);
    const int code = dumpExif(path.constData(), text.data(), kExifTextBytes);
    if (code <= 0 && dumpPng(path.constData(), text.data(), kExifTextBytes) <= 0) {
        static const QRegularExpression kPictureName("(jpg|jpeg|png)$");
        QString message;
        if (code == kNotJpeg || !mCurFile.toLower().contains(kPictureName))
            message = "Not jpeg file.";
        else if (code == 0)
            message = "NO EXIF data in this file.";
        else
            message = "Failed to read EXIF data.";
        Modal::warning(this, "Error", message);
        dock->hide();
        return;
    }
    text.back() = '\0';
    // Plain text: values from the file must not be read as markup.
    mExifBrowser->setPlainText(QString::fromLatin1(text.data()));
    dock->setVisible(true);
}
