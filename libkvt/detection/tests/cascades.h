#pragma once

// Debian's opencv-data, from which the build copies the cascades beside the
// program.
inline const char* const kCascadeDir = "/usr/share/opencv4/haarcascades";
