#pragma once

#include <exception>

// Process-wide log hook of the image library: a printf-like function,
// null by default. Diagnostic lines are written through it only when set.
using KvtLogFn = int (*)(const char* fmt, ...);
extern KvtLogFn kvtLog;

// What an exception says for a user: OpenCV's errors in its own words,
// without the path and line of its sources; any other its what().
const char* kvtExceptionText(const std::exception& e);

// Reports an exception caught inside the library on standard error as
// "function@line: message", the message as kvtExceptionText gives it.
void kvtReportException(const char* function, int line, const std::exception& e);
