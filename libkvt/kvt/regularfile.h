#pragma once

#include <cstdio>
#include <string>

// Opens `path` for binary reading when it is a regular file; null when it
// cannot be opened or is anything else. Opening a FIFO for reading blocks
// until a writer comes and a device may never end, so the file is opened
// without waiting and tested as opened: a name swapped in between cannot
// slip past the test.
FILE* kvtOpenRegularFile(const char* path);

// Why kvtOpenRegularFile(path) would give null, for a message: the system's
// reason ("No such file or directory"), or "not a regular file"; empty when
// it would open.
std::string kvtRegularFileError(const char* path);
