#pragma once

#include <cstdint>

// JPEG-LS of one plane of 16-bit samples (CharLS). Negative results are
// failures; nothing is written past the buffers' stated sizes.

// *outLength: capacity of out in, bytes written out. Returns the bytes written.
int encodeJpegLs(const uint16_t* samples, int width, int height, int bitsPerSample, int nearLossless, uint8_t* out,
                 int* outLength);

// Returns the number of samples written to out (at most outCapacity). A
// stream that does not end with the EOI marker, or whose data are too few
// for the frame its header states, is refused before its scan is read.
int decodeJpegLs(const uint8_t* in, int inLength, uint16_t* out, int outCapacity);
