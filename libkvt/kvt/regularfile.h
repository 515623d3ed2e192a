#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Every file the program reads is opened here, once: the descriptor that
// passed the check is the one read, so a name swapped for something else
// after the check is never followed. The video plug-in builds this file
// too, so it needs nothing beyond the C and C++ libraries.

// Opens `path` for binary reading when it is a regular file; null when it
// cannot be opened or is anything else. Opening a FIFO for reading blocks
// until a writer comes and a device may never end, so the file is opened
// without waiting and tested as opened: a name swapped in between cannot
// slip past the test.
FILE* kvtOpenRegularFile(const char* path);

struct KvtFileCloser {
    void operator()(FILE* fp) const { std::fclose(fp); }
};
using KvtFilePtr = std::unique_ptr<FILE, KvtFileCloser>;

// Why kvtOpenRegularFile(path) would give null, for a message: the system's
// reason ("No such file or directory"), or "not a regular file"; empty when
// it would open.
std::string kvtRegularFileError(const char* path);

// The first bytes of the file open on fp, at most maxBytes of them, into
// bytes: the whole file when it is no longer. Its size is taken before the
// read, so memory is never sized by more than the file holds; a file cut
// while it is read gives what was left. false when fp cannot be read.
bool kvtReadFileStart(FILE* fp, int64_t maxBytes, std::vector<unsigned char>& bytes);
