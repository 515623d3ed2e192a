#include "kvt/yuv420.h"

#include <algorithm>

#include "kvt/rawstream.h"

int64_t kvtYuv420Samples(int64_t width, int64_t height)
{
    const int64_t luma = kvtFrameBytes(width, height, 1);
    if (luma < 0)
        return -1;
    // Both halves are at most a quarter of the luma plane plus one row and
    // column: no overflow once the luma plane fits.
    const int64_t chroma = kvtFrameBytes((width + 1) / 2, (height + 1) / 2, 2);
    return luma + chroma;
}

int64_t kvtYuv420Rows(int64_t width, int64_t height)
{
    const int64_t samples = kvtYuv420Samples(width, height);
    return samples < 0 ? -1 : samples / width + (samples % width != 0);
}

int kvtYuv420Height(int rows, int width)
{
    if (rows <= 0 || width <= 0)
        return -1;
    // The plane is about 1.5 times the frame's height; the rows grow with
    // every added line, so at most one height fits.
    const int64_t guess = int64_t(rows) * 2 / 3;
    for (int64_t h = std::max<int64_t>(1, guess - 2); h <= guess + 2; ++h) {
        if (kvtYuv420Rows(width, h) == rows)
            return int(h);
    }
    return -1;
}
