#include "vantorel/sharpnessdata.h"

#include <QDataStream>
#include <QIODevice>

#include <limits>

namespace {

constexpr quint32 kNullString = 0xFFFFFFFFu;
constexpr qint64 kListBytes = 4; // the count of an empty list
constexpr qint64 kRectBytes = 16;
constexpr qint64 kValueBytes = 8;
// What follows the values at the least: maximum, width, height and the
// count of a null type.
constexpr qint64 kTrailerBytes = 8 + 4 + 4 + 4;
// What follows the lists at the least: the count of the values and the trailer.
constexpr qint64 kAfterListsBytes = 4 + kTrailerBytes;

void prepare(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_4_8);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

// Values were saved as doubles widened from floats; a file that holds one
// beyond the float range reads it as infinite instead of overflowing.
float narrow(double value)
{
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

class Reader {
public:
    explicit Reader(QIODevice& device)
        : mDevice(device)
        , mStream(&device)
    {
        prepare(mStream);
    }

    bool ok() const { return mStream.status() == QDataStream::Ok; }

    bool int32(qint32& value)
    {
        mStream >> value;
        return ok();
    }

    bool real(double& value)
    {
        mStream >> value;
        return ok();
    }

    // A count of items of itemBytes each, followed by at least tailBytes.
    bool count(qint32& n, qint64 itemBytes, qint64 tailBytes)
    {
        return int32(n) && n >= 0 && qint64(n) * itemBytes + tailBytes <= left();
    }

    bool rect(DRect& r)
    {
        qint32 x, y, width, height;
        if (!int32(x) || !int32(y) || !int32(width) || !int32(height))
            return false;
        const qint64 x2 = qint64(x) + width - 1;
        const qint64 y2 = qint64(y) + height - 1;
        if (!fitsInt32(x2) || !fitsInt32(y2))
            return false;
        r = {x, y, qint32(x2), qint32(y2)};
        return true;
    }

    bool string(QString& text)
    {
        quint32 bytes;
        mStream >> bytes;
        if (!ok())
            return false;
        if (bytes == kNullString) {
            text = QString();
            return true;
        }
        if (bytes % 2 != 0 || qint64(bytes) > left())
            return false;
        QString read(qsizetype(bytes / 2), Qt::Uninitialized);
        for (QChar& unit : read) {
            quint16 code;
            mStream >> code;
            unit = QChar(code);
        }
        if (!ok())
            return false;
        text = read;
        return true;
    }

private:
    qint64 left() const { return mDevice.size() - mDevice.pos(); }

    QIODevice& mDevice;
    QDataStream mStream;
};

} // namespace

bool writeSharpnessData(QIODevice& device, const SharpnessData& data)
{
    QDataStream out(&device);
    prepare(out);
    out << qint32(data.rects.size());
    for (const QVector<DRect>& list : data.rects) {
        out << qint32(list.size());
        for (const DRect& r : list)
            out << r.x1 << r.y1 << qint32(qint64(r.x2) - r.x1 + 1) << qint32(qint64(r.y2) - r.y1 + 1);
    }
    out << qint32(data.values.size());
    for (float value : data.values)
        out << double(value);
    // The stream's own string layout, which the reader takes apart by hand
    // only to bound its length by what the file holds.
    out << double(data.max) << data.width << data.height << data.type;
    return out.status() == QDataStream::Ok;
}

bool readSharpnessData(QIODevice& device, SharpnessData& data)
{
    Reader in(device);
    SharpnessData read;

    qint32 lists;
    if (!in.count(lists, kListBytes, kAfterListsBytes))
        return false;
    read.rects.resize(lists);
    for (qint32 i = 0; i < lists; ++i) {
        const qint64 listsAfter = lists - i - 1;
        qint32 rects;
        if (!in.count(rects, kRectBytes, listsAfter * kListBytes + kAfterListsBytes))
            return false;
        QVector<DRect>& list = read.rects[i];
        list.resize(rects);
        for (DRect& r : list)
            if (!in.rect(r))
                return false;
    }

    qint32 values;
    if (!in.count(values, kValueBytes, kTrailerBytes))
        return false;
    read.values.resize(values);
    for (float& value : read.values) {
        double stored;
        if (!in.real(stored))
            return false;
        value = narrow(stored);
    }

    double max;
    if (!in.real(max) || !in.int32(read.width) || !in.int32(read.height) || !in.string(read.type))
        return false;
    read.max = narrow(max);
    data = std::move(read);
    return true;
}
