/*
 * Implements Report. The text goes to an in-memory stream, and each linked chart or picture is
 * written to a KvtReplacementFile that stays pending until commit. newFile hands out names unique
 * within the run through run.files, and link turns a name into an src relative to the report's
 * folder. commit first checks every pending file and the report against the run's inputs and file
 * types, then puts the files in place and copies the text into the report. The run's reports set
 * decides whether a report is emptied or appended to.
 */
#include "batch/report.h"

#include "kvt/dll.h"
#include "plot/plotter.h"

#include <opencv2/imgcodecs.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string canonicalName(const std::string& path)
{
    std::error_code ec;
    // When no absolute path can be formed, the path is used as given. Both forms are normalized,
    // so "a/./b" and "a/b" compare equal in the run's sets.
    const fs::path absolute = fs::absolute(path, ec);
    return (ec ? fs::path(path) : absolute).lexically_normal().string();
}

// Every byte but the unreserved characters and "/" as %XX.
std::string percentEncodePath(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Bytes of 128 and up are encoded too, so each byte of a UTF-8 name becomes one %XX; for
    // example, a space becomes %20.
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

// Why an output at name, which info describes, is refused; empty when it
// is not.
std::string refusalOf(const BatchRun& run, const struct stat& info, const std::string& name, const char* kind)
{
    const std::string what = std::string("the ") + kind + " " + name;
    // Inputs are checked first, so a picture named as its own output gets the input message even
    // though it is a regular file.
    if (run.isInput(info))
        return what + " is one of the run's inputs (the argument file or a picture): nothing was written";
    if (!S_ISREG(info.st_mode))
        return what + " is not a regular file: nothing was written";
    return {};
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
    // open_memstream keeps mBuffer and mSize in step with the text on each flush. Its failure is
    // treated as an allocation failure.
    mText = open_memstream(&mBuffer, &mSize);
    if (!mText)
        throw std::bad_alloc();
    std::error_code ec;
    // Links are made relative to mFolder: the report's own folder, or the working folder when the
    // report goes to standard output.
    mFolder = path.empty() ? fs::current_path(ec).string() : fs::path(canonicalName(path)).parent_path().string();
}

Report::~Report()
{
    // The stream is closed before the buffer is freed, because open_memstream may update the
    // buffer until the stream is closed.
    std::fclose(mText);
    std::free(mBuffer);
}

std::string Report::newFile(const std::string& picture, const std::string& ending)
{
    // ending is split at its last dot. For ".mtf.svg", stem is ".mtf" and extension is ".svg",
    // which gives "pic.mtf.2.svg", then "pic.mtf.3.svg" on further clashes.
    const size_t dot = ending.rfind('.');
    const std::string stem = ending.substr(0, dot), extension = dot == std::string::npos ? "" : ending.substr(dot);
    std::string name = picture + ending;
    // Names compare in canonical form, so another spelling of a path already taken still counts as
    // taken.
    for (int counter = 2; mRun.files.count(canonicalName(name)); ++counter)
        name = picture + stem + "." + std::to_string(counter) + extension;
    // The name is claimed at once, even if its file is never written, so two files in one run
    // never share a name.
    mRun.files.insert(canonicalName(name));
    return name;
}

void Report::linkSvg(const std::string& name, const std::string& svg, const char* format)
{
    if (svg.empty()) {
        mUnwritten.push_back(
            "the chart " + name + " was not drawn: "
            + (Plotter::ready() ? std::string("the plotting plug-in gave no graph")
                                : "the plotting plug-in " + kvtProgramDirectory() + "libplotter.so cannot be loaded"));
        return;
    }
    linkFile(name, svg.data(), svg.size(), "chart", format);
}

void Report::linkPng(const std::string& name, const cv::Mat& picture, const char* format)
{
    std::vector<uchar> png;
    try {
        // imencode may throw for a matrix it cannot encode. Both that case and an empty result are
        // reported as not encoded.
        cv::imencode(".png", picture, png);
    } catch (const cv::Exception&) {
        png.clear();
    }
    if (png.empty()) {
        mUnwritten.push_back("the picture " + name + " could not be encoded as PNG");
        return;
    }
    linkFile(name, png.data(), png.size(), "picture", format);
}

void Report::linkFile(const std::string& name, const void* bytes, size_t size, const char* kind, const char* format)
{
    // The bytes go to a replacement file for name. If opening or writing fails, the reason is kept
    // and no tag is printed.
    auto file = std::make_unique<KvtReplacementFile>(name);
    if (!file->stream() || std::fwrite(bytes, 1, size, file->stream()) != size) {
        mUnwritten.push_back(std::string("cannot write the ") + kind + " " + name + ": " + std::strerror(errno));
        return;
    }
    mPending.push_back({std::move(file), kind});
    // The tag is printed only after a full write, so the report links no file that failed.
    std::fprintf(mText, format, link(name).c_str());
}

std::string Report::link(const std::string& name) const
{
    // lexically_relative gives an empty path when no relative path exists, and then the canonical
    // absolute name is used instead.
    fs::path relative = fs::path(canonicalName(name)).lexically_relative(mFolder);
    if (relative.empty())
        relative = canonicalName(name);
    return htmlEscape(percentEncodePath(relative.string()));
}

std::string Report::refusal(const std::string& name, const char* kind) const
{
    struct stat info { };
    // A name where nothing exists yet is not refused: stat fails, and the file will be created.
    return stat(name.c_str(), &info) == 0 ? refusalOf(mRun, info, name, kind) : std::string();
}

FILE* Report::openReport(std::string& why)
{
    if (mPath.empty())
        return stdout;
    // Opened without emptying it, so that an input is found before
    // anything of it is lost, and without waiting: a FIFO would hold the
    // open until a reader came.
    const int fd = open(mPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0666);
    struct stat info { };
    if (fd >= 0 && fstat(fd, &info) == 0)
        why = refusalOf(mRun, info, mPath, "report");
    else
        why = refusal(mPath, "report"); // a FIFO without a reader does not open at all
    const int flags = fd < 0 ? -1 : fcntl(fd, F_GETFL);
    // The descriptor becomes a stream only when nothing refused it and its blocking mode could be
    // restored.
    FILE* file = why.empty() && flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? fdopen(fd, "a") : nullptr;
    if (!file) {
        if (fd >= 0)
            close(fd);
        // A refusal returns null, while a plain open failure falls back to standard output.
        if (!why.empty())
            return nullptr;
        std::fprintf(stderr, "Cannot write the report %s: writing it to standard output\n", mPath.c_str());
        return stdout;
    }
    // Known by the file itself: a link or another spelling of its name
    // appends to it too.
    const std::pair<dev_t, ino_t> report {info.st_dev, info.st_ino};
    // The first commit in a run that names this file empties it, and later commits append. The key
    // is device and inode, so any spelling of the name matches.
    if (!mRun.reports.count(report) && ftruncate(fd, 0) != 0)
        std::fprintf(stderr, "Cannot empty the report %s: appending to it\n", mPath.c_str());
    mRun.reports.insert(report);
    return file;
}

Report::Commit Report::commit(std::vector<std::string>& why)
{
    // Every pending file is checked before anything is committed, so a refusal leaves all files
    // untouched.
    for (const Pending& pending : mPending) {
        const std::string refused = refusal(pending.file->destination(), pending.kind);
        if (!refused.empty()) {
            why = {refused};
            return Commit::Refused;
        }
    }
    std::string refused;
    FILE* report = openReport(refused);
    if (!report) {
        why = {refused};
        return Commit::Refused;
    }
    // The list starts with the reasons for files that already failed to be written; the others are
    // still committed.
    why = mUnwritten;
    for (const Pending& pending : mPending)
        if (!pending.file->commit())
            why.push_back(std::string("cannot write the ") + pending.kind + " " + pending.file->destination() + ": "
                          + std::strerror(errno));
    mPending.clear();
    // Flushing mText brings mBuffer and mSize up to date before they are copied.
    std::fflush(mText);
    bool written = std::fwrite(mBuffer, 1, mSize, report) == mSize;
    // stdout is only flushed, never closed. A report file is closed and the result of close is
    // counted, since buffered data can fail to write at that point.
    written = (report == stdout ? std::fflush(stdout) : std::fclose(report)) == 0 && written;
    if (!written)
        why.push_back("cannot write the report "
                      + (mPath.empty() ? std::string("to standard output") : mPath + ": " + std::strerror(errno)));
    return why.empty() ? Commit::Written : Commit::NotWritten;
}
