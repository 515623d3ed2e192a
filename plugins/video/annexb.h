#pragma once

// Writes the H.264 or HEVC video stream of the container `in` to the file
// `out` as an Annex B elementary stream. Returns the number of packets
// written, or a negative value on failure.
int dumpAnnexBStream(const char* in, const char* out);
