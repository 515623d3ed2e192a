#pragma once

#include "batch/batchrun.h"
#include "kvt/replacementfile.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

// The HTML report of one measurement line and the files it links. Nothing
// is written before commit: the text gathers in memory and each linked file
// under a temporary name beside its own, so a line refused or stopped by an
// error leaves every file as it was.
class Report {
public:
    // path: the report file; empty means standard output.
    Report(const std::string& path, BatchRun& run);
    // Drops whatever was not committed.
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Where the text goes.
    FILE* out() const { return mText; }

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

    enum class Commit { Written, OverAnInput, NotWritten };
    // Puts the linked files in place, replacing what lies at their names
    // (a symlink included, never followed), and adds the text to the
    // report, which the first time the run names it is emptied and after
    // that appended to; a report that cannot be opened (said on stderr) is
    // standard output. OverAnInput, with why and nothing written, when the
    // report or a linked file is one of the run's inputs; NotWritten, with
    // why, when the report could not be written.
    Commit commit(std::string& why);

private:
    // The file's bytes to be put in place on commit, and its link in the
    // text; kind names it in the message when it cannot be written.
    void linkFile(const std::string& file, const void* bytes, size_t size, const char* kind, const char* format);
    FILE* openReport(std::string& why);

    BatchRun& mRun;
    std::string mPath;
    std::string mFolder;
    char* mBuffer = nullptr;
    size_t mSize = 0;
    FILE* mText = nullptr;
    std::vector<std::unique_ptr<KvtReplacementFile>> mPending;
};

// Text made safe inside HTML, attribute values included.
std::string htmlEscape(const std::string& text);
