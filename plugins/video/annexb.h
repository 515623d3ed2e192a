#pragma once

// Writes the H.264 or HEVC video stream of the container `in` to the file
// `out` as an Annex B elementary stream. `out` is replaced only once the
// whole stream is written, so it may name `in` itself. Returns the number
// of packets written, or a negative value on failure.
int dumpAnnexBStream(const char* in, const char* out);
