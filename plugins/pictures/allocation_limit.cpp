#include "allocation_limit.h"

#include <opencv2/core/mat.hpp>

#include <mutex>

namespace {

struct ThreadLimit {
    int64_t maxElements = 0; // 0: none
    bool refused = false;
    cv::Size refusedSize;
};
thread_local ThreadLimit tLimit;

// Stands in front of the allocator that was the default, process-wide, and
// passes everything on to it; only matrices over a thread's limit stop here.
// Matrices it passes on belong to that allocator, which frees them.
class LimitingAllocator : public cv::MatAllocator {
public:
    explicit LimitingAllocator(cv::MatAllocator* next)
        : next_(next)
    {
    }

    cv::UMatData* allocate(int dims, const int* sizes, int type, void* data, size_t* step, cv::AccessFlag flags,
                           cv::UMatUsageFlags usage) const override
    {
        if (tLimit.maxElements > 0 && !data && overLimit(dims, sizes)) {
            tLimit.refused = true;
            if (dims == 2)
                tLimit.refusedSize = cv::Size(sizes[1], sizes[0]);
            CV_Error(cv::Error::StsNoMem, "the picture has more pixels than it may have");
        }
        return next_->allocate(dims, sizes, type, data, step, flags, usage);
    }
    bool allocate(cv::UMatData* data, cv::AccessFlag flags, cv::UMatUsageFlags usage) const override
    {
        return next_->allocate(data, flags, usage);
    }
    void deallocate(cv::UMatData* data) const override { next_->deallocate(data); }

private:
    static bool overLimit(int dims, const int* sizes)
    {
        int64_t elements = 1;
        for (int i = 0; i < dims; ++i) {
            if (sizes[i] <= 0)
                return false;
            elements *= sizes[i];
            if (elements > tLimit.maxElements)
                return true;
        }
        return false;
    }

    cv::MatAllocator* next_;
};

void installOnce()
{
    static std::once_flag once;
    // Never deleted: matrices made anywhere in the process may still ask it
    // for memory while the process ends.
    std::call_once(once, [] { cv::Mat::setDefaultAllocator(new LimitingAllocator(cv::Mat::getDefaultAllocator())); });
}

} // namespace

AllocationLimit::AllocationLimit(int64_t maxElements)
{
    installOnce();
    tLimit = ThreadLimit();
    tLimit.maxElements = maxElements > 0 ? maxElements : 0;
}

AllocationLimit::~AllocationLimit()
{
    tLimit.maxElements = 0;
}

bool AllocationLimit::refused() const
{
    return tLimit.refused;
}

cv::Size AllocationLimit::refusedSize() const
{
    return tLimit.refusedSize;
}
