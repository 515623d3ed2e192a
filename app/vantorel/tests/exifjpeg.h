#pragma once

// Pictures with metadata for the window tests, built byte by byte.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#include <opencv2/imgcodecs.hpp>

#include <vector>

// A JPEG carrying an Exif segment with camera make, model, time and exposure.
inline QByteArray jpegWithExif()
{
    std::vector<uchar> jpeg;
    cv::imencode(".jpg", cv::Mat(16, 16, CV_8UC3, cv::Scalar(10, 120, 200)), jpeg);

    QByteArray tiff;
    auto u16 = [&](int v) { tiff.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    auto u32 = [&](quint32 v) {
        u16(int(v & 0xffff));
        u16(int(v >> 16));
    };
    const QByteArray make("Ostrevo\0", 8), model("CamX\0", 5), date("2024:01:02 03:04:05\0", 20);
    // Layout: header 8, IFD0 (4 entries) 2+48+4 = 54 -> data at 62, Exif IFD after the data.
    const int dataStart = 8 + 2 + 4 * 12 + 4;
    const int makeAt = dataStart, modelAt = makeAt + make.size(), dateAt = modelAt + model.size();
    const int exifAt = dateAt + date.size();
    const int exifData = exifAt + 2 + 3 * 12 + 4;
    tiff.append("II");
    u16(42);
    u32(8);
    u16(4);
    u16(0x010f), u16(2), u32(make.size()), u32(makeAt);
    u16(0x0110), u16(2), u32(model.size()), u32(modelAt);
    u16(0x0132), u16(2), u32(date.size()), u32(dateAt);
    u16(0x8769), u16(4), u32(1), u32(exifAt);
    u32(0);
    tiff.append(make).append(model).append(date);
    u16(3);
    u16(0x829a), u16(5), u32(1), u32(exifData);
    u16(0x8827), u16(3), u32(1), u16(200), u16(0);
    u16(0x920a), u16(5), u32(1), u32(exifData + 8);
    u32(0);
    u32(1), u32(100), u32(35), u32(10);

    QByteArray app1("Exif\0\0", 6);
    app1.append(tiff);
    const int length = app1.size() + 2;
    QByteArray segment;
    segment.append(char(0xff)).append(char(0xe1)).append(char(length >> 8)).append(char(length & 0xff));
    segment.append(app1);
    QByteArray file(reinterpret_cast<const char*>(jpeg.data()), int(jpeg.size()));
    return file.insert(2, segment);
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
