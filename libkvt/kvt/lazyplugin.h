#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

// A plug-in beside the program that is loaded the first time one of its
// exports is asked for, from whichever thread asks: the first caller loads
// it while the others wait, and all then share it. A plug-in that cannot be
// loaded is tried again by the next caller; nothing is written about it:
// callers ask problem() and say it in their own words. It stays loaded until
// the process ends: a worker may still be inside it while the process exits.
class KvtLazyPlugin {
public:
    // onLoad runs once, under the load lock, right after the library loaded.
    explicit KvtLazyPlugin(const char* name, std::function<void(void* library)> onLoad = {});

    KvtLazyPlugin(const KvtLazyPlugin&) = delete;
    KvtLazyPlugin& operator=(const KvtLazyPlugin&) = delete;

    // The export, loading the plug-in first; null when the plug-in or the
    // export is missing.
    template <typename Function>
    Function entry(const char* symbol)
    {
        return reinterpret_cast<Function>(find(symbol));
    }

    // The plug-in has been loaded; nothing is loaded by asking.
    bool loaded() const;

    // Why the plug-in cannot be loaded (kvtOpenPlugin's words), after trying
    // once more; empty once it is loaded.
    std::string problem();

private:
    void* library();
    void* find(const char* symbol);

    const char* mName;
    std::function<void(void*)> mOnLoad;
    std::mutex mLoadMutex;
    std::atomic<void*> mLibrary {nullptr};
    std::string mProblem; // guarded by mLoadMutex
};
