#pragma once

#include <cstddef>

// A JPEG cut short decodes without an error: its reader fills what is
// missing with grey, and the picture would be shown and measured as if the
// camera had taken it. A whole JPEG ends its picture with an EOI marker,
// after every segment and every scan; one whose bytes run out first is cut
// short.

// True when data starts as a JPEG (its SOI marker) whose segments and
// entropy-coded scans run to the end of the size bytes before an EOI
// marker ends the picture. Segment lengths are followed, so markers inside
// metadata (an Exif thumbnail's EOI) are not taken for the picture's; what
// follows the EOI is not read.
bool kvtJpegIsCutShort(const unsigned char* data, size_t size);
