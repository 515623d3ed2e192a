#pragma once

#include <cstdint>
#include <cstdio>

#include <opencv2/core.hpp>

// Stream helpers shared by the raw layout readers. Raw files have no header,
// so every size here comes from the user and is checked against the file
// before anything is allocated.

// Bytes of a frame of w x h pixels of pixelBytes each, or -1 when a size is
// not positive or the product does not fit in 64 bits.
int64_t kvtFrameBytes(int64_t w, int64_t h, int64_t pixelBytes);

// Positions the stream at frame n of a file made of frames of frameBytes
// each. Fails when the stream cannot seek or holds less than a whole frame
// there; the stream then stands at its end with the end-of-file indicator
// set, so that callers looping until feof() stop.
bool kvtSeekRawFrame(FILE* fp, int n, int64_t frameBytes);

// Reads exactly `bytes` from the stream's position into `data` and leaves
// the stream after them; false when the stream holds fewer. A read of a
// frame's size goes in bands side by side when OpenCV has more than two
// threads: the kernel's copy out of the page cache is most of the time of
// reading a frame, and it grows faster with more cores; on two (often
// siblings of one core) it does not, and the bands would only cost their
// hand-over, so there it is one plain read.
bool kvtReadBytes(FILE* fp, void* data, size_t bytes);

// Reads exactly `bytes` at `offset` of the file `fd`, going on after a short
// read or an interrupted call; false at the file's end or on an error. The
// file's position is left alone, so threads may read one file side by side.
bool kvtPreadWhole(int fd, void* buffer, size_t bytes, int64_t offset);

// Reads exactly the matrix's bytes (it must be continuous) into its memory.
bool kvtReadMat(FILE* fp, cv::Mat& mat);

// Reverses the bytes of every 2- or 4-byte sample; other sizes are left alone.
void kvtSwapSampleBytes(cv::Mat& mat);

// True when the file's samples must be byte-swapped to host order for a file
// declared big-endian.
bool kvtHostNeedsSwap(bool bigEndianFile);
