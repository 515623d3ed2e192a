// libFuzzer target: JPEG-LS decoding of any bytes, and an encode-decode
// round trip of a plane taken from the same bytes.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "jpegls.h"

namespace {

constexpr int kCapacity = 1 << 22; // samples, 8 MB

// The bytes as a plane: width, depth and tolerance from the first three,
// two bytes a sample after them.
void roundTrip(const uint8_t* data, size_t size)
{
    if (size < 5)
        return;
    const int width = 1 + data[0] % 64;
    const int bits = 2 + data[1] % 15;
    // JPEG-LS allows a tolerance of at most half the largest sample.
    const int nearLossless = data[2] % std::min(4, ((1 << bits) - 1) / 2 + 1);
    const size_t count = (size - 3) / 2;
    const int height = static_cast<int>(count / static_cast<size_t>(width));
    if (height == 0)
        return;
    std::vector<uint16_t> samples(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<uint16_t>((data[3 + 2 * i] << 8 | data[4 + 2 * i]) & ((1u << bits) - 1));

    std::vector<uint8_t> encoded(samples.size() * 3 + 1024);
    int length = static_cast<int>(encoded.size());
    if (encodeJpegLs(samples.data(), width, height, bits, nearLossless, encoded.data(), &length) <= 0)
        abort();
    std::vector<uint16_t> decoded(samples.size());
    if (decodeJpegLs(encoded.data(), length, decoded.data(), static_cast<int>(decoded.size()))
        != static_cast<int>(samples.size()))
        abort();
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::abs(int(decoded[i]) - int(samples[i])) > nearLossless)
            abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::vector<uint16_t> out(kCapacity);
    if (size > 0 && size <= static_cast<size_t>(INT32_MAX)) {
        const int written = decodeJpegLs(data, static_cast<int>(size), out.data(), kCapacity);
        if (written > kCapacity)
            abort();
        // A small output exercises the refusal of frames that do not fit.
        decodeJpegLs(data, static_cast<int>(size), out.data(), 1 + static_cast<int>(size % 4096));
    }
    roundTrip(data, size);
    return 0;
}
