#include "kvt/hugepages.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <mutex>
#include <vector>

#include <sys/mman.h>

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
// Freed mappings kept for reuse: a few 4K frames in their stored and shown forms.
constexpr size_t kKeptBytes = size_t(96) << 20;

size_t roundUp(size_t bytes, size_t to)
{
    return (bytes + to - 1) / to * to;
}

// The mapping of a buffer of `bytes`: whole huge pages, and one more so that
// the buffer can start on a huge-page boundary.
size_t mappedBytes(size_t bytes)
{
    return roundUp(bytes, kHugePage) + kHugePage;
}

class HugePageAllocator : public cv::MatAllocator {
public:
    HugePageAllocator()
        : mUsual(cv::Mat::getStdAllocator())
    {
    }

    cv::UMatData* allocate(int dims, const int* sizes, int type, void* data, size_t* step, cv::AccessFlag flags,
                           cv::UMatUsageFlags usage) const override
    {
        // Pixels from elsewhere, and small matrices, as OpenCV would have it.
        size_t total = CV_ELEM_SIZE(type);
        for (int i = 0; i < dims; ++i)
            total *= size_t(sizes[i]);
        if (data || total < kvtHugePageMinBytes)
            return mUsual->allocate(dims, sizes, type, data, step, flags, usage);

        // Rows packed, the last dimension's elements next to each other.
        if (step) {
            size_t stride = CV_ELEM_SIZE(type);
            for (int i = dims - 1; i >= 0; --i) {
                step[i] = stride;
                stride *= size_t(sizes[i]);
            }
        }
        uchar* mapped = takeKept(mappedBytes(total));
        if (!mapped) {
            void* fresh = mmap(nullptr, mappedBytes(total), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (fresh == MAP_FAILED)
                return mUsual->allocate(dims, sizes, type, data, step, flags, usage);
            mapped = static_cast<uchar*>(fresh);
            // Only a hint: without transparent huge pages the memory is plain.
            madvise(startOf(mapped), roundUp(total, kHugePage), MADV_HUGEPAGE);
        }
        auto* u = new cv::UMatData(this);
        u->data = startOf(mapped);
        u->origdata = mapped;
        u->size = total;
        return u;
    }

    bool allocate(cv::UMatData* u, cv::AccessFlag, cv::UMatUsageFlags) const override { return u != nullptr; }

    void releaseKept() const
    {
        std::vector<Mapping> released;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            released.swap(mKept);
            mKeptBytes = 0;
        }
        for (const Mapping& m : released)
            munmap(m.base, m.bytes);
    }

    size_t keptBytes() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mKeptBytes;
    }

    void deallocate(cv::UMatData* u) const override
    {
        if (!u)
            return;
        CV_Assert(u->urefcount == 0 && u->refcount == 0);
        keep(u->origdata, mappedBytes(u->size));
        delete u;
    }

private:
    struct Mapping {
        uchar* base;
        size_t bytes;
    };

    static uchar* startOf(uchar* mapped)
    {
        return reinterpret_cast<uchar*>(roundUp(reinterpret_cast<uintptr_t>(mapped), kHugePage));
    }

    // A kept mapping of exactly that size, or null.
    uchar* takeKept(size_t bytes) const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (auto it = mKept.begin(); it != mKept.end(); ++it) {
            if (it->bytes == bytes) {
                uchar* base = it->base;
                mKeptBytes -= bytes;
                mKept.erase(it);
                return base;
            }
        }
        return nullptr;
    }

    // Frames come and go in the same few sizes: the last mappings freed are
    // kept, already faulted in, for the next matrix of their size; the oldest
    // go back to the system beyond kKeptBytes.
    void keep(uchar* base, size_t bytes) const
    {
        std::vector<Mapping> released;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mKept.insert(mKept.begin(), {base, bytes});
            mKeptBytes += bytes;
            while (mKeptBytes > kKeptBytes) {
                released.push_back(mKept.back());
                mKeptBytes -= mKept.back().bytes;
                mKept.pop_back();
            }
        }
        for (const Mapping& m : released)
            munmap(m.base, m.bytes);
    }

    cv::MatAllocator* mUsual;
    mutable std::mutex mMutex;
    mutable std::vector<Mapping> mKept;
    mutable size_t mKeptBytes = 0;
};

HugePageAllocator& hugePageAllocator()
{
    static HugePageAllocator allocator;
    return allocator;
}

} // namespace

void kvtUseHugePages()
{
    cv::Mat::setDefaultAllocator(&hugePageAllocator());
}

void kvtReleaseKeptPages()
{
    hugePageAllocator().releaseKept();
}

size_t kvtKeptPageBytes()
{
    return hugePageAllocator().keptBytes();
}
