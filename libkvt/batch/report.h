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
    // the file's link. A chart not drawn or a file that cannot be written
    // leaves its tag out, so the report shows no broken image, and fails the
    // line on commit.
    void linkSvg(const std::string& file, const std::string& svg, const char* format);
    void linkPng(const std::string& file, const cv::Mat& picture, const char* format);

    // The src of a file: relative to the report's folder, percent-encoded
    // as a URL path, then HTML-escaped.
    std::string link(const std::string& file) const;

    enum class Commit { Written, Refused, NotWritten };
    // Puts the linked files in place, replacing what lies at their names
    // (a symlink included, never followed), and adds the text to the
    // report, which the first time the run names it is emptied and after
    // that appended to; a report that cannot be opened (said on stderr) is
    // standard output. Refused, with one reason in why and nothing written,
    // when the report or a linked file is one of the run's inputs, or its
    // name leads to anything but a regular file or nothing (a FIFO, a device,
    // a folder): such a name is never opened in a way that could wait.
    // NotWritten, with a reason per file in why, when a linked file or the
    // report that opened could not be written; the rest was.
    Commit commit(std::vector<std::string>& why);

private:
    // The file's bytes to be put in place on commit, and its link in the
    // text; kind ("chart", "picture") names it in messages.
    void linkFile(const std::string& file, const void* bytes, size_t size, const char* kind, const char* format);
    // Why the file's name cannot be written to; empty when it can.
    std::string refusal(const std::string& file, const char* kind) const;
    // The report, opened without waiting on it; stdout when it cannot be
    // opened; null, with why, when it is refused.
    FILE* openReport(std::string& why);

    struct Pending {
        std::unique_ptr<KvtReplacementFile> file;
        const char* kind;
    };

    BatchRun& mRun;
    std::string mPath;
    std::string mFolder;
    char* mBuffer = nullptr;
    size_t mSize = 0;
    FILE* mText = nullptr;
    std::vector<Pending> mPending;
    std::vector<std::string> mUnwritten; // why each file that failed was not written
};

// Text made safe inside HTML, attribute values included.
std::string htmlEscape(const std::string& text);
