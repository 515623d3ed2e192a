#pragma once

// The plotting bridge: collects the command lines and inline data of one
// graph, runs them through the plotting plug-in (libplotter.so next to the
// program) and returns the SVG document with the numbers that map a pixel of
// the drawn graph back to data values.
//
// One run: construct, queue (cmd, add_data, set_e, plot), exec once, drop.
// All graphs are made on the GUI thread, one run at a time.

#include <cstdint>
#include <string>
#include <vector>

class Plotter {
public:
    // One inline data point; count 0 marks the end of a data block.
    struct Cell {
        double values[8] = {};
        int32_t count = 0;
    };

    // The result of one run. All zero with empty text: no graph.
    // Edges are in the plug-in's units, y counted upward from the canvas
    // bottom; ranges are in data units.
    struct SvgInfo {
        int32_t plotLeft = 0;
        int32_t plotRight = 0;
        int32_t plotBottom = 0;
        int32_t plotTop = 0;
        int32_t canvasLeft = 0;
        int32_t canvasRight = 0;
        int32_t canvasBottom = 0;
        int32_t canvasTop = 0;
        int32_t auxMin = 0;
        int32_t auxMax = 0;
        int32_t xMin = 0;
        int32_t xMax = 0;
        int32_t yMin = 0;
        int32_t yMax = 0;
        std::string svg;
    };

    // Marks an x range left to autoscaling in the static plot and multiplot.
    static constexpr int kAutoFrom = -88888;
    static constexpr int kAutoTo = -8888;

    // title may be null (no title); it is escaped before it is queued.
    Plotter(const char* title, int width, int height, float lineWidth);
    virtual ~Plotter();
    Plotter(const Plotter&) = delete;
    Plotter& operator=(const Plotter&) = delete;

    // Queues one command line; texts inserted with %s must already be
    // escaped with escapeTitle. A null format queues nothing.
    void cmd(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void add_data(double x);
    void add_data(double x, double y);
    void add_data(double x, double y, double z);
    void set_e();
    // A line series against its index; title null: no key entry.
    void plot(const std::vector<float>& data, const char* title, int style);
    SvgInfo exec();

    // A series against its index, xFrom..xTo shown (kAutoFrom, kAutoTo: all
    // of it). A series of more than 2 * width values is drawn as each pixel
    // column's lowest and highest values over the range shown (kvtEnvelope),
    // so that a redraw costs the same whatever its length: a line drawn that
    // wide shows no more of it. lineWidth 0 draws hairlines.
    static SvgInfo plot(int width, int height, const std::vector<float>& data, const std::string& title, int style,
                        int xFrom, int xTo, float lineWidth = 1.0f);
    // Several series overlaid, each reduced as plot() reduces one; ymax >
    // 0.01 fixes the y range to 0..ymax, an automatic x range is 0..the
    // longest series' length.
    static SvgInfo multiplot(int width, int height, const std::vector<std::vector<float>>& series,
                             const std::vector<std::string>& titles, const std::vector<int>& styles, float ymax,
                             float lineWidth, int xFrom, int xTo);
    // Data x under pixel column px of a widget n pixels wide; 0 when the
    // graph or the widget has no extent.
    static int xPos(const SvgInfo& info, int n, int px);
    // Data y under pixel row py (from the top) of a widget n pixels high.
    static int yPos(const SvgInfo& info, int n, int py);
    // Releases the plug-in; called once at shutdown.
    static void destroy();
    // The plug-in is loaded, or loads now, with all its entry points: false
    // means no run can draw a graph.
    static bool ready();

    // Makes a text safe inside a single-quoted command argument: a quote is
    // doubled and control characters are dropped.
    static std::string escapeTitle(const std::string& text);

private:
    void queueLine(std::string line);
    void plotCommand(const char* title, int style);
    // plot(data, title, style) of what a line `columns` wide shows of
    // xFrom..xTo.
    void plotShown(const std::vector<float>& data, const char* title, int style, int columns, int xFrom, int xTo);

    SvgInfo last; // the plot areas and text of the last run
    std::vector<std::string> cmds;
    std::vector<Cell> cells;
    std::string reserved;
    // A line that could not be formatted whole; the run then gives no graph.
    bool broken = false;
};

// The queue the plug-in reads during a run.
struct PlotterCts {
    std::vector<std::string> cmds;
    int32_t cmdIndex = 0;
    std::vector<Plotter::Cell> cells;
    int32_t cellIndex = 0;
};

extern PlotterCts plotter;
// The text the plug-in writes during the current run.
extern std::string svgout;
