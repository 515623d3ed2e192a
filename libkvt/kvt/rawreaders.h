#pragma once

#include <cstdint>
#include <cstdio>

#include <opencv2/core.hpp>

#include "kvt/frame.h"

// The layout readers behind kvtLoadRaw, one per raw-type category. Each reads
// frame n of the stream as the frame's description says and returns a new
// matrix, empty when the description is invalid, the storage is not
// supported by the layout or the file holds no whole frame n.
cv::Mat kvtLoadYuv(FILE* fp, int n, const KvtFrame& frame);
cv::Mat kvtLoadRgb(FILE* fp, int n, const KvtFrame& frame);
cv::Mat kvtLoadBayer(FILE* fp, int n, const KvtFrame& frame);

// Bytes of one frame of each category as the frame describes it; -1 when no
// frame can be read that way (a size not positive or beyond 64 bits, or a
// storage the layout does not support).
int64_t kvtYuvFrameBytes(const KvtFrame& frame);
int64_t kvtRgbFrameBytes(const KvtFrame& frame);
int64_t kvtBayerFrameBytes(const KvtFrame& frame);
