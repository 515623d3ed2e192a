/*
 * Loads the library at most once across threads. library() reads the published handle without a
 * lock and, only when it is null, takes mLoadMutex and checks again. It then loads through
 * kvtOpenPlugin and runs onLoad before publishing the handle. find() and problem() both go through
 * it.
 */
#include "kvt/lazyplugin.h"

#include <dlfcn.h>

#include "kvt/dll.h"

KvtLazyPlugin::KvtLazyPlugin(const char* name, std::function<void(void*)> onLoad)
    : mName(name)
    , mOnLoad(std::move(onLoad))
{
}

bool KvtLazyPlugin::loaded() const
{
    return mLibrary.load(std::memory_order_acquire) != nullptr;
}

void* KvtLazyPlugin::library()
{
    void* library = mLibrary.load(std::memory_order_acquire);
    if (library)
        return library;
    std::lock_guard<std::mutex> lock(mLoadMutex);
    // A relaxed load is enough here because the only store happens under this same mutex.
    library = mLibrary.load(std::memory_order_relaxed);
    if (!library) {
        library = kvtOpenPlugin(mName, &mProblem);
        if (!library)
            return nullptr;
        mProblem.clear();
        if (mOnLoad)
            mOnLoad(library);
        // Published after onLoad: no caller uses a plug-in half set up.
        mLibrary.store(library, std::memory_order_release);
    }
    return library;
}

void* KvtLazyPlugin::find(const char* symbol)
{
    void* loaded = library();
    return loaded ? dlsym(loaded, symbol) : nullptr;
}

std::string KvtLazyPlugin::problem()
{
    if (library())
        return {};
    std::lock_guard<std::mutex> lock(mLoadMutex);
    return mProblem;
}
