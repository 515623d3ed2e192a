#pragma once

// What the command lines of one run describe: the settings in force and the
// graph (page) that the plot commands build. Rendering reads only these.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace plotplug {

struct LineStyle {
    uint32_t colour = 0x000000; // 0xRRGGBB
    double width = 1.0; // 0: a hairline, one device pixel at any scale
};

// One end of an axis range is either fixed or left to autoscaling.
struct AxisRange {
    bool autoLo = true;
    bool autoHi = true;
    double lo = 0.0;
    double hi = 0.0;
};

enum class KeyHorizontal { Left, Center, Right };
enum class KeyVertical { Top, Center, Bottom };

struct Settings {
    int width = 640;
    int height = 480;
    std::string title;
    std::map<int, LineStyle> styles;
    AxisRange x, y, z;
    bool keyShown = true;
    bool keyAt = false; // key anchored at a data position
    double keyX = 0.0;
    double keyY = 0.0;
    KeyHorizontal keyHorizontal = KeyHorizontal::Right;
    KeyVertical keyVertical = KeyVertical::Top;
    double boxWidth = 0.0; // 0: boxes touch their neighbours
    bool boxWidthRelative = false;
    bool fillSolid = false;
    double fillDensity = 1.0;
};

enum class Mark { Lines, LinesPoints, Points, Boxes };

// A data point; a NaN coordinate marks a gap, where a line breaks.
struct Point {
    double x, y, z;
    int colourIndex; // for "lc variable"; 0 when not given
};

struct Series {
    Mark mark = Mark::Lines;
    std::string title; // empty: no key entry
    LineStyle style;
    bool colourVariable = false;
    std::vector<Point> points;
};

// One drawn graph: the settings when its first plot command ran and every
// series that later plot commands of the same multiplot laid over it.
struct Page {
    bool surface = false; // made by splot
    Settings frame;
    std::vector<Series> series;
};

// The 14 numbers reported to the bridge.
struct Areas {
    int32_t plotLeft = 0, plotRight = 0, plotBottom = 0, plotTop = 0;
    int32_t canvasLeft = 0, canvasRight = 0, canvasBottom = 0, canvasTop = 0;
    int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0, auxMin = 0, auxMax = 0;
};

// Colour of line style n when no "set style line" defined it; also the
// palette of "lc variable". Style -1 is black.
uint32_t defaultStyleColour(int n);

} // namespace plotplug
