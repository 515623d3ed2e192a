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
//
// A file holds at most kMaxSharpnessFrames lists and as many values (over
// nine hours of video at 30 frames a second), kMaxSharpnessRegions
// rectangles in all (nine a frame, what the "9-points" analysis measures)
// and a type of kMaxSharpnessTypeChars characters, so no file is larger than
// kMaxSharpnessFileBytes: the memory a file can take is bounded before
// anything of it is read.
#include "vantorel/drect.h"

#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>

class QIODevice;

// Asked between frames while a file is read or written; true ends the work
// as failed (a worker whose stop flag was set).
using SharpnessStop = std::function<bool()>;

constexpr qint64 kMaxSharpnessFrames = qint64(1) << 20;
constexpr qint64 kMaxSharpnessRegions = 9 * kMaxSharpnessFrames;
constexpr qint64 kMaxSharpnessTypeChars = 256;
constexpr qint64 kMaxSharpnessFileBytes = 4 + kMaxSharpnessFrames * 4 + kMaxSharpnessRegions * 16 + 4
    + kMaxSharpnessFrames * 8 + 8 + 4 + 4 + 4 + kMaxSharpnessTypeChars * 2;

struct SharpnessData {
    QVector<QVector<DRect>> rects; // regions measured, one list per frame
    QVector<float> values; // one per frame
    float max = 0;
    int32_t width = 0; // frame size of the analysis
    int32_t height = 0;
    QString type; // null when no analysis has set one
};

// Why data cannot be written as a file that readSharpnessData takes back
// (more frames, values or regions, or a longer type, than a file holds), for
// a message; empty when it can.
QString sharpnessDataTooLarge(const SharpnessData& data);

// False, with nothing written, when data is too large for a file; false too
// when the device does not take every byte, or stop said so.
bool writeSharpnessData(QIODevice& device, const SharpnessData& data, const SharpnessStop& stop = {});

// Reads a file (or buffer) from the device's position to its end, where its
// fields must end. Nothing is sized by a count before the bytes it counts
// have been read, and a count past the bounds fails at once. False, with
// data untouched and why (when given) saying what is wrong, for a file
// larger than any sharpness-data file, cut short or going on past its
// fields, with a negative count or one past the bounds, or a corner outside
// 32 bits; false too when stop said so.
bool readSharpnessData(QIODevice& device, SharpnessData& data, QString* why = nullptr, const SharpnessStop& stop = {});
