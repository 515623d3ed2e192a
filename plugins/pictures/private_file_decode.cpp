/*
 * Recognises, by their opening bytes, pictures whose reader reads only files, and decodes them
 * with cv::imread on a copy in a new folder made by mkdtemp. PrivateCopy makes the folder and the
 * file on construction and removes both on destruction, so the copy lasts only for the one imread
 * call, even when that call throws.
 */
#include "private_file_decode.h"

#include <opencv2/imgcodecs.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The signatures OpenCV's file-only readers check.
bool startsWith(const unsigned char* data, size_t size, const char* signature, size_t length)
{
    // Checking size first keeps memcmp within the buffer for short input.
    return size >= length && std::memcmp(data, signature, length) == 0;
}

std::string temporaryFolder()
{
    const char* tmpdir = std::getenv("TMPDIR");
    return tmpdir && *tmpdir ? tmpdir : "/tmp";
}

bool writeAll(int fd, const unsigned char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        // Short writes resume where they stopped; any error gives false.
        if (written < 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

// A folder of mode 0700 holding one file, both removed on destruction.
class PrivateCopy {
public:
    PrivateCopy(const unsigned char* data, size_t size)
    {
        std::string pattern = temporaryFolder() + "/vantorel-picture-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            return;
        folder_ = pattern;
        const std::string file = folder_ + "/picture";
        // O_EXCL and O_NOFOLLOW refuse a file already there or a symlink in its place.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return;
        file_ = file;
        const bool written = writeAll(fd, data, size);
        if (::close(fd) == 0 && written)
            path_ = file_;
    }
    ~PrivateCopy()
    {
        // The file must go before the folder, since rmdir fails on a folder that is not empty.
        if (!file_.empty())
            ::unlink(file_.c_str());
        if (!folder_.empty())
            ::rmdir(folder_.c_str());
    }
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;

    // Empty unless the whole copy was written.
    const std::string& path() const { return path_; }

private:
    std::string folder_, file_, path_;
};

} // namespace

bool readsOnlyFromFiles(const unsigned char* data, size_t size)
{
    return startsWith(data, size, "#?RGBE", 6) || startsWith(data, size, "#?RADIANCE", 10)
        || startsWith(data, size, "\x59\xA6\x6A\x95", 4);
}

cv::Mat decodeFromPrivateFile(const unsigned char* data, size_t size, int flags)
{
    const PrivateCopy copy(data, size);
    // Without a whole copy, imread is never called.
    if (copy.path().empty())
        return cv::Mat();
    return cv::imread(copy.path(), flags);
}
