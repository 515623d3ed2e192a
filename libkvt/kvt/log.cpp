#include "kvt/log.h"

#include <cstdio>

KvtLogFn kvtLog = nullptr;

void kvtReportException(const char* function, int line, const char* message)
{
    std::fprintf(stderr, "%s@%d: %s\n", function ? function : "?", line, message ? message : "");
}
