#include "jpegls.h"

#include <algorithm>
#include <new>
#include <vector>

#include <charls/charls.h>

namespace {

enum JpegLsError {
    kBadArguments = -1,
    kSampleOutOfRange = -2,
    kCodecRefused = -3,
    kOutputTooSmall = -4,
    kOutOfMemory = -5,
};

// CharLS 2.4 spins for seconds when a scan's data end without a marker,
// and decodes a frame of the size its header states however little data
// follows. Streams that cannot be whole are refused before CharLS reads
// their scan: they must end with the EOI marker, and their data must be
// able to hold the frame, where every line takes at least one bit and one
// bit codes at most 2^15 pixels (the longest run segment).
bool endsWithEoi(const uint8_t* in, size_t length)
{
    return length >= 2 && in[length - 2] == 0xFF && in[length - 1] == 0xD9;
}

bool frameFitsData(const charls::frame_info& info, size_t length)
{
    const uint64_t bits = uint64_t {length} * 8;
    return info.height <= bits && uint64_t {info.width} * info.height <= bits << 15;
}

} // namespace

int encodeJpegLs(const uint16_t* samples, int width, int height, int bitsPerSample, int nearLossless, uint8_t* out,
                 int* outLength)
{
    if (!outLength)
        return kBadArguments;
    const int capacity = *outLength;
    *outLength = 0;
    if (!samples || !out || capacity <= 0 || width <= 0 || height <= 0 || bitsPerSample < 2 || bitsPerSample > 16
        || nearLossless < 0)
        return kBadArguments;

    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    const uint32_t maxValue = (1u << bitsPerSample) - 1;
    if (std::any_of(samples, samples + count, [maxValue](uint16_t s) { return s > maxValue; }))
        return kSampleOutOfRange;

    try {
        charls::jpegls_encoder encoder;
        encoder.frame_info({static_cast<uint32_t>(width), static_cast<uint32_t>(height), bitsPerSample, 1})
            .near_lossless(nearLossless)
            .destination(out, static_cast<size_t>(capacity));
        size_t written = 0;
        // CharLS takes samples of up to 8 bits as bytes.
        if (bitsPerSample <= 8) {
            const std::vector<uint8_t> bytes(samples, samples + count);
            written = encoder.encode(bytes);
        } else {
            written = encoder.encode(samples, count * sizeof(uint16_t));
        }
        *outLength = static_cast<int>(written);
        return *outLength;
    } catch (const charls::jpegls_error& error) {
        return error.code() == charls::jpegls_errc::destination_buffer_too_small ? kOutputTooSmall : kCodecRefused;
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
}

int decodeJpegLs(const uint8_t* in, int inLength, uint16_t* out, int outCapacity)
{
    if (!in || !out || inLength <= 0 || outCapacity <= 0)
        return kBadArguments;
    const size_t length = static_cast<size_t>(inLength);
    if (!endsWithEoi(in, length))
        return kCodecRefused;
    try {
        charls::jpegls_decoder decoder;
        decoder.source(in, length).read_header();
        const charls::frame_info info = decoder.frame_info();
        const uint64_t count = uint64_t {info.width} * info.height * static_cast<uint64_t>(info.component_count);
        if (count == 0 || !frameFitsData(info, length))
            return kCodecRefused;
        if (count > static_cast<uint64_t>(outCapacity))
            return kOutputTooSmall;
        if (info.bits_per_sample <= 8) {
            std::vector<uint8_t> bytes(count);
            decoder.decode(bytes);
            std::copy(bytes.begin(), bytes.end(), out);
        } else {
            decoder.decode(out, count * sizeof(uint16_t));
        }
        return static_cast<int>(count);
    } catch (const charls::jpegls_error&) {
        return kCodecRefused;
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
}
