// The frame reader on raw dumps and clips the test writes itself; videos go
// through the real plug-in beside the test.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "grey_clip.h"
#include "kvt/framereader.h"
#include "kvt/rawreduce.h"
#include "rawdescription.h"

namespace fs = std::filesystem;

namespace {

// The number of frames the grey clip holds, which both frameCount and stepping must report.
constexpr int kClipFrames = 30;
// Largest difference in 8-bit levels allowed between a decoded sample and the grey the clip was
// written with, since encoding shifts samples slightly.
constexpr int kGreyTolerance = 3;

void writeBytes(const std::string& path, const std::string& bytes)
{
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // anything reads it; an empty string gives an empty file.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep the declaration from parsing as a function; a missing file gives
    // an empty string.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool samePixels(const cv::Mat& a, const cv::Mat& b)
{
    // NORM_INF is the largest absolute difference, so zero means every sample matches; type and
    // size are compared first because cv::norm of two matrices needs them equal.
    return a.type() == b.type() && a.size() == b.size() && cv::norm(a, b, cv::NORM_INF) == 0;
}

// Reads every frame by stepping until the reader says the file ends.
std::vector<KvtFrame> stepThrough(KvtFrameReader& reader, int atMost)
{
    std::vector<KvtFrame> frames;
    KvtFrame frame;
    // The atMost bound ends the loop even if a reader never reports End; any result other than
    // Frame also ends it.
    while (int(frames.size()) < atMost && reader.next(frame) == KvtRead::Frame)
        frames.push_back(frame);
    return frames;
}

// Fixture that writes one grey clip per test suite into a directory named after the process id,
// and removes the directory afterwards.
class FrameReader : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = fs::temp_directory_path() / ("kvt_framereader_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        GreyClip clip;
        std::string why;
        // First try the GreyClip defaults into an mp4; if that fails, switch encoder and container
        // and write an avi.
        if (!writeGreyClip(path("clip.mp4"), clip, &why)) {
            // Without libx264 the built-in MPEG-4 encoder makes the clip.
            clip.encoder = "mpeg4";
            clip.container = "avi";
            // If this fails too, clipWritten_ stays false and every video test stops at its first
            // assertion.
            clipWritten_ = writeGreyClip(path("clip.avi"), clip, &why);
            clip_ = path("clip.avi");
        } else {
            clipWritten_ = true;
            clip_ = path("clip.mp4");
        }
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    static std::string path(const std::string& name) { return (dir_ / name).string(); }

    static fs::path dir_;
    static std::string clip_;
    static bool clipWritten_;
};

// Static fixture state, shared by all tests of the suite.
fs::path FrameReader::dir_;
std::string FrameReader::clip_;
bool FrameReader::clipWritten_ = false;

} // namespace

// Five frames, each holding its own number, and half a sixth frame that no
// one can read.
TEST_F(FrameReader, RawFrameBySeekingIsFrameBySteppingUntilTheEnd)
{
    // frameBytes is one frame's size: 4:2:0 holds a full luma plane and two quarter chroma planes,
    // 16*8*1.5 = 192; 16-bit RGB 5*3*3*2 = 90; float Bayer 4*4*4 = 64.
    const struct {
        const char* name;
        KvtFrame settings;
        int frameBytes;
    } layouts[] = {
        {"yuv 4:2:0", describe(KVT_YUV420, KVT_UCHAR, 16, 8), 16 * 8 * 3 / 2},
        {"rgb 16-bit", describe(KVT_RGB, KVT_USHORT, 5, 3), 5 * 3 * 3 * 2},
        {"bayer float", describe(KVT_BAYER_GRBG, KVT_FLOAT, 4, 4), 4 * 4 * 4},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        std::string bytes;
        // Frame k is filled with 10 + 40k (10, 50, 90, 130, 170), so its first byte names it.
        for (int k = 0; k < 5; ++k)
            bytes += std::string(size_t(layout.frameBytes), char(10 + 40 * k));
        // The trailing half frame must not count, which is why frameCount stays 5.
        bytes += std::string(size_t(layout.frameBytes / 2), char(1));
        const std::string file = path(std::string(layout.name) + ".raw");
        writeBytes(file, bytes);

        KvtFrameReader reader;
        ASSERT_TRUE(reader.openRaw(file.c_str(), layout.settings));
        EXPECT_EQ(reader.frameCount(), 5);
        // A raw dump carries no frame rate, so fps reports 0.
        EXPECT_EQ(reader.fps(), 0.0);
        const std::vector<KvtFrame> stepped = stepThrough(reader, 10);
        ASSERT_EQ(stepped.size(), 5u);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(stepped[k].frameIndex, k);
            EXPECT_EQ(stepped[k].rawType, layout.settings.rawType);
            EXPECT_EQ(stepped[k].mat.data[0], uint8_t(10 + 40 * k)) << "frame " << k;
        }
        // After the end the frame passed is left alone.
        KvtFrame frame = stepped[0];
        EXPECT_EQ(reader.next(frame), KvtRead::End);
        // Index 5, one past the last frame, and -1 both report End.
        EXPECT_EQ(reader.seek(5, frame), KvtRead::End);
        EXPECT_EQ(reader.seek(-1, frame), KvtRead::End);
        EXPECT_EQ(frame.mat.data, stepped[0].mat.data);

        // Jumping forward and back and repeating 2 checks that a seek gives the same pixels
        // whatever was read before.
        for (int n : {3, 0, 4, 1, 2, 2}) {
            ASSERT_EQ(reader.seek(n, frame), KvtRead::Frame) << n;
            EXPECT_EQ(frame.frameIndex, n);
            EXPECT_TRUE(samePixels(frame.mat, stepped[n].mat)) << "frame " << n;
        }
        // Stepping goes on from the frame sought.
        ASSERT_EQ(reader.seek(1, frame), KvtRead::Frame);
        ASSERT_EQ(reader.next(frame), KvtRead::Frame);
        EXPECT_EQ(frame.frameIndex, 2);
        EXPECT_TRUE(samePixels(frame.mat, stepped[2].mat));
    }
}

// Small pictures stepped through a file are those of the frames stepped
// through, YUV ones read in bands, the others loaded whole, up to the end.
TEST_F(FrameReader, ReducedFramesAreTheFramesReduced)
{
    const struct {
        const char* name;
        KvtFrame settings;
        int frameBytes;
        cv::Size size;
    } layouts[] = {
        {"yuv 4:2:0", describe(KVT_YUV420, KVT_UCHAR, 16, 8), 16 * 8 * 3 / 2, {4, 2}},
        {"rgb 16-bit", describe(KVT_RGB, KVT_USHORT, 5, 3), 5 * 3 * 3 * 2, {2, 1}},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        std::string bytes;
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < layout.frameBytes; ++i)
                bytes += char(20 + 40 * k + i % 7);
        bytes += std::string(size_t(layout.frameBytes / 2), char(1));
        const std::string file = path(std::string(layout.name) + "_reduced.raw");
        writeBytes(file, bytes);

        // Two readers on one file: whole gives the reference frames, and reduced is stepped only
        // with nextReduced, so their positions stay apart.
        KvtFrameReader whole, reduced;
        ASSERT_TRUE(whole.openRaw(file.c_str(), layout.settings));
        ASSERT_TRUE(reduced.openRaw(file.c_str(), layout.settings));
        const std::vector<KvtFrame> frames = stepThrough(whole, 10);
        ASSERT_EQ(frames.size(), 3u);
        cv::Mat picture;
        for (const KvtFrame& frame : frames) {
            ASSERT_EQ(reduced.nextReduced(layout.size, picture), KvtRead::Frame);
            // The reference is the library's own reduction of the whole frame, so nextReduced must
            // match it exactly.
            EXPECT_TRUE(samePixels(picture, kvtToBgr8Reduced(frame.mat, frame.rawType, frame.validBits, layout.size)))
                << "frame " << frame.frameIndex;
        }
        const cv::Mat last = picture;
        EXPECT_EQ(reduced.nextReduced(layout.size, picture), KvtRead::End);
        EXPECT_EQ(picture.data, last.data) << "the picture passed is left alone";
    }
}

TEST_F(FrameReader, RawSettingsThatReadNothingDoNotOpen)
{
    const std::string file = path("small.raw");
    // 4096 bytes of one value, less than one 64x64 RGB frame of 12288 bytes.
    writeBytes(file, std::string(4096, '\x40'));
    const struct {
        const char* name;
        std::string file;
        KvtFrame settings;
    } cases[] = {
        {"yuv stored as uint", file, describe(KVT_YUV420, KVT_UINT, 8, 8)},
        {"no width", file, describe(KVT_RGB, KVT_UCHAR, 0, 8)},
        {"no category", file, describe(KvtRawType(0), KVT_UCHAR, 8, 8)},
        {"missing file", path("absent.raw"), describe(KVT_YUV_MONO, KVT_UCHAR, 8, 8)},
    };
    for (const auto& c : cases) {
        KvtFrameReader reader;
        EXPECT_FALSE(reader.openRaw(c.file.c_str(), c.settings)) << c.name;
        KvtFrame frame;
        // A reader that failed to open reports End rather than a frame.
        EXPECT_EQ(reader.next(frame), KvtRead::End) << c.name;
    }

    // A frame larger than the file: it opens, and holds no frame.
    KvtFrameReader reader;
    ASSERT_TRUE(reader.openRaw(file.c_str(), describe(KVT_RGB, KVT_UCHAR, 64, 64)));
    // Only whole frames count: 4096 bytes hold no 12288-byte frame.
    EXPECT_EQ(reader.frameCount(), 0);
    KvtFrame frame;
    EXPECT_EQ(reader.next(frame), KvtRead::End);
}

TEST_F(FrameReader, VideoFrameBySeekingIsFrameBySteppingUntilTheEnd)
{
    ASSERT_TRUE(clipWritten_);
    KvtFrameReader reader;
    ASSERT_TRUE(reader.openVideo(clip_.c_str()));
    EXPECT_EQ(reader.frameCount(), kClipFrames);
    EXPECT_DOUBLE_EQ(reader.fps(), 25.0);

    std::vector<KvtFrame> stepped;
    KvtFrame frame;
    while (stepped.size() < 100 && reader.next(frame) == KvtRead::Frame) {
        const int k = int(stepped.size());
        EXPECT_EQ(frame.frameIndex, k);
        // At 25 fps each frame lasts 40 ms, so frame k is stamped k * 40.
        EXPECT_EQ(reader.timestampMs(), k * 40);
        stepped.push_back(frame);
    }
    ASSERT_EQ(stepped.size(), size_t(kClipFrames));
    for (int k = 0; k < kClipFrames; ++k) {
        const KvtFrame& f = stepped[k];
        EXPECT_EQ(f.rawType, KVT_RGB);
        EXPECT_EQ(f.mat.type(), CV_8UC3);
        EXPECT_EQ(f.mat.size(), cv::Size(64, 48));
        EXPECT_EQ(cv::Size(f.width, f.height), cv::Size(64, 48));
        // Channel 1 is green, read at the middle (row 24, column 32) of the 64x48 picture, where
        // frame k holds the level greyOfFrame(k).
        EXPECT_NEAR(f.mat.at<cv::Vec3b>(24, 32)[1], greyOfFrame(k), kGreyTolerance) << "frame " << k;
    }
    // Each stepped frame owns its pixels: the plug-in's buffer was reused.
    EXPECT_NE(stepped[0].mat.data, stepped[1].mat.data);
    EXPECT_EQ(reader.next(frame), KvtRead::End);

    // Forward, backward, one step on (a grab) and the same frame again.
    for (int n : {5, 20, 3, 29, 0, 13, 12, 13, 14, 14, 1}) {
        ASSERT_EQ(reader.seek(n, frame), KvtRead::Frame) << n;
        EXPECT_EQ(frame.frameIndex, n);
        EXPECT_TRUE(samePixels(frame.mat, stepped[n].mat)) << "frame " << n;
    }
    EXPECT_EQ(reader.seek(kClipFrames, frame), KvtRead::End);
    EXPECT_EQ(reader.seek(-1, frame), KvtRead::End);
    // The last successful seek in the list was to frame 1.
    EXPECT_EQ(frame.frameIndex, 1) << "a failed read leaves the frame alone";
}

// Going back reads the file that was opened, not whatever its name leads to
// by then.
TEST_F(FrameReader, GoesBackInTheFileItOpenedWhenItsNameIsTaken)
{
    ASSERT_TRUE(clipWritten_);
    const std::string name = path("taken" + fs::path(clip_).extension().string());
    writeBytes(name, readBytes(clip_));
    KvtFrameReader reader;
    ASSERT_TRUE(reader.openVideo(name.c_str()));
    KvtFrame frame;
    ASSERT_EQ(reader.seek(20, frame), KvtRead::Frame);
    const std::string other = path("other.bin");
    writeBytes(other, std::string(4096, '\x5a'));
    // The name now leads to 4096 unrelated bytes; seeking back to 3 and 0 must still give the
    // clip's frames.
    fs::rename(other, name);
    for (int n : {3, 0}) {
        ASSERT_EQ(reader.seek(n, frame), KvtRead::Frame) << n;
        EXPECT_NEAR(frame.mat.at<cv::Vec3b>(24, 32)[1], greyOfFrame(n), kGreyTolerance) << n;
    }
}

TEST_F(FrameReader, GreyAndInPlaceVideoFrames)
{
    ASSERT_TRUE(clipWritten_);
    KvtFrameReader copied, grey, inPlace;
    ASSERT_TRUE(copied.openVideo(clip_.c_str()));
    // The two flags ask for grey and for in-place frames respectively, as the checks on g and p
    // below show.
    ASSERT_TRUE(grey.openVideo(clip_.c_str(), {true, false}));
    ASSERT_TRUE(inPlace.openVideo(clip_.c_str(), {false, true}));
    for (int k = 0; k < kClipFrames; ++k) {
        KvtFrame c, g, p;
        ASSERT_EQ(copied.next(c), KvtRead::Frame);
        ASSERT_EQ(grey.next(g), KvtRead::Frame);
        ASSERT_EQ(inPlace.next(p), KvtRead::Frame);
        EXPECT_EQ(g.mat.type(), CV_8UC1);
        // A grey frame still reports KVT_RGB as its layout.
        EXPECT_EQ(g.rawType, KVT_RGB);
        // The luma as coded, in studio range.
        EXPECT_NEAR(g.mat.at<uint8_t>(24, 32), 16 + greyOfFrame(k) * 219.0 / 255, kGreyTolerance) << "frame " << k;
        // Frames read in place must equal the copied ones sample for sample.
        EXPECT_TRUE(samePixels(c.mat, p.mat)) << "frame " << k;
    }
}

// The window's panel decoders keep their file between reads: a reader over
// such a decoder goes on where the last one left it.
TEST_F(FrameReader, ReadsThroughTheCallersDecoder)
{
    ASSERT_TRUE(clipWritten_);
    // The decoder and its stats record outlive both readers, so the second reader finds the clip
    // already open.
    Vidlet decoder;
    VidletFrameStats stats = {};
    KvtFrame frame;
    {
        KvtFrameReader reader(decoder, &stats);
        ASSERT_TRUE(reader.openVideo(clip_.c_str()));
        ASSERT_EQ(reader.seek(7, frame), KvtRead::Frame);
    }
    KvtFrameReader reader(decoder, &stats);
    // No openVideo here: the seek goes through the decoder the first reader left at frame 7,
    // asking for the frame just after.
    ASSERT_EQ(reader.seek(8, frame), KvtRead::Frame);
    EXPECT_NEAR(frame.mat.at<cv::Vec3b>(0, 0)[0], greyOfFrame(8), kGreyTolerance);
    EXPECT_EQ(stats.frameIndex, 8) << "the caller's record goes to the plug-in";
    EXPECT_EQ(reader.frameCount(), kClipFrames);
}

TEST_F(FrameReader, DamagedAndCutClipsEndWithoutHarm)
{
    ASSERT_TRUE(clipWritten_);
    const std::string bytes = readBytes(clip_);
    std::string damaged = bytes;
    // Every seventh byte between a fifth and a half of the file is flipped, damaging the middle
    // while the start stays intact.
    for (size_t i = damaged.size() / 5; i < damaged.size() / 2; i += 7)
        damaged[i] = char(damaged[i] ^ 0x5a);
    // The damaged file, its first half, its first 600 bytes and an empty file.
    const std::string cases[] = {damaged, bytes.substr(0, bytes.size() / 2), bytes.substr(0, 600), std::string()};
    for (size_t c = 0; c < std::size(cases); ++c) {
        SCOPED_TRACE(c);
        const std::string file = path("damaged" + std::to_string(c) + fs::path(clip_).extension().string());
        writeBytes(file, cases[c]);
        KvtFrameReader reader;
        // A clip too broken to open is allowed; only those that open are stepped.
        if (!reader.openVideo(file.c_str()))
            continue;
        const std::vector<KvtFrame> frames = stepThrough(reader, 100);
        // Damage may lose frames but must never add any, and each frame still comes out 64x48.
        EXPECT_LE(frames.size(), size_t(kClipFrames));
        for (const KvtFrame& f : frames)
            EXPECT_EQ(f.mat.size(), cv::Size(64, 48));
        KvtFrame frame;
        EXPECT_NE(reader.next(frame), KvtRead::Frame) << "the end stays the end";
        // Seeks may fail on a damaged clip; only frames actually returned are checked.
        for (int n : {3, kClipFrames - 1, 0}) {
            if (reader.seek(n, frame) == KvtRead::Frame) {
                EXPECT_EQ(frame.mat.size(), cv::Size(64, 48)) << n;
            }
        }
    }
}
