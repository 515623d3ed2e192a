/*
 * Writes the driver's messages to standard error. Each message goes through oneLine, so that
 * control characters and bidirectional marks in text taken from input are shown as visible symbols
 * rather than acted on. printDetail puts the argument-file position held in run.where in front of
 * a detail. The error helpers return 1, which a caller can use as an exit status.
 */
#include "batch/messages.h"

#include "plugins/video/vidlet_abi.h"
#include "uniformity/uniformity.h"

namespace {

void printDetail(const BatchRun& run, const std::string& what)
{
    sayLine(run.where.empty() ? what : run.where + ": " + what);
}

// The UTF-8 of a code point below U+10000.
std::string utf8(unsigned code)
{
    // Encodes in two bytes below U+0800 and in three otherwise. The callers here pass only U+2400
    // to U+2421; U+2400, for example, gives E2 90 80.
    if (code < 0x800)
        return {char(0xC0 | (code >> 6)), char(0x80 | (code & 0x3F))};
    return {char(0xE0 | (code >> 12)), char(0x80 | ((code >> 6) & 0x3F)), char(0x80 | (code & 0x3F))};
}

// The C1 controls, the line and paragraph separators, and the invisible
// marks, embeddings, overrides and isolates of the bidirectional
// algorithm: a terminal that lays text out both ways turns the rest of the
// line around after one, so that "r<U+202E>gpj.exe" shows as "rexe.jpg".
bool isShownAsItsNumber(unsigned code)
{
    return (code >= 0x80 && code < 0xA0) || code == 0x2028 || code == 0x2029 || code == 0x061C || code == 0x200E
        || code == 0x200F || (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

} // namespace

std::string oneLine(const std::string& text)
{
    constexpr unsigned kControlPictures = 0x2400, kDeletePicture = 0x2421;
    std::string shown;
    shown.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A byte past the end reads as 0, so a sequence cut off by the end of the text fails
        // continues and is copied byte by byte.
        const auto next = [&](size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u; };
        const auto continues = [&](size_t k) { return (next(k) & 0xC0) == 0x80; };
        unsigned code = byte;
        size_t length = 1;
        // Only two- and three-byte sequences whose continuation bytes are present get decoded. A
        // four-byte lead or a stray continuation byte is copied as a single byte.
        if ((byte & 0xE0) == 0xC0 && continues(1)) {
            code = ((byte & 0x1Fu) << 6) | (next(1) & 0x3Fu);
            length = 2;
        } else if ((byte & 0xF0) == 0xE0 && continues(1) && continues(2)) {
            code = ((byte & 0x0Fu) << 12) | ((next(1) & 0x3Fu) << 6) | (next(2) & 0x3Fu);
            length = 3;
        }
        // A C0 control becomes its control picture: LF (0x0A) becomes U+240A and tab becomes
        // U+2409. DEL becomes U+2421.
        if (length == 1 && byte < 0x20) {
            shown += utf8(kControlPictures + byte);
        } else if (length == 1 && byte == 0x7F) {
            shown += utf8(kDeletePicture);
        } else if (length > 1 && isShownAsItsNumber(code)) {
            char number[16];
            std::snprintf(number, sizeof number, "<U+%04X>", code);
            shown += number;
        } else {
            shown.append(text, i, length);
        }
        // Steps over the continuation bytes just handled.
        i += length - 1;
    }
    return shown;
}

void sayLine(const std::string& text)
{
    std::fprintf(stderr, "%s\n", oneLine(text).c_str());
}

// Prints "Wrong input" on one line, then the detail on a line of its own.
int wrongInput(const BatchRun& run, const std::string& what)
{
    std::fputs("Wrong input\n", stderr);
    printDetail(run, what);
    return 1;
}

int cannotOpenFile(const BatchRun& run, const std::string& path, const std::string& why)
{
    sayLine("Cannot open file: " + path);
    printDetail(run, why);
    return 1;
}

// Prints only the detail, led by the line's position when there is one.
int cannotWrite(const BatchRun& run, const std::string& what)
{
    printDetail(run, what);
    return 1;
}

void printUsage(FILE* out)
{
    // The two %d take the uniformity grid limit and %s the variable's name; %lld takes the default
    // limit, which is cast to long long to match.
    std::fprintf(out,
                 "usage: vantorel-batch REPORT TEST PICTURE [ARGUMENTS...]   one measurement\n"
                 "       vantorel-batch ARGUMENT-FILE                        a measurement on each line:\n"
                 "                                                           NAME REPORT TEST PICTURE [ARGUMENTS...]\n"
                 "       vantorel-batch --help                               this text\n"
                 "REPORT is an HTML file (\"\": standard output); TEST and its ARGUMENTS:\n"
                 "  1    [x y w h]             ColorChecker patch boxes\n"
                 "  2    [mode [cols [rows]]]  colour uniformity (mode 1: against the mean block; grid up to %dx%d)\n"
                 "  3                          lateral chromatic aberration of a dot chart\n"
                 "  4    BOXES                 ColorChecker grading of the boxes test 1 printed\n"
                 "  5                          nothing\n"
                 "  6    [x y w h type]        one patch against a reference (type 0 to 4)\n"
                 "  7    [x y w h]             slanted-edge MTF\n"
                 "  8                          exposure and histograms\n"
                 "  9                          sharpness\n"
                 "  10   [x y w h]             noise\n"
                 "  11                         noise of a whole picture that need not be flat\n"
                 "  100                        finds the ColorChecker and grades it\n"
                 "  other whole numbers        the picture's size\n"
                 "Pictures of more pixels than %s (default %lld) are refused.\n",
                 kKvtMaxUniformityGrid, kKvtMaxUniformityGrid, kPixelLimitVariable,
                 static_cast<long long>(VIDLET_DEFAULT_MAX_PIXELS));
}
