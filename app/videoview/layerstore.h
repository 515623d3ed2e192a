#pragma once

#include "videoview/vblock.h"

#include <QList>
#include <QMap>
#include <QString>

class QPainter;

// A panel's overlay layers by name. The store owns the blocks handed to it; a
// block handed to several stores (a layer given to all four panels) is freed
// by the last store that lets it go.
class LayerStore {
public:
    struct LayerInfo {
        QList<VBlock*> blocks;
        bool visible = false;
    };

    // The layer whose drawing follows the panel's region flag and that
    // findPtInStruct searches.
    static const QString kStructLayer;

    LayerStore() = default;
    LayerStore(const LayerStore&) = delete;
    LayerStore& operator=(const LayerStore&) = delete;
    ~LayerStore();

    // Installs a hidden layer, letting go of the blocks of one of the same name.
    void addLayer(QString const& name, QList<VBlock*> layer);
    // False when there is no such layer or it has no blocks.
    bool showLayer(QString const& name, bool show);
    void clear();
    bool isEmpty() const { return mLayers.isEmpty(); }
    const QMap<QString, LayerInfo>& layers() const { return mLayers; }

    // Visible layers in name order; the struct layer only when drawStruct.
    void draw(QPointF const& origin, double scale, QPainter& painter, bool drawStruct) const;
    // w of the first block of the visible struct layer holding (x, y), else 0.
    int findPtInStruct(int x, int y) const;

    // Lets go of each block: frees those no other store holds any more, and
    // blocks that were never handed to a store.
    static void releaseBlocks(QList<VBlock*> const& blocks);

private:
    QMap<QString, LayerInfo> mLayers;
};
