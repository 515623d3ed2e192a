#pragma once

// Holds OpenCV's readers to a pixel limit of the caller's, whatever size
// they find in the file: the header reader of the image library and a
// reader may not agree on a hostile file, and the reader is the one that
// allocates.
//
// While a limit is set on a thread, every cv::Mat allocated on that thread
// through OpenCV's default allocator (as the readers allocate the decoded
// picture and their working matrices) with more elements than the limit is
// refused, before any memory is taken, by a cv::Exception. A reader may
// catch that exception itself, so the refusal is also recorded.

#include <cstdint>

#include <opencv2/core/types.hpp>

class AllocationLimit {
public:
    // Limits this thread to matrices of at most maxElements elements (the
    // product of their sizes: pixels, for a picture) until destruction.
    explicit AllocationLimit(int64_t maxElements);
    ~AllocationLimit();

    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;

    // A matrix was refused since the limit was set; refusedSize() is its
    // size, columns by rows, when it had two dimensions (else 0 x 0).
    bool refused() const;
    cv::Size refusedSize() const;
};
