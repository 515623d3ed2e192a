#pragma once

#include <cstddef>

// Matrices of at least kvtHugePageMinBytes get memory the kernel may back
// with 2 MB pages (mmap, then madvise(MADV_HUGEPAGE)): a 4K frame then costs
// a few dozen page faults instead of thousands, which on a virtual machine
// dominate loading, converting and scaling it. Smaller ones come from
// OpenCV's usual allocator. The last large buffers freed, up to some
// 100 MB, are kept for the next matrices of their size, already faulted in:
// frames come and go in a few sizes. Installs itself as OpenCV's default allocator
// for every matrix allocated afterwards; calling it again does nothing.
// Matrices allocated before keep their own allocator and are freed by it.
void kvtUseHugePages();

// Gives every kept mapping back to the system. For the end of a run of
// decoding: what it kept is what the next run would fault in again anyway,
// and a window at rest should not hold it.
void kvtReleaseKeptPages();

// Bytes held in kept mappings now.
size_t kvtKeptPageBytes();

constexpr size_t kvtHugePageMinBytes = size_t(4) << 20;
