/*
 * Reads and writes the sharpness-data layout field by field, in big-endian order. Parser pulls
 * bytes through a buffer that it refills in chunks from the device and decodes the counts,
 * rectangles, values, maximum, size and type in file order; it keeps the text of the first problem
 * and stops there. readSharpnessData parses into a fresh SharpnessData and moves it to the caller
 * only on success. Writer packs fields into a fixed buffer that it flushes whenever the next field
 * would not fit. writeSharpnessData checks sharpnessDataTooLarge first, so whatever it writes
 * stays within the bounds the parser accepts.
 */
#include "vantorel/sharpnessdata.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Byte count that marks a null type string; it is read as -1 through qint32 and compared after the
// cast to unsigned.
constexpr quint32 kNullString = 0xFFFFFFFFu;
// Four int32 fields: x, y, width, height.
constexpr qint64 kRectBytes = 16;
constexpr qint64 kValueBytes = 8;
// Rectangles and values are decoded this many at a time, so that a list is
// allocated only for what the file has delivered.
constexpr qint64 kBatchItems = 4096;
// Reads and writes go to the device in pieces of this size: one call per
// field would take most of a second for a million frames.
constexpr qint64 kChunkBytes = 256 * 1024;

QString tr(const char* text)
{
    return QCoreApplication::translate("SharpnessData", text);
}

QString number(qint64 value)
{
    return QString::number(value);
}

// Values were saved as doubles widened from floats; a file that holds one
// beyond the float range reads it as infinite instead of overflowing.
float narrow(double value)
{
    // A NaN fails both comparisons and passes through as a float NaN; for example, 1e39 exceeds
    // the float maximum and becomes +infinity.
    constexpr double kLargest = std::numeric_limits<float>::max();
    if (value > kLargest)
        return std::numeric_limits<float>::infinity();
    if (value < -kLargest)
        return -std::numeric_limits<float>::infinity();
    return float(value);
}

bool fitsInt32(qint64 value)
{
    return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
}

// The next n items of list, made for a batch the file has delivered; the
// list grows as Qt grows it, by a share of its size.
template <class List>
auto* grow(List& list, qint64 n)
{
    // Returns a pointer to the first of the n new elements, valid until the list is next resized.
    const qsizetype at = list.size();
    list.resize(at + qsizetype(n));
    return list.data() + at;
}

bool stopped(const SharpnessStop& stop)
{
    // An empty function means no stop was asked for; it is tested before the call, because calling
    // an empty std::function throws.
    return stop && stop();
}

class Parser {
public:
    Parser(QIODevice& device, const SharpnessStop& stop)
        : mDevice(device)
        , mStop(stop)
    {
    }

    bool parse(SharpnessData& data)
    {
        // The bytes left from the current position are checked before anything is read, so an
        // oversized file fails without a buffer being filled.
        const qint64 size = mDevice.size() - mDevice.pos();
        if (size > kMaxSharpnessFileBytes)
            return fail(tr("it holds %1 bytes, more than any sharpness-data file (at most %2)")
                            .arg(number(size), number(kMaxSharpnessFileBytes)));
        qint32 lists;
        if (!count(lists, kMaxSharpnessFrames, tr("it declares %1 frames, where a file holds 0 to %2")))
            return false;
        qint64 regions = 0;
        // Regions are summed over all frames before each frame's rectangles are allocated. For
        // example, two frames declaring 5,000,000 regions each total 10,000,000, which exceeds 9 ×
        // 2^20 = 9,437,184, so the second frame fails before its rectangles are read.
        for (qint32 frame = 0; frame < lists; ++frame) {
            if (stopped(mStop))
                return fail(tr("the reading was stopped"));
            qint32 rects;
            if (!int32(rects))
                return false;
            if (rects < 0)
                return fail(tr("it declares %1 regions for frame %2").arg(number(rects), number(frame)));
            regions += rects;
            if (regions > kMaxSharpnessRegions)
                return fail(tr("its regions are more than the %1 a file holds").arg(number(kMaxSharpnessRegions)));
            QVector<DRect> list;
            if (!rectangles(list, rects, frame))
                return false;
            data.rects.append(std::move(list));
        }

        // The value count is read and bounded on its own, independent of the number of lists.
        qint32 values;
        if (!count(values, kMaxSharpnessFrames, tr("it declares %1 values, where a file holds 0 to %2"))
            || !reals(data.values, values))
            return false;
        double max;
        // The fields follow the order the writer puts them in; the short-circuit stops at the
        // first failure and keeps that failure's problem.
        if (!real(max) || !int32(data.width) || !int32(data.height) || !string(data.type))
            return false;
        data.max = narrow(max);
        // Trailing bytes after the type string make the whole file fail.
        if (!atEnd())
            return fail(tr("it goes on past the end of its fields"));
        return true;
    }

    const QString& problem() const { return mProblem; }

private:
    bool fail(const QString& problem)
    {
        mProblem = problem;
        return false;
    }

    // The next n bytes of the file; null, the problem said, when it ends first.
    const uchar* take(qint64 n)
    {
        // The returned pointer points into mBuffer, which the next fill compacts and may
        // reallocate, so callers decode it before taking more.
        if (mBuffer.size() - mPos < n && !fill(n)) {
            fail(tr("it is cut short"));
            return nullptr;
        }
        const auto* bytes = reinterpret_cast<const uchar*>(mBuffer.constData()) + mPos;
        mPos += n;
        return bytes;
    }

    // True only when every buffered byte is consumed and not even one more can be read.
    bool atEnd() { return mBuffer.size() == mPos && !fill(1); }

    // Makes n bytes available from mPos on. Reads never ask for more than
    // the file still holds, so a file of a few bytes takes a few bytes.
    bool fill(qint64 n)
    {
        // Drops the consumed bytes so the buffer holds only unread ones. For example, with
        // have=10, n=16 and left=100, want = min(max(6, 262144), 100) = 100; with left=3, want is
        // 3 and 13 < 16 fails without any read.
        mBuffer.remove(0, qsizetype(mPos));
        mPos = 0;
        const qint64 have = mBuffer.size();
        const qint64 left = std::max<qint64>(mDevice.size() - mDevice.pos(), 0);
        const qint64 want = std::min(std::max(n - have, kChunkBytes), left);
        if (have + want < n)
            return false;
        mBuffer.resize(qsizetype(have + want));
        qint64 got = 0;
        // Partial reads are retried; a read of 0 or an error ends the loop, and the size check
        // below decides the result.
        while (got < want) {
            const qint64 read = mDevice.read(mBuffer.data() + have + got, want - got);
            if (read <= 0)
                break;
            got += read;
        }
        mBuffer.resize(qsizetype(have + got));
        return mBuffer.size() >= n;
    }

    bool int32(qint32& value)
    {
        const uchar* bytes = take(4);
        if (bytes)
            value = qFromBigEndian<qint32>(bytes);
        return bytes;
    }

    static double decodeReal(const uchar* bytes)
    {
        // The bits are converted to host order and then copied into a double, which reinterprets
        // them without breaking aliasing rules.
        const quint64 bits = qFromBigEndian<quint64>(bytes);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    bool real(double& value)
    {
        const uchar* bytes = take(kValueBytes);
        if (bytes)
            value = decodeReal(bytes);
        return bytes;
    }

    // A count of 0 to most; outside, the problem is said by message, filled
    // with the count and most.
    bool count(qint32& n, qint64 most, const QString& message)
    {
        if (!int32(n))
            return false;
        // The message carries %1 and %2 and reports the count as read, even when it is negative.
        if (n < 0 || n > most)
            return fail(message.arg(number(n), number(most)));
        return true;
    }

    bool rectangles(QVector<DRect>& list, qint32 n, qint32 frame)
    {
        for (qint64 left = n; left > 0;) {
            if (stopped(mStop))
                return fail(tr("the reading was stopped"));
            const qint64 batch = std::min(left, kBatchItems);
            // A batch of up to 4096 rectangles is 65,536 bytes taken at once.
            const uchar* bytes = take(batch * kRectBytes);
            if (!bytes)
                return false;
            DRect* rect = grow(list, batch);
            for (qint64 i = 0; i < batch; ++i, bytes += kRectBytes, ++rect) {
                const qint32 x = qFromBigEndian<qint32>(bytes);
                const qint32 y = qFromBigEndian<qint32>(bytes + 4);
                // Corners are inclusive and computed in 64 bits: x=10 with width 5 gives x2=14;
                // x=2147483600 with width 100 gives 2147483699, which fails the check below.
                const qint64 x2 = qint64(x) + qFromBigEndian<qint32>(bytes + 8) - 1;
                const qint64 y2 = qint64(y) + qFromBigEndian<qint32>(bytes + 12) - 1;
                if (!fitsInt32(x2) || !fitsInt32(y2))
                    return fail(tr("a region of frame %1 reaches past 32-bit coordinates").arg(number(frame)));
                *rect = {x, y, qint32(x2), qint32(y2)};
            }
            left -= batch;
        }
        return true;
    }

    bool reals(QVector<float>& values, qint32 n)
    {
        for (qint64 left = n; left > 0;) {
            if (stopped(mStop))
                return fail(tr("the reading was stopped"));
            const qint64 batch = std::min(left, kBatchItems);
            const uchar* bytes = take(batch * kValueBytes);
            if (!bytes)
                return false;
            // Each value is narrowed as it is decoded, so infinities stand in for doubles beyond
            // the float range.
            float* value = grow(values, batch);
            for (qint64 i = 0; i < batch; ++i, bytes += kValueBytes)
                *value++ = narrow(decodeReal(bytes));
            left -= batch;
        }
        return true;
    }

    bool string(QString& text)
    {
        qint32 stored;
        if (!int32(stored))
            return false;
        // Any other count must be even and at most 512 bytes (256 characters): 6 bytes give 3
        // characters, and 7 bytes fail.
        const quint32 bytes = quint32(stored);
        if (bytes == kNullString) {
            text = QString();
            return true;
        }
        if (bytes % 2 != 0 || bytes / 2 > kMaxSharpnessTypeChars)
            return fail(
                tr("its analysis type is not a text of at most %1 characters").arg(number(kMaxSharpnessTypeChars)));
        const uchar* units = take(bytes);
        if (!units)
            return false;
        text.resize(qsizetype(bytes / 2));
        // Each UTF-16 unit is copied as stored, with no check on surrogate pairs.
        for (QChar& unit : text) {
            unit = QChar(qFromBigEndian<quint16>(units));
            units += 2;
        }
        return true;
    }

    QIODevice& mDevice;
    // Held by reference, so the stop function must outlive the Parser.
    const SharpnessStop& mStop;
    // Holds the bytes read but not yet consumed, from mPos on.
    QByteArray mBuffer;
    qint64 mPos = 0;
    QString mProblem;
};

// Fields in the file's byte order, gathered into pieces of kChunkBytes.
class Writer {
public:
    explicit Writer(QIODevice& device)
        : mDevice(device)
        , mBuffer(qsizetype(kChunkBytes), Qt::Uninitialized)
    {
    }

    // Goes through unsigned so the bit pattern of a negative value is kept.
    void int32(qint32 value) { put(quint32(value)); }

    void real(double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        put(bits);
    }

    void string(const QString& text)
    {
        if (text.isNull()) {
            put(kNullString);
            return;
        }
        // The byte count is twice the number of UTF-16 units: "ab" stores 4.
        put(quint32(text.size() * 2));
        for (QChar unit : text)
            put(quint16(unit.unicode()));
    }

    bool flush()
    {
        // After a failed write, mOk stays false and later flushes write nothing; the last flush
        // reports the outcome.
        mOk = mOk && mDevice.write(mBuffer.constData(), mUsed) == mUsed;
        mUsed = 0;
        return mOk;
    }

private:
    template <class T>
    void put(T value)
    {
        // Fields are at most 8 bytes long, so flushing the buffer always makes room for the next
        // one.
        if (mUsed + qint64(sizeof value) > kChunkBytes)
            flush();
        qToBigEndian(value, mBuffer.data() + mUsed);
        mUsed += sizeof value;
    }

    QIODevice& mDevice;
    QByteArray mBuffer;
    qint64 mUsed = 0;
    bool mOk = true;
};

} // namespace

QString sharpnessDataTooLarge(const SharpnessData& data)
{
    // Lists and values are bounded separately, so the larger of the two counts decides.
    const qint64 frames = std::max(data.rects.size(), data.values.size());
    if (frames > kMaxSharpnessFrames)
        return tr("the analysis has %1 frames, more than the %2 a sharpness-data file holds")
            .arg(number(frames), number(kMaxSharpnessFrames));
    qint64 regions = 0;
    for (const QVector<DRect>& list : data.rects)
        regions += list.size();
    if (regions > kMaxSharpnessRegions)
        return tr("the analysis has %1 regions, more than the %2 a sharpness-data file holds")
            .arg(number(regions), number(kMaxSharpnessRegions));
    if (data.type.size() > kMaxSharpnessTypeChars)
        return tr("the analysis type is longer than %1 characters").arg(number(kMaxSharpnessTypeChars));
    return QString();
}

bool writeSharpnessData(QIODevice& device, const SharpnessData& data, const SharpnessStop& stop)
{
    // Checked here too, so a direct caller never writes a file the reader would reject.
    if (!sharpnessDataTooLarge(data).isEmpty())
        return false;
    Writer out(device);
    out.int32(qint32(data.rects.size()));
    for (const QVector<DRect>& list : data.rects) {
        // A stop leaves on the device whatever has already been flushed.
        if (stopped(stop))
            return false;
        out.int32(qint32(list.size()));
        for (const DRect& r : list) {
            out.int32(r.x1);
            out.int32(r.y1);
            // Width and height come back from the inclusive corners in 64 bits: x1=10, x2=14 gives
            // 5.
            out.int32(qint32(qint64(r.x2) - r.x1 + 1));
            out.int32(qint32(qint64(r.y2) - r.y1 + 1));
        }
    }
    out.int32(qint32(data.values.size()));
    for (float value : data.values)
        out.real(double(value));
    out.real(double(data.max));
    out.int32(data.width);
    out.int32(data.height);
    out.string(data.type);
    // Sends the rest of the buffer and reports whether every write took all its bytes.
    return out.flush();
}

bool readSharpnessData(QIODevice& device, SharpnessData& data, QString* why, const SharpnessStop& stop)
{
    Parser parser(device, stop);
    // The parse goes into a local, so the caller's data stays untouched when it fails.
    SharpnessData read;
    if (!parser.parse(read)) {
        if (why)
            *why = parser.problem();
        return false;
    }
    data = std::move(read);
    return true;
}
