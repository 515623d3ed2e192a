#pragma once

// The sharpness-data file (".dat"): one analysis saved so that a later one
// can be measured on the same regions and drawn against it. Only Qt Core is
// needed, so that the reader can be fuzzed on its own.
//
// The layout is that of a Qt 4.8 data stream (big-endian, floating point as
// 8-byte doubles), written and read field by field; there is no header:
//   int32 N, then N lists: int32 M, then M rectangles of int32 x, y, width,
//     height (position and size, not Qt's rectangle serialisation)
//   int32 K, then K doubles (the per-frame values)
//   double maximum, int32 frame width, int32 frame height
//   the analysis type: uint32 byte count (0xFFFFFFFF for a null string),
//     then that many bytes of UTF-16 big-endian
#include "vantorel/drect.h"

#include <QString>
#include <QVector>

#include <cstdint>

class QIODevice;

struct SharpnessData {
    QVector<QVector<DRect>> rects; // regions measured, one list per frame
    QVector<float> values; // one per frame
    float max = 0;
    int32_t width = 0; // frame size of the analysis
    int32_t height = 0;
    QString type; // null when no analysis has set one
};

// False when the device does not take every byte.
bool writeSharpnessData(QIODevice& device, const SharpnessData& data);

// Reads a file from the device's position to its end. Every count and
// rectangle is checked against what the rest of the file can hold before
// anything is allocated; false, with data untouched, for a file cut short,
// a negative count or a corner outside 32 bits.
bool readSharpnessData(QIODevice& device, SharpnessData& data);
