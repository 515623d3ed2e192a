#include "kvt/log.h"

#include <opencv2/core.hpp>

#include <cstdio>

KvtLogFn kvtLog = nullptr;

void kvtReportException(const char* function, int line, const std::exception& e)
{
    const auto* opencv = dynamic_cast<const cv::Exception*>(&e);
    std::fprintf(stderr, "%s@%d: %s\n", function ? function : "?", line, opencv ? opencv->err.c_str() : e.what());
}
