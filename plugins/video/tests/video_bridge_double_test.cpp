/*
 * Tests loadDll and releaseDll, and how Vidlet forwards calls to the library it loads as "ffmpeg",
 * which records every call it receives as text. takeCalls reads that record and clears it, and
 * lastHandle gives the handle created most recently. Since the tests compare the exact text of the
 * record, the order of the Vidlet calls matters, and a test first clears whatever earlier tests
 * left behind.
 */
#include <string>
#include <type_traits>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "kvt/dll.h"
#include "kvt/vidlet.h"

namespace {

// Calls a function of the stand-in plug-in that reads its call record, and
// turns its answer into text while the stand-in is surely loaded.
template <typename Answer>
std::string askDouble(const char* symbol)
{
    // This takes a separate load of the library, and the answer is turned into text before the
    // release, while a returned const char* still points into the loaded library.
    void* library = loadDll("ffmpeg");
    const auto function = library ? reinterpret_cast<Answer (*)()>(dlsym(library, symbol)) : nullptr;
    // This text is kept when the library or the symbol cannot be found.
    std::string text = "<no record>";
    if (function) {
        // if constexpr keeps std::to_string from being compiled for a const char* answer.
        if constexpr (std::is_same_v<Answer, const char*>)
            text = function();
        else
            text = std::to_string(function());
    }
    releaseDll(&library);
    return text;
}

// Reads and clears the calls the stand-in got.
std::string takeCalls()
{
    return askDouble<const char*>("vidletDoubleTakeCalls");
}

// The handle the stand-in gave out last.
std::string lastHandle()
{
    return askDouble<uint64_t>("vidletDoubleLastHandle");
}

} // namespace

TEST(LoadDll, LoadsTheLibraryBesideTheProgramAndReleasesIt)
{
    void* library = loadDll("ffmpeg");
    ASSERT_NE(library, nullptr);
    EXPECT_NE(dlsym(library, "vidletOpenFile"), nullptr);
    releaseDll(&library);
    // Releasing sets the caller's pointer to null, and a null argument or an already-null pointer
    // is accepted.
    EXPECT_EQ(library, nullptr);

    releaseDll(nullptr);
    void* none = nullptr;
    releaseDll(&none);
    EXPECT_EQ(none, nullptr);
}

TEST(LoadDll, ReportsWhatFailed)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadDll("absent"), nullptr);
    EXPECT_EQ(loadDll(nullptr), nullptr);
    const std::string errors = testing::internal::GetCapturedStderr();
    // rfind from position 0 checks that the message begins with "Error ".
    EXPECT_EQ(errors.rfind("Error ", 0), 0u) << errors;
    EXPECT_NE(errors.find("libabsent.so"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("(null)"), std::string::npos) << errors;
}

TEST(VidletBridge, ForwardsEachCallWithItsOwnHandle)
{
    // Clears the record so that it starts with this test's two creates.
    takeCalls();
    std::string h1, h2;
    {
        Vidlet first;
        h1 = lastHandle();
        Vidlet second;
        h2 = lastHandle();
        EXPECT_TRUE(first.isValid());
        EXPECT_TRUE(first.isActive());
        ASSERT_TRUE(second.openFile("/clips/a.mp4"));
        EXPECT_EQ(second.setProperty(1, 5.0), 1);
        EXPECT_DOUBLE_EQ(second.getProperty(7), 7.5);
        // Reopening shows in the record as a close followed by an open of the path stored at the
        // last open.
        EXPECT_TRUE(second.reopen());

        unsigned char* data = nullptr;
        int step = 0, width = 0, height = 0, channels = 0;
        VidletFrameStats stats {};
        EXPECT_EQ(second.retrieveFrame(&data, &step, &width, &height, &channels, &stats, true), 1);
        EXPECT_NE(data, nullptr);
        EXPECT_EQ(width, 2);
        EXPECT_EQ(height, 3);
        // The last argument is recorded as 1 or 0, as the two retrieves in the expected text show.
        EXPECT_EQ(second.retrieveFrame(&data, &step, &width, &height, &channels, &stats, false), 1);

        unsigned short samples[4] = {};
        unsigned char bytes[16] = {};
        int length = 16;
        // The record holds the capacity passed in (16), and the library answers by setting length
        // to 4.
        EXPECT_EQ(second.encodeLS(samples, 2, 2, 12, 0, bytes, &length), 4);
        EXPECT_EQ(length, 4);
        EXPECT_EQ(second.decodeLS(bytes, 4, samples, 4), 7);
        EXPECT_EQ(second.dumpAnnexB("/in.mp4", "/out.264"), 3);
    }
    // isValid, isActive and the call to getProperty's answer leave no extra entries. Leaving the
    // scope destroys second before first: second is closed and then released, while first, which
    // never opened a file, is only released.
    EXPECT_EQ(takeCalls(),
              "create;create;"
              "open "
                  + h2 + " /clips/a.mp4;set " + h2 + " 1 5;get " + h2
                  + " 7;"
                    "close "
                  + h2 + ";open " + h2
                  + " /clips/a.mp4;"
                    "retrieve "
                  + h2 + " 1;retrieve " + h2
                  + " 0;"
                    "encode "
                  + h2 + " 2 2 12 0 16;decode " + h2
                  + " 4 4;"
                    "dump "
                  + h2
                  + " /in.mp4 /out.264;"
                    "close "
                  + h2 + ";release " + h2 + ";release " + h1 + ";");
}

TEST(VidletBridge, MissingGrabExportGivesMinusOne)
{
    Vidlet decoder;
    ASSERT_TRUE(decoder.openFile("/clips/a.mp4"));
    // The library exports no grab function, so the call returns -1.
    EXPECT_EQ(decoder.grabFrame(), -1);
}

TEST(VidletBridge, ClearsOutputsBeforeAFailingRetrieve)
{
    Vidlet decoder;
    EXPECT_FALSE(decoder.openFile("/clips/missing.mp4"));
    unsigned char stale = 0;
    unsigned char* data = &stale;
    int step = 9, width = 9, height = 9, channels = 9;
    VidletFrameStats stats {};
    // Every output is cleared even though the earlier open failed.
    EXPECT_EQ(decoder.retrieveFrame(&data, &step, &width, &height, &channels, &stats, false), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(step | width | height | channels, 0);
}

TEST(VidletBridge, RefusesAPathThatDoesNotFitAndKeepsTheLastOne)
{
    Vidlet decoder;
    const std::string h = lastHandle();
    ASSERT_TRUE(decoder.openFile("/clips/a.mp4"));
    // kPathCapacity - 1 characters plus the terminator just fit, while kPathCapacity characters do
    // not.
    const std::string longest(Vidlet::kPathCapacity - 1, 'x');
    const std::string tooLong(Vidlet::kPathCapacity, 'x');
    takeCalls();
    EXPECT_TRUE(decoder.openFile(longest.c_str()));
    EXPECT_FALSE(decoder.openFile(tooLong.c_str()));
    // The path that is too long never reaches the library, and reopen still uses the last one that
    // was accepted.
    EXPECT_EQ(takeCalls(), "open " + h + " " + longest + ";");
    EXPECT_TRUE(decoder.reopen());
    EXPECT_EQ(takeCalls(), "close " + h + ";open " + h + " " + longest + ";");
}

TEST(VidletBridge, DecoderThatNeverOpenedAFileReleasesWithoutClosing)
{
    takeCalls();
    std::string h;
    {
        Vidlet decoder;
        h = lastHandle();
    }
    EXPECT_EQ(takeCalls(), "create;release " + h + ";");
}
