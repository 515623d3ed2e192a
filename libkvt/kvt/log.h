#pragma once

// Process-wide log hook of the image library: a printf-like function,
// null by default. Diagnostic lines are written through it only when set.
using KvtLogFn = int (*)(const char* fmt, ...);
extern KvtLogFn kvtLog;

// Reports an exception caught inside the library as "function@line: message".
void kvtReportException(const char* function, int line, const char* message);
