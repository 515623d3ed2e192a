/*
 * Keeps named block lists, counting in each block's mHolders how many lists hold it. addLayer
 * takes one hold for each listed block, and releaseBlocks drops one, deleting a block whose count
 * is not above one.
 */
#include "videoview/layerstore.h"

#include "videoview/baselayer.h"

const QString LayerStore::kStructLayer = QStringLiteral("CtbStruct");

LayerStore::~LayerStore()
{
    clear();
}

void LayerStore::addLayer(QString const& name, QList<VBlock*> layer)
{
    // Hold the new blocks before letting go of the old ones, so a block that
    // is in both lists survives the swap.
    for (VBlock* block : layer) {
        // Null entries stay in the list but take no hold, and drawing and releasing skip them.
        if (block)
            ++block->mHolders;
    }
    auto it = mLayers.find(name);
    if (it != mLayers.end())
        releaseBlocks(it->blocks);
    // insert replaces the old entry, and the new layer starts hidden even if the old one was
    // shown.
    mLayers.insert(name, LayerInfo {layer, false});
}

bool LayerStore::showLayer(QString const& name, bool show)
{
    auto it = mLayers.find(name);
    if (it == mLayers.end() || it->blocks.isEmpty())
        return false;
    it->visible = show;
    return true;
}

void LayerStore::clear()
{
    // Detach first: freeing a block must never see a half-emptied store.
    QMap<QString, LayerInfo> layers;
    layers.swap(mLayers);
    for (const LayerInfo& info : layers)
        releaseBlocks(info.blocks);
}

void LayerStore::draw(QPointF const& origin, double scale, QPainter& painter, bool drawStruct) const
{
    // QMap iterates in key order, so the layer names set the drawing order, and later names paint
    // over earlier ones.
    for (auto it = mLayers.cbegin(); it != mLayers.cend(); ++it) {
        if (it.key() == kStructLayer && !drawStruct)
            continue;
        if (!it->visible)
            continue;
        for (VBlock* block : it->blocks) {
            if (block)
                block->draw(origin, scale, painter);
        }
    }
}

int LayerStore::findPtInStruct(int x, int y) const
{
    auto it = mLayers.constFind(kStructLayer);
    if (it == mLayers.cend() || !it->visible)
        return 0;
    for (VBlock* block : it->blocks) {
        if (block && block->isPtInBlock(x, y)) {
            auto* base = dynamic_cast<BaseLayer*>(block);
            // The first hit wins; a hit on a block that is not a BaseLayer answers 0, just as a
            // miss does.
            return base ? base->w : 0;
        }
    }
    return 0;
}

void LayerStore::releaseBlocks(QList<VBlock*> const& blocks)
{
    for (VBlock* block : blocks) {
        if (!block)
            continue;
        // A block listed twice took two holds and is let go twice; once its count is 1 or less, no
        // other list holds it and it is deleted.
        if (block->mHolders > 1)
            --block->mHolders;
        else
            delete block;
    }
}
