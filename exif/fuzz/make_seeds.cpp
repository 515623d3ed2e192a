// Writes the seed corpora of the two fuzz targets: the kinds of file the
// tests build, in both byte orders.

#include <string>

#include "jpeg_builder.h"
#include "png_builder.h"

using namespace exiftest;

int main(int argc, char** argv)
{
    // Both directories must be given; a wrong count returns 2, which keeps it apart from the 1
    // that reports a failed write.
    if (argc != 3) {
        fprintf(stderr, "usage: %s EXIF-SEED-DIR PNG-SEED-DIR\n", argv[0]);
        return 2;
    }
    const std::string exifDir = argv[1], pngDir = argv[2];
    bool ok = true;
    // A minimal JPEG holding only a comment segment, embedded as the thumbnail of the camera seed.
    const Bytes thumbnail = jpeg({segment(0xFFFE, Bytes {'t'})});
    // Each Exif seed is written twice, little-endian as "ii" and big-endian as "mm".
    for (bool big : {false, true}) {
        const std::string order = big ? "mm" : "ii";
        // `ok &=` lets every later write still run after one fails; main returns 1 if any of them
        // failed.
        ok &= writeFile(exifDir + "/camera-" + order + ".jpg",
                        jpeg({jfifSegment(), exifSegment(cameraTiff(big, thumbnail))}));

        // The 0th IFD sits at the odd offset 301, after the IFDs it points to at 40, 90, 120 and
        // 160, so a reader must follow offsets backwards.
        TiffBuilder t(big, 301);
        Ifd& ifd0 = t.add(301);
        ifd0.entries = {t.ascii(272, "Z"),           t.longs(34665, {40}),         t.longs(34853, {120}),
                        t.bytes(3, {0xFF, 0x80}, 6), t.rationals(7, {{1, 3}}, 10), t.undefined(37500, Bytes(20, 'u'))};
        ifd0.next = 160;
        t.add(40).entries = {t.shorts(34855, {100, 200}), t.longs(40965, {90})};
        t.add(90).entries = {t.ascii(1, "R98")};
        t.add(120).entries = {t.bytes(0, {2, 3, 0, 0}), t.shorts(5, {1}, 8)};
        // A 1st IFD whose tags 513 and 514 both hold 0.
        t.add(160).entries = {t.longs(513, {0}), t.longs(514, {0})};
        ok &= writeFile(exifDir + "/offsets-" + order + ".jpg", jpeg({exifSegment(t.build())}));
    }
    // A JPEG with a JFIF segment and no Exif segment at all.
    ok &= writeFile(exifDir + "/plain.jpg", jpeg({jfifSegment()}));

    PngSpec grey16;
    grey16.bitDepth = 16;
    ok &= writePng(pngDir + "/grey16.png", grey16);
    PngSpec texts;
    texts.colorType = PNG_COLOR_TYPE_RGB;
    texts.texts = {{"Title", "x"}, {"Author", "y"}, {"Comment", std::string(200, 'c')}};
    ok &= writePng(pngDir + "/texts.png", texts);
    // Compressed text that inflates far past its bytes, as a hostile file
    // holds it many times over.
    PngSpec deflated;
    deflated.textCompression = PNG_TEXT_COMPRESSION_zTXt;
    // The 4 MB comment inflates past kMaxPngTextChunkBytes, so the dump leaves it out, while the
    // short "Title" after it is still within the chunk count.
    deflated.texts = {{"Comment", std::string(size_t(4) << 20, 'A')}, {"Title", "x"}};
    ok &= writePng(pngDir + "/deflated.png", deflated);
    PngSpec palette;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    // A palette picture, for which isPng reports 0 channels.
    palette.bitDepth = 1;
    ok &= writePng(pngDir + "/palette.png", palette);
    return ok ? 0 : 1;
}
