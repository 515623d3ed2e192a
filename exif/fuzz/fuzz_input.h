#pragma once

// The readers take file paths: each input is handed over as an in-memory
// file reached through /proc/self/fd.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace exiffuzz {

class MemoryFile {
public:
    MemoryFile()
        : fd_(memfd_create("vtexif-fuzz", 0))
        , path_("/proc/self/fd/" + std::to_string(fd_))
    {
    }
    ~MemoryFile() { close(fd_); }

    const char* path(const uint8_t* data, size_t size)
    {
        if (ftruncate(fd_, 0) != 0 || pwrite(fd_, data, size, 0) != ssize_t(size))
            abort();
        return path_.c_str();
    }

private:
    int fd_;
    std::string path_;
};

} // namespace exiffuzz
