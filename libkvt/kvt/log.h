#pragma once

#include <exception>

// Process-wide log hook of the image library: a printf-like function,
// null by default. Diagnostic lines are written through it only when set.
using KvtLogFn = int (*)(const char* fmt, ...);
extern KvtLogFn kvtLog;

// Reports an exception caught inside the library on standard error as
// "function@line: message". OpenCV's errors are said in its own words,
// without the path and line of its sources.
void kvtReportException(const char* function, int line, const std::exception& e);
