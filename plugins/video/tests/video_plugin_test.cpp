/*
 * Tests the Vidlet decoder wrapper against clips written once for the whole suite into a
 * per-process temporary directory. The clips are H.264 in MP4 and as a raw .264 stream when that
 * encoder exists, MPEG-4 in AVI, and a variable-rate MP4. Most tests open a clip, grab frames, and
 * compare the retrieved grey level with greyOfFrame, so a frame is identified by its pixels and
 * not by the position the decoder reports. Other tests cover refused inputs, damaged files, the
 * raw exported functions given bad handles, Annex B dumping and JPEG-LS coding. SetUpTestSuite
 * must write the clips before any test runs, and SetUp fails every test when the MPEG-4 clips are
 * missing.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "audio_clip.h"
#include "dialog_clips.h"
#include "grey_clip.h"
#include "kvt/dll.h"
#include "kvt/vidlet.h"

namespace fs = std::filesystem;

namespace {

// Largest difference in sample value accepted between an expected and a decoded grey; it absorbs
// lossy coding error in both the flatness check and the frame lookup.
constexpr int kTolerance = 3;

// The grey of the current frame, read at its centre: -1 when retrieving
// fails or the frame is not one flat neutral grey.
int currentGrey(Vidlet& decoder, bool grey = false)
{
    // A failed or empty retrieval gives -1, which also covers a decoder that has not grabbed any
    // frame yet.
    unsigned char* data = nullptr;
    int step = 0, width = 0, height = 0, channels = 0;
    VidletFrameStats stats {};
    if (decoder.retrieveFrame(&data, &step, &width, &height, &channels, &stats, grey) <= 0 || !data)
        return -1;
    const int pixelBytes = grey ? 1 : 3;
    // Rows must be tightly packed, so the centre and corner offsets below can be computed from
    // width alone.
    if (channels != pixelBytes || step != width * pixelBytes)
        return -1;
    // Only two pixels are sampled: the centre and the bottom-right corner.
    const unsigned char* centre = data + (height / 2) * step + (width / 2) * pixelBytes;
    const unsigned char* last = data + (height - 1) * step + (width - 1) * pixelBytes;
    // Every channel of both pixels must lie within kTolerance of the centre's first channel; for
    // example, a centre of (128,128,130) passes, but a corner reading 120 makes the frame count as
    // not flat.
    for (int c = 0; c < pixelBytes; ++c)
        if (std::abs(centre[c] - centre[0]) > kTolerance || std::abs(last[c] - centre[0]) > kTolerance)
            return -1;
    return centre[0];
}

// Maps a grey back to the first index among the 30 clip frames whose expected grey is within
// kTolerance, or -1 when none is. The answer is only unambiguous if neighbouring greyOfFrame
// values differ by more than kTolerance.
int frameOfGrey(int grey)
{
    for (int k = 0; k < 30; ++k)
        if (std::abs(greyOfFrame(k) - grey) <= kTolerance)
            return k;
    return -1;
}

class VideoPlugin : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The process id in the name keeps concurrent test runs from sharing or deleting each
        // other's files.
        dir_ = fs::temp_directory_path() / ("vidlet_test_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        std::string why;
        // The raw .264 stream is only attempted after the MP4 succeeds, so h264_ ends up true only
        // if both were written; the reason for the first failure is kept for the skip messages.
        h264_ = writeGreyClip(path("clip.mp4"), GreyClip {}, &why);
        if (h264_) {
            GreyClip elementary;
            elementary.container = "h264";
            h264_ = writeGreyClip(path("clip.264"), elementary, &why);
        } else {
            missingEncoder_ = why;
        }
        GreyClip mpeg4;
        mpeg4.encoder = "mpeg4";
        mpeg4.container = "avi";
        mpeg4Written_ = writeGreyClip(path("clip.avi"), mpeg4, &why);
        GreyClip variable;
        // The variable-rate clip falls back to MPEG-4, so it exists even without H.264.
        variable.encoder = h264_ ? "libx264" : "mpeg4";
        variable.variableRate = true;
        // mpeg4Written_ holds only when both the AVI and the variable-rate clip were written.
        mpeg4Written_ = mpeg4Written_ && writeGreyClip(path("variable.mp4"), variable, &why);
    }

    // Also removes the files that individual tests write into the same directory.
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    static std::string path(const std::string& name) { return (dir_ / name).string(); }

    // A clip with B-frames: H.264 where the encoder exists, else MPEG-4.
    static std::string clip() { return h264_ ? path("clip.mp4") : path("clip.avi"); }

    // Checked before each test, because every test relies on clip.avi and variable.mp4.
    void SetUp() override { ASSERT_TRUE(mpeg4Written_) << "the built-in MPEG-4 encoder must exist"; }

    static fs::path dir_;
    static bool h264_;
    static bool mpeg4Written_;
    static std::string missingEncoder_;
};

fs::path VideoPlugin::dir_;
bool VideoPlugin::h264_ = false;
bool VideoPlugin::mpeg4Written_ = false;
std::string VideoPlugin::missingEncoder_;

TEST_F(VideoPlugin, DecodesEveryFrameInOrderThenEnds)
{
    // Without H.264, clip() is clip.avi, so the AVI is simply run twice.
    for (const std::string& file : {clip(), path("clip.avi")}) {
        SCOPED_TRACE(file);
        Vidlet decoder;
        ASSERT_TRUE(decoder.isValid());
        ASSERT_TRUE(decoder.openFile(file.c_str()));
        EXPECT_DOUBLE_EQ(decoder.getProperty(VIDLET_PROP_FRAME_COUNT), 30.0);
        EXPECT_DOUBLE_EQ(decoder.getProperty(VIDLET_PROP_FPS), 25.0);
        // The position is -1 until the first grab.
        EXPECT_DOUBLE_EQ(decoder.getProperty(VIDLET_PROP_POS_FRAMES), -1.0);
        EXPECT_EQ(currentGrey(decoder), -1) << "no frame before the first grab";
        for (int k = 0; k < 30; ++k) {
            ASSERT_GT(decoder.grabFrame(), 0) << "frame " << k;
            EXPECT_DOUBLE_EQ(decoder.getProperty(VIDLET_PROP_POS_FRAMES), k);
            // At 25 fps each frame lasts 40 ms, so frame k sits at k*40 ms.
            EXPECT_NEAR(decoder.getProperty(VIDLET_PROP_POS_MSEC), k * 40.0, 0.5);
            EXPECT_NEAR(currentGrey(decoder), greyOfFrame(k), kTolerance) << "frame " << k;
        }
        // Past the last frame, grabbing keeps failing and retrieval gives nothing.
        EXPECT_EQ(decoder.grabFrame(), 0);
        EXPECT_EQ(decoder.grabFrame(), 0);
        EXPECT_EQ(currentGrey(decoder), -1);
    }
}

// The grey frames of a YUV-coded video are its luma samples as decoded, as
// a raw dump of the same frames holds them: the studio range is not
// stretched to full range.
TEST_F(VideoPlugin, RetrievesGreyFramesAsTheirLuma)
{
    Vidlet decoder;
    ASSERT_TRUE(decoder.openFile(clip().c_str()));
    for (int k = 0; k < 30; ++k) {
        ASSERT_GT(decoder.grabFrame(), 0);
        // Studio range maps a full-range grey g to 16 + g*219/255: 0 gives 16 and 255 gives 235.
        EXPECT_NEAR(currentGrey(decoder, true), 16 + greyOfFrame(k) * 219.0 / 255, kTolerance) << "frame " << k;
    }

    // Lossless clips of seeded noise over the whole range of the samples:
    // every grey sample is the luma sample encoded, 10-bit ones rounded to
    // their top 8 bits.
    for (int depth : {8, 10}) {
        SCOPED_TRACE(testing::Message() << depth << " bits");
        GreyClip lossless;
        lossless.encoder = "ffv1";
        lossless.container = "matroska";
        lossless.frames = 1;
        lossless.bitDepth = depth;
        // top is the largest sample of the depth: 255 for 8 bits, 1023 for 10.
        const int pixels = lossless.width * lossless.height, top = (1 << depth) - 1;
        std::vector<uint16_t> luma(pixels);
        // Seeded by the depth, so each run encodes the same noise.
        std::mt19937 generator(depth);
        for (uint16_t& y : luma)
            y = uint16_t(std::uniform_int_distribution<int>(0, top)(generator));
        // Builds one raw 4:2:0 picture: the luma plane, then pixels/2 chroma samples set to the
        // mid value 1 << (depth-1). 10-bit samples are emitted as two bytes each in host order,
        // and 8-bit ones narrowed to one byte each.
        lossless.picture = [&](int) {
            std::vector<uint16_t> samples(luma);
            samples.resize(pixels * 3 / 2, uint16_t(1 << (depth - 1)));
            if (depth > 8)
                return std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
            return std::string(samples.begin(), samples.end());
        };
        const std::string file = path("lossless" + std::to_string(depth) + ".mkv");
        std::string why;
        ASSERT_TRUE(writeGreyClip(file, lossless, &why)) << why;

        Vidlet lumaDecoder;
        ASSERT_TRUE(lumaDecoder.openFile(file.c_str()));
        ASSERT_GT(lumaDecoder.grabFrame(), 0);
        unsigned char* data = nullptr;
        int step = 0, width = 0, height = 0, channels = 0;
        VidletFrameStats stats {};
        ASSERT_GT(lumaDecoder.retrieveFrame(&data, &step, &width, &height, &channels, &stats, true), 0);
        ASSERT_EQ(width * height, pixels);
        int wrong = 0;
        for (int i = 0; i < pixels; ++i)
            wrong += data[i] != std::min(255L, std::lround(luma[i] / double(1 << (depth - 8))));
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(VideoPlugin, OpensEveryKindOfVideoTheDialogOffers)
{
    for (const DialogClip& kind : kDialogClips) {
        SCOPED_TRACE(kind.name);
        const std::string file = path(std::string("dialog-") + kind.name);
        std::string why;
        // Kinds whose encoder or container cannot be written here are reported and skipped, not
        // failed.
        if (!writeGreyClip(file, kind.clip(), &why)) {
            std::cout << "not tried: " << kind.name << ": " << why << '\n';
            continue;
        }
        Vidlet decoder;
        ASSERT_TRUE(decoder.openFile(file.c_str()));
        int frames = 0;
        while (decoder.grabFrame() > 0)
            EXPECT_NEAR(currentGrey(decoder), greyOfFrame(frames++), kTolerance + 2) << "frame " << frames - 1;
        EXPECT_EQ(frames, 30);
    }
}

TEST_F(VideoPlugin, SeeksFrameExactlyForwardAndBackward)
{
    std::vector<std::string> files = {clip(), path("clip.avi"), path("variable.mp4")};
    if (h264_)
        files.push_back(path("clip.264")); // cannot seek: goes back by reopening
    // The targets mix forward jumps, backward jumps, one step back at a time (13, 12, 11), a
    // repeat of 11, and both the first and last frames.
    const int targets[] = {5, 20, 3, 29, 0, 13, 12, 11, 11, 24, 25, 1};
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        Vidlet decoder;
        ASSERT_TRUE(decoder.openFile(file.c_str()));
        for (int target : targets) {
            ASSERT_GT(decoder.setProperty(VIDLET_PROP_POS_FRAMES, target), 0) << "to " << target;
            EXPECT_DOUBLE_EQ(decoder.getProperty(VIDLET_PROP_POS_FRAMES), target);
            // The grey proves that the frame really is the target, not just the reported position.
            EXPECT_EQ(frameOfGrey(currentGrey(decoder)), target);
        }
        // Playback goes on from a sought frame.
        ASSERT_GT(decoder.setProperty(VIDLET_PROP_POS_FRAMES, 17), 0);
        ASSERT_GT(decoder.grabFrame(), 0);
        // After a seek to 17, the next grab must give frame 18.
        EXPECT_EQ(frameOfGrey(currentGrey(decoder)), 18);
        // 30 lies past the last index, 29, and a negative index is refused too.
        EXPECT_EQ(decoder.setProperty(VIDLET_PROP_POS_FRAMES, 30), 0) << "past the end";
        EXPECT_EQ(decoder.setProperty(VIDLET_PROP_POS_FRAMES, -1), 0);
    }
}

TEST_F(VideoPlugin, VariableRateClipSeeksByFrameNotByTime)
{
    for (const int target : {25, 2, 6, 29, 1}) {
        // A new decoder for each target ensures that no seek can reuse time stamps learned from
        // earlier decoding.
        Vidlet decoder; // a fresh decoder knows nothing of the time stamps yet
        ASSERT_TRUE(decoder.openFile(path("variable.mp4").c_str()));
        ASSERT_GT(decoder.setProperty(VIDLET_PROP_POS_FRAMES, target), 0) << "to " << target;
        EXPECT_EQ(frameOfGrey(currentGrey(decoder)), target);
    }
}

TEST_F(VideoPlugin, ReopenStartsAgainFromTheFirstFrame)
{
    Vidlet decoder;
    ASSERT_TRUE(decoder.openFile(clip().c_str()));
    ASSERT_GT(decoder.setProperty(VIDLET_PROP_POS_FRAMES, 7), 0);
    ASSERT_TRUE(decoder.reopen());
    // Reopening resets the position to the same -1 as a fresh open.
    EXPECT_DOUBLE_EQ(decoder.getProperty(VIDLET_PROP_POS_FRAMES), -1.0);
    ASSERT_GT(decoder.grabFrame(), 0);
    EXPECT_EQ(frameOfGrey(currentGrey(decoder)), 0);
}

TEST_F(VideoPlugin, ElementaryStreamHasNoKnownFrameCount)
{
    // Skipped with the recorded encoder failure as the reason.
    if (!h264_)
        GTEST_SKIP() << missingEncoder_;
    Vidlet decoder;
    ASSERT_TRUE(decoder.openFile(path("clip.264").c_str()));
    EXPECT_DOUBLE_EQ(decoder.getProperty(VIDLET_PROP_FRAME_COUNT), VIDLET_UNKNOWN_FRAME_COUNT);
    int frames = 0;
    while (decoder.grabFrame() > 0)
        EXPECT_EQ(frameOfGrey(currentGrey(decoder)), frames++);
    EXPECT_EQ(frames, 30);
}

TEST_F(VideoPlugin, TwoHandlesInTwoThreadsAgree)
{
    // Each thread writes only to its own vector, and both are joined before the vectors are read.
    const auto readAll = [](const std::string& file, std::vector<int>* greys) {
        Vidlet decoder;
        if (!decoder.openFile(file.c_str()))
            return;
        while (decoder.grabFrame() > 0)
            greys->push_back(currentGrey(decoder));
    };
    std::vector<int> first, second;
    std::thread a(readAll, clip(), &first);
    std::thread b(readAll, clip(), &second);
    a.join();
    b.join();
    // Checked first, so the indexing below stays within 30 entries.
    ASSERT_EQ(first.size(), 30u);
    EXPECT_EQ(first, second);
    for (int k = 0; k < 30; ++k)
        EXPECT_NEAR(first[k], greyOfFrame(k), kTolerance);
}

TEST_F(VideoPlugin, RefusesFilesThatAreNotVideos)
{
    // Returns the path so that the list below can both create and name each file.
    const auto write = [](const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    };
    // Three 64x48 4:2:0 frames, 13824 bytes of raw samples with no container, given under two
    // raw-video extensions.
    std::string yuv(64 * 48 * 3 / 2 * 3, '\0');
    for (size_t i = 0; i < yuv.size(); ++i)
        yuv[i] = static_cast<char>((i * 7919) >> 3);
    // The length is passed explicitly because the bytes contain NULs.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x00\0\0\0\x3a\x7e\x9b\x55"
                          "\0\0\0\x0aIDATx\x9c\x63\x60\0\0\0\x02\0\x01\xe2\x21\xbc\x33\0\0\0\0IEND\xae\x42\x60\x82",
                          67);
    const std::string refused[] = {
        write(path("frames.yuv"), yuv),
        write(path("frames.420"), yuv),
        write(path("notes.txt"), "exposure 1/60\nISO 400\n"),
        write(path("picture.png"), png),
        write(path("empty.mp4"), ""),
        path("absent.mp4"),
        "",
    };
    // One decoder is reused, so each failed open must leave it with no frame to grab or retrieve.
    Vidlet decoder;
    for (const std::string& file : refused) {
        EXPECT_FALSE(decoder.openFile(file.c_str())) << file;
        EXPECT_EQ(decoder.grabFrame(), 0) << file;
        EXPECT_EQ(currentGrey(decoder), -1) << file;
    }
}

// What tells a file of sound alone from a damaged video.
TEST_F(VideoPlugin, CountsTheVideoStreamsOfTheFileOpenedLast)
{
    std::string why;
    const std::string sound = path("sound.mp4");
    ASSERT_TRUE(writeSilentAudio(sound, &why)) << why;
    const std::string empty = path("nothing.mp4");
    std::ofstream(empty, std::ios::binary).close();
    const struct {
        std::string file;
        bool opens;
        double streams;
    } cases[] = {{clip(), true, 1}, {sound, false, 0}, {empty, false, -1}, {path("absent.mp4"), false, -1}};
    // Reused across cases, so each count must belong to the file opened last and not to an earlier
    // one.
    Vidlet decoder;
    for (const auto& c : cases) {
        EXPECT_EQ(decoder.openFile(c.file.c_str()), c.opens) << c.file;
        EXPECT_EQ(decoder.getProperty(VIDLET_PROP_VIDEO_STREAMS), c.streams) << c.file;
    }
}

TEST_F(VideoPlugin, SurvivesDamagedAndTruncatedClips)
{
    for (const std::string& source : {clip(), path("clip.avi")}) {
        std::ifstream in(source, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string damaged = bytes;
        // Every 7th byte between one fifth and one half of the file is flipped by XOR.
        for (size_t i = damaged.size() / 5; i < damaged.size() / 2; i += 7)
            damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
        // A damaged copy, the first half, and only the first 600 bytes.
        const std::string cases[] = {damaged, bytes.substr(0, bytes.size() / 2), bytes.substr(0, 600)};
        for (size_t c = 0; c < std::size(cases); ++c) {
            const std::string file = path("damaged" + std::to_string(c) + "_" + fs::path(source).filename().string());
            std::ofstream(file, std::ios::binary) << cases[c];
            Vidlet decoder;
            // Refusing the file is an accepted outcome.
            if (!decoder.openFile(file.c_str()))
                continue;
            int frames = 0;
            // Capped at 100 grabs so that a decoder that never ends cannot hang the test; more
            // than 30 frames fails it.
            while (frames < 100 && decoder.grabFrame() > 0) {
                currentGrey(decoder);
                ++frames;
            }
            EXPECT_LE(frames, 30) << file;
            // The results are ignored: the seek and the grey retrieval on a damaged file must only
            // not crash.
            decoder.setProperty(VIDLET_PROP_POS_FRAMES, 3);
            currentGrey(decoder, true);
        }
    }
}

TEST_F(VideoPlugin, EveryExportAcceptsHandleZeroAndHandlesWithoutAFile)
{
    void* library = loadDll("ffmpeg");
    ASSERT_NE(library, nullptr);
    // Each export is looked up by name and cast to the type of its declared counterpart.
    const auto grab = reinterpret_cast<decltype(&vidletGrabFrame_FFMPEG)>(dlsym(library, "vidletGrabFrame_FFMPEG"));
    const auto retrieve
        = reinterpret_cast<decltype(&vidletRetrieveFrame_FFMPEG)>(dlsym(library, "vidletRetrieveFrame_FFMPEG"));
    const auto set = reinterpret_cast<decltype(&vidletSetCaptureProperty_FFMPEG)>(
        dlsym(library, "vidletSetCaptureProperty_FFMPEG"));
    const auto get = reinterpret_cast<decltype(&vidletGetCaptureProperty_FFMPEG)>(
        dlsym(library, "vidletGetCaptureProperty_FFMPEG"));
    const auto open = reinterpret_cast<decltype(&vidletOpenFile)>(dlsym(library, "vidletOpenFile"));
    const auto close = reinterpret_cast<decltype(&vidletCloseFile)>(dlsym(library, "vidletCloseFile"));
    const auto release = reinterpret_cast<decltype(&vidletReleaseHandle)>(dlsym(library, "vidletReleaseHandle"));
    ASSERT_TRUE(grab && retrieve && set && get && open && close && release);

    Vidlet withoutFile;
    const uint64_t bogus = 0x7fffffffffffull;
    // Every export must fail with zero, or just return, for handle 0 and for the second handle.
    for (uint64_t handle : {uint64_t {0}, bogus}) {
        EXPECT_EQ(open(handle, clip().c_str()), 0);
        close(handle);
        EXPECT_EQ(grab(handle), 0);
        unsigned char* data = nullptr;
        int step = 0, width = 0, height = 0, channels = 0;
        EXPECT_EQ(retrieve(handle, &data, &step, &width, &height, &channels, nullptr, 0), 0);
        EXPECT_EQ(set(handle, VIDLET_PROP_POS_FRAMES, 3), 0);
        EXPECT_EQ(get(handle, VIDLET_PROP_FRAME_COUNT), 0.0);
        // release gets a copy, because it may overwrite the value it is given.
        uint64_t copy = handle;
        release(&copy);
        release(nullptr);
    }
    // A Vidlet that never opened a file must refuse closing, grabbing, seeking and retrieval
    // quietly.
    withoutFile.closeFile();
    EXPECT_EQ(withoutFile.grabFrame(), 0);
    EXPECT_EQ(withoutFile.setProperty(VIDLET_PROP_POS_FRAMES, 2), 0);
    EXPECT_EQ(currentGrey(withoutFile), -1);
    releaseDll(&library);
}

TEST_F(VideoPlugin, DumpsAnnexBThatDecodesToTheSameFrames)
{
    if (!h264_)
        GTEST_SKIP() << missingEncoder_;
    Vidlet decoder;
    const std::string dumped = path("dumped.264");
    // A positive result means the dump succeeded.
    EXPECT_GT(decoder.dumpAnnexB(path("clip.mp4").c_str(), dumped.c_str()), 0);
    std::ifstream stream(dumped, std::ios::binary);
    char start[4] = {};
    stream.read(start, 4);
    // The dump must start with the four-byte start code 00 00 00 01.
    EXPECT_EQ(std::string(start, 4), std::string("\0\0\0\x01", 4));

    ASSERT_TRUE(decoder.openFile(dumped.c_str()));
    int frames = 0;
    while (decoder.grabFrame() > 0)
        EXPECT_EQ(frameOfGrey(currentGrey(decoder)), frames++);
    EXPECT_EQ(frames, 30);

    // Failures are negative: input that is not H.264, an absent input, and an output in a
    // directory that does not exist.
    EXPECT_LT(decoder.dumpAnnexB(path("clip.avi").c_str(), path("mpeg4.264").c_str()), 0) << "not H.264";
    EXPECT_LT(decoder.dumpAnnexB(path("absent.mp4").c_str(), path("absent.264").c_str()), 0);
    EXPECT_LT(decoder.dumpAnnexB(path("clip.mp4").c_str(), (dir_ / "no" / "dir.264").c_str()), 0);
}

TEST_F(VideoPlugin, DumpsAnnexBOverItsOwnInput)
{
    if (!h264_)
        GTEST_SKIP() << missingEncoder_;
    // Longer than FFmpeg reads ahead, so that a dump that truncated its
    // input before reading it whole would lose frames.
    GreyClip longClip;
    longClip.frames = 3000;
    const std::string file = path("inplace.mp4");
    ASSERT_TRUE(writeGreyClip(file, longClip, nullptr));
    // Confirms that the clip really is long enough for the read-ahead to matter.
    ASSERT_GT(fs::file_size(file), 64u * 1024);
    // A distinct mode is set first, so the check after the dump shows the mode was carried over.
    const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(file, mode);
    Vidlet decoder;
    ASSERT_GT(decoder.dumpAnnexB(file.c_str(), file.c_str()), 0);
    EXPECT_EQ(fs::status(file).permissions(), mode);
    ASSERT_TRUE(decoder.openFile(file.c_str()));
    int frames = 0;
    while (decoder.grabFrame() > 0)
        ASSERT_NEAR(currentGrey(decoder), greyOfFrame(frames++), kTolerance) << "frame " << frames - 1;
    EXPECT_EQ(frames, longClip.frames);

    // A failed dump leaves an existing output as it was, and no temporary file.
    const std::string kept = path("kept.264");
    std::ofstream(kept, std::ios::binary) << "keep me";
    // Fails because the AVI is not H.264, which leaves kept.264 behind to check.
    EXPECT_LT(decoder.dumpAnnexB(path("clip.avi").c_str(), kept.c_str()), 0);
    std::ifstream in(kept, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "keep me");
    // No file with ".tmp" in its name may remain anywhere in the directory.
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(VideoPlugin, JpegLsRoundTripsAtEveryDepth)
{
    Vidlet codec;
    // Odd sizes, so no row or image length happens to be a round number.
    const int width = 37, height = 19;
    for (int bits : {8, 12, 16}) {
        SCOPED_TRACE(bits);
        std::vector<unsigned short> samples(width * height);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<unsigned short>((i * 2654435761u >> 7) & ((1u << bits) - 1));
        // The capacity goes in through length, and encodeLS returns the number of bytes written in
        // both the result and length.
        std::vector<unsigned char> encoded(samples.size() * 3 + 1024);
        int length = static_cast<int>(encoded.size());
        const int written = codec.encodeLS(samples.data(), width, height, bits, 0, encoded.data(), &length);
        ASSERT_GT(written, 0);
        EXPECT_EQ(written, length);

        std::vector<unsigned short> decoded(samples.size());
        EXPECT_EQ(codec.decodeLS(encoded.data(), length, decoded.data(), static_cast<int>(decoded.size())),
                  width * height);
        EXPECT_EQ(decoded, samples);
        // An output capacity one sample short must fail rather than write past the end.
        EXPECT_LT(codec.decodeLS(encoded.data(), length, decoded.data(), width * height - 1), 0);

        // Near-lossless keeps every sample within the tolerance.
        length = static_cast<int>(encoded.size());
        ASSERT_GT(codec.encodeLS(samples.data(), width, height, bits, 2, encoded.data(), &length), 0);
        ASSERT_GT(codec.decodeLS(encoded.data(), length, decoded.data(), static_cast<int>(decoded.size())), 0);
        for (size_t i = 0; i < samples.size(); ++i)
            ASSERT_LE(std::abs(decoded[i] - samples[i]), 2) << i;
    }
}

TEST_F(VideoPlugin, JpegLsRefusesWhatDoesNotFit)
{
    Vidlet codec;
    std::vector<unsigned short> samples(64 * 64);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<unsigned short>((i * 40503u) & 0xfff);
    // The 200 bytes are filled with 0xab, but only 100 are offered; 4096 noisy 12-bit samples must
    // not fit, and no byte past 100 may change.
    std::vector<unsigned char> out(200, 0xab);
    int length = 100; // the rest of the buffer must stay untouched
    EXPECT_LT(codec.encodeLS(samples.data(), 64, 64, 12, 0, out.data(), &length), 0);
    EXPECT_TRUE(std::all_of(out.begin() + 100, out.end(), [](unsigned char b) { return b == 0xab; }));

    length = static_cast<int>(out.size());
    // The samples reach 0xfff, which does not fit in 8 bits.
    EXPECT_LT(codec.encodeLS(samples.data(), 64, 64, 8, 0, out.data(), &length), 0) << "12-bit samples as 8 bits";
    // A zero width, and a depth of 17 bits, above the 16 allowed, must both fail.
    EXPECT_LT(codec.encodeLS(samples.data(), 0, 64, 12, 0, out.data(), &length), 0);
    EXPECT_LT(codec.encodeLS(samples.data(), 64, 64, 17, 0, out.data(), &length), 0);

    unsigned char garbage[64];
    // 64 bytes of 0x5a are not a JPEG-LS stream.
    std::fill(std::begin(garbage), std::end(garbage), 0x5a);
    EXPECT_LT(codec.decodeLS(garbage, sizeof garbage, samples.data(), static_cast<int>(samples.size())), 0);
}

} // namespace
