#include "kvt/replacementfile.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

KvtReplacementFile::KvtReplacementFile(const std::string& destination)
    : mDestination(destination)
{
    static std::atomic<unsigned> serial {0};
    // O_EXCL never follows or reuses what lies there already; mode 0666 lets
    // the kernel apply the umask, which a multi-threaded process cannot read
    // safely.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = destination + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(serial++);
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return;
        }
        mStream = fdopen(fd, "wb");
        if (!mStream) {
            close(fd);
            unlink(name.c_str());
            return;
        }
        mTemporary = name;
        return;
    }
}

KvtReplacementFile::~KvtReplacementFile()
{
    if (mStream) {
        std::fclose(mStream);
        unlink(mTemporary.c_str());
    }
}

bool KvtReplacementFile::commit()
{
    if (!mStream)
        return false;
    struct stat existing { };
    bool ok = std::fflush(mStream) == 0;
    // lstat: a symlink at the name is replaced, so its target's mode is none
    // of this file's business.
    if (ok && lstat(mDestination.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ok = fchmod(fileno(mStream), existing.st_mode & 07777) == 0;
    ok = std::fclose(mStream) == 0 && ok;
    mStream = nullptr;
    if (ok && std::rename(mTemporary.c_str(), mDestination.c_str()) == 0)
        return true;
    // The caller says why it failed: the clean-up keeps the reason.
    const int error = errno;
    unlink(mTemporary.c_str());
    errno = error;
    return false;
}
