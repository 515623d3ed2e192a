#pragma once

#include <QMetaType>
#include <QVector>

#include <cstdint>

// A region measured by the sharpness analysis, with inclusive corners.
struct DRect {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
};

inline bool operator==(const DRect& a, const DRect& b)
{
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// The type of an update that carries one frame's regions and sharpness, or
// asks for the curve to be redrawn.
constexpr char kSharpnessUpdate[] = "Sharpness";

Q_DECLARE_METATYPE(DRect)
Q_DECLARE_METATYPE(QVector<DRect>)
