// libFuzzer target: one whole line of the batch driver, "TEST PICTURE
// [ARGUMENTS...]" split at blanks, over the small pictures of
// batchline_pictures.h, its report, charts and pictures written in a scratch
// folder. Run under -rss_limit_mb and -malloc_limit_mb, so that an argument
// that sizes memory or work without a bound shows as a finding. A line must
// end in 0 (ran) or 1 (refused or failed), whatever it holds.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "batch/argumentfile.h"
#include "batch/normalapp.h"
#include "batchline_pictures.h"
#include "kvt/log.h"

namespace fs = std::filesystem;

namespace {

fs::path& scratch()
{
    static fs::path folder;
    return folder;
}

void removeScratch()
{
    std::error_code ec;
    fs::remove_all(scratch(), ec);
}

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::vector<std::string> tokens(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size() && out.size() < ArgumentFile::kMaxTokens;) {
        while (i < text.size() && isSeparator(text[i]))
            ++i;
        const size_t start = i;
        while (i < text.size() && !isSeparator(text[i]))
            ++i;
        if (i > start)
            out.push_back(text.substr(start, i - start));
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char folder[] = "/tmp/fuzz_batchline_XXXXXX";
    if (!mkdtemp(folder))
        abort();
    scratch() = folder;
    std::atexit(removeScratch);
    for (const batchfuzz::Picture& p : batchfuzz::pictures())
        if (!cv::imwrite((scratch() / p.name).string(), p.pixels))
            abort();
    kvtLog = nullptr;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > ArgumentFile::kMaxLineBytes)
        return 0;
    std::vector<std::string> line = tokens(std::string(reinterpret_cast<const char*>(data), size));
    if (line.size() < 2)
        return 0;
    // The picture is one of the scratch folder's: a line never reaches
    // a file elsewhere, nor writes beside one.
    for (char& c : line[1])
        if (c == '/' || c == '\0')
            c = '_';
    line[1] = (scratch() / line[1]).string();
    line.insert(line.begin(), {"batchline", (scratch() / "report.html").string()});
    std::vector<char*> argv;
    for (std::string& token : line)
        argv.push_back(token.data());
    argv.push_back(nullptr);

    BatchRun run;
    std::string why;
    if (!readPixelLimit(run.maxPixels, why))
        abort();
    const int status = normal_app(int(line.size()), argv.data(), run);
    if (status != 0 && status != 1)
        abort();
    return 0;
}
