#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include <sys/stat.h>

// The environment variable that sets the largest picture, in pixels, that
// the driver reads.
constexpr const char* kPixelLimitVariable = "VANTOREL_MAX_PIXELS";

// What one batch run knows and has written so far.
struct BatchRun {
    // The files the run reads (the argument file and every picture named),
    // by device and inode: a link or another spelling of a name is the same
    // file. No report, chart or picture of the run may be one of them.
    std::set<std::pair<dev_t, ino_t>> inputs;
    // Reports opened so far, by device and inode, appended to from then on;
    // charts and pictures named, which no later one overwrites, and those
    // put in place, by device and inode: no report of the run is one of
    // them, nor is a chart or picture one of its reports.
    std::set<std::pair<dev_t, ino_t>> reports;
    std::set<std::string> files;
    std::set<std::pair<dev_t, ino_t>> written;
    // The counter each chart or picture name was last given (0: none).
    std::map<std::string, int> lastCounters;
    int64_t maxPixels = 0;
    // The still-picture plug-in has been said to be missing.
    bool codecsProblemSaid = false;
    // "arguments.txt:3" while a line of an argument file runs; empty for
    // the command line. Messages about the input begin with it.
    std::string where;

    // Adds the file path names now, links followed; nothing when there is none.
    void addInput(const std::string& path);
    bool isInput(const struct stat& info) const;
    // The file path names now, links followed, is an input.
    bool isInput(const std::string& path) const;
};

// The pixel limit: kPixelLimitVariable when set, else the window's default.
// false, with why, when the variable is not a whole number above 0, or is
// more than the picture readers read (kvtPictureReadersMaxPixels).
bool readPixelLimit(int64_t& limit, std::string& why);
