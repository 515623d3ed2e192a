#pragma once

struct AVFormatContext;

// Opens a local file for demuxing and reads its stream information. The
// path is taken literally as a file name: no protocol prefix, URL or
// playlist entry can make FFmpeg read from anywhere but local files.
// Returns null when the file cannot be opened or understood.
AVFormatContext* openLocalInput(const char* path);
