#pragma once

// The largest single allocation made while a LargestAllocation lives, on
// any thread, as AddressSanitizer's allocation hooks see it: for tests that
// a hostile file is refused before memory is taken. Without the sanitizer
// there are no hooks, and available() is false.
#include <atomic>
#include <cstddef>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc)(const volatile void*, size_t),
                                                         void (*free)(const volatile void*)) __attribute__((weak));

class LargestAllocation {
public:
    LargestAllocation()
    {
        static const bool installed = __sanitizer_install_malloc_and_free_hooks
            && __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
        mAvailable = installed;
        largest().store(0);
        watching().store(true);
    }
    ~LargestAllocation() { watching().store(false); }

    bool available() const { return mAvailable; }
    size_t bytes() const { return largest().load(); }

private:
    static std::atomic<size_t>& largest()
    {
        static std::atomic<size_t> value {0};
        return value;
    }
    static std::atomic<bool>& watching()
    {
        static std::atomic<bool> value {false};
        return value;
    }
    static void onMalloc(const volatile void*, size_t size)
    {
        if (!watching().load(std::memory_order_relaxed))
            return;
        size_t seen = largest().load(std::memory_order_relaxed);
        while (size > seen && !largest().compare_exchange_weak(seen, size)) { }
    }
    static void onFree(const volatile void*) { }

    bool mAvailable = false;
};
