#pragma once

// Captures what the image library writes through its log hook kvtLog, for
// tests that check those lines.

#include <cstdarg>
#include <cstdio>
#include <string>

#include "kvt/log.h"

// The text written through captureLog.
inline std::string& capturedLog()
{
    static std::string text;
    return text;
}

// A log hook that appends each line to capturedLog().
inline int captureLog(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    capturedLog() += line;
    return n;
}

// While it lives, kvtLog captures into an emptied capturedLog().
struct LogCapture {
    LogCapture()
    {
        capturedLog().clear();
        kvtLog = captureLog;
    }
    ~LogCapture() { kvtLog = nullptr; }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
};
