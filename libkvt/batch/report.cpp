#include "batch/report.h"

#include <opencv2/imgcodecs.hpp>

#include <filesystem>
#include <fstream>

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

Report::Report(const std::string& path, BatchRun& batchRun)
    : run(batchRun)
{
    std::error_code ec;
    folder = fs::current_path(ec).string();
    if (path.empty())
        return;
    const std::string key = canonicalName(path);
    const bool again = run.reports.count(key) > 0;
    FILE* opened = std::fopen(path.c_str(), again ? "a" : "w");
    if (!opened) {
        std::fprintf(stderr, "Cannot write the report %s: writing it to standard output\n", path.c_str());
        return;
    }
    run.reports.insert(key);
    file = opened;
    folder = fs::path(key).parent_path().string();
}

Report::~Report()
{
    if (file != stdout)
        std::fclose(file);
    else
        std::fflush(stdout);
}

std::string Report::newFile(const std::string& picture, const std::string& ending)
{
    const size_t dot = ending.rfind('.');
    const std::string stem = ending.substr(0, dot), extension = dot == std::string::npos ? "" : ending.substr(dot);
    std::string name = picture + ending;
    for (int counter = 2; run.files.count(canonicalName(name)); ++counter)
        name = picture + stem + "." + std::to_string(counter) + extension;
    run.files.insert(canonicalName(name));
    return name;
}

void Report::linkSvg(const std::string& name, const std::string& svg, const char* format)
{
    bool written = false;
    if (!svg.empty()) {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        written = out && (out << svg) && out.flush();
    }
    if (!written) {
        std::fprintf(stderr, "Cannot write the chart %s\n", name.c_str());
        return;
    }
    writeLink(name, format);
}

void Report::linkPng(const std::string& name, const cv::Mat& picture, const char* format)
{
    bool written = false;
    try {
        written = cv::imwrite(name, picture);
    } catch (const cv::Exception&) {
    }
    if (!written) {
        std::fprintf(stderr, "Cannot write the picture %s\n", name.c_str());
        return;
    }
    writeLink(name, format);
}

void Report::writeLink(const std::string& name, const char* format)
{
    std::fprintf(file, format, link(name).c_str());
}

std::string Report::link(const std::string& name) const
{
    fs::path relative = fs::path(canonicalName(name)).lexically_relative(folder);
    if (relative.empty())
        relative = canonicalName(name);
    return htmlEscape(percentEncodePath(relative.string()));
}
