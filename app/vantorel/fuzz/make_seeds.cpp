// Writes the seed corpus of the sharpness-data fuzz target: files as the
// window saves them after each kind of analysis, and before any, and files
// like sparse ones, whose counts declare far more than their bytes hold.

#include "vantorel/sharpnessdata.h"

#include <QFile>

#include <cstdio>
#include <initializer_list>

namespace {

bool save(const QString& path, const SharpnessData& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && writeSharpnessData(file, data);
}

// The given 32-bit big-endian fields, then zeros up to 64 KB, as the first
// bytes of a sparse file read.
bool saveDeclaring(const QString& path, std::initializer_list<quint32> fields)
{
    QByteArray bytes;
    for (quint32 field : fields)
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(char(field >> shift));
    bytes.resize(64 * 1024, '\0');
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s SEED-DIR\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]) + "/";
    bool ok = save(dir + "unsaved.dat", SharpnessData());

    SharpnessData centre;
    centre.rects = {{{768, 432, 1151, 647}}, {{768, 432, 1151, 647}}, {{768, 432, 1151, 647}}};
    centre.values = {6400.0f, 6123.5f, 0.25f};
    centre.max = 6400.0f;
    centre.width = 1920;
    centre.height = 1080;
    centre.type = "center";
    ok &= save(dir + "center.dat", centre);

    SharpnessData faces = centre;
    faces.rects = {{{100, 80, 163, 143}, {400, 90, 471, 161}}, {}, {{-3, -3, 40, 40}}};
    faces.values = {812.0f, 0.0f, 77.75f};
    faces.type = "faces";
    ok &= save(dir + "faces.dat", faces);

    SharpnessData nine;
    for (int frame = 0; frame < 2; ++frame) {
        QVector<DRect> boxes;
        for (int x : {20, 50, 80})
            for (int y : {20, 50, 80})
                boxes.append({x, y, x + 4, y + 4});
        nine.rects.append(boxes);
        nine.values.append(31.5f * frame);
    }
    nine.max = 31.5f;
    nine.width = nine.height = 100;
    nine.type = "9-points";
    ok &= save(dir + "9-points.dat", nine);

    ok &= saveDeclaring(dir + "many-lists.dat", {1u << 20});
    ok &= saveDeclaring(dir + "lists-past-32-bits.dat", {0x7FFFFFFFu});
    ok &= saveDeclaring(dir + "many-regions.dat", {2, 0, 9437184});
    ok &= saveDeclaring(dir + "many-values.dat", {0, 1u << 20});
    ok &= saveDeclaring(dir + "long-type.dat", {0, 0, 0, 0, 0, 0, 0x7FFFFFFEu});
    return ok ? 0 : 1;
}
