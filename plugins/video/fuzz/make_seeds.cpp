// Writes the seed corpora of the video plug-in and JPEG-LS fuzz targets:
// tiny clips of each kind the open dialog offers, and JPEG-LS
// streams of several depths.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "dialog_clips.h"
#include "fuzz_video_input.h"
#include "jpegls.h"

namespace {

// A file that cannot be opened reads as an empty vector.
std::vector<char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates or truncates path. Returns true when opening and writing both left the stream good.
bool writeFile(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Maps an extension to its place in kExtensions, so the fuzz target's extensionOf gives it back:
// "mkv" is index 4, and 4 % 10 is 4. An extension not in the table falls back to 0, "mp4".
uint8_t extensionIndex(const std::string& extension)
{
    for (size_t i = 0; i < std::size(vidletfuzz::kExtensions); ++i)
        if (extension == vidletfuzz::kExtensions[i])
            return static_cast<uint8_t>(i);
    return 0;
}

// A clip as a fuzz input: its extension's index, a steering byte, the file.
bool writeClipSeed(const std::string& dir, const std::string& name, const std::string& extension, GreyClip clip)
{
    // Every seed is 32x24 and eight frames long, whatever the dialog clip asks, which keeps the
    // corpus small.
    clip.width = 32;
    clip.height = 24;
    clip.frames = 8;
    clip.gop = 4;
    const std::string scratch = dir + "/" + name + ".tmp." + extension;
    std::string why;
    if (!writeGreyClip(scratch, clip, &why)) {
        std::fprintf(stderr, "make_seeds: %s skipped: %s\n", name.c_str(), why.c_str());
        std::remove(scratch.c_str());
        return true; // an encoder this FFmpeg lacks costs a seed, not the run
    }
    // Matches kHeaderBytes. The steering byte 0x5a seeks to 90 % 16 = 10, then 90 % 3 = 0. Its
    // bits pick grey for k = 1, 3, 4 and 6 and colour for the others.
    std::vector<char> seed = {static_cast<char>(extensionIndex(extension)), static_cast<char>(0x5a)};
    const std::vector<char> file = readFile(scratch);
    seed.insert(seed.end(), file.begin(), file.end());
    std::remove(scratch.c_str());
    return writeFile(dir + "/" + name, seed);
}

// Every seventh sample comes from a multiplicative scramble and the rest rise slowly as i / 3,
// giving both runs and irregular values. The mask keeps each sample within `bits`, so
// encodeJpegLs's range check passes: with 2 bits the mask is 3.
bool writeJpegLsSeed(const std::string& dir, int width, int height, int bits, int nearLossless)
{
    std::vector<uint16_t> samples(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<uint16_t>(((i % 7 == 0 ? i * 2654435761u : i / 3) >> 2) & ((1u << bits) - 1));
    // length carries the buffer's capacity in and the bytes written out.
    std::vector<uint8_t> encoded(samples.size() * 3 + 1024);
    int length = static_cast<int>(encoded.size());
    if (encodeJpegLs(samples.data(), width, height, bits, nearLossless, encoded.data(), &length) <= 0)
        return false;
    // For example "ls-12bit-near1".
    const std::string name = dir + "/ls-" + std::to_string(bits) + "bit-near" + std::to_string(nearLossless);
    return writeFile(name, std::vector<char>(encoded.begin(), encoded.begin() + length));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s VIDEO-SEED-DIR JPEGLS-SEED-DIR\n", argv[0]);
        return 2;
    }
    const std::string videoDir = argv[1], jpegLsDir = argv[2];
    bool ok = true;
    // Every seed is still attempted after a failure. Clips skipped for a missing encoder count as
    // success.
    for (const DialogClip& c : kDialogClips)
        ok &= writeClipSeed(videoDir, c.name, c.extension, c.clip());
    // Four depths, lossless and near-lossless each, give eight streams of an odd 23x17 size.
    for (int bits : {2, 8, 12, 16})
        for (int nearLossless : {0, 1})
            ok &= writeJpegLsSeed(jpegLsDir, 23, 17, bits, nearLossless);
    return ok ? 0 : 1;
}
