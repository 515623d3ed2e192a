#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

#include <opencv2/core.hpp>

#include "kvt/frame.h"

// Converts pixels for display. Non-RGB layouts are converted to BGR first;
// samples deeper than 8 bits are scaled by their valid bits. The image owns a
// copy of its pixels. Two-channel matrices and failures give a null image.
QImage cvMat2QImage(const cv::Mat& mat, KvtRawType type, int bits);
QImage cvMat2QImage(const KvtFrame& frame);

// The colour table of one-channel pictures: entry i is the opaque grey (i, i, i).
const QList<QRgb>& grayColorTable();
