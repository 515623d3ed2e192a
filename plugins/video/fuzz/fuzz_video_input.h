#pragma once

// How a fuzz input of the video plug-in target is laid out: byte 0 picks the
// file's extension, byte 1 steers the calls, the rest is the file.

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace vidletfuzz {

// The extensions of the open dialog's videos and elementary streams.
constexpr const char* kExtensions[] = {"mp4", "mov", "avi", "wmv", "mkv", "webm", "flv", "264", "265", "hevc"};
constexpr size_t kHeaderBytes = 2;

inline const char* extensionOf(uint8_t first)
{
    return kExtensions[first % std::size(kExtensions)];
}

} // namespace vidletfuzz
