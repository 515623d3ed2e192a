// The sharpness-data file: its exact bytes, a save and load that give the
// analysis back, and hostile files that fail at once without allocating for
// the counts they claim.
#include "vantorel/sharpnessdata.h"

#include <QBuffer>
#include <QDataStream>
#include <QTest>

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

bool canWatchAllocations()
{
#ifdef __SANITIZE_ADDRESS__
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(
        [](const volatile void*, size_t size) {
            if (gWatching)
                gLargest = std::max(gLargest.load(), size);
        },
        [](const volatile void*) {});
    return installed;
#else
    return false;
#endif
}

QByteArray written(const SharpnessData& data)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!writeSharpnessData(buffer, data))
        return QByteArray();
    return buffer.data();
}

bool read(const QByteArray& bytes, SharpnessData& data)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readSharpnessData(buffer, data);
}

// A file put together field by field, as a hostile one would be.
QByteArray stream(const std::function<void(QDataStream&)>& fields)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_8);
    fields(out);
    return bytes;
}

// Everything after the lists of an otherwise valid file: no values, maximum
// 0, size 0 x 0, a null type.
void emptyTail(QDataStream& out)
{
    out << qint32(0) << quint32(0) << quint32(0) << qint32(0) << qint32(0) << quint32(0xFFFFFFFF);
}

SharpnessData sample()
{
    SharpnessData data;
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

    void hostileFileFailsAndKeepsWhatWasThere_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray whole = written(sample());
        for (qsizetype cut : {0, 3, 4, 20, 40, 60, 95, 100, 110, 127})
            QTest::addRow("cut at %d of %d", int(cut), int(whole.size())) << whole.left(cut);
        QTest::addRow("cut in the type") << whole.left(whole.size() - 1);

        QTest::newRow("negative list count") << stream([](QDataStream& out) {
            out << qint32(-1);
            emptyTail(out);
        });
        QTest::newRow("list count beyond the file") << stream([](QDataStream& out) {
            out << qint32(INT_MAX);
            emptyTail(out);
        });
        QTest::newRow("negative rectangle count") << stream([](QDataStream& out) {
            out << qint32(1) << qint32(-3);
            emptyTail(out);
        });
        QTest::newRow("rectangle count beyond the file") << stream([](QDataStream& out) {
            out << qint32(1) << qint32(INT_MAX / 16);
            emptyTail(out);
        });
        QTest::newRow("negative value count") << stream([](QDataStream& out) {
            out << qint32(0) << qint32(-1) << quint32(0) << quint32(0) << qint32(0) << qint32(0) << quint32(0);
        });
        QTest::newRow("value count beyond the file") << stream([](QDataStream& out) {
            out << qint32(0) << qint32(INT_MAX) << quint32(0) << quint32(0) << qint32(0) << qint32(0)
                << quint32(0xFFFFFFFF);
        });
        QTest::newRow("right edge past 32 bits") << stream([](QDataStream& out) {
            out << qint32(1) << qint32(1) << qint32(INT_MAX) << qint32(0) << qint32(2) << qint32(1);
            emptyTail(out);
        });
        QTest::newRow("bottom edge past 32 bits") << stream([](QDataStream& out) {
            out << qint32(1) << qint32(1) << qint32(0) << qint32(INT_MAX - 5) << qint32(1) << qint32(7);
            emptyTail(out);
        });
        QTest::newRow("left of the 32-bit range") << stream([](QDataStream& out) {
            out << qint32(1) << qint32(1) << qint32(INT_MIN) << qint32(0) << qint32(0) << qint32(1);
            emptyTail(out);
        });
        QTest::newRow("type longer than the file") << stream([](QDataStream& out) {
            out << qint32(0) << qint32(0) << quint32(0) << quint32(0) << qint32(0) << qint32(0) << quint32(0x7FFFFFFE);
        });
        QTest::newRow("type of half a character") << stream([](QDataStream& out) {
            out << qint32(0) << qint32(0) << quint32(0) << quint32(0) << qint32(0) << qint32(0) << quint32(3)
                << quint8('a') << quint8(0) << quint8('b');
        });
    }
    void hostileFileFailsAndKeepsWhatWasThere()
    {
        QFETCH(QByteArray, bytes);
        const SharpnessData before = sample();
        SharpnessData data = before;
        const bool watched = canWatchAllocations();
        gLargest = 0;
        gWatching = true;
        const bool loaded = read(bytes, data);
        gWatching = false;
        QVERIFY(!loaded);
        if (watched)
            QVERIFY2(gLargest < 4096, qPrintable(QString("allocated %1 bytes at once").arg(gLargest)));
        QCOMPARE(data.rects, before.rects);
        QCOMPARE(data.values, before.values);
        QCOMPARE(data.type, before.type);
    }

    void outOfRangeValuesReadAsInfinite()
    {
        const QByteArray bytes = stream([](QDataStream& out) {
            out.setFloatingPointPrecision(QDataStream::DoublePrecision);
            out << qint32(0) << qint32(2) << 1e300 << -1e300 << 1e300 << qint32(0) << qint32(0) << quint32(0xFFFFFFFF);
        });
        SharpnessData data;
        QVERIFY(read(bytes, data));
        QCOMPARE(data.values, QVector<float>({qInf(), -qInf()}));
        QCOMPARE(data.max, qInf());
    }
};

QTEST_GUILESS_MAIN(SharpnessDataTest)
#include "sharpnessdata_test.moc"
