#pragma once

#include <cstdio>
#include <set>
#include <string>

#include <opencv2/core.hpp>

// What one batch run has written so far: a report named again is appended
// to, and no chart or picture overwrites an earlier one.
struct BatchRun {
    std::set<std::string> reports;
    std::set<std::string> files;
};

// The HTML report of one measurement line and the files it links.
class Report {
public:
    // Replaces the file the first time the run names it and appends to it
    // afterwards; an empty path, or one that cannot be opened (said on
    // stderr), is standard output.
    Report(const std::string& path, BatchRun& run);
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    FILE* out() const { return file; }

    // A new file beside the picture named picture + ending (".mtf.svg");
    // a name the run has written already gets a counter (".mtf.2.svg").
    std::string newFile(const std::string& picture, const std::string& ending);

    // Writes the chart or picture to file and then format, whose one %s is
    // the file's link; a file that cannot be written is said on stderr and
    // leaves its tag out, so the report shows no broken image.
    void linkSvg(const std::string& file, const std::string& svg, const char* format);
    void linkPng(const std::string& file, const cv::Mat& picture, const char* format);

    // The src of a file: relative to the report's folder, percent-encoded
    // as a URL path, then HTML-escaped.
    std::string link(const std::string& file) const;

private:
    void writeLink(const std::string& file, const char* format);

    BatchRun& run;
    FILE* file = stdout;
    std::string folder;
};

// Text made safe inside HTML, attribute values included.
std::string htmlEscape(const std::string& text);
