#include "batch/report.h"

#include <opencv2/imgcodecs.hpp>

#include <cstdlib>
#include <filesystem>
#include <new>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string canonicalName(const std::string& path)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return (ec ? fs::path(path) : absolute).lexically_normal().string();
}

// Every byte but the unreserved characters and "/" as %XX.
std::string percentEncodePath(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (unreserved || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out.push_back(char(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

} // namespace

std::string htmlEscape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

Report::Report(const std::string& path, BatchRun& run)
    : mRun(run)
    , mPath(path)
{
    mText = open_memstream(&mBuffer, &mSize);
    if (!mText)
        throw std::bad_alloc();
    std::error_code ec;
    mFolder = path.empty() ? fs::current_path(ec).string() : fs::path(canonicalName(path)).parent_path().string();
}

Report::~Report()
{
    std::fclose(mText);
    std::free(mBuffer);
}

std::string Report::newFile(const std::string& picture, const std::string& ending)
{
    const size_t dot = ending.rfind('.');
    const std::string stem = ending.substr(0, dot), extension = dot == std::string::npos ? "" : ending.substr(dot);
    std::string name = picture + ending;
    for (int counter = 2; mRun.files.count(canonicalName(name)); ++counter)
        name = picture + stem + "." + std::to_string(counter) + extension;
    mRun.files.insert(canonicalName(name));
    return name;
}

void Report::linkSvg(const std::string& name, const std::string& svg, const char* format)
{
    linkFile(name, svg.data(), svg.size(), "chart", format);
}

void Report::linkPng(const std::string& name, const cv::Mat& picture, const char* format)
{
    std::vector<uchar> png;
    try {
        cv::imencode(".png", picture, png);
    } catch (const cv::Exception&) {
        png.clear();
    }
    linkFile(name, png.data(), png.size(), "picture", format);
}

void Report::linkFile(const std::string& name, const void* bytes, size_t size, const char* kind, const char* format)
{
    auto file = std::make_unique<KvtReplacementFile>(name);
    if (size == 0 || !file->stream() || std::fwrite(bytes, 1, size, file->stream()) != size) {
        std::fprintf(stderr, "Cannot write the %s %s\n", kind, name.c_str());
        return;
    }
    mPending.push_back(std::move(file));
    std::fprintf(mText, format, link(name).c_str());
}

std::string Report::link(const std::string& name) const
{
    fs::path relative = fs::path(canonicalName(name)).lexically_relative(mFolder);
    if (relative.empty())
        relative = canonicalName(name);
    return htmlEscape(percentEncodePath(relative.string()));
}

FILE* Report::openReport(std::string& why)
{
    if (mPath.empty())
        return stdout;
    // Opened without emptying it, so that an input is found before
    // anything of it is lost.
    const int fd = open(mPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_CLOEXEC, 0666);
    FILE* file = fd < 0 ? nullptr : fdopen(fd, "a");
    if (!file) {
        if (fd >= 0)
            close(fd);
        std::fprintf(stderr, "Cannot write the report %s: writing it to standard output\n", mPath.c_str());
        return stdout;
    }
    struct stat info { };
    if (fstat(fd, &info) != 0 || mRun.isInput(info)) {
        std::fclose(file);
        why = "the report " + mPath
            + " is one of the run's inputs (the argument file or a picture): nothing was written";
        return nullptr;
    }
    // Known by the file itself: a link or another spelling of its name
    // appends to it too.
    const std::pair<dev_t, ino_t> report {info.st_dev, info.st_ino};
    if (!mRun.reports.count(report) && S_ISREG(info.st_mode) && ftruncate(fd, 0) != 0)
        std::fprintf(stderr, "Cannot empty the report %s: appending to it\n", mPath.c_str());
    mRun.reports.insert(report);
    return file;
}

Report::Commit Report::commit(std::string& why)
{
    for (const auto& file : mPending)
        if (mRun.isInput(file->destination())) {
            why = file->destination()
                + " would replace one of the run's inputs (the argument file or a picture): "
                  "nothing was written";
            return Commit::OverAnInput;
        }
    FILE* report = openReport(why);
    if (!report)
        return Commit::OverAnInput;
    for (const auto& file : mPending)
        if (!file->commit())
            std::fprintf(stderr, "Cannot write %s\n", file->destination().c_str());
    mPending.clear();
    std::fflush(mText);
    bool written = std::fwrite(mBuffer, 1, mSize, report) == mSize;
    written = (report == stdout ? std::fflush(stdout) : std::fclose(report)) == 0 && written;
    if (written)
        return Commit::Written;
    why = "cannot write the report " + (mPath.empty() ? std::string("to standard output") : mPath);
    return Commit::NotWritten;
}
