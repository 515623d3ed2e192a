// A stand-in for libplotter.so that writes, instead of a graph, a transcript
// of everything the bridge hands it: each command line, each data point it
// pulls, and the callbacks it was given. plot_areas reports 10, 20, ... 140
// in argument order so that the order of the 14 addresses shows.

#include "plugins/plotter/plotter_abi.h"

#include <cstdlib>
#include <cstring>

namespace {

PlotGetCellFn getCell;
PlotPrintfFn out;
PlotPutsFn puts_;
PlotPutcFn putc_;

void printValues(const char* label, int result, const double* values)
{
    out(nullptr, "%s %d", label, result);
    for (int i = 0; i < result; ++i)
        out(nullptr, " %g", values[i]);
    putc_('\n');
}

bool startsWith(const char* line, const char* prefix)
{
    return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

} // namespace

extern "C" {

int plot_prepare(PlotGetCellFn cell, PlotPrintfFn printfFn, PlotPutsFn putsFn, PlotPutcFn putcFn)
{
    getCell = cell;
    out = printfFn;
    puts_ = putsFn;
    putc_ = putcFn;
    out(nullptr, "prepare data=%s\n", getCell ? "set" : "null");
    return 0;
}

int plot_cmd(const char* line)
{
    puts_("cmd ");
    puts_(line);
    double values[8];
    // "get <max>": one raw call of the data callback.
    if (startsWith(line, "get ") && getCell) {
        int max = std::atoi(line + 4);
        printValues("get", getCell(values, max), values);
    } else if ((startsWith(line, "plot '-'") || startsWith(line, "splot '-'")) && getCell) {
        int n;
        while ((n = getCell(values, 8)) != -1)
            printValues("data", n, values);
        puts_("end\n");
    }
    return 0;
}

int plot_areas(int32_t* a1, int32_t* a2, int32_t* a3, int32_t* a4, int32_t* a5, int32_t* a6, int32_t* a7, int32_t* a8,
               int32_t* a9, int32_t* a10, int32_t* a11, int32_t* a12, int32_t* a13, int32_t* a14)
{
    int32_t* args[] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14};
    for (int i = 0; i < 14; ++i)
        *args[i] = (i + 1) * 10;
    return 0;
}

int plot_destroy(void)
{
    getCell = nullptr;
    return 0;
}
}
