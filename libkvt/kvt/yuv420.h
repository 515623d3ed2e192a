#pragma once

#include <cstdint>

// Geometry of a 4:2:0 or NV12 frame w x h as raw files store it: the luma
// plane, then ceil(w/2) x ceil(h/2) samples of each chroma component, so that
// at an odd width or height the last chroma sample covers the odd column or
// row alone (as FFmpeg writes such frames). The loader keeps the block as one
// plane of w columns, its last row completed with zeros.

// Samples of one frame; -1 when a size is not positive or too large.
int64_t kvtYuv420Samples(int64_t width, int64_t height);

// Rows of the plane the loader keeps; -1 as above.
int64_t kvtYuv420Rows(int64_t width, int64_t height);

// The frame height of a kept plane of these rows and `width` columns; -1 when
// no height gives that shape.
int kvtYuv420Height(int rows, int width);
