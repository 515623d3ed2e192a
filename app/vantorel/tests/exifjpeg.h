#pragma once

// Pictures with metadata for the window tests.
#include "tests/jpeg_builder.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#include <opencv2/imgcodecs.hpp>

#include <string>
#include <vector>

// A JPEG carrying an Exif segment with camera make, model, time and exposure
// (1/100 s, ISO 200, 3.5 mm).
inline QByteArray jpegWithExif(const std::string& make = "Ostrevo", const std::string& model = "CamX")
{
    using exiftest::TiffBuilder;
    TiffBuilder tiff(false);
    exiftest::Ifd& ifd0 = tiff.add(8);
    const uint32_t exifAt = 8 + 2 + 4 * 12 + 4; // right after IFD0; values follow both
    ifd0.entries = {tiff.ascii(0x010f, make), tiff.ascii(0x0110, model), tiff.ascii(0x0132, "2024:01:02 03:04:05"),
                    tiff.longs(0x8769, {exifAt})};
    tiff.add(exifAt).entries
        = {tiff.rationals(0x829a, {{1, 100}}), tiff.shorts(0x8827, {200}), tiff.rationals(0x920a, {{35, 10}})};
    const exiftest::Bytes segment = exiftest::exifSegment(tiff.build());

    std::vector<uchar> jpeg;
    cv::imencode(".jpg", cv::Mat(16, 16, CV_8UC3, cv::Scalar(10, 120, 200)), jpeg);
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return QByteArray(reinterpret_cast<const char*>(jpeg.data()), int(jpeg.size()));
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
