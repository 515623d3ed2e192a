/*
 * Bridges the program to a plotting plug-in loaded at run time. A Plotter queues command lines and
 * inline data cells, and exec copies them into the global plotter queue. While exec runs, the
 * plug-in pulls data through port_get_cell, and the SVG it writes through svgPrintf, svgPuts and
 * svgPutc collects in svgout. All runs share the plug-in handle and its four entry points; ready
 * loads them lazily and destroy drops them. The static plot and multiplot build a whole run, and
 * xPos and yPos map widget pixels back to data values using the numbers exec reports.
 */
#include "plot/plotter.h"

#include "kvt/dll.h"
#include "kvt/lineprofile.h"
#include "kvt/saturate.h"
#include "plugins/plotter/plotter_abi.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

// Read by the plug-in's data callback during exec; reset and refilled at the start of every run.
PlotterCts plotter;
std::string svgout;

namespace {

// Handle and entry points shared by all Plotter objects; the entry points stay null until ready
// resolves them.
void* ihplotter = nullptr;
PlotCmdFn plotCmd = nullptr;
PlotAreasFn plotAreas = nullptr;
PlotPrepareFn plotPrepare = nullptr;
PlotDestroyFn plotDestroy = nullptr;

// Colours of line styles 1..9 in order: style n uses entry n - 1.
const char* const kStyleColours[9]
    = {"red", "green", "blue", "white", "cyan", "yellow", "magenta", "#8b4513", "#d3d3d3"};

// vsnprintf into a string that grows to whatever the text needs.
bool formatInto(std::string& out, const char* format, va_list args)
{
    char small[256];
    va_list copy;
    // Formatting consumes a va_list, so the first pass works on a copy and args stays fresh for
    // the second pass.
    va_copy(copy, args);
    int n = vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    // A formatting error is returned so that cmd can mark the run broken.
    if (n < 0)
        return false;
    if (static_cast<size_t>(n) < sizeof small) {
        out.append(small, static_cast<size_t>(n));
        return true;
    }
    size_t old = out.size();
    // One extra byte for the terminator vsnprintf writes, which the next resize drops; e.g. a
    // 300-character line resizes to 301, then back to 300.
    out.resize(old + static_cast<size_t>(n) + 1);
    vsnprintf(&out[old], static_cast<size_t>(n) + 1, format, args);
    out.resize(old + static_cast<size_t>(n));
    return true;
}

int port_get_cell(double* values, int max)
{
    // An index before the first cell or past the last one means there is no more data.
    if (plotter.cellIndex < 0 || static_cast<size_t>(plotter.cellIndex) >= plotter.cells.size())
        return -1;
    // The index advances even past an end marker, so the next plot '-' reads the following block.
    const Plotter::Cell& cell = plotter.cells[static_cast<size_t>(plotter.cellIndex++)];
    // count 0 is the end marker that set_e queues.
    if (cell.count == 0)
        return -1;
    if (max <= 0 || cell.count < 0)
        return 0;
    // Copies no more than the caller's buffer, the cell's count, or the eight values a cell holds.
    int n = std::min({max, cell.count, 8});
    std::copy(cell.values, cell.values + n, values);
    return n;
}

// The printf callback handed to the plug-in; its first argument is ignored and all output is
// appended to svgout.
int svgPrintf(void*, const char* format, ...)
{
    if (!format)
        return 0;
    va_list args;
    va_start(args, format);
    formatInto(svgout, format, args);
    va_end(args);
    return 0;
}

int svgPuts(const char* text)
{
    if (text)
        svgout += text;
    return 0;
}

int svgPutc(int c)
{
    // Only the low byte is kept.
    svgout += static_cast<char>(c & 0xff);
    return 0;
}

void resolveEntryPoints()
{
    // Each symbol is looked up by name; a missing one stays null, and pluginReady then returns
    // false.
    plotCmd = reinterpret_cast<PlotCmdFn>(dlsym(ihplotter, "plot_cmd"));
    plotAreas = reinterpret_cast<PlotAreasFn>(dlsym(ihplotter, "plot_areas"));
    plotPrepare = reinterpret_cast<PlotPrepareFn>(dlsym(ihplotter, "plot_prepare"));
    plotDestroy = reinterpret_cast<PlotDestroyFn>(dlsym(ihplotter, "plot_destroy"));
}

bool pluginReady()
{
    return ihplotter && plotCmd && plotAreas && plotPrepare && plotDestroy;
}

} // namespace

bool Plotter::ready()
{
    // Loads the plug-in on first use; a failed load is tried again on the next call.
    if (!ihplotter)
        ihplotter = loadDll("plotter");
    // Resolved once per load; destroy clears the entry points, so a reload resolves them again.
    if (ihplotter && !plotCmd)
        resolveEntryPoints();
    return pluginReady();
}

Plotter::Plotter(const char* title, int width, int height, float lineWidth)
{
    ready();
    // Defines the nine line styles that the style argument of plot selects, each solid and of the
    // given width.
    for (int style = 1; style <= 9; ++style)
        cmd("set style line %d lt 1 lw %f lc rgb '%s'", style, static_cast<double>(lineWidth),
            kStyleColours[style - 1]);
    cmd("set term svg size %d, %d", width, height);
    if (title)
        cmd("set title '%s'", escapeTitle(title).c_str());
}

Plotter::~Plotter() = default;

std::string Plotter::escapeTitle(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // e.g. it's followed by a newline becomes it''s.
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            continue;
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out;
}

void Plotter::queueLine(std::string line)
{
    // Each queued line carries its own newline for the plug-in.
    line += '\n';
    cmds.push_back(std::move(line));
}

void Plotter::cmd(const char* format, ...)
{
    if (!format)
        return;
    std::string line;
    va_list args;
    va_start(args, format);
    bool ok = formatInto(line, format, args);
    va_end(args);
    // A line that could not be formatted would leave the graph incomplete, so the whole run is
    // marked to draw nothing.
    if (!ok) {
        broken = true;
        return;
    }
    queueLine(std::move(line));
}

void Plotter::add_data(double x)
{
    Cell cell;
    cell.values[0] = x;
    cell.count = 1;
    cells.push_back(cell);
}

void Plotter::add_data(double x, double y)
{
    Cell cell;
    cell.values[0] = x;
    cell.values[1] = y;
    cell.count = 2;
    cells.push_back(cell);
}

void Plotter::add_data(double x, double y, double z)
{
    Cell cell;
    cell.values[0] = x;
    cell.values[1] = y;
    cell.values[2] = z;
    cell.count = 3;
    cells.push_back(cell);
}

void Plotter::set_e()
{
    // A zero-count cell ends the data block of the preceding plot '-'.
    cells.push_back(Cell {});
}

void Plotter::plotCommand(const char* title, int style)
{
    if (title)
        cmd("plot '-' using 1:2 title '%s' with lines ls %d", escapeTitle(title).c_str(), style);
    else
        cmd("plot '-' using 1:2 with lines ls %d notitle", style);
}

void Plotter::plot(const std::vector<float>& data, const char* title, int style)
{
    plotCommand(title, style);
    // One cell per value, plus the end marker.
    cells.reserve(cells.size() + data.size() + 1);
    for (size_t i = 0; i < data.size(); ++i)
        add_data(static_cast<double>(i), static_cast<double>(data[i]));
    set_e();
}

Plotter::SvgInfo Plotter::exec()
{
    svgout.clear();
    // Queued after every other command; because this appends to cmds, a Plotter runs exec only
    // once.
    cmd("set output");
    plotter.cmdIndex = 0;
    plotter.cellIndex = 0;
    // Copied into the shared queue with both read positions reset, so the plug-in reads this run's
    // lines and cells from the start.
    plotter.cmds = cmds;
    plotter.cells = cells;

    // A graph missing one of its lines would look right and be wrong, so a
    // line the plug-in cannot take whole drops the whole graph.
    bool fits = !broken
        && std::all_of(cmds.begin(), cmds.end(), [](const std::string& line) { return line.size() < PLOT_MAX_LINE; });
    if (!fits)
        fprintf(stderr, "Plotter: a command line is too long, no graph drawn\n");
    if (!fits || !pluginReady()) {
        // An all-zero SvgInfo with empty text is the result that means no graph.
        last = SvgInfo {};
        return last;
    }

    // A null data callback tells the plug-in that there are no inline cells.
    plotPrepare(cells.empty() ? nullptr : port_get_cell, svgPrintf, svgPuts, svgPutc);
    while (static_cast<size_t>(plotter.cmdIndex) < plotter.cmds.size()) {
        const std::string& line = plotter.cmds[static_cast<size_t>(plotter.cmdIndex++)];
        plotCmd(line.c_str());
    }
    // The arguments follow the plug-in's order, which differs from SvgInfo's field order: the x
    // and y ranges come before aux.
    plotAreas(&last.plotLeft, &last.plotRight, &last.plotBottom, &last.plotTop, &last.canvasLeft, &last.canvasRight,
              &last.canvasBottom, &last.canvasTop, &last.xMin, &last.xMax, &last.yMin, &last.yMax, &last.auxMin,
              &last.auxMax);
    last.svg = svgout;
    return last;
}

namespace {

bool autoRange(int xFrom, int xTo)
{
    // Either sentinel alone makes the whole range automatic.
    return xFrom == Plotter::kAutoFrom || xTo == Plotter::kAutoTo;
}

} // namespace

void Plotter::plotShown(const std::vector<float>& data, const char* title, int style, int columns, int xFrom, int xTo)
{
    // A series of at most 2 * columns values is drawn whole, and so is every series when columns
    // is below 1.
    if (columns < 1 || data.size() <= 2 * static_cast<size_t>(columns)) {
        plot(data, title, style);
        return;
    }
    // The frames shown and one beyond each end, so that the line reaches
    // the borders of the range.
    const int64_t last = static_cast<int64_t>(data.size()) - 1;
    // e.g. 10000 values shown over 100..200 give first 99 and end 201, so 103 values go to
    // kvtEnvelope; the clamps keep both ends within 0..last whatever is asked.
    int64_t first = 0, end = last;
    if (!autoRange(xFrom, xTo)) {
        first = std::clamp(int64_t {std::min(xFrom, xTo)} - 1, int64_t {0}, last);
        end = std::clamp(int64_t {std::max(xFrom, xTo)} + 1, int64_t {0}, last);
    }
    // The Mat points into data instead of copying it, and is only read.
    const cv::Mat shown(1, static_cast<int>(end - first + 1), CV_32F, const_cast<float*>(data.data() + first));
    const cv::Mat kept = kvtEnvelope(shown, columns);
    const cv::Mat at = kvtEnvelopePositions(shown.cols, columns);
    plotCommand(title, style);
    cells.reserve(cells.size() + kept.total() + 1);
    for (int i = 0; i < kept.cols; ++i) {
        // The positions count from first, so adding first puts each point at its frame number;
        // with no positions, i itself is the position.
        const double x = at.empty() ? i : at.at<float>(i);
        add_data(static_cast<double>(first) + x, static_cast<double>(kept.at<float>(i)));
    }
    set_e();
}

Plotter::SvgInfo Plotter::plot(int width, int height, const std::vector<float>& data, const std::string& title,
                               int style, int xFrom, int xTo, float lineWidth)
{
    Plotter p(nullptr, width, height, lineWidth);
    // A fixed x range is set only when both ends are given; autoscale is queued again after the
    // data.
    if (!autoRange(xFrom, xTo))
        p.cmd("set xrange [%d:%d]", xFrom, xTo);
    p.plotShown(data, title.c_str(), style, width, xFrom, xTo);
    p.cmd("set autoscale x");
    return p.exec();
}

Plotter::SvgInfo Plotter::multiplot(int width, int height, const std::vector<std::vector<float>>& series,
                                    const std::vector<std::string>& titles, const std::vector<int>& styles, float ymax,
                                    float lineWidth, int xFrom, int xTo)
{
    Plotter p(nullptr, width, height, lineWidth);
    p.cmd("set multiplot");
    // Only a ymax above 0.01 fixes the y range; otherwise the plug-in chooses it.
    if (ymax > 0.01f)
        p.cmd("set yrange [0:%f]", static_cast<double>(ymax));
    if (autoRange(xFrom, xTo)) {
        size_t longest = 0;
        for (const auto& s : series)
            longest = std::max(longest, s.size());
        // e.g. series of 300 and 500 values give xrange [0:500].
        p.cmd("set xrange [0:%d]", static_cast<int>(longest));
    } else {
        p.cmd("set xrange [%d:%d]", xFrom, xTo);
    }
    for (size_t i = 0; i < series.size(); ++i) {
        int style;
        if (i < styles.size()) {
            style = styles[i];
        } else {
            fprintf(stderr, "%s@%d\n", "multiplot", __LINE__);
            style = static_cast<int>(i) + 1;
        }
        // A missing title becomes an empty quoted title, not a null one, so the series still gets
        // a key entry.
        const std::string& title = i < titles.size() ? titles[i] : std::string();
        p.plotShown(series[i], title.c_str(), style, width, xFrom, xTo);
    }
    if (ymax > 0.01f)
        p.cmd("set autoscale y");
    p.cmd("set autoscale x");
    p.cmd("unset multiplot");
    return p.exec();
}

// Widened before any arithmetic: the numbers come from the plug-in.
int Plotter::xPos(const SvgInfo& info, int n, int px)
{
    // Widened to 64 bits so that the plug-in's numbers cannot overflow the subtraction.
    int64_t span = int64_t {info.plotRight} - info.plotLeft + 1;
    if (n == 0 || span == 0)
        return 0;
    // e.g. canvasRight 639, n 320 and px 160 give svgX 320; with plotLeft 50, plotRight 589 (span
    // 540) and an x range of 0..1000, x is 500.
    float svgX = static_cast<float>(px) * (static_cast<float>(int64_t {info.canvasRight} + 1) / n);
    float x = static_cast<float>(info.xMin)
        + (static_cast<float>(info.xMax) - static_cast<float>(info.xMin)) * (svgX - static_cast<float>(info.plotLeft))
            / static_cast<float>(span);
    // Adding 0.5 rounds a positive x to the nearest whole value before the saturating cast.
    return kvtSaturatingCast<int>(static_cast<double>(x) + 0.5);
}

int Plotter::yPos(const SvgInfo& info, int n, int py)
{
    int64_t span = int64_t {info.plotTop} - info.plotBottom + 1;
    if (n == 0 || span == 0)
        return 0;
    float svgY = static_cast<float>(py) * (static_cast<float>(int64_t {info.canvasTop} + 1) / n);
    // Edges count upward, so canvasTop - plotTop is the gap above the plot area; e.g. canvasTop
    // 479, plotTop 429, plotBottom 50, n 240 and py 120 give svgY 240 and t 0.5, so y is midway
    // between yMin and yMax.
    float t = (svgY - static_cast<float>(int64_t {info.canvasTop} - info.plotTop)) / static_cast<float>(span);
    float y = static_cast<float>(info.yMax) - (static_cast<float>(info.yMax) - static_cast<float>(info.yMin)) * t;
    return kvtSaturatingCast<int>(static_cast<double>(y) - 0.5);
}

void Plotter::destroy()
{
    // Lets the plug-in release its own state before its library is unloaded.
    if (plotDestroy)
        plotDestroy();
    releaseDll(&ihplotter);
    // The library is gone, so its addresses are too.
    plotCmd = nullptr;
    plotAreas = nullptr;
    plotPrepare = nullptr;
    plotDestroy = nullptr;
}
