// Files made to block the plug-in, stall it, or make it read files other
// than the one it was given.

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "claimed_size.h"
#include "fifo_watch.h"
#include "grey_clip.h"
#include "kvt/vidlet.h"

namespace fs = std::filesystem;

namespace {

// A 1 x 1 grey PNG.
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x00\0\0\0\x3a\x7e\x9b\x55"
                       "\0\0\0\x0aIDATx\x9c\x63\x60\0\0\0\x02\0\x01\xe2\x21\xbc\x33\0\0\0\0IEND\xae\x42\x60\x82",
                       67);

class HostileInput : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = fs::temp_directory_path() / ("vidlet_hostile_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        GreyClip decoy;
        decoy.encoder = "mpeg4"; // built into every FFmpeg
        decoyWritten_ = writeGreyClip(path("decoy.mp4"), decoy, nullptr);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    void SetUp() override { ASSERT_TRUE(decoyWritten_); }

    static std::string path(const std::string& name) { return (dir_ / name).string(); }
    static std::string write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

    // The names of the files in the test folder opened while `action` runs.
    static std::set<std::string> openedDuring(const std::function<void()>& action)
    {
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        EXPECT_GE(inotify_add_watch(watch, dir_.c_str(), IN_OPEN), 0);
        action();
        std::set<std::string> names;
        alignas(inotify_event) char events[8192];
        ssize_t length;
        while ((length = read(watch, events, sizeof events)) > 0)
            for (const char* at = events; at < events + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len)
                    names.insert(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        close(watch);
        return names;
    }

    // Opening and dumping are refused, no frame comes out, and no file but
    // the named one is opened.
    static void expectRefused(const std::string& file)
    {
        const std::set<std::string> opened = openedDuring([&file] {
            Vidlet decoder;
            EXPECT_FALSE(decoder.openFile(file.c_str())) << file;
            EXPECT_EQ(decoder.grabFrame(), 0) << file;
            unsigned char* data = nullptr;
            int step = 0, width = 0, height = 0, channels = 0;
            VidletFrameStats stats {};
            EXPECT_EQ(decoder.retrieveFrame(&data, &step, &width, &height, &channels, &stats, false), 0) << file;
            EXPECT_LT(decoder.dumpAnnexB(file.c_str(), path("dumped.264").c_str()), 0) << file;
        });
        for (const std::string& name : opened)
            EXPECT_EQ(name, fs::path(file).filename().string()) << "opened on behalf of " << file;
    }

    static fs::path dir_;
    static bool decoyWritten_;
};

fs::path HostileInput::dir_;
bool HostileInput::decoyWritten_ = false;

TEST_F(HostileInput, TheDecoyItselfOpens)
{
    Vidlet decoder;
    ASSERT_TRUE(decoder.openFile(path("decoy.mp4").c_str()));
    EXPECT_GT(decoder.grabFrame(), 0);
}

TEST_F(HostileInput, PlaylistsAndListsThatNameOtherFilesAreRefused)
{
    const std::string hls = "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:1.2,\n";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"holiday.mp4", hls + "decoy.mp4\n#EXT-X-ENDLIST\n"},
        {"relative.m3u8", hls + "decoy.mp4\n#EXT-X-ENDLIST\n"},
        {"absolute.mkv", hls + path("decoy.mp4") + "\n#EXT-X-ENDLIST\n"},
        {"list.ffconcat", "ffconcat version 1.0\nfile decoy.mp4\n"},
        {"holiday.avi", "ffconcat version 1.0\nfile " + path("decoy.mp4") + "\n"},
    };
    for (const auto& c : cases)
        expectRefused(write(c.name, c.text));
}

TEST_F(HostileInput, NumberedImageSequencesAreRefused)
{
    write("seq000.png", kPng);
    write("seq001.png", kPng);
    // The named file exists, so only its format can refuse it.
    expectRefused(write("seq%03d.png", kPng));
    expectRefused(write("seq%03d.mp4", kPng));
}

TEST_F(HostileInput, WhatIsNotARegularFileIsRefusedWithoutBlocking)
{
    for (const char* name : {"fifo.mp4", "fifo.264", "fifo.mkv"}) {
        ASSERT_EQ(mkfifo(path(name).c_str(), 0600), 0) << name;
        FifoWatch watch(path(name));
        EXPECT_FALSE(watch.waited([&] { expectRefused(path(name)); })) << name;
    }
    fs::create_directory(path("folder.mp4"));
    expectRefused(path("folder.mp4"));
    expectRefused("/dev/zero");
}

// The name is checked and read in one opening: a name that leads to a
// video when it is checked and to a FIFO when it is read would block.
TEST_F(HostileInput, ANameFlippedBetweenAVideoAndAFifoNeverBlocks)
{
    const std::string decoy = path("decoy.mp4"), fifo = path("flip.fifo"), link = path("flip.mp4"),
                      next = path("flip.next");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink(decoy.c_str(), link.c_str()), 0);
    std::atomic<bool> flipping {true};
    std::thread flipper([&] {
        for (bool toFifo = true; flipping; toFifo = !toFifo) {
            unlink(next.c_str());
            if (symlink((toFifo ? fifo : decoy).c_str(), next.c_str()) == 0)
                rename(next.c_str(), link.c_str());
        }
    });
    FifoWatch watch(fifo);
    int opened = 0, refused = 0;
    for (int attempt = 0; attempt < 200; ++attempt) {
        bool read = false;
        const bool waited = watch.waited([&] {
            Vidlet decoder;
            read = decoder.openFile(link.c_str()) && decoder.grabFrame() > 0;
            decoder.dumpAnnexB(link.c_str(), path("flip.264").c_str());
        });
        if (waited) {
            ADD_FAILURE() << "attempt " << attempt << " waited on the FIFO";
            break;
        }
        ++(read ? opened : refused);
    }
    flipping = false;
    flipper.join();
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);
}

// Going back in an elementary stream starts it again from its first frame:
// from the file opened, whatever its name leads to by then.
TEST_F(HostileInput, AnOpenedVideoIsReadOnWhenItsNameBecomesAFifo)
{
    GreyClip elementary;
    elementary.container = "h264";
    const std::string file = path("renamed.264");
    std::string why;
    if (!writeGreyClip(file, elementary, &why))
        GTEST_SKIP() << why;
    Vidlet decoder;
    ASSERT_TRUE(decoder.openFile(file.c_str()));
    ASSERT_GT(decoder.setProperty(VIDLET_PROP_POS_FRAMES, 20), 0);
    ASSERT_TRUE(fs::remove(file));
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);

    FifoWatch watch(file);
    EXPECT_FALSE(watch.waited([&] {
        ASSERT_GT(decoder.setProperty(VIDLET_PROP_POS_FRAMES, 3), 0);
        unsigned char* data = nullptr;
        int step = 0, width = 0, height = 0, channels = 0;
        VidletFrameStats stats {};
        ASSERT_GT(decoder.retrieveFrame(&data, &step, &width, &height, &channels, &stats, false), 0);
        EXPECT_NEAR(data[(height / 2) * step + width / 2 * 3], greyOfFrame(3), 3);
        // Opening the name again finds the FIFO.
        EXPECT_FALSE(decoder.reopen());
        EXPECT_LT(decoder.dumpAnnexB(file.c_str(), path("renamed.dump.264").c_str()), 0);
    }));
}

TEST_F(HostileInput, FramesOverThePixelLimitAreRefused)
{
    // A few kilobytes whose frames claim 48 megapixels, against a limit of
    // 10. A size the stream's parameters give (the AVI's header, or the
    // FLV's first frame while the stream information is read) is refused
    // before any picture is decoded, and the refusal tells it; a size only
    // the frames claim is refused by the decoder as it reads the frame's
    // header.
    const struct {
        const char* name;
        bool declared;
        int reportedWidth, reportedHeight;
    } cases[] = {{"declared.avi", true, 8000, 6000}, {"frames.avi", false, 256, 64}, {"frames.flv", false, 8000, 6000}};
    for (const auto& c : cases) {
        const std::string file = path(c.name);
        std::string why;
        ASSERT_TRUE(
            writeClipClaiming(file, fs::path(file).extension().string().substr(1), 8000, 6000, c.declared, &why))
            << why;
        SCOPED_TRACE(file);
        Vidlet decoder;
        ASSERT_GT(decoder.setProperty(VIDLET_PROP_MAX_PIXELS, 10e6), 0);
        EXPECT_FALSE(decoder.openFile(file.c_str()));
        EXPECT_EQ(decoder.grabFrame(), 0);
        EXPECT_EQ(decoder.getProperty(VIDLET_PROP_FRAME_WIDTH), c.reportedWidth);
        EXPECT_EQ(decoder.getProperty(VIDLET_PROP_FRAME_HEIGHT), c.reportedHeight);
    }
}

TEST_F(HostileInput, PixelLimitIsSetPerDecoder)
{
    GreyClip clip;
    clip.encoder = "mpeg4";
    clip.width = 64;
    clip.height = 48;
    clip.frames = 2;
    ASSERT_TRUE(writeGreyClip(path("small.mp4"), clip, nullptr));
    Vidlet decoder;
    EXPECT_EQ(decoder.getProperty(VIDLET_PROP_MAX_PIXELS), VIDLET_DEFAULT_MAX_PIXELS);
    for (double refused : {0.0, -1.0, 1e16})
        EXPECT_EQ(decoder.setProperty(VIDLET_PROP_MAX_PIXELS, refused), 0) << refused;
    ASSERT_GT(decoder.setProperty(VIDLET_PROP_MAX_PIXELS, 64 * 48 - 1), 0);
    EXPECT_FALSE(decoder.openFile(path("small.mp4").c_str()));
    EXPECT_EQ(decoder.getProperty(VIDLET_PROP_FRAME_WIDTH), 64);
    EXPECT_EQ(decoder.getProperty(VIDLET_PROP_FRAME_HEIGHT), 48);
    ASSERT_GT(decoder.setProperty(VIDLET_PROP_MAX_PIXELS, 64 * 48), 0);
    ASSERT_TRUE(decoder.openFile(path("small.mp4").c_str()));
    // Reopening, as seeking back does, keeps the limit.
    ASSERT_TRUE(decoder.reopen());
    EXPECT_EQ(decoder.getProperty(VIDLET_PROP_MAX_PIXELS), 64 * 48);
    EXPECT_GT(decoder.grabFrame(), 0);
    EXPECT_EQ(Vidlet().getProperty(VIDLET_PROP_MAX_PIXELS), VIDLET_DEFAULT_MAX_PIXELS);
}

// A 16 x 16 8-bit JPEG-LS stream of a busy picture.
std::vector<unsigned char> jpegLsStream(Vidlet& codec)
{
    std::vector<unsigned short> samples(16 * 16);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<unsigned short>((i * 7) & 0xff);
    std::vector<unsigned char> stream(4096);
    int length = static_cast<int>(stream.size());
    EXPECT_GT(codec.encodeLS(samples.data(), 16, 16, 8, 0, stream.data(), &length), 0);
    stream.resize(static_cast<size_t>(std::max(length, 0)));
    return stream;
}

// Decoding is refused and the output is left as it was.
void expectJpegLsRefused(Vidlet& codec, std::vector<unsigned char> stream, size_t capacity)
{
    std::vector<unsigned short> out(capacity, 0xabcd);
    EXPECT_LT(codec.decodeLS(stream.data(), static_cast<int>(stream.size()), out.data(), static_cast<int>(capacity)),
              0);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](unsigned short s) { return s == 0xabcd; }));
}

TEST(HostileJpegLs, TruncatedStreamsAreRefusedAtOnce)
{
    // CharLS 2.4 alone spends seconds on many of these lengths: without the
    // refusal ctest's timeout ends this test.
    Vidlet codec;
    const std::vector<unsigned char> whole = jpegLsStream(codec);
    ASSERT_GT(whole.size(), 40u);
    for (size_t length = 1; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        expectJpegLsRefused(codec, std::vector<unsigned char>(whole.begin(), whole.begin() + long(length)), 256);
    }
    std::vector<unsigned short> out(256);
    std::vector<unsigned char> copy = whole;
    EXPECT_EQ(codec.decodeLS(copy.data(), static_cast<int>(copy.size()), out.data(), 256), 256);
}

TEST(HostileJpegLs, HeadersClaimingMoreThanTheDataCanHoldAreRefused)
{
    Vidlet codec;
    const std::vector<unsigned char> whole = jpegLsStream(codec);
    const unsigned char startOfFrame[] = {0xFF, 0xF7};
    const auto frame = std::search(whole.begin(), whole.end(), std::begin(startOfFrame), std::end(startOfFrame));
    ASSERT_NE(frame, whole.end()) << "no start of frame";
    const size_t at = static_cast<size_t>(frame - whole.begin());
    const struct {
        unsigned width, height;
    } claims[] = {{1, 60000}, {16, 30000}};
    for (const auto& claim : claims) {
        SCOPED_TRACE(std::to_string(claim.width) + " x " + std::to_string(claim.height));
        std::vector<unsigned char> patched = whole;
        patched[at + 5] = static_cast<unsigned char>(claim.height >> 8);
        patched[at + 6] = static_cast<unsigned char>(claim.height);
        patched[at + 7] = static_cast<unsigned char>(claim.width >> 8);
        patched[at + 8] = static_cast<unsigned char>(claim.width);
        expectJpegLsRefused(codec, patched, size_t {claim.width} * claim.height);
    }
}

} // namespace
