#pragma once

// The files a random walk of the window opens, made in a scratch folder:
// pictures whose pixels tell where they lie, pictures too small to
// measure, one whose name holds a line feed, a tab and "%1", a 16-bit grey
// PNG, a Bayer dump, a raw YUV clip, a short video,
// an empty file and a name that does not exist.
#include "greyclipfile.h"

#include <QDir>
#include <QList>
#include <QSize>
#include <QString>

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <fstream>

struct WalkFile {
    QString path;
    // The picture the source panel shows for it; empty for a file that
    // does not open.
    QSize size;
    int frames = 1;
    // The raw-settings answer (RawSettings' image type, layout, storage):
    // empty for a file that needs none.
    QString rawType;
    int pattern = 0;
    int storage = 0;
    bool opens() const { return !size.isEmpty(); }
};

namespace walkfiles {

// Blue and green tell the column and row, red which picture it is.
inline cv::Mat positionPicture(int width, int height, int tag)
{
    cv::Mat picture(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(x * 255 / std::max(1, width - 1)),
                                                    uchar(y * 255 / std::max(1, height - 1)), uchar(tag));
    return picture;
}

inline bool writePicture(const QString& path, const cv::Mat& picture)
{
    return cv::imwrite(path.toStdString(), picture);
}

inline QList<WalkFile> make(const QDir& dir)
{
    QList<WalkFile> files;
    auto add = [&](const QString& name, QSize size) -> WalkFile& {
        files.append({dir.filePath(name), size});
        return files.last();
    };
    bool ok = writePicture(add("large96.png", {96, 72}).path, positionPicture(96, 72, 40));
    ok &= writePicture(add("small64.png", {64, 48}).path, positionPicture(64, 48, 200));
    ok &= writePicture(add("tiny16.png", {16, 16}).path, positionPicture(16, 16, 120));
    ok &= writePicture(add("onepx.png", {1, 1}).path, positionPicture(1, 1, 90));
    // A name that is not one line, with a place marker of Qt's messages.
    ok &= writePicture(add("odd\nname\t%1.png", {24, 20}).path, positionPicture(24, 20, 160));

    cv::Mat grey(40, 48, CV_16UC1);
    for (int y = 0; y < grey.rows; ++y)
        for (int x = 0; x < grey.cols; ++x)
            grey.at<ushort>(y, x) = ushort((x * 37 + y * 101) % 1024);
    ok &= writePicture(add("grey16.png", {48, 40}).path, grey);

    WalkFile& bayer = add("mosaic_64x48.raw", {64, 48});
    bayer.rawType = "Raw(Bayer)";
    bayer.pattern = 1;
    bayer.storage = 1;
    {
        std::ofstream out(bayer.path.toStdString(), std::ios::binary);
        for (int i = 0; i < 64 * 48; ++i)
            out.put(char(i % 251)).put(char((i / 251) % 4));
    }

    WalkFile& yuv = add("clip_40x30.yuv", {40, 30});
    yuv.rawType = "YUV";
    yuv.frames = 3;
    {
        std::ofstream out(yuv.path.toStdString(), std::ios::binary);
        for (int k = 0; k < yuv.frames; ++k) {
            for (int i = 0; i < 40 * 30; ++i)
                out.put(char(30 + 60 * k + (i % 40)));
            out << std::string(40 * 30 / 2, char(100 + 20 * k));
        }
    }

    WalkFile& video = add("grey.avi", {64, 48});
    video.frames = 5;
    ok &= writeClip(video.path, 64, 48, video.frames);

    std::ofstream(add("empty.png", {}).path.toStdString());
    add("missing.png", {});
    return ok ? files : QList<WalkFile>();
}

} // namespace walkfiles
