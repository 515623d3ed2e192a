// The picture a panel draws: full-size pixels shared, never copied, and one
// area-averaged copy per shown size, in memory used again.
#include "videoview/shownpicture.h"

#include <QList>
#include <QTest>

#include <opencv2/core.hpp>

class ShownPictureTest : public QObject {
    Q_OBJECT

private slots:
    void wrappedPixelsAreSharedAndKeptAlive()
    {
        QImage image;
        const uchar* pixels = nullptr;
        {
            cv::Mat bgr(3, 5, CV_8UC3, cv::Scalar(10, 20, 30));
            pixels = bgr.data;
            image = wrapPixels(bgr);
        }
        // The matrix is gone; the picture still holds its pixels.
        QCOMPARE(image.constBits(), pixels);
        QCOMPARE(image.size(), QSize(5, 3));
        QCOMPARE(image.pixel(4, 2), qRgb(30, 20, 10));

        QCOMPARE(wrapPixels(cv::Mat(2, 2, CV_8UC1, cv::Scalar(7))).pixel(1, 1), qRgb(7, 7, 7));
        QCOMPARE(wrapPixels(cv::Mat(2, 2, CV_8UC4, cv::Scalar(1, 2, 3, 255))).pixel(0, 0), qRgb(3, 2, 1));
        QVERIFY(wrapPixels(cv::Mat(2, 2, CV_8UC2)).isNull());
        QVERIFY(wrapPixels(cv::Mat(2, 2, CV_16UC3)).isNull());
        QVERIFY(wrapPixels(cv::Mat()).isNull());
    }

    void scaledOncePerSizeByAreaAverage()
    {
        // Single-pixel stripes of black and white: an area average is mid
        // grey, any pick of pixels black or white.
        cv::Mat stripes(40, 60, CV_8UC3);
        for (int x = 0; x < stripes.cols; ++x)
            stripes.col(x).setTo(cv::Scalar::all(x % 2 ? 255 : 0));
        ShownPicture shown;
        shown.setSource(wrapPixels(stripes));
        shown.setShownSize(QSize(60, 40));
        QCOMPARE(shown.shown().constBits(), stripes.data);

        shown.setShownSize(QSize(30, 20));
        const QImage half = shown.shown();
        QCOMPARE(half.size(), QSize(30, 20));
        QVERIFY(qAbs(qGray(half.pixel(7, 9)) - 128) <= 1);
        // The same size again, and the same picture handed in again, reuse it.
        shown.setSource(shown.source());
        QCOMPARE(shown.shown().cacheKey(), half.cacheKey());
        shown.setShownSize(QSize(20, 13));
        QCOMPARE(shown.shown().size(), QSize(20, 13));
        QVERIFY(shown.shown().cacheKey() != half.cacheKey());
        // At an uneven ratio too, no stripe shows through, and the scaled
        // picture is ready for the screen as it is stored.
        shown.setShownSize(QSize(25, 16));
        QCOMPARE(shown.shown().format(), QImage::Format_RGB32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 25; ++x)
                QVERIFY2(qAbs(qGray(shown.shown().pixel(x, y)) - 128) <= 1,
                         qPrintable(QString("%1, %2").arg(x).arg(y)));
        // A new picture is scaled anew.
        shown.setSource(wrapPixels(cv::Mat(40, 60, CV_8UC3, cv::Scalar(0, 0, 200))));
        QCOMPARE(shown.shown().pixel(3, 3), qRgb(200, 0, 0));
    }

    void nextPictureTakesTheMemoryOfTheLastOneNobodyHolds()
    {
        ShownPicture shown;
        shown.setShownSize(QSize(30, 20));
        shown.setSource(wrapPixels(cv::Mat(40, 60, CV_8UC3, cv::Scalar(0, 0, 200))));
        const QImage red = shown.shown();
        // Still held here: the next picture goes elsewhere.
        shown.setSource(wrapPixels(cv::Mat(40, 60, CV_8UC3, cv::Scalar(200, 0, 0))));
        QCOMPARE(shown.shown().pixel(3, 3), qRgb(0, 0, 200));
        QCOMPARE(red.pixel(3, 3), qRgb(200, 0, 0));
        // Held by nothing else: the next picture of its size goes into it.
        const uchar* memory = shown.shown().constBits();
        shown.setSource(wrapPixels(cv::Mat(40, 60, CV_8UC3, cv::Scalar(0, 200, 0))));
        QCOMPARE(shown.shown().constBits(), memory);
        QCOMPARE(shown.shown().pixel(3, 3), qRgb(0, 200, 0));
    }

    void picturesOfOtherFormatsAreScaledToo()
    {
        QImage indexed(8, 4, QImage::Format_Indexed8);
        indexed.setColorTable({qRgb(0, 0, 255), qRgb(255, 0, 0)});
        indexed.fill(1);
        ShownPicture shown;
        shown.setSource(indexed);
        shown.setShownSize(QSize(4, 2));
        QCOMPARE(shown.shown().pixel(1, 1), qRgb(255, 0, 0));
        QCOMPARE(shown.source().format(), QImage::Format_Indexed8);

        shown.setSource(QImage());
        QVERIFY(shown.shown().isNull());
    }

    void madeOnlyWhenReadAndFirstShownFromBlocks()
    {
        // Blocks of 3 x 3 stand for a 90 x 60 picture shown at 30 x 20 in
        // a colour its full-size pixels do not have, so that it tells which
        // one a shown picture was scaled from.
        int made = 0;
        QList<int> sides;
        const auto make = [&made] {
            ++made;
            return wrapPixels(cv::Mat(60, 90, CV_8UC3, cv::Scalar(200, 100, 50)));
        };
        const auto blocks = [&sides](int side) {
            sides.append(side);
            return cv::Mat(60 / side, 90 / side, CV_8UC3, cv::Scalar(10, 20, 30));
        };
        ShownPicture shown;
        shown.setSource(QSize(90, 60), make, blocks);
        shown.setShownSize(QSize(30, 20));
        QCOMPARE(shown.sourceSize(), QSize(90, 60));
        QCOMPARE(shown.shown().pixel(4, 4), qRgb(30, 20, 10));
        QCOMPARE(sides, QList<int>({3}));
        QCOMPARE(made, 0);
        // Reading the picture makes it once; what is shown of it stays.
        QCOMPARE(shown.source().pixel(0, 0), qRgb(50, 100, 200));
        shown.source();
        QCOMPARE(made, 1);
        QCOMPARE(shown.shown().pixel(4, 4), qRgb(30, 20, 10));
        // Every later scaling is made from the full-size picture.
        shown.setShownSize(QSize(45, 30));
        QCOMPARE(shown.shown().pixel(4, 4), qRgb(50, 100, 200));
        QCOMPARE(sides, QList<int>({3}));

        // Blocks that cannot be had, and shrinking by less than twice, make
        // the picture to scale it.
        made = 0;
        shown.setSource(QSize(90, 60), make, [](int) { return cv::Mat(); });
        shown.setShownSize(QSize(30, 20));
        QCOMPARE(shown.shown().pixel(4, 4), qRgb(50, 100, 200));
        QCOMPARE(made, 1);
        shown.setSource(QSize(90, 60), make, blocks);
        shown.setShownSize(QSize(60, 40));
        QCOMPARE(shown.shown().pixel(4, 4), qRgb(50, 100, 200));
        QCOMPARE(made, 2);
    }
};

QTEST_MAIN(ShownPictureTest)
#include "shownpicture_test.moc"
