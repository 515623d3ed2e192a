#pragma once

#include <QColor>
#include <Qt>

// How block values turn into colours and pen styles. Values
// come from callers as floats; anything outside the range it stands for falls
// back to black or a solid line instead of an undefined value.
namespace BlockColor {

// Qt::GlobalColor by number 0-19.
QColor globalColor(double number);
// The truncated value's low 32 bits read as an opaque 0xRRGGBB.
QColor rgbNumber(double number);
// Lines and arrows: below 20 a global colour number, else an RGB number.
QColor lineColor(double value);
// Discs: a truncated value of 15 or less is a global colour number.
QColor circleColor(double value);
// Qt::PenStyle by number.
Qt::PenStyle penStyle(double number);

} // namespace BlockColor
