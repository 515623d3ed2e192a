/*
 * Holds the log hook, null until a caller sets it, and turns exceptions into text, with
 * cv::Exception reduced to its bare message.
 */
#include "kvt/log.h"

#include <opencv2/core.hpp>

#include <cstdio>

KvtLogFn kvtLog = nullptr;

const char* kvtExceptionText(const std::exception& e)
{
    const auto* opencv = dynamic_cast<const cv::Exception*>(&e);
    return opencv ? opencv->err.c_str() : e.what();
}

void kvtReportException(const char* function, int line, const std::exception& e)
{
    std::fprintf(stderr, "%s@%d: %s\n", function ? function : "?", line, kvtExceptionText(e));
}
