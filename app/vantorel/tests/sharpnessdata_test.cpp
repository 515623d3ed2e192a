// The sharpness-data file: its exact bytes, a save and load that give the
// analysis back, its bounds, and hostile files that fail at once, saying
// why, without allocating for the counts they claim.
#include "vantorel/sharpnessdata.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <atomic>
#include <climits>
#include <cstddef>
#include <functional>

#ifdef __SANITIZE_ADDRESS__
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

namespace {

// The largest single allocation while one is being watched; known only
// where AddressSanitizer lets the test see every malloc.
std::atomic<size_t> gLargest {0};
std::atomic<bool> gWatching {false};

// Installs the sanitizer's malloc and free hooks once, through the function-local static, so later
// calls reuse the first result; without AddressSanitizer it reports false and the allocation
// checks are skipped.
bool canWatchAllocations()
{
#ifdef __SANITIZE_ADDRESS__
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(
        [](const volatile void*, size_t size) {
            // Records sizes only between setting and clearing gWatching, so allocations made by
            // the test itself outside the read do not count.
            if (gWatching)
                gLargest = std::max(gLargest.load(), size);
        },
        [](const volatile void*) {});
    return installed;
#else
    return false;
#endif
}

// Serializes to an in-memory buffer; an empty array means writeSharpnessData refused, which
// tooLargeToSave relies on.
QByteArray written(const SharpnessData& data)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!writeSharpnessData(buffer, data))
        return QByteArray();
    return buffer.data();
}

// Wraps the bytes in a read-only buffer so each test row can feed raw bytes straight to
// readSharpnessData, passing why through for the failure reason.
bool read(const QByteArray& bytes, SharpnessData& data, QString* why = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readSharpnessData(buffer, data, why);
}

// Narrows to qint32 and stores big-endian, the byte order the file's counts use; callers pass
// values that fit in 32 bits.
QByteArray int32(qint64 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(qint32(value), bytes.data());
    return bytes;
}

// A file of size bytes holding the given pieces at their offsets, and holes
// elsewhere.
bool sparseFile(const QString& path, qint64 size, const QList<QPair<qint64, QByteArray>>& pieces)
{
    // Resizing past the data leaves the rest as holes that read back as zero bytes; any failed
    // open, resize, seek or short write yields false.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
        return false;
    for (const auto& [at, bytes] : pieces)
        if (!file.seek(at) || file.write(bytes) != bytes.size())
            return false;
    return true;
}

// A file put together field by field, as a hostile one would be.
QByteArray stream(const std::function<void(QDataStream&)>& fields)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Fixes the stream version so the fields come out in the layout the reader expects, big-endian
    // as QDataStream writes by default.
    out.setVersion(QDataStream::Qt_4_8);
    fields(out);
    return bytes;
}

// Everything after the lists of an otherwise valid file: no values, maximum
// 0, size 0 x 0, a null type.
void emptyTail(QDataStream& out)
{
    // Values count 0, two zero words making the 8-byte maximum, width 0, height 0, then 0xFFFFFFFF
    // as the length of a null string.
    out << qint32(0) << quint32(0) << quint32(0) << qint32(0) << qint32(0) << quint32(0xFFFFFFFF);
}

SharpnessData sample()
{
    SharpnessData data;
    // Three frames: one region, none, and two, one of them reaching into negative coordinates, so
    // signs and empty lists both go through the format.
    data.rects = {{{768, 432, 1151, 647}}, {}, {{-5, -7, 0, 0}, {20, 50, 24, 54}}};
    data.values = {6400.0f, 0.0f, 0.1f};
    data.max = 6400.0f;
    data.width = 1920;
    data.height = 1080;
    data.type = QStringLiteral("9-points");
    return data;
}

} // namespace

class SharpnessDataTest : public QObject {
    Q_OBJECT
private slots:
    // Frames count 4, values count 4, maximum 8, width 4, height 4, type length 4: 28 bytes in
    // all.
    void emptyAnalysisIsTwentyEightBytes()
    {
        const QByteArray bytes = written(SharpnessData());
        QCOMPARE(bytes.toHex(),
                 QByteArray("00000000"
                            "00000000"
                            "0000000000000000"
                            "00000000"
                            "00000000"
                            "ffffffff"));
        // Starts from the sample so the read has to replace every field, not just leave defaults
        // in place.
        SharpnessData loaded = sample();
        QVERIFY(read(bytes, loaded));
        QVERIFY(loaded.rects.isEmpty() && loaded.values.isEmpty());
        QCOMPARE(loaded.width, 0);
        QCOMPARE(loaded.height, 0);
        QVERIFY(loaded.type.isNull());
    }

    void savedAnalysisLoadsBack()
    {
        const SharpnessData saved = sample();
        const QByteArray bytes = written(saved);
        // A rectangle is stored as position and size: (-5, -7) is 6 x 8.
        QVERIFY(bytes.contains(QByteArray::fromHex("fffffffb"
                                                   "fffffff9"
                                                   "00000006"
                                                   "00000008")));
        // Floats go as the doubles they widen to.
        QVERIFY(bytes.contains(QByteArray::fromHex("40b9000000000000")));

        SharpnessData loaded;
        QVERIFY(read(bytes, loaded));
        QCOMPARE(loaded.rects, saved.rects);
        QCOMPARE(loaded.values, saved.values);
        QCOMPARE(loaded.max, saved.max);
        QCOMPARE(loaded.width, 1920);
        QCOMPARE(loaded.height, 1080);
        QCOMPARE(loaded.type, saved.type);
    }

    // The sample is 128 bytes: frames to 64, values to 92, maximum to 100, width to 104, height to
    // 108, then a 4-byte type length and 16 bytes of text. The cut offsets land before, within and
    // between those fields.
    void hostileFileFailsAndKeepsWhatWasThere_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");
        const QString cut = "it is cut short";
        const QString frames = "it declares %1 frames, where a file holds 0 to 1048576";
        const QString values = "it declares %1 values, where a file holds 0 to 1048576";
        const QString regions = "its regions are more than the 9437184 a file holds";
        const QString corner = "a region of frame 0 reaches past 32-bit coordinates";
        const QString type = "its analysis type is not a text of at most 256 characters";
        const QByteArray whole = written(sample());
        for (qsizetype at : {0, 3, 4, 20, 40, 60, 95, 100, 110, 127})
            QTest::addRow("cut at %d of %d", int(at), int(whole.size())) << whole.left(at) << cut;
        QTest::addRow("cut in the type") << whole.left(whole.size() - 1) << cut;
        // A trailing byte after a complete file is refused too, so the reader checks that it ended
        // exactly at the end of the data.
        QTest::addRow("one byte past the type") << whole + '\0' << "it goes on past the end of its fields";

        QTest::newRow("negative list count") << stream([](QDataStream& out) {
            out << qint32(-1);
            emptyTail(out);
        }) << frames.arg(-1);
        QTest::newRow("list count past the bound") << stream([](QDataStream& out) {
            out << qint32(1048577);
            emptyTail(out);
        }) << frames.arg(1048577);
        // INT_MAX must be rejected by the bound before anything is sized from it, or the
        // allocation check in the test would catch it.
        QTest::newRow("list count past 32 bits") << stream([](QDataStream& out) {
            out << qint32(INT_MAX);
            emptyTail(out);
        }) << frames.arg(INT_MAX);
        // At a bound a count is taken, and the file then found cut short.
        QTest::newRow("list count at the bound")
            << stream([](QDataStream& out) { out << qint32(1048576) << qint32(0) << qint32(0); }) << cut;
        // 9437184 regions in one frame is exactly the bound, so the count is accepted and only the
        // missing rectangle bytes fail.
        QTest::newRow("rectangle count at the bound") << stream([](QDataStream& out) {
            out << qint32(1) << qint32(9437184);
            emptyTail(out);
        }) << cut;
        QTest::newRow("value count at the bound") << stream([](QDataStream& out) {
            out << qint32(0) << qint32(1048576) << quint32(0) << quint32(0) << qint32(0) << qint32(0)
                << quint32(0xFFFFFFFF);
        }) << cut;
        // 512 bytes is 256 UTF-16 characters, the type's bound; only 510 follow, so the length is
        // accepted and the file is cut short.
        QTest::newRow("type at the bound") << stream([](QDataStream& out) {
            out << qint32(0) << qint32(0) << quint32(0) << quint32(0) << qint32(0) << qint32(0) << quint32(512);
            out.writeRawData(QByteArray(510, 'a').constData(), 510);
        }) << cut;
        QTest::newRow("lists past the bytes")
            << stream([](QDataStream& out) { out << qint32(1000) << qint32(0) << qint32(0); }) << cut;
        QTest::newRow("negative rectangle count") << stream([](QDataStream& out) {
            out << qint32(1) << qint32(-3);
            emptyTail(out);
        }) << "it declares -3 regions for frame 0";
        QTest::newRow("rectangle count past the bound") << stream([](QDataStream& out) {
            out << qint32(1) << qint32(9437185);
            emptyTail(out);
        }) << regions;
        // Frame 0 holds one region, then frame 1 declares 9437184, so the total is 9437185: the
        // region bound applies to the sum over all frames, not to each frame.
        QTest::newRow("rectangles of two lists past the bound") << stream([](QDataStream& out) {
            out << qint32(2) << qint32(1) << qint32(0) << qint32(0) << qint32(1) << qint32(1) << qint32(9437184);
            emptyTail(out);
        }) << regions;
        QTest::newRow("rectangles past the bytes") << stream([](QDataStream& out) {
            out << qint32(1) << qint32(5000);
            emptyTail(out);
        }) << cut;
        QTest::newRow("negative value count") << stream([](QDataStream& out) {
            out << qint32(0) << qint32(-1) << quint32(0) << quint32(0) << qint32(0) << qint32(0) << quint32(0);
        }) << values.arg(-1);
        QTest::newRow("value count past the bound") << stream([](QDataStream& out) {
            out << qint32(0) << qint32(1048577) << quint32(0) << quint32(0) << qint32(0) << qint32(0)
                << quint32(0xFFFFFFFF);
        }) << values.arg(1048577);
        QTest::newRow("values past the bytes") << stream([](QDataStream& out) {
            out << qint32(0) << qint32(9000) << quint32(0) << quint32(0) << qint32(0) << qint32(0)
                << quint32(0xFFFFFFFF);
        }) << cut;
        // Stored as position and size, a region's right edge is x + width - 1: INT_MAX + 2 - 1 is
        // INT_MAX + 1, one past the 32-bit range.
        QTest::newRow("right edge past 32 bits") << stream([](QDataStream& out) {
            out << qint32(1) << qint32(1) << qint32(INT_MAX) << qint32(0) << qint32(2) << qint32(1);
            emptyTail(out);
        }) << corner;
        QTest::newRow("bottom edge past 32 bits") << stream([](QDataStream& out) {
            // The bottom edge is (INT_MAX - 5) + 7 - 1 = INT_MAX + 1, one past the range.
            out << qint32(1) << qint32(1) << qint32(0) << qint32(INT_MAX - 5) << qint32(1) << qint32(7);
            emptyTail(out);
        }) << corner;
        QTest::newRow("left of the 32-bit range") << stream([](QDataStream& out) {
            // With zero width the right edge is INT_MIN - 1, one below the range.
            out << qint32(1) << qint32(1) << qint32(INT_MIN) << qint32(0) << qint32(0) << qint32(1);
            emptyTail(out);
        }) << corner;
        QTest::newRow("type longer than the bound") << stream([](QDataStream& out) {
            // 514 bytes would be 257 characters, one more than the bound, so the type is refused
            // even though all its bytes are present.
            out << qint32(0) << qint32(0) << quint32(0) << quint32(0) << qint32(0) << qint32(0) << quint32(514);
            out.writeRawData(QByteArray(514, 'a').constData(), 514);
        }) << type;
        QTest::newRow("type longer than the file") << stream([](QDataStream& out) {
            out << qint32(0) << qint32(0) << quint32(0) << quint32(0) << qint32(0) << qint32(0) << quint32(40);
        }) << cut;
        // Three bytes cannot hold whole UTF-16 characters, so the odd length is refused as a type
        // error rather than a cut.
        QTest::newRow("type of half a character") << stream([](QDataStream& out) {
            out << qint32(0) << qint32(0) << quint32(0) << quint32(0) << qint32(0) << qint32(0) << quint32(3)
                << quint8('a') << quint8(0) << quint8('b');
        }) << type;
    }
    // Each row must fail with its expected reason, leave the sample's rects, values and type
    // untouched, and, where allocations can be watched, never allocate 4096 bytes or more at once.
    void hostileFileFailsAndKeepsWhatWasThere()
    {
        QFETCH(QByteArray, bytes);
        const SharpnessData before = sample();
        SharpnessData data = before;
        QString why;
        const bool watched = canWatchAllocations();
        gLargest = 0;
        gWatching = true;
        const bool loaded = read(bytes, data, &why);
        gWatching = false;
        QVERIFY(!loaded);
        QTEST(why, "why");
        if (watched)
            QVERIFY2(gLargest < 4096, qPrintable(QString("allocated %1 bytes at once").arg(gLargest)));
        QCOMPARE(data.rects, before.rects);
        QCOMPARE(data.values, before.values);
        QCOMPARE(data.type, before.type);
    }

    // The most frames a file holds, each with its value, and the longest
    // type, are read. A sparse file holds the counts' worth of bytes without
    // taking the disk: its holes read as empty lists and values of 0.
    void framesAtTheBoundAreRead()
    {
        QTemporaryDir dir;
        const qsizetype frames = 1048576;
        QCOMPARE(qint64(frames), kMaxSharpnessFrames);
        // Each empty frame takes only its 4-byte count, so the values count sits after the frames
        // count and 1048576 zero counts.
        const qint64 valuesAt = 4 + 4 * frames;
        // After the values count come 8 bytes per value, then 16 bytes of maximum, width and
        // height, before the type's length.
        const qint64 typeAt = valuesAt + 4 + 8 * frames + 16;
        // 256 repetitions of a 2-byte UTF-16 character give the longest type, 512 bytes, read back
        // as 256 'a' characters.
        const QByteArray type = QByteArray::fromHex(QByteArray("0061").repeated(256));
        const QString name = dir.filePath("frames.dat");
        QVERIFY(sparseFile(name, typeAt + 4 + type.size(),
                           {{0, int32(frames)}, {valuesAt, int32(frames)}, {typeAt, int32(type.size()) + type}}));
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        SharpnessData data;
        QString why;
        QVERIFY2(readSharpnessData(file, data, &why), qPrintable(why));
        QCOMPARE(data.rects.size(), frames);
        QVERIFY(data.rects.last().isEmpty());
        QCOMPARE(data.values.size(), frames);
        QCOMPARE(data.values.last(), 0.0f);
        QCOMPARE(data.type, QString(256, QLatin1Char('a')));
    }

    // A file at every bound at once is the largest one can be: one of that
    // size is read for what it holds; one byte more, or a sparse file of 256
    // MB whatever it declares, is refused before anything of it is read.
    void filesPastTheLargestAreRefusedUnread()
    {
        QTemporaryDir dir;
        // Frames count, a count per frame, 16 bytes per region at the region bound, values count
        // and 8 bytes per value, maximum, width, height, type length, and 512 bytes of type:
        // 163578396 bytes.
        const qint64 largest = 4 + 4 * 1048576 + 16 * 9437184 + 4 + 8 * 1048576 + 8 + 4 + 4 + 4 + 2 * 256;
        QCOMPARE(largest, kMaxSharpnessFileBytes);
        SharpnessData data;
        QString why;
        // An empty analysis, and holes after it.
        const QString at = dir.filePath("largest.dat");
        // A file exactly that large passes the size check and is read, failing only on its
        // trailing holes, which shows the size bound is inclusive.
        QVERIFY(sparseFile(at, largest, {{0, written(SharpnessData())}}));
        QFile file(at);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!readSharpnessData(file, data, &why));
        QCOMPARE(why, QString("it goes on past the end of its fields"));

        const bool watched = canWatchAllocations();
        // One byte over, and a 256 MB file whose first field claims the full frame count, must
        // both be refused by size alone, before the claimed count drives any allocation.
        for (const qint64 past : {largest + 1, qint64(256) << 20}) {
            const QString name = dir.filePath(QString("past%1.dat").arg(past));
            QVERIFY(sparseFile(name, past, {{0, int32(1048576)}}));
            QFile sparse(name);
            QVERIFY(sparse.open(QIODevice::ReadOnly));
            gLargest = 0;
            gWatching = true;
            const bool loaded = readSharpnessData(sparse, data, &why);
            gWatching = false;
            QVERIFY(!loaded);
            QCOMPARE(why,
                     QString("it holds %1 bytes, more than any sharpness-data file (at most %2)")
                         .arg(QString::number(past), QString::number(largest)));
            if (watched)
                QVERIFY2(gLargest < 4096, qPrintable(QString("allocated %1 bytes at once").arg(gLargest)));
        }
    }

    // A worker asked to stop ends its read or write as failed.
    void stopEndsReadAndWrite()
    {
        // A stop that always answers true ends the work at its first check, so neither call can
        // finish.
        const SharpnessStop stop = [] { return true; };
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QVERIFY(!writeSharpnessData(out, sample(), stop));
        QBuffer in;
        in.setData(written(sample()));
        in.open(QIODevice::ReadOnly);
        SharpnessData data;
        QString why;
        QVERIFY(!readSharpnessData(in, data, &why, stop));
        QCOMPARE(why, QString("the reading was stopped"));
        // On a stopped read the data given in stays as it was; here it started empty.
        QVERIFY(data.rects.isEmpty());
    }

    // A save of more than a file holds writes nothing and says why.
    void tooLargeToSave()
    {
        SharpnessData data;
        // Exactly the frame bound is allowed: an empty reason means the data can be saved.
        data.rects.resize(kMaxSharpnessFrames);
        QVERIFY(sharpnessDataTooLarge(data).isEmpty());
        data.rects.append(QVector<DRect>());
        QCOMPARE(sharpnessDataTooLarge(data),
                 QString("the analysis has 1048577 frames, more than the 1048576 a sharpness-data file holds"));
        // When the data is too large the write fails, and written returns an empty array.
        QVERIFY(written(data).isEmpty());
        data = SharpnessData();
        data.values.resize(kMaxSharpnessFrames + 1);
        QVERIFY(!sharpnessDataTooLarge(data).isEmpty());
        // 1024 frames of 9216 regions each make the bound; all share one list.
        data = SharpnessData();
        // 1024 x 9216 = 9437184 regions, the bound; the copies share one list through implicit
        // sharing, so memory stays small.
        data.rects = QVector<QVector<DRect>>(1024, QVector<DRect>(9216));
        QVERIFY(sharpnessDataTooLarge(data).isEmpty());
        // One more region makes 9437185, so the region total, not the frame count, is what goes
        // over.
        data.rects.append({DRect()});
        QCOMPARE(sharpnessDataTooLarge(data),
                 QString("the analysis has 9437185 regions, more than the 9437184 a sharpness-data file holds"));
        data = SharpnessData();
        data.type = QString(257, QLatin1Char('t'));
        QCOMPARE(sharpnessDataTooLarge(data), QString("the analysis type is longer than 256 characters"));
    }

    // Doubles beyond float range narrow to signed infinities rather than failing the read: 1e300
    // becomes +inf, -1e300 becomes -inf, and a maximum of 1e300 becomes +inf.
    void outOfRangeValuesReadAsInfinite()
    {
        const QByteArray bytes = stream([](QDataStream& out) {
            out.setFloatingPointPrecision(QDataStream::DoublePrecision);
            // Two values, then the maximum, width and height of zero, and a null type, all in
            // double precision.
            out << qint32(0) << qint32(2) << 1e300 << -1e300 << 1e300 << qint32(0) << qint32(0) << quint32(0xFFFFFFFF);
        });
        SharpnessData data;
        QVERIFY(read(bytes, data));
        QCOMPARE(data.values, QVector<float>({qInf(), -qInf()}));
        QCOMPARE(data.max, qInf());
    }
};

// Runs the tests without a GUI application object, since only buffers and files are used.
QTEST_GUILESS_MAIN(SharpnessDataTest)
#include "sharpnessdata_test.moc"
