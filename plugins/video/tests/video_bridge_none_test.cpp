/*
 * Runs without a plug-in library to load: each Vidlet tries to load one when it is built, then
 * every call returns its failure value. countLinesStartingWith counts the lines of the captured
 * stderr that begin with the prefix.
 */
#include <string>

#include <gtest/gtest.h>

#include "kvt/vidlet.h"

namespace {

size_t countLinesStartingWith(const std::string& text, const std::string& prefix)
{
    size_t count = 0;
    // For "Error a\nok\nError b" and the prefix "Error " this gives 2, and the last line counts
    // even without a newline.
    for (size_t start = 0; start < text.size();) {
        if (text.compare(start, prefix.size(), prefix) == 0)
            ++count;
        const size_t end = text.find('\n', start);
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return count;
}

} // namespace

TEST(VidletWithoutPlugin, EveryDecoderTriesToLoadAndEveryCallFails)
{
    testing::internal::CaptureStderr();
    Vidlet first;
    Vidlet second;
    const std::string errors = testing::internal::GetCapturedStderr();
    // The loader and the bridge each say why, for each decoder.
    EXPECT_EQ(countLinesStartingWith(errors, "Error "), 4u) << errors;
    EXPECT_EQ(errors.find("(null)"), std::string::npos) << errors;

    for (Vidlet* decoder : {&first, &second}) {
        EXPECT_FALSE(decoder->isValid());
        EXPECT_FALSE(decoder->isActive());
        EXPECT_FALSE(decoder->openFile("/clips/a.mp4"));
        EXPECT_FALSE(decoder->reopen());
        decoder->closeFile();
        EXPECT_EQ(decoder->grabFrame(), -1);
        unsigned char* data = nullptr;
        // These are left uninitialised on purpose: width reading 0 afterwards shows that the
        // failing retrieve still cleared it.
        int step, width, height, channels;
        VidletFrameStats stats {};
        EXPECT_EQ(decoder->retrieveFrame(&data, &step, &width, &height, &channels, &stats, false), -1);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(decoder->setProperty(1, 3), -1);
        // getProperty reports failure as -1.0 rather than as 0.
        EXPECT_DOUBLE_EQ(decoder->getProperty(7), -1.0);
        unsigned short samples[1] = {};
        unsigned char bytes[8];
        int length = 8;
        EXPECT_EQ(decoder->encodeLS(samples, 1, 1, 8, 0, bytes, &length), -1);
        EXPECT_EQ(decoder->decodeLS(bytes, 8, samples, 1), -1);
        EXPECT_EQ(decoder->dumpAnnexB("/a.mp4", "/a.264"), -1);
    }
}
