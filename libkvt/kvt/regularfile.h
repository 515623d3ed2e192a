#pragma once

#include <cstdio>

// Opens `path` for binary reading when it is a regular file; null when it
// cannot be opened or is anything else. Opening a FIFO for reading blocks
// until a writer comes and a device may never end, so the file is opened
// without waiting and tested as opened: a name swapped in between cannot
// slip past the test.
FILE* kvtOpenRegularFile(const char* path);
