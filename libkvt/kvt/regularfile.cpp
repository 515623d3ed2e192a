/*
 * Opens a path only once the open descriptor itself proves to be a regular file. It explains a
 * refusal by repeating the checks on the name. It also reads the start of an open file, bounded by
 * both a cap and the file's own size.
 */
#include "kvt/regularfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FILE* kvtOpenRegularFile(const char* path)
{
    if (!path)
        return nullptr;
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info { };
    const int flags = fcntl(fd, F_GETFL);
    // O_NONBLOCK was needed only for the open, so it is cleared here; afterwards reads wait for
    // data as ordinary file reads do.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, "rb");
    if (!file)
        close(fd);
    return file;
}

std::string kvtRegularFileError(const char* path)
{
    FILE* file = kvtOpenRegularFile(path);
    if (file) {
        std::fclose(file);
        return {};
    }
    struct stat info { };
    if (!path || stat(path, &info) != 0)
        return std::strerror(path ? errno : EINVAL);
    if (!S_ISREG(info.st_mode))
        return "not a regular file";
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        close(fd);
        return "cannot be read";
    }
    return std::strerror(errno);
}

bool kvtReadFileStart(FILE* fp, int64_t maxBytes, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    struct stat info { };
    if (!fp || maxBytes < 0 || fstat(fileno(fp), &info) != 0 || std::fseek(fp, 0, SEEK_SET) != 0)
        return false;
    // Example: a 10-byte file read with maxBytes 4096 gets a 10-byte buffer, and a shorter read
    // shrinks it at the next line.
    bytes.resize(size_t(std::min<int64_t>(info.st_size, maxBytes)));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), fp));
    return !std::ferror(fp);
}
