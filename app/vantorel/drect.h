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

Q_DECLARE_METATYPE(DRect)
Q_DECLARE_METATYPE(QVector<DRect>)
