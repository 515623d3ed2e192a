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

    static SvgInfo plot(int width, int height, const std::vector<float>& data, const std::string& title, int style,
                        int xFrom, int xTo);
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

    // Makes a text safe inside a single-quoted command argument: a quote is
    // doubled and control characters are dropped.
    static std::string escapeTitle(const std::string& text);

private:
    void queueLine(std::string line);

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
