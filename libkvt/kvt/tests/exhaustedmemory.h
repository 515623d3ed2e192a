#pragma once

// Memory that runs out, for tests of what a reader says then: while an
// ExhaustedMemory lives, every matrix of more than maxElements elements
// fails to allocate as OpenCV's allocator fails when the system has no more
// memory to give, and smaller ones go to the allocator that was the default.
#include <opencv2/core/mat.hpp>

class ExhaustedMemory : public cv::MatAllocator {
public:
    explicit ExhaustedMemory(int64_t maxElements)
        : mMaxElements(maxElements)
        , mNext(cv::Mat::getDefaultAllocator())
    {
        cv::Mat::setDefaultAllocator(this);
    }
    ~ExhaustedMemory() override { cv::Mat::setDefaultAllocator(mNext); }
    ExhaustedMemory(const ExhaustedMemory&) = delete;
    ExhaustedMemory& operator=(const ExhaustedMemory&) = delete;

    cv::UMatData* allocate(int dims, const int* sizes, int type, void* data, size_t* step, cv::AccessFlag flags,
                           cv::UMatUsageFlags usage) const override
    {
        int64_t elements = 1;
        for (int i = 0; i < dims; ++i)
            elements *= sizes[i];
        if (!data && elements > mMaxElements)
            CV_Error(cv::Error::StsNoMem,
                     "Failed to allocate " + std::to_string(elements * CV_ELEM_SIZE(type)) + " bytes");
        return mNext->allocate(dims, sizes, type, data, step, flags, usage);
    }
    bool allocate(cv::UMatData* data, cv::AccessFlag flags, cv::UMatUsageFlags usage) const override
    {
        return mNext->allocate(data, flags, usage);
    }
    void deallocate(cv::UMatData* data) const override { mNext->deallocate(data); }

private:
    int64_t mMaxElements;
    cv::MatAllocator* mNext;
};
