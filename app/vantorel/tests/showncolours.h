#pragma once

// Colours as the panel shows them, checked against BT.601 written out.
#include "kvt/tests/bt601.h"

#include <QRgb>

#include <cstdlib>

inline QRgb bt601Rgb(double y, double u, double v)
{
    const cv::Vec3b bgr = bt601Bgr8(y, u, v);
    return qRgb(bgr[2], bgr[1], bgr[0]);
}

inline bool nearRgb(QRgb got, QRgb want, int tolerance)
{
    return std::abs(qRed(got) - qRed(want)) <= tolerance && std::abs(qGreen(got) - qGreen(want)) <= tolerance
        && std::abs(qBlue(got) - qBlue(want)) <= tolerance;
}
