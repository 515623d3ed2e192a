#pragma once

struct AVFormatContext;

// Opens a local file for demuxing and reads its stream information.
// Returns null when the file cannot be opened, is not a regular file, is
// in a format the program does not open, or cannot be understood.
AVFormatContext* openLocalInput(const char* path);
