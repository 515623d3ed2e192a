/*
 * Batch entry point: handles help and usage, reads the pixel limit, then runs either one
 * measurement from the command line or each line of an argument file. All of them share one
 * BatchRun, so inputs, report names and counters span every line.
 */
#include "batch/zelkmain.h"

#include "batch/argumentfile.h"
#include "batch/messages.h"
#include "batch/normalapp.h"
#include "kvt/log.h"

#include <cstdio>
#include <cstring>

namespace {

int runArgumentFile(const char* path, BatchRun& run)
{
    ArgumentFile file = readArgumentFile(path);
    run.where = path;
    if (!file.error.empty()) {
        if (file.errorLine > 0)
            run.where += ":" + std::to_string(file.errorLine);
        // Read errors are reported at file:line when the reader knows the line.
        return wrongInput(run, file.error);
    }
    if (file.lines.empty())
        return wrongInput(run, "holds no measurement");

    // Every picture of every line is an input from the start: no line may
    // write over one that a later line reads.
    run.inputs.insert({file.device, file.inode});
    for (const ArgumentFile::Line& line : file.lines)
        if (line.tokens.size() > 3)
            run.addInput(file.token(line, 3));

    bool allRan = true;
    for (const ArgumentFile::Line& line : file.lines) {
        run.where = std::string(path) + ":" + std::to_string(line.number);
        // A line starting with '#' fails the run, but the remaining lines still run.
        if (file.token(line, 0)[0] == '#') {
            allRan = false;
            const std::string what = "'" + std::string(file.token(line, 0)) + "' starts no comment: every line is ";
            wrongInput(run, what + "NAME REPORT TEST PICTURE [ARGUMENTS...]");
            continue;
        }
        std::vector<char*> tokens;
        for (size_t i = 0; i < line.tokens.size(); ++i)
            tokens.push_back(file.token(line, i));
        tokens.push_back(nullptr);
        // normal_app is called before the && so every line runs even after an earlier failure; the
        // line's NAME becomes argv[0], which is not read.
        allRan = normal_app(int(line.tokens.size()), tokens.data(), run) == 0 && allRan;
    }
    return allRan ? 0 : 1;
}

} // namespace

int ZelkMain(int argc, char** argv)
{
    kvtLog = std::printf;
    BatchRun run;
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        printUsage(stdout);
        return 0;
    }
    if (argc < 2) {
        std::fputs("Wrong input\n", stderr);
        printUsage(stderr);
        return 1;
    }
    std::string why;
    if (!readPixelLimit(run.maxPixels, why))
        return wrongInput(run, why);
    // A single argument is taken as an argument file.
    return argc > 2 ? normal_app(argc, argv, run) : runArgumentFile(argv[1], run);
}
