#pragma once

#include <string>

// A file without pictures: a second of silence as AAC in an MP4 (or in
// whatever container the muxer name asks for).
bool writeSilentAudio(const std::string& path, std::string* why, const std::string& container = "mp4");
