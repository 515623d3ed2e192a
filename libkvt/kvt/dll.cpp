/*
 * Loads plug-ins named lib<name>.so with dlopen from the running program's directory, found
 * through /proc/self/exe. loadDll writes failures to standard error. kvtOpenPlugin instead puts a
 * reason into a string, telling an unreadable directory, a missing file and a failed load apart.
 * kvtPluginProblem opens and at once releases to test whether loading works.
 */
#include "kvt/dll.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void reportLoadError(const char* fallback)
{
    // errno is saved before dlerror or fprintf can change it.
    const int error = errno;
    const char* reason = dlerror();
    std::fprintf(stderr, "Error %s(%d)\n", reason ? reason : fallback, error);
}

} // namespace

std::string kvtProgramDirectory()
{
    std::string path(PATH_MAX, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0)
            return {};
        // A length equal to the buffer may be a cut-off path, so the buffer doubles and the read
        // repeats.
        if (static_cast<size_t>(length) < path.size()) {
            path.resize(static_cast<size_t>(length));
            break;
        }
        // readlink truncates silently: retry with room to spare.
        path.resize(path.size() * 2);
    }
    const size_t slash = path.rfind('/');
    // Keeps the trailing slash: /usr/bin/tool gives /usr/bin/.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void* kvtOpenPlugin(const char* name, std::string* problem)
{
    const std::string directory = kvtProgramDirectory();
    const std::string file = std::string("lib") + (name ? name : "") + ".so";
    dlerror(); // a reason left from an earlier failure is not this one's
    void* library = name && !directory.empty() ? dlopen((directory + file).c_str(), RTLD_LAZY) : nullptr;
    if (!library && problem) {
        const char* reason = dlerror();
        // Only a stat failure with ENOENT counts as missing; any other case reports the loader's
        // reason.
        struct stat info { };
        if (directory.empty())
            *problem = file + " cannot be found: the program's own directory cannot be read";
        else if (stat((directory + file).c_str(), &info) != 0 && errno == ENOENT)
            *problem = file + " is missing beside the program, in " + directory;
        else
            *problem = file + " beside the program, in " + directory
                + ", cannot be loaded: " + (reason ? reason : "unknown reason");
    }
    return library;
}

std::string kvtPluginProblem(const char* name)
{
    std::string problem;
    // A plug-in already loaded is only counted once more, and released.
    void* library = kvtOpenPlugin(name, &problem);
    releaseDll(&library);
    return problem;
}

void* loadDll(const char* name)
{
    // Cleared so that the number printed on failure comes from this attempt.
    errno = 0;
    const std::string directory = kvtProgramDirectory();
    if (!name || directory.empty()) {
        reportLoadError(name ? "cannot locate the running program" : "no plug-in name");
        return nullptr;
    }
    const std::string path = directory + "lib" + name + ".so";
    void* library = dlopen(path.c_str(), RTLD_LAZY);
    if (!library)
        reportLoadError("cannot load the plug-in");
    return library;
}

void releaseDll(void** library)
{
    if (!library || !*library)
        return;
    dlclose(*library);
    *library = nullptr;
}
