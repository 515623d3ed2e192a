#include "videoview/blockcolor.h"

#include <cmath>
#include <limits>

namespace BlockColor {

qint64 trunc64(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exact in a double; anything at or beyond it saturates.
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

int trunc32(double value)
{
    qint64 v = trunc64(value);
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(v);
}

QColor globalColor(double number)
{
    qint64 n = trunc64(number);
    if (n < Qt::color0 || n > Qt::transparent)
        return QColor(Qt::black);
    return QColor(Qt::GlobalColor(n));
}

QColor rgbNumber(double number)
{
    QRgb rgb = QRgb(quint64(trunc64(number)) & 0xffffffffu);
    return QColor::fromRgb(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

QColor lineColor(double value)
{
    return value < 20.0 ? globalColor(value) : rgbNumber(value);
}

QColor circleColor(double value)
{
    return trunc64(value) <= 15 ? globalColor(value) : rgbNumber(value);
}

Qt::PenStyle penStyle(double number)
{
    qint64 n = trunc64(number);
    if (n < Qt::NoPen || n > Qt::CustomDashLine)
        return Qt::SolidLine;
    return Qt::PenStyle(n);
}

} // namespace BlockColor
