// libFuzzer target: the sharpness-data reader on any bytes. Whatever it
// accepts must write back to a file that reads as the same analysis.

#include "vantorel/sharpnessdata.h"

#include <QBuffer>

#include <cstdlib>
#include <cstring>

namespace {

// Floats are compared by their bytes, so an identical NaN counts as equal and 0.0 differs from
// -0.0, the reverse of what == does in both cases.
template <class T>
bool sameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool same(const SharpnessData& a, const SharpnessData& b)
{
    // isNull is compared separately because QString's == treats a null string and an empty string
    // as equal.
    if (a.rects != b.rects || a.values.size() != b.values.size() || !sameBits(a.max, b.max) || a.width != b.width
        || a.height != b.height || a.type != b.type || a.type.isNull() != b.type.isNull())
        return false;
    for (qsizetype i = 0; i < a.values.size(); ++i)
        if (!sameBits(a.values[i], b.values[i]))
            return false;
    return true;
}

bool read(const QByteArray& bytes, SharpnessData& data)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readSharpnessData(buffer, data);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SharpnessData first;
    if (!read(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), first))
        return 0;
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    SharpnessData second;
    // Input the reader rejects is fine. abort() signals a finding only when accepted data fails to
    // write, fails to read back or reads back different.
    if (!writeSharpnessData(written, first) || !read(written.data(), second) || !same(first, second))
        abort();
    return 0;
}
