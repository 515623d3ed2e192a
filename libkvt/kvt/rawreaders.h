#pragma once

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
