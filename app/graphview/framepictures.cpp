/*
 * One process-wide frame cache, built on first use, converting through kvtToBgr8.
 */
#include "graphview/framepictures.h"

#include "kvt/rawconvert.h"

KvtFrameCache& framePictures()
{
    static KvtFrameCache pictures([](const KvtFrame& frame) { return kvtToBgr8(frame); });
    return pictures;
}
