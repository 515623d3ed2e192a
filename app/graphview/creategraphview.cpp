/*
 * Maps a dock name to the class that builds it and returns the new dock already set up. A static
 * table pairs each name with a factory function made from one template. createGraphView scans that
 * table, constructs the matching dock and calls setup before handing it back.
 */
#include "graphview/creategraphview.h"

#include <vector>

#include "graphview/bayerinfoview.h"
#include "graphview/ccmview.h"
#include "graphview/graphview.h"
#include "graphview/histogramview.h"
#include "graphview/macbethview.h"
#include "graphview/mtfview.h"
#include "graphview/noiseview.h"
#include "graphview/pixelinfoview.h"
#include "graphview/uniformityview.h"
#include "graphview/vectorscopeview.h"
#include "graphview/waveformview.h"

namespace {

using DockMaker = GraphView* (*)(QWidget*);

// Each instantiation gives a plain function pointer for one dock class, so the table holds only
// names and pointers, no objects.
template <class Dock>
GraphView* makeDock(QWidget* parent)
{
    return new Dock(parent);
}

struct DockEntry {
    const char* name;
    DockMaker make;
};

// One line per dock class, e.g. {"Histogram", makeDock<HistogramView>}; the
// window already names all ten docks and stores each under its member.
const std::vector<DockEntry>& dockTable()
{
    // Built on the first call only; later calls return the same table.
    static const std::vector<DockEntry> table {
        {"Histogram", makeDock<HistogramView>},      {"PixelInfo", makeDock<PixelInfoView>},
        {"Vector Scope", makeDock<VectorScopeView>}, {"CCM", makeDock<CcmView>},
        {"Waveform", makeDock<WaveformView>},        {"MTF", makeDock<MtfView>},
        {"Uniformity", makeDock<UniformityView>},    {"Noise", makeDock<NoiseView>},
        {"Macbeth", makeDock<MacbethView>},          {"BayerInfo", makeDock<BayerInfoView>},
    };
    return table;
}

} // namespace

// Names are compared exactly and case-sensitively. setup runs here, after construction, because it
// calls the virtual setupSelf, which a base-class constructor could not dispatch to the derived
// dock. An unknown name allocates nothing and gives null.
GraphView* createGraphView(QWidget* parent, const QString& name)
{
    for (const DockEntry& entry : dockTable()) {
        if (name == QLatin1String(entry.name)) {
            GraphView* dock = entry.make(parent);
            dock->setup(name);
            return dock;
        }
    }
    return nullptr;
}
