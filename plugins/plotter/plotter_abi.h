#pragma once

// The interface between the plotting bridge and the plotting plug-in
// libplotter.so. The plug-in runs a gnuplot-style command language fed one
// line at a time, pulls inline data through a callback and writes one SVG
// document per run through the output callbacks. Nothing else crosses.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Delivers the next inline data point into values (at most max of them) and
// returns how many it wrote; -1 ends the current data block.
typedef int (*PlotGetCellFn)(double* values, int max);
// Output callbacks; the printf-like one ignores its first argument.
typedef int (*PlotPrintfFn)(void* stream, const char* format, ...);
typedef int (*PlotPutsFn)(const char* text);
typedef int (*PlotPutcFn)(int c);

// A command line, its newline included, must be shorter than this.
#define PLOT_MAX_LINE 3072

// Starts a run from default settings. getCell may be null: no inline data.
typedef int (*PlotPrepareFn)(PlotGetCellFn getCell, PlotPrintfFn out, PlotPutsFn puts, PlotPutcFn putc);
// Executes one command line ending in "\n"; a plot command reads its data
// blocks before it returns. "set output" completes the document.
typedef int (*PlotCmdFn)(const char* line);
// Reports where the plot area lies. Edges are in SVG pixels, y counted upward
// from the bottom of the canvas; ranges in data units, rounded to integers.
typedef int (*PlotAreasFn)(int32_t* plotLeft, int32_t* plotRight, int32_t* plotBottom, int32_t* plotTop,
                           int32_t* canvasLeft, int32_t* canvasRight, int32_t* canvasBottom, int32_t* canvasTop,
                           int32_t* xMin, int32_t* xMax, int32_t* yMin, int32_t* yMax, int32_t* auxMin,
                           int32_t* auxMax);
// Releases the plug-in's state at shutdown.
typedef int (*PlotDestroyFn)(void);

#define PLOT_EXPORT __attribute__((visibility("default")))

PLOT_EXPORT int plot_prepare(PlotGetCellFn getCell, PlotPrintfFn out, PlotPutsFn puts, PlotPutcFn putc);
PLOT_EXPORT int plot_cmd(const char* line);
PLOT_EXPORT int plot_areas(int32_t* plotLeft, int32_t* plotRight, int32_t* plotBottom, int32_t* plotTop,
                           int32_t* canvasLeft, int32_t* canvasRight, int32_t* canvasBottom, int32_t* canvasTop,
                           int32_t* xMin, int32_t* xMax, int32_t* yMin, int32_t* yMax, int32_t* auxMin,
                           int32_t* auxMax);
PLOT_EXPORT int plot_destroy(void);

#ifdef __cplusplus
}
#endif
