#pragma once

#include "kvt/framecache.h"

// The 8-bit picture (kvtToBgr8) of the frame converted last, shared by the
// panel that shows a frame and the docks that then measure it: one
// conversion of a new frame serves them all. GUI thread only; readers must
// not write into the pixels, which they share.
KvtFrameCache& framePictures();
