/*
 * Factory that maps each VBlockType to its layer class; TextBlock and any value outside the
 * enumerators give a TextLayer, returned unowned to the caller.
 */
#include "videoview/vblock.h"

#include "videoview/blocklayers.h"

VBlock* VBlock::createVBlock(VBlockType type)
{
    switch (type) {
    case ColorBlock: return new ColorLayer;
    case FloatValBlock: return new FloatValLayer;
    case LineBlock: return new LineLayer;
    case RectBlock: return new RectLayer;
    case CircleBlock: return new CircleLayer;
    case ArrowBlock: return new ArrowLayer;
    case ImgBlock: return new ImgLayer;
    case TextBlock:
    default: return new TextLayer;
    }
}
