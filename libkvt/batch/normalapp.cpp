/*
 * Runs one measurement from a command line or an argument-file line: it reads the test number,
 * loads the picture within the run's pixel limit, parses the test's arguments, runs the test into
 * a Report and commits it. Each failure becomes one driver message through the messages helpers,
 * with exit status 1. The two-argument normal_app first reads the pixel limit into a fresh
 * BatchRun. The picture joins the run's inputs before it is loaded, so commit can refuse to write
 * over it. An exception is reported and stops the line, which is then named by its place in the
 * argument file when there is one.
 */
#include "batch/zelkmain.h"

#include "batch/measurement.h"
#include "batch/messages.h"
#include "batch/normalapp.h"
#include "kvt/log.h"
#include "kvt/picturecodecs.h"
#include "kvt/rawload.h"
#include "kvt/regularfile.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include <sys/stat.h>

namespace {

// Why the picture with that header could not be loaded, in the driver's
// words; the missing plug-in is named once a run.
std::string whyNotLoaded(KvtImageLoad loaded, const KvtPictureHeader& header, const std::string& path, BatchRun& run)
{
    const std::string size = std::to_string(header.width) + "x" + std::to_string(header.height);
    const std::string limit = std::to_string(run.maxPixels) + " (" + kPixelLimitVariable + ")";
    const std::string format = header.format ? header.format : "known";
    switch (loaded) {
    case KvtImageLoad::NotAPicture: {
        // A path that is not a regular file gets its reason from kvtRegularFileError. The size is
        // checked only when that gives no reason, which tells an empty file apart from one in a
        // format the codecs do not read.
        const std::string why = kvtRegularFileError(path.c_str());
        struct stat info { };
        if (why.empty() && stat(path.c_str(), &info) == 0 && info.st_size == 0)
            return "the file is empty";
        return why.empty() ? "not a picture in a format the codecs read" : why;
    }
    // TooLarge covers two limits. When the declared pixel count is within the run's limit, the
    // too-long side must be the cause.
    case KvtImageLoad::TooLarge:
        if (header.pixels() > run.maxPixels)
            return "its header declares " + size + " pixels, more than the limit of " + limit;
        return "its header declares " + size + " pixels, a side longer than the "
            + std::to_string(kvtPictureReadersMaxSide) + " pixels the picture readers read";
    case KvtImageLoad::LargerThanItsHeader:
        return "its picture holds " + size + " pixels, more than its header declares and than the limit of " + limit;
    case KvtImageLoad::NoMemory: return "there is not enough memory to decode its " + size + " pixels";
    case KvtImageLoad::NoCodecs:
        // The codecs problem is spelled out only the first time in a run. Later lines refer back
        // to it, so an argument file of many pictures does not repeat it.
        if (run.codecsProblemSaid)
            return "no picture can be decoded without libpictures.so (said above)";
        run.codecsProblemSaid = true;
        return "it starts as a " + format + " picture, but no picture can be decoded: " + kvtPictureCodecsProblem();
    // The caller never passes Loaded here, since loadPicture returns before. Failed and Loaded
    // both fall through to the generic damaged-file reason.
    case KvtImageLoad::Failed:
    case KvtImageLoad::Loaded: break;
    }
    return "it starts as a " + format + " picture but cannot be decoded: damaged or cut short";
}

// The picture as 8-bit BGR through the image library's loader: a regular
// file whose header declares no more than the run's pixel limit. false,
// with why, otherwise.
bool loadPicture(Measurement& m, BatchRun& run, std::string& why)
{
    KvtFrame frame;
    KvtPictureHeader header;
    // The header is passed in so that whyNotLoaded can quote the declared size and format.
    const KvtImageLoad loaded = kvtLoadImage(m.picturePath.c_str(), frame, run.maxPixels, &header);
    if (loaded == KvtImageLoad::Loaded) {
        m.picture = frame.mat;
        return true;
    }
    why = whyNotLoaded(loaded, header, m.picturePath, run);
    return false;
}

} // namespace

int normal_app(int argc, char** argv)
{
    BatchRun run;
    std::string why;
    // A pixel limit that cannot be read stops the run before any argument is looked at.
    if (!readPixelLimit(run.maxPixels, why))
        return wrongInput(run, why);
    return normal_app(argc, argv, run);
}

int normal_app(int argc, char** argv, BatchRun& run)
{
    // argv[0] is the program, so a measurement needs argc of at least 4. The count in the message
    // leaves the program out and is clamped, so a negative argc shows 0.
    if (argc < 4 || !argv)
        return wrongInput(run,
                          "a measurement takes REPORT TEST PICTURE [ARGUMENTS...]: "
                              + std::to_string(std::max(argc - 1, 0)) + " given");
    try {
        Measurement m;
        if (!readTestNumber(argv[2], m.test))
            return wrongInput(run, std::string("the test number '") + argv[2] + "' is not a whole number");
        m.picturePath = argv[3];
        // The picture is registered before loading, so commit refuses a report or linked file
        // whose name is the picture itself.
        run.addInput(m.picturePath);
        std::string why;
        if (!loadPicture(m, run, why))
            return cannotOpenFile(run, m.picturePath, why);
        // Arguments are parsed after loading because regions, grids and boxes are checked against
        // the picture's size.
        if (!parseTestArguments(std::vector<std::string>(argv + 4, argv + argc), m, why))
            return wrongInput(run, why);
        // The Report is built only once the inputs are valid, and nothing reaches disk until
        // commit.
        Report report(argv[1], run);
        runMeasurement(m, report);
        std::vector<std::string> reasons;
        switch (report.commit(reasons)) {
        case Report::Commit::Written: return 0;
        // Refused carries a single reason, so only the first one is reported.
        case Report::Commit::Refused: return wrongInput(run, reasons.front());
        // NotWritten may carry several reasons, each said on its own line; whatever did not fail
        // was written.
        case Report::Commit::NotWritten:
            for (const std::string& reason : reasons)
                cannotWrite(run, reason);
            return 1;
        }
        return 1;
    } catch (const std::exception& e) {
        kvtReportException(__func__, __LINE__, e);
    }
    // After an exception, the place in the argument file is named so the failing line can be
    // found.
    if (!run.where.empty())
        sayLine(run.where + ": the measurement stopped on that error");
    return 1;
}
