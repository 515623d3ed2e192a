/*
 * Keeps the run's input files by device and inode, so that any name or link to one of them is
 * recognised. Reads the pixel limit from the environment, and falls back to
 * VIDLET_DEFAULT_MAX_PIXELS when the variable is unset.
 */
#include "batch/batchrun.h"

#include "kvt/picturecodecs.h"
#include "plugins/video/vidlet_abi.h"

#include <cerrno>
#include <cstdlib>

void BatchRun::addInput(const std::string& path)
{
    struct stat info { };
    if (stat(path.c_str(), &info) == 0)
        inputs.insert({info.st_dev, info.st_ino});
}

bool BatchRun::isInput(const struct stat& info) const
{
    return inputs.count({info.st_dev, info.st_ino}) > 0;
}

bool BatchRun::isInput(const std::string& path) const
{
    struct stat info { };
    return stat(path.c_str(), &info) == 0 && isInput(info);
}

bool readPixelLimit(int64_t& limit, std::string& why)
{
    const char* text = std::getenv(kPixelLimitVariable);
    if (!text) {
        limit = VIDLET_DEFAULT_MAX_PIXELS;
        return true;
    }
    char* end = nullptr;
    // Cleared first, so that only this call's overflow can trip the ERANGE check below.
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    // The leading-digit test refuses a sign or leading blanks, which strtoll would accept. "12x"
    // fails at end, and "0" fails at value.
    if (*text < '0' || *text > '9' || *end != '\0' || value <= 0) {
        why = std::string(kPixelLimitVariable) + "=" + text + " is not a whole number of pixels above 0";
        return false;
    }
    // "99999999999999999999" gets through the checks above as LLONG_MAX and is caught here.
    if (errno == ERANGE) {
        why = std::string(kPixelLimitVariable) + "=" + text + " is more pixels than the driver can count";
        return false;
    }
    if (value > kvtPictureReadersMaxPixels) {
        why = std::string(kPixelLimitVariable) + "=" + text + " is more than the "
            + std::to_string(kvtPictureReadersMaxPixels) + " pixels the picture readers read";
        return false;
    }
    limit = value;
    return true;
}
