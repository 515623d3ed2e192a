// The four exports of libplotter.so. Everything else in the library is
// hidden. The plug-in draws from inline data only: it reads no files,
// writes none and has no way to run a command.

#include "plot_session.h"
#include "plotter_abi.h"

#include <utility>

namespace {

// One session is shared by all four exports and created on first use. plot_destroy resets it
// instead of destroying it.
plotplug::PlotSession& session()
{
    static plotplug::PlotSession instance;
    return instance;
}

} // namespace

extern "C" {

// The printf and putc callbacks are ignored; only getCell and puts are kept. The return value is
// always 0.
int plot_prepare(PlotGetCellFn getCell, PlotPrintfFn, PlotPutsFn puts, PlotPutcFn)
{
    session().prepare(getCell, puts);
    return 0;
}

int plot_cmd(const char* line)
{
    // A null line is ignored. Any other line must be NUL-terminated.
    if (line)
        session().command(line);
    return 0;
}

int plot_areas(int32_t* plotLeft, int32_t* plotRight, int32_t* plotBottom, int32_t* plotTop, int32_t* canvasLeft,
               int32_t* canvasRight, int32_t* canvasBottom, int32_t* canvasTop, int32_t* xMin, int32_t* xMax,
               int32_t* yMin, int32_t* yMax, int32_t* auxMin, int32_t* auxMax)
{
    const plotplug::Areas& a = session().areas();
    // Pairs each out-pointer with its value, so the caller may pass null for any value it does not
    // need.
    const std::pair<int32_t*, int32_t> values[] = {{plotLeft, a.plotLeft},
                                                   {plotRight, a.plotRight},
                                                   {plotBottom, a.plotBottom},
                                                   {plotTop, a.plotTop},
                                                   {canvasLeft, a.canvasLeft},
                                                   {canvasRight, a.canvasRight},
                                                   {canvasBottom, a.canvasBottom},
                                                   {canvasTop, a.canvasTop},
                                                   {xMin, a.xMin},
                                                   {xMax, a.xMax},
                                                   {yMin, a.yMin},
                                                   {yMax, a.yMax},
                                                   {auxMin, a.auxMin},
                                                   {auxMax, a.auxMax}};
    for (const auto& [target, value] : values)
        if (target)
            *target = value;
    return 0;
}

// Resets the session, kept buffers included. A later plot_prepare starts from scratch.
int plot_destroy(void)
{
    session().release();
    return 0;
}
}
