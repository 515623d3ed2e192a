/*
 * Checks the raw-image settings dialog on its own, with no main window: the size it guesses from a
 * file name, the type, storage and layout it presets from the name and the last settings used, and
 * when it lets OK be pressed. The data-driven slots fill rows in their _data companions, and
 * QFETCH or QTEST read them back. OK and problem() are checked together throughout: OK is enabled
 * exactly when problem() is empty, and a visible label shows that text. setFileBytes and
 * setMaxPixels bring the file's length and the pixel limit into those checks, and -1 leaves either
 * one out.
 */
#include "vantorel/rawsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

class RawSettingsTest : public QObject {
    Q_OBJECT
private slots:
    // Each row is a file name and the size guessSize should give for it, with 640 x 480 as the
    // fallback when the name says nothing.
    void guessesSizeFromName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("expected");
        const QSize fallback(640, 480);
        QTest::newRow("size in name") << "/d/clip_1920x1080.yuv" << QSize(1920, 1080);
        // With two sizes in the name, the later one, 320 x 240, is taken.
        QTest::newRow("last size wins") << "a_640x480_b_320x240.yuv" << QSize(320, 240);
        // The digits on each side of the x are read whole, giving 12345 and 678, not just the
        // digits next to the x.
        QTest::newRow("whole digit run") << "x12345x678.yuv" << QSize(12345, 678);
        QTest::newRow("upper-case X") << "CLIP_352X288.yuv" << QSize(352, 288);
        QTest::newRow("qcif") << "test_qcif.yuv" << QSize(176, 144);
        QTest::newRow("cif") << "test_cif.yuv" << QSize(352, 288);
        QTest::newRow("keywords are case-sensitive") << "TEST_QCIF.yuv" << fallback;
        QTest::newRow("1080") << "run_1080p.yuv" << QSize(1920, 1080);
        QTest::newRow("720") << "run_720p.yuv" << QSize(1280, 720);
        QTest::newRow("4k") << "city_4k.yuv" << QSize(3840, 2160);
        // Only the file's own name is read: raw_1080 and 720 in its folders count for nothing.
        QTest::newRow("folder says nothing") << "/data/raw_1080/720/clip.yuv" << fallback;
        QTest::newRow("nothing") << "clip.yuv" << fallback;
    }
    void guessesSizeFromName()
    {
        QFETCH(QString, name);
        QFETCH(QSize, expected);
        // The fallback passed here is the same 640 x 480 the rows expect when nothing matches.
        QCOMPARE(RawSettings::guessSize(name, QSize(640, 480)), expected);
    }

    void showsGivenSizeOrDefaults()
    {
        // A size large enough is shown as given.
        RawSettings big(1920, 1080, "Raw Image Settings", "Please choose settings:");
        QCOMPARE(big.windowTitle(), QString("Raw Image Settings"));
        QCOMPARE(big.mWidth->text(), QString("1920"));
        QCOMPARE(big.mHeight->text(), QString("1080"));
        // A width of 30 and a height of 0 give way to the defaults 1032 and 1288, and the other
        // fields show their own defaults: gain 1.0, 8 valid bits, little-endian, and YUV with its
        // five layouts at YUV 420.
        RawSettings tiny(30, 0, "t", "m");
        QCOMPARE(tiny.mWidth->text(), QString("1032"));
        QCOMPARE(tiny.mHeight->text(), QString("1288"));
        QCOMPARE(tiny.mMultiplier->text(), QString("1.0"));
        QCOMPARE(tiny.mValidBits->text(), QString("8"));
        QVERIFY(!tiny.mBigEndian->isChecked());
        QCOMPARE(tiny.mImageType->currentText(), QString("YUV"));
        QCOMPARE(tiny.mPattern->count(), 5);
        QCOMPARE(tiny.mPattern->currentText(), QString("YUV 420"));
    }

    // storage and pattern are the indices of the last settings used; the remaining columns are
    // what the dialog shows once preset has run.
    void presetsFromNameAndLastSettings_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("storage");
        QTest::addColumn<int>("pattern");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("storageText");
        QTest::addColumn<QString>("patternText");
        QTest::addColumn<QString>("validBits");
        QTest::addColumn<QString>("problem"); // what keeps OK disabled
        // For a YUV name, indices 1 and 3 survive as they are: ushort storage and the NV12 layout.
        QTest::newRow("yuv keeps last") << "c.yuv" << 1 << 3 << "YUV"
                                        << "ushort(16 bit)"
                                        << "YUV NV12"
                                        << "8"
                                        << "";
        // RGB in the name picks the RGB type, and layout index 1 in that list is RGBA.
        QTest::newRow("rgb") << "scene_RGB.bin" << 0 << 1 << "RGB"
                             << "uchar(8 bit)"
                             << "RGBA"
                             << "8"
                             << "";
        // Bytes cannot hold the 12 valid bits: the type's 16-bit words stay.
        QTest::newRow("raw is bayer") << "sensor.raw" << 0 << 2 << "Raw(Bayer)"
                                      << "ushort(16 bit)"
                                      << "GBRG"
                                      << "12"
                                      << "";
        // A Bayer file keeps a last uint storage, whose 32 bits hold the 12 valid bits.
        QTest::newRow("bayer keeps wider storage") << "sensor.raw" << 2 << 1 << "Raw(Bayer)"
                                                   << "uint(32 bit)"
                                                   << "RGGB"
                                                   << "12"
                                                   << "";
        // uint is dropped for YUV and falls back to uchar, while layout index 0 stays YUV 420.
        QTest::newRow("yuv gives up uint") << "c.yuv" << 2 << 0 << "YUV"
                                           << "uchar(8 bit)"
                                           << "YUV 420"
                                           << "8"
                                           << "";
        // The .422 and .420 extensions choose the YUV layout whatever layout index was used last.
        QTest::newRow(".422 names its layout") << "/d/clip.422" << 0 << 0 << "YUV"
                                               << "uchar(8 bit)"
                                               << "YUV 422"
                                               << "8"
                                               << "";
        QTest::newRow(".420 names its layout") << "clip.420" << 1 << 1 << "YUV"
                                               << "ushort(16 bit)"
                                               << "YUV 420"
                                               << "8"
                                               << "";
        // An rgb word in the name outranks the .422 extension.
        QTest::newRow(".422 of an RGB dump") << "x_rgb.422" << 0 << 1 << "RGB"
                                             << "uchar(8 bit)"
                                             << "RGBA"
                                             << "8"
                                             << "";
        // float in the name picks float storage, and the layout shown becomes YUV 444 with it, as
        // in the Bayer switch test below.
        QTest::newRow("float") << "plane_float.yuv" << 0 << 2 << "YUV"
                               << "float(32 bit)"
                               << "YUV 444"
                               << "8"
                               << "";
        // Index 4 lies past the RGB layouts, so the plain RGB layout is shown instead.
        QTest::newRow("pattern outside list") << "x_rgb.bin" << 0 << 4 << "RGB"
                                              << "uchar(8 bit)"
                                              << "RGB"
                                              << "8"
                                              << "";
        // Storage 8 and layout -1 are outside every list, and uchar with YUV 420 is used.
        QTest::newRow("storage outside list") << "c.yuv" << 8 << -1 << "YUV"
                                              << "uchar(8 bit)"
                                              << "YUV 420"
                                              << "8"
                                              << "";
        QTest::newRow("folder says nothing") << "/raw/rgb/c.yuv" << 0 << 0 << "YUV"
                                             << "uchar(8 bit)"
                                             << "YUV 420"
                                             << "8"
                                             << "";
    }
    // Each row ends with the rule the dialog keeps: OK is enabled exactly when problem() is empty.
    void presetsFromNameAndLastSettings()
    {
        QFETCH(QString, name);
        QFETCH(int, storage);
        QFETCH(int, pattern);
        // 640 x 480 fits every row, so only the preset can raise a problem.
        RawSettings dialog(640, 480, "t", "m");
        dialog.preset(name, storage, pattern);
        QTEST(dialog.mImageType->currentText(), "type");
        QTEST(dialog.mStorage->currentText(), "storageText");
        QTEST(dialog.mPattern->currentText(), "patternText");
        QTEST(dialog.mValidBits->text(), "validBits");
        QTEST(dialog.problem(), "problem");
        QCOMPARE(dialog.okButton()->isEnabled(), dialog.problem().isEmpty());
    }

    // Whatever the last settings were and whatever the name says, the
    // dialog opens with settings that agree with themselves.
    void noPresetContradictsItself()
    {
        // What the name's words and extension choose, each way.
        QStringList names;
        // Six stems times four extensions give 24 names; with storages 0 to 3 and layouts 0 to 4
        // that makes 480 dialogs, each of which must open with OK enabled.
        for (const char* stem : {"clip", "clip_rgb", "sensor_raw", "clip_float", "RGB_Float", "raw_float"})
            for (const char* extension : {"yuv", "420", "422", "bin"})
                names << QString("%1.%2").arg(stem, extension);
        // The last settings give a storage and a layout index, whatever
        // their category: 0 to 4 (YUV MONO) covers them all.
        for (const QString& name : names)
            for (int storage = 0; storage < 4; ++storage)
                for (int pattern = 0; pattern < 5; ++pattern) {
                    RawSettings dialog(640, 480, "t", "m");
                    dialog.preset(name, storage, pattern);
                    // On failure the message gives the name, both indices and the dialog's own
                    // reason.
                    QVERIFY2(dialog.okButton()->isEnabled(),
                             qPrintable(
                                 QString("%1 after storage %2, layout %3: %4")
                                     .arg(name, QString::number(storage), QString::number(pattern), dialog.problem())));
                }
    }

    void bayerTypeSwitchesToTwelveBitWords()
    {
        RawSettings dialog(640, 480, "t", "m");
        // Choosing the Bayer type alone switches storage to ushort and valid bits to 12, and the
        // layout list shrinks to four entries.
        dialog.mImageType->setCurrentText("Raw(Bayer)");
        QCOMPARE(dialog.mStorage->currentText(), QString("ushort(16 bit)"));
        QCOMPARE(dialog.mValidBits->text(), QString("12"));
        QCOMPARE(dialog.mPattern->count(), 4);
        // Float storage taken back to YUV lands on YUV 444, not the YUV 420 default.
        dialog.mStorage->setCurrentText("float(32 bit)");
        dialog.mImageType->setCurrentText("YUV");
        QCOMPARE(dialog.mPattern->currentText(), QString("YUV 444"));
    }

    // Each row puts one text into one field; enabled is whether OK may be pressed after it.
    void okOnlyWhileEveryFieldIsAcceptable_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("width ok") << "width"
                                  << "8" << true;
        // Width and height run from 8 to 30000: 7 and 30001 are refused, while 8 and 30000 pass.
        QTest::newRow("width too small") << "width"
                                         << "7" << false;
        QTest::newRow("width too large") << "width"
                                         << "30001" << false;
        QTest::newRow("width empty") << "width"
                                     << "" << false;
        QTest::newRow("height largest") << "height"
                                        << "30000" << true;
        QTest::newRow("height empty") << "height"
                                      << "" << false;
        QTest::newRow("bits 32") << "bits"
                                 << "32" << true;
        QTest::newRow("bits 0") << "bits"
                                << "0" << false;
        // The gain takes up to eight decimals, and only a point as the separator.
        QTest::newRow("gain fraction") << "gain"
                                       << "0.12345678" << true;
        QTest::newRow("gain too fine") << "gain"
                                       << "0.123456789" << false;
        QTest::newRow("gain empty") << "gain"
                                    << "" << false;
        QTest::newRow("gain comma") << "gain"
                                    << "1,5" << false;
    }
    void okOnlyWhileEveryFieldIsAcceptable()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        RawSettings dialog(640, 480, "t", "m");
        // Storage that holds any count of valid bits the field accepts.
        dialog.mStorage->setCurrentText("float(32 bit)");
        // Checked before the edit, so a failing row is due to its own field alone.
        QVERIFY(dialog.okButton()->isEnabled());
        // Any field name other than width, height or bits selects the gain field.
        QLineEdit* edit = field == "width" ? dialog.mWidth
            : field == "height"            ? dialog.mHeight
            : field == "bits"              ? dialog.mValidBits
                                           : dialog.mMultiplier;
        // setText bypasses the validator, the way a paste of nonsense would.
        edit->setText(text);
        QTEST(dialog.okButton()->isEnabled(), "enabled");
    }

    // Settings that contradict themselves or the file keep OK disabled and
    // say why; mending the field enables it again.
    void contradictionsKeepOkDisabled_data()
    {
        // A fileBytes or maxPixels of -1 leaves the file's length or the pixel limit out of the
        // checks, as the size not known row shows.
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("pattern");
        QTest::addColumn<int>("storage");
        QTest::addColumn<QString>("validBits");
        QTest::addColumn<qint64>("fileBytes");
        QTest::addColumn<qint64>("maxPixels");
        QTest::addColumn<QString>("problem");
        // 64 x 48: 3072 pixels.
        QTest::newRow("fits") << "YUV" << 0 << 0 << "8" << qint64(4608) << qint64(-1) << "";
        QTest::newRow("size not known") << "YUV" << 0 << 0 << "8" << qint64(-1) << qint64(-1) << "";
        QTest::newRow("12 bits in bytes") << "YUV" << 0 << 0 << "12" << qint64(-1) << qint64(-1)
                                          << "Valid Bits 12 exceed the 8 bits each sample is stored in.";
        // In 16-bit words the same frame needs 9216 bytes, and 16 valid bits fit.
        QTest::newRow("16 bits in words") << "YUV" << 0 << 1 << "16" << qint64(9216) << qint64(-1) << "";
        QTest::newRow("17 bits in words") << "Raw(Bayer)" << 1 << 1 << "17" << qint64(-1) << qint64(-1)
                                          << "Valid Bits 17 exceed the 16 bits each sample is stored in.";
        // With the RGBA layout, storage index 1 still leaves samples in 8 bits, as the expected
        // text says, so 10 valid bits do not fit.
        QTest::newRow("RGBA is bytes") << "RGB" << 1 << 1 << "10" << qint64(-1) << qint64(-1)
                                       << "Valid Bits 10 exceed the 8 bits each sample is stored in.";
        QTest::newRow("YUV in uint") << "YUV" << 3 << 2 << "8" << qint64(-1) << qint64(-1)
                                     << "YUV NV12 frames cannot be stored as uint(32 bit).";
        // One byte short of a frame: 4607 against 4608.
        QTest::newRow("frame larger than the file") << "YUV" << 0 << 0 << "8" << qint64(4607) << qint64(-1)
                                                    << "The file holds 4607 bytes, one frame needs 4608.";
        // uint samples take 4 bytes each; 36864 is 3072 pixels at 12 bytes, three samples each,
        // four times the 9216 bytes the file holds.
        QTest::newRow("uint for an 8-bit RGB file") << "RGB" << 0 << 2 << "8" << qint64(9216) << qint64(-1)
                                                    << "The file holds 9216 bytes, one frame needs 36864.";
        // The limit is inclusive: 3072 pixels against a limit of 3072 passes.
        QTest::newRow("at the pixel limit") << "YUV" << 0 << 0 << "8" << qint64(4608) << qint64(3072) << "";
        // Before the file's size: a sparse file is as large as any size typed.
        QTest::newRow("over the pixel limit")
            << "YUV" << 0 << 0 << "8" << qint64(4607) << qint64(3071)
            << "Frames of 64 x 48 pixels are more than the 3071 pixels Vantorel is set to show (the setting "
               "maxPixels).";
    }
    void contradictionsKeepOkDisabled()
    {
        QFETCH(QString, type);
        QFETCH(int, pattern);
        QFETCH(int, storage);
        QFETCH(QString, validBits);
        QFETCH(qint64, fileBytes);
        QFETCH(qint64, maxPixels);
        QFETCH(QString, problem);
        // 64 x 48 gives the 3072 pixels that every row's byte count is worked from.
        RawSettings dialog(64, 48, "t", "m");
        dialog.setFileBytes(fileBytes);
        dialog.setMaxPixels(maxPixels);
        dialog.mImageType->setCurrentText(type);
        dialog.mPattern->setCurrentIndex(pattern);
        dialog.mStorage->setCurrentIndex(storage);
        dialog.mValidBits->setText(validBits);
        // In the over the pixel limit row, both the pixel count and the 4607 bytes are wrong, and
        // the pixel limit is the reason given.
        QCOMPARE(dialog.problem(), problem);
        QCOMPARE(dialog.okButton()->isEnabled(), problem.isEmpty());
        // The reason is on show while it holds.
        const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
        // When there is no problem, this requires that no visible label is empty, so the reason's
        // label is hidden rather than left blank.
        const bool shown = std::any_of(labels.begin(), labels.end(),
                                       [&](QLabel* label) { return !label->isHidden() && label->text() == problem; });
        QCOMPARE(shown, !problem.isEmpty());

        // 8 valid bits, uchar storage and no file length or limit clear every row's problem,
        // whichever field raised it.
        dialog.mValidBits->setText("8");
        dialog.mStorage->setCurrentIndex(0);
        dialog.setFileBytes(-1);
        dialog.setMaxPixels(-1);
        QVERIFY(dialog.okButton()->isEnabled());
        QVERIFY(dialog.problem().isEmpty());
    }
};

// Runs each slot in turn, once for each row of its _data companion.
QTEST_MAIN(RawSettingsTest)
#include "rawsettings_test.moc"
