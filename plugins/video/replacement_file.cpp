/*
 * Writes a new file beside its destination under a temporary name and puts it in place only
 * through commit's rename. The constructor creates the temporary and opens a stream on it, callers
 * write through stream(), and commit flushes, copies the destination's mode, closes and renames.
 * Whether commit succeeds or fails, it leaves stream_ null, so the destructor only removes a
 * temporary that was never committed.
 */
#include "replacement_file.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ReplacementFile::ReplacementFile(const std::string& destination)
    : destination_(destination)
{
    // Shared by every instance and thread, so each attempt within the process tries a name not
    // tried before.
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
            // Any error other than a name clash leaves stream_ null, which stream() reports.
            return;
        }
        stream_ = fdopen(fd, "wb");
        if (!stream_) {
            close(fd);
            unlink(name.c_str());
            return;
        }
        temporary_ = name;
        return;
    }
}

ReplacementFile::~ReplacementFile()
{
    if (stream_) {
        std::fclose(stream_);
        unlink(temporary_.c_str());
    }
}

bool ReplacementFile::commit()
{
    if (!stream_)
        return false;
    struct stat existing { };
    bool ok = std::fflush(stream_) == 0;
    // A destination that does not exist yet keeps the umask-derived mode the temporary was created
    // with.
    if (ok && stat(destination_.c_str(), &existing) == 0)
        ok = fchmod(fileno(stream_), existing.st_mode & 07777) == 0;
    // The stream is closed even when flushing or fchmod failed, and a failure of any of the three
    // drops the temporary.
    ok = std::fclose(stream_) == 0 && ok;
    stream_ = nullptr;
    if (ok && std::rename(temporary_.c_str(), destination_.c_str()) == 0)
        return true;
    unlink(temporary_.c_str());
    return false;
}
