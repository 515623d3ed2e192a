// Thumbnails of raw YUV frames are made from sampled planes; they must show
// the colours and size the whole frame's conversion would give.
#include "kvt/rawconvert.h"
#include "vantorel/framepicture.h"

#include <opencv2/imgproc.hpp>

#include <QTest>

namespace {

constexpr int kWidth = 1280, kHeight = 720; // twice the strip's sampling: planes are decimated

// Colours in OpenCV's BGR order, one per quadrant; index 1 is the top-right quadrant, which the
// test checks at the end.
const cv::Vec3b kQuadrants[4] = {{40, 60, 200}, {50, 180, 70}, {200, 90, 30}, {128, 128, 128}};

cv::Mat quadrantPicture()
{
    cv::Mat bgr(kHeight, kWidth, CV_8UC3);
    // q % 2 picks the column half and q / 2 the row half, so q = 1 fills x 640..1279, y 0..359,
    // and q = 3 fills the bottom-right.
    for (int q = 0; q < 4; ++q)
        bgr(cv::Rect((q % 2) * kWidth / 2, (q / 2) * kHeight / 2, kWidth / 2, kHeight / 2))
            .setTo(cv::Scalar(kQuadrants[q]));
    return bgr;
}

// The picture stored in the layout the loader produces for each YUV type.
cv::Mat storedAs(KvtRawType type, const cv::Mat& bgr)
{
    cv::Mat i420, yuv;
    // The I420 Mat has kHeight full-width luma rows, then the U plane, then the V plane, each
    // kWidth * kHeight / 4 bytes long.
    cv::cvtColor(bgr, i420, cv::COLOR_BGR2YUV_I420);
    switch (type) {
    case KVT_YUV420: return i420;
    case KVT_YUV_NV12: {
        cv::Mat nv12 = i420.clone();
        // NV12 keeps the luma rows and turns the two chroma planes into one interleaved plane of
        // U, V pairs; for 1280 x 720, quarter is 230400.
        const int quarter = kWidth * kHeight / 4;
        const uint8_t* u = i420.ptr(kHeight);
        uint8_t* uv = nv12.ptr(kHeight);
        for (int i = 0; i < quarter; ++i) {
            uv[2 * i] = u[i];
            uv[2 * i + 1] = u[quarter + i];
        }
        return nv12;
    }
    case KVT_YUV444: cv::cvtColor(bgr, yuv, cv::COLOR_BGR2YUV); return yuv;
    case KVT_YUV422: {
        cv::cvtColor(bgr, yuv, cv::COLOR_BGR2YUV);
        cv::Mat packed(kHeight, kWidth, CV_8UC2);
        for (int r = 0; r < kHeight; ++r)
            for (int c = 0; c < kWidth; ++c) {
                // Each column pair takes the chroma of its even column: the even column stores
                // channel 1 and the odd column stores channel 2, each beside its own luma.
                const cv::Vec3b& s = yuv.at<cv::Vec3b>(r, c & ~1);
                packed.at<cv::Vec2b>(r, c) = {yuv.at<cv::Vec3b>(r, c)[0], s[c % 2 ? 2 : 1]};
            }
        return packed;
    }
    // Any other type, mono here, is stored as a single grey plane.
    default: cv::cvtColor(bgr, yuv, cv::COLOR_BGR2GRAY); return yuv;
    }
}

} // namespace

class ThumbnailColourTest : public QObject {
    Q_OBJECT
private slots:
    void yuvThumbnailMatchesTheWholeFrame_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("deep");
        QTest::newRow("4:2:0") << int(KVT_YUV420) << false;
        QTest::newRow("4:2:0, 10 bits in 16") << int(KVT_YUV420) << true;
        QTest::newRow("NV12") << int(KVT_YUV_NV12) << false;
        QTest::newRow("4:2:2") << int(KVT_YUV422) << false;
        QTest::newRow("4:4:4") << int(KVT_YUV444) << false;
        QTest::newRow("mono") << int(KVT_YUV_MONO) << false;
    }
    void yuvThumbnailMatchesTheWholeFrame()
    {
        QFETCH(int, type);
        QFETCH(bool, deep);
        const KvtRawType raw = KvtRawType(type);
        cv::Mat stored = storedAs(raw, quadrantPicture());
        uint32_t validBits = 8;
        if (deep) {
            // Multiplying by 4 moves the 8-bit samples into a 10-bit range, so 200 becomes 800,
            // which matches validBits.
            stored.convertTo(stored, CV_16U, 4);
            validBits = 10;
        }

        // This thumbnail is built from the stored planes and the frame size; it is compared with
        // one scaled down from the full conversion to 8-bit BGR.
        const QImage thumbnail = thumbnailOf(stored, raw, validBits, kWidth, kHeight);
        const QImage whole = thumbnailOf(kvtToBgr8(stored, raw, validBits));
        // 1280 x 720 comes out as 80 x 45, a sixteenth on each side.
        QCOMPARE(thumbnail.size(), QSize(80, 45));
        QCOMPARE(thumbnail.size(), whole.size());
        // Quadrant centres: far from the edges where averaging mixes colours.
        for (const QPoint at : {QPoint(20, 11), QPoint(60, 11), QPoint(20, 33), QPoint(60, 33)}) {
            const QRgb got = thumbnail.pixel(at), want = whole.pixel(at);
            QVERIFY2(
                std::abs(qRed(got) - qRed(want)) <= 2 && std::abs(qGreen(got) - qGreen(want)) <= 2
                    && std::abs(qBlue(got) - qBlue(want)) <= 2,
                qPrintable(QString("at %1,%2: %3 vs %4").arg(at.x()).arg(at.y()).arg(got, 0, 16).arg(want, 0, 16)));
        }
        if (raw == KVT_YUV420 && !deep) {
            // And they are the picture's own colours, up to the 4:2:0 rounding.
            const cv::Vec3b& topRight = kQuadrants[1];
            const QRgb got = thumbnail.pixel(60, 11);
            // The quadrant colour is in BGR order, so its index 0 is compared with blue; (60, 11)
            // lies in the top-right quadrant of the 80 x 45 thumbnail.
            QVERIFY(std::abs(qBlue(got) - topRight[0]) <= 3 && std::abs(qGreen(got) - topRight[1]) <= 3
                    && std::abs(qRed(got) - topRight[2]) <= 3);
        }
    }
};

QTEST_GUILESS_MAIN(ThumbnailColourTest)
#include "thumbnail_colour_test.moc"
