/*
 * Turns block values into colours and pen styles, with kvtSaturatingCast taking each double to an
 * integer before it is range-checked.
 */
#include "videoview/blockcolor.h"

#include "kvt/saturate.h"

namespace BlockColor {

QColor globalColor(double number)
{
    qint64 n = kvtSaturatingCast<qint64>(number);
    // Qt::color0 to Qt::transparent spans every GlobalColor; anything outside that gives black.
    if (n < Qt::color0 || n > Qt::transparent)
        return QColor(Qt::black);
    return QColor(Qt::GlobalColor(n));
}

QColor rgbNumber(double number)
{
    // Only the low 32 bits are kept, and the top byte is dropped because fromRgb gets three parts:
    // 0x80FF0000 gives opaque red.
    QRgb rgb = QRgb(quint64(kvtSaturatingCast<qint64>(number)) & 0xffffffffu);
    return QColor::fromRgb(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

QColor lineColor(double value)
{
    // Values 16 to 19 are still global colours here, while circleColor switches to RGB numbers at
    // 16.
    return value < 20.0 ? globalColor(value) : rgbNumber(value);
}

QColor circleColor(double value)
{
    return kvtSaturatingCast<qint64>(value) <= 15 ? globalColor(value) : rgbNumber(value);
}

Qt::PenStyle penStyle(double number)
{
    qint64 n = kvtSaturatingCast<qint64>(number);
    if (n < Qt::NoPen || n > Qt::CustomDashLine)
        return Qt::SolidLine;
    return Qt::PenStyle(n);
}

} // namespace BlockColor
