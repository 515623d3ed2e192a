// Raw YUV files through the real window: whatever their layout, depth, byte
// order and size, the panel shows the colours BT.601 gives their samples.
#include "showncolours.h"
#include "vantorel/rawsettings.h"
#include "vantorel/vantorel.h"
#include "videoview/videoview.h"
#include "videoview/yuvwindow.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Bars 16 pixels wide, as Y, U, V: red, green, blue and white of BT.601.
const int kBars[4][3] = {{81, 90, 240}, {145, 54, 34}, {41, 240, 110}, {235, 128, 128}};

const int* barAt(int x)
{
    return kBars[(x / 16) % 4];
}

enum Layout { Planar420, Nv12, Planar444 };

// One frame of bars, each sample widened to `bits` in 16-bit words when bits
// is more than 8, in the byte order asked for.
QByteArray barFrame(Layout layout, int w, int h, int bits, bool bigEndian)
{
    QByteArray bytes;
    const auto put = [&](int sample) {
        if (bits == 8) {
            bytes.append(char(sample));
            return;
        }
        const int wide = sample << (bits - 8);
        const char high = char(wide >> 8), low = char(wide & 0xff);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            put(barAt(x)[0]);
    // Chroma at half size rounded up, as FFmpeg writes odd frames.
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    switch (layout) {
    case Planar420:
        for (int c : {1, 2})
            for (int i = 0; i < cw * ch; ++i)
                put(barAt(2 * (i % cw))[c]);
        break;
    case Nv12:
        for (int i = 0; i < cw * ch; ++i)
            put(barAt(2 * (i % cw))[1]), put(barAt(2 * (i % cw))[2]);
        break;
    case Planar444:
        for (int c : {1, 2})
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    put(barAt(x)[c]);
        break;
    }
    return bytes;
}

} // namespace

class YuvColoursTest : public QObject, private WindowFixture {
    Q_OBJECT
private slots:
    void initTestCase() { start(); }
    void cleanupTestCase() { stop(); }
    void init() { reset(); }

    void panelShowsBt601Colours_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("pattern"); // in the dialog's list
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("bigEndian");
        QTest::newRow("4:2:0, 10 bits little-endian") << int(Planar420) << 0 << 64 << 32 << 10 << false;
        QTest::newRow("4:2:0, 12 bits") << int(Planar420) << 0 << 64 << 32 << 12 << false;
        QTest::newRow("4:2:0, 16 bits big-endian") << int(Planar420) << 0 << 64 << 32 << 16 << true;
        QTest::newRow("4:4:4, 8 bits") << int(Planar444) << 2 << 64 << 32 << 8 << false;
        QTest::newRow("4:4:4, 16 bits") << int(Planar444) << 2 << 64 << 32 << 16 << false;
        QTest::newRow("4:2:0, 641 x 481") << int(Planar420) << 0 << 641 << 481 << 8 << false;
        QTest::newRow("NV12, 33 x 17, 10 bits") << int(Nv12) << 3 << 33 << 17 << 10 << false;
    }
    void panelShowsBt601Colours()
    {
        QFETCH(int, layout);
        QFETCH(int, pattern);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, bits);
        QFETCH(bool, bigEndian);
        QString file = path(QString("bars_%1.yuv").arg(QTest::currentDataTag()).replace(' ', '_'));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(barFrame(Layout(layout), width, height, bits, bigEndian));
        out.close();

        mModal.dialogAnswer = [&](QDialog* dialog) {
            auto* raw = qobject_cast<RawSettings*>(dialog);
            raw->mImageType->setCurrentText("YUV");
            raw->mPattern->setCurrentIndex(pattern);
            raw->mStorage->setCurrentIndex(bits > 8 ? 1 : 0);
            raw->mValidBits->setText(QString::number(bits));
            raw->mBigEndian->setChecked(bigEndian);
            raw->mWidth->setText(QString::number(width));
            raw->mHeight->setText(QString::number(height));
            return raw->okButton()->isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        QVERIFY(mWindow->fileOpen(file));
        QVERIFY2(mModal.boxes.isEmpty(), qPrintable(mModal.boxLines().join('\n')));

        const QImage shown = mWindow->mVideoView->panel(0)->image();
        QCOMPARE(shown.size(), QSize(width, height));
        const QString caption = mWindow->mVideoView->caption(0)->text();
        QVERIFY2(caption.contains(QString("Resolution: %1x%2.").arg(width).arg(height)), qPrintable(caption));
        // The middle of every bar, the first and last rows, and the odd last
        // column and row that the last chroma samples cover alone.
        QList<QPoint> points = {{width - 1, height - 1}, {width - 1, 0}, {0, height - 1}};
        for (int x = 8; x < width; x += 16)
            points << QPoint(x, 0) << QPoint(x, height / 2);
        for (const QPoint& at : points) {
            const int* yuv = barAt(at.x());
            const QRgb want = bt601Rgb(yuv[0], yuv[1], yuv[2]), got = shown.pixel(at);
            QVERIFY2(
                nearRgb(got, want, 2),
                qPrintable(QString("at %1,%2: %3 want %4").arg(at.x()).arg(at.y()).arg(got, 0, 16).arg(want, 0, 16)));
        }
    }
};

QTEST_MAIN(YuvColoursTest)
#include "yuvcolours_test.moc"
