#pragma once

// One run of the plug-in: the settings, the page being built and the
// document written at "set output". Each run starts from default settings.

#include "plot_model.h"
#include "plotter_abi.h"

#include <string>

namespace plotplug {

class Tokens;

class PlotSession {
public:
    void prepare(PlotGetCellFn getCell, PlotPutsFn puts);
    // Forgets everything, the buffers kept between runs included.
    void release();
    void command(const std::string& line);
    const Areas& areas() const { return areas_; }

private:
    void set(Tokens& t);
    void unset(Tokens& t);
    void setStyle(Tokens& t);
    // A malformed range or key leaves the settings as they were.
    void setRange(Tokens& t, AxisRange& range);
    void setKey(Tokens& t);
    void setAutoscale(Tokens& t);
    void plot(Tokens& t, bool surface);
    // Reads one inline data block to its end; null: drop the points.
    void readBlock(Series* series, bool surface, const std::vector<int>& columns);
    void drainBlocks(int count);
    void finishDocument();

    PlotGetCellFn getCell_ = nullptr;
    PlotPutsFn puts_ = nullptr;
    Settings settings_;
    Page page_;
    bool hasPage_ = false;
    bool multiplot_ = false;
    bool pageOpen_ = false; // later plots join the page (inside a multiplot)
    bool written_ = false;
    Areas areas_;
    // Kept from run to run, so that a chart redrawn on every frame does not
    // allocate its large buffers afresh each time.
    std::string document_;
    std::vector<std::vector<Point>> sparePoints_;
};

} // namespace plotplug
