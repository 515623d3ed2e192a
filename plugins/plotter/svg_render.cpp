/*
 * Turns one page of plot series into an SVG string, either as a 2-D chart with a framed plot area
 * or as a surface seen from a fixed oblique view, and fills Areas with the plot's pixel rectangle
 * and its rounded axis ranges. renderPage clamps the canvas, picks a font size and builds a
 * Document over the caller's string. The chosen renderer then works out margins and axes and
 * converts points to canvas coordinates through a per-point callback. appendLine clips those lines
 * and breaks them at gaps, and Document::stroke writes each path as a run of short path elements.
 * Document::finish must come last to close the svg element.
 */
#include "svg_render.h"

#include "axis_scale.h"
#include "svg_text.h"

#include "kvt/saturate.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace plotplug {

namespace {

    // Upper bound for both canvas dimensions in renderPage; larger requests are clamped to it.
    constexpr int kMaxCanvas = 16384;

    // An axis-aligned box, used both as a clip region for lines and markers and as the bounds of
    // drawn rectangles.
    struct Rect {
        double left, top, right, bottom; // SVG coordinates, y downward
    };

    struct ScreenPoint {
        double x, y; // NaN: a gap
    };

    // Rounds to the nearest integer, then converts through kvtSaturatingCast to fit the int32_t
    // fields of Areas.
    int32_t roundToInt32(double v)
    {
        return kvtSaturatingCast<int32_t>(std::round(v));
    }

    // Liang-Barsky: shortens the segment to the part inside r.
    bool clipSegment(double& x0, double& y0, double& x1, double& y1, const Rect& r)
    {
        // t0 and t1 are the fractions of the segment, measured from its start, that bound the
        // visible part; each edge can only raise t0 or lower t1. Example: (-5,5)-(5,5) in a 0..10
        // square gives p {-10,10,0,0} and q {-5,15,5,5}; the left edge lifts t0 to 0.5, so the
        // result is (0,5)-(5,5).
        double t0 = 0.0, t1 = 1.0;
        double dx = x1 - x0, dy = y1 - y0;
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {x0 - r.left, r.right - x0, y0 - r.top, r.bottom - y0};
        for (int i = 0; i < 4; ++i) {
            // A segment parallel to this edge is either wholly outside it (q < 0) or not limited
            // by it at all.
            if (p[i] == 0.0) {
                if (q[i] < 0.0)
                    return false;
            } else {
                double t = q[i] / p[i];
                if (p[i] < 0.0)
                    t0 = std::max(t0, t);
                else
                    t1 = std::min(t1, t);
            }
        }
        // An empty interval means the segment misses the rectangle, and the caller then lifts the
        // pen.
        if (t0 > t1)
            return false;
        // The start is saved in ox and oy because x0 and y0 are overwritten before x1 and y1 are
        // computed from it.
        double ox = x0, oy = y0;
        x0 = ox + t0 * dx;
        y0 = oy + t0 * dy;
        x1 = ox + t1 * dx;
        y1 = oy + t1 * dy;
        return true;
    }

    // Edges count as inside, matching the closed rectangle that clipSegment uses.
    bool inside(const ScreenPoint& p, const Rect& r)
    {
        return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
    }

    // Qt's SVG renderer strokes a path as one outline: a line of thousands of
    // close points takes it hundreds of milliseconds, while the same line as
    // short paths, each starting where the last one ended, takes a few; with
    // round caps and joins both look the same. Path data (M, L, h and v
    // commands, as written here) is cut into parts of kSegmentsPerPath
    // segments; a part cut inside a line starts with a move to its end.
    constexpr int kSegmentsPerPath = 16;

    // Walks the data one command at a time, each running from its letter to the next M, L, h or v;
    // this relies on coordinates holding none of those letters, and appendCoord output never does.
    // A new part opens only before an M or L, once 16 drawing commands (L, h or v) are in the
    // current part. An L gets a leading move to the previous point so the line stays joined, while
    // an M needs none. Example: an M followed by 20 L commands gives two parts, of 16 and 4
    // segments.
    std::vector<std::string> splitPathData(const std::string& d)
    {
        // Starts with one empty part so the first command always has a part to go into; empty
        // input returns that single empty part.
        std::vector<std::string> parts(1);
        std::string lastPoint; // coordinates of the last M or L command
        int segments = 0;
        for (size_t at = 0; at < d.size();) {
            const size_t next = d.find_first_of("MLhv", at + 1);
            const size_t end = next == std::string::npos ? d.size() : next;
            const char command = d[at];
            if (segments >= kSegmentsPerPath && (command == 'M' || command == 'L')) {
                parts.emplace_back(command == 'L' ? "M" + lastPoint : std::string());
                segments = 0;
            }
            parts.back().append(d, at, end - at);
            if (command == 'M' || command == 'L')
                lastPoint.assign(d, at + 1, end - at - 1);
            // Only drawing commands count toward the limit; moves are free.
            if (command != 'M')
                ++segments;
            at = end;
        }
        return parts;
    }

    // Writes the SVG into a string it does not own, so the string must outlive the Document.
    // Construction clears it and writes the header and a white background, and drawing calls
    // append elements in paint order. finish closes the root element, so it must be the last call.
    class Document {
    public:
        Document(std::string& out, int width, int height, double fontSize, size_t sizeHint)
            : fontSize_(fontSize)
            , out_(out)
        {
            // Clearing first makes the output replace whatever the string held; the reserve avoids
            // regrowth for typical sizes.
            out_.clear();
            out_.reserve(sizeHint);
            out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<svg "
                    "xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
            // The viewBox equals the width and height, so one SVG unit is one canvas pixel when
            // the document is shown at its natural size.
            out_ += std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 "
                + std::to_string(width) + " " + std::to_string(height) + "\">\n<rect x=\"0\" y=\"0\" width=\""
                + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" fill=\"#ffffff\"/>\n";
        }

        void finish() { out_ += "</svg>\n"; }

        // anchor is an SVG text-anchor value (start, middle or end), which puts x at the left,
        // centre or right of the text; scale multiplies the document font size, as for the larger
        // title.
        void text(double x, double y, const std::string& s, const char* anchor, double scale = 1.0)
        {
            out_ += "<text x=\"";
            appendCoord(out_, x);
            out_ += "\" y=\"";
            appendCoord(out_, y);
            out_ += "\" font-family=\"sans-serif\" font-size=\"";
            appendCoord(out_, fontSize_ * scale);
            out_ += "\" fill=\"#000000\" text-anchor=\"";
            out_ += anchor;
            out_ += "\">";
            appendXmlText(out_, s);
            out_ += "</text>\n";
        }

        // A path in one colour, its data appended by writePath(std::string&);
        // light colours are first drawn wider in a translucent black so that
        // they stand out from the white canvas.
        template <class WritePath>
        void stroke(uint32_t colour, double width, const WritePath& writePath)
        {
            // The halo is written first so the coloured stroke lies on top of it; it is one unit
            // wider than the stroke.
            if (isLightColour(colour))
                strokeOnce(0x000000, width + 1.0, "0.3", writePath);
            strokeOnce(colour, width, nullptr, writePath);
        }

        void stroke(uint32_t colour, double width, const std::string& d)
        {
            // Wraps ready-made path data in a writer so it goes through the same splitting and
            // halo logic as generated paths.
            stroke(colour, width, [&](std::string& out) { out += d; });
        }

        // Draws an axis-aligned rectangle with a one-unit outline in the colour; when filled, the
        // inside uses the same colour at the given opacity, otherwise it stays transparent.
        void rect(const Rect& r, uint32_t colour, bool filled, double opacity)
        {
            out_ += "<rect x=\"";
            appendCoord(out_, r.left);
            out_ += "\" y=\"";
            appendCoord(out_, r.top);
            out_ += "\" width=\"";
            appendCoord(out_, r.right - r.left);
            out_ += "\" height=\"";
            appendCoord(out_, r.bottom - r.top);
            out_ += "\" fill=\"";
            if (filled) {
                appendColour(out_, colour);
                out_ += "\" fill-opacity=\"";
                appendCoord(out_, opacity);
            } else {
                out_ += "none";
            }
            out_ += "\" stroke=\"";
            appendColour(out_, colour);
            out_ += "\" stroke-width=\"1\"/>\n";
        }

    private:
        template <class WritePath>
        void strokeOnce(uint32_t colour, double width, const char* opacity, const WritePath& writePath)
        {
            // The writer runs once per call, so a light colour builds its path twice; an empty
            // path writes no element at all.
            std::string d;
            writePath(d);
            if (d.empty())
                return; // nothing to draw
            // Begins with a closing quote because it follows the d attribute value written in the
            // loop below; every part gets the same attributes.
            std::string attributes = "\" fill=\"none\" stroke=\"";
            appendColour(attributes, colour);
            // A hairline stays one device pixel wide however the document is
            // scaled; renderers also draw such lines far faster than thin
            // scaled strokes, which matters for a curve of thousands of points.
            if (width > 0) {
                attributes += "\" stroke-width=\"";
                appendCoord(attributes, width);
            } else {
                attributes += "\" stroke-width=\"1\" vector-effect=\"non-scaling-stroke";
            }
            if (opacity) {
                attributes += "\" stroke-opacity=\"";
                attributes += opacity;
            }
            attributes += "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n";
            // Each part becomes its own path element, so the renderer strokes many small outlines
            // instead of one large one.
            for (const std::string& part : splitPathData(d)) {
                out_ += "<path d=\"";
                out_ += part;
                out_ += attributes;
            }
        }

        double fontSize_;
        std::string& out_;
    };

    // Path commands use absolute coordinates with no space after the letter, e.g. M12.5 30.
    void moveTo(std::string& d, double x, double y)
    {
        d += 'M';
        appendCoord(d, x);
        d += ' ';
        appendCoord(d, y);
    }

    void lineTo(std::string& d, double x, double y)
    {
        d += 'L';
        appendCoord(d, x);
        d += ' ';
        appendCoord(d, y);
    }

    // Half the arm length of a point marker: twice the line width but at least 2.5, so width 0 or
    // 1 gives 2.5 and width 2 gives 4.
    double markerHalf(const Series& s)
    {
        return std::max(2.5, s.style.width * 2.0);
    }

    // The line through n points, broken at gaps (NaN) and cut at the clip
    // edges; at(i) gives point i on the canvas.
    template <class PointAt>
    void appendLine(std::string& d, size_t n, const PointAt& at, const Rect& clip)
    {
        // penDown is true when the last written point is the unclipped end of the previous
        // segment, so the next segment can continue from it without a move.
        bool penDown = false;
        double lastX = 0.0, lastY = 0.0;
        // With n of 0 or 1 the loop never runs, so a single point produces no line.
        ScreenPoint prev = n ? at(0) : ScreenPoint {NAN, NAN};
        for (size_t i = 1; i < n; ++i) {
            const ScreenPoint p = at(i);
            double x0 = prev.x, y0 = prev.y, x1 = p.x, y1 = p.y;
            prev = p;
            // A NaN at either end, or a segment entirely outside the clip, lifts the pen, so the
            // next visible segment starts with a move.
            if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1)
                || !clipSegment(x0, y0, x1, y1, clip)) {
                penDown = false;
                continue;
            }
            // A move is needed after a gap, or when clipping shifted this segment's start away
            // from where the last line ended. Example: A inside, B outside, C inside; AB ends on
            // the edge with the pen lifted, so BC starts with a move to its own clipped start on
            // the edge.
            if (!penDown || x0 != lastX || y0 != lastY)
                moveTo(d, x0, y0);
            lineTo(d, x1, y1);
            // When the end was clipped, the next segment starts outside the rectangle and must not
            // be joined to this end.
            penDown = x1 == p.x && y1 == p.y;
            lastX = x1;
            lastY = y1;
        }
    }

    template <class PointAt>
    void appendMarkers(std::string& d, size_t n, const PointAt& at, const Rect& clip, double half)
    {
        // Each visible point becomes a plus sign of two strokes. A point whose centre lies outside
        // the clip is skipped whole, while the arms of a point near an edge may reach past it.
        for (size_t i = 0; i < n; ++i) {
            const ScreenPoint p = at(i);
            if (std::isnan(p.x) || std::isnan(p.y) || !inside(p, clip))
                continue;
            moveTo(d, p.x - half, p.y);
            d += 'h';
            appendCoord(d, 2 * half);
            moveTo(d, p.x, p.y - half);
            d += 'v';
            appendCoord(d, 2 * half);
        }
    }

    // Draws a series of points through at(i) as its mark asks.
    template <class PointAt>
    void drawSeries(Document& doc, const Series& s, size_t n, const PointAt& at, const Rect& clip)
    {
        // Every mark other than Points draws the connecting line, and Points and LinesPoints add
        // markers. Both use the series colour and width, so markers in a light colour get the halo
        // too.
        if (s.mark != Mark::Points)
            doc.stroke(s.style.colour, s.style.width, [&](std::string& d) { appendLine(d, n, at, clip); });
        if (s.mark == Mark::Points || s.mark == Mark::LinesPoints)
            doc.stroke(s.style.colour, s.style.width,
                       [&](std::string& d) { appendMarkers(d, n, at, clip, markerHalf(s)); });
    }

    // As in gnuplot, "lc variable" picks a line type, not one of the line
    // styles the commands defined: a style set to white must not hide a bar.
    uint32_t variableColour(int index)
    {
        // Uses defaultStyleColour, so an index of 0 or below gives black and higher indices cycle
        // through its palette.
        return defaultStyleColour(index);
    }

    // Half the width of the boxes of a series, in data units.
    double boxHalfWidth(const Series& s, const Settings& f)
    {
        // Only finite x values take part. After sorting, the smallest positive gap between
        // neighbours is the spacing at which boxes would touch; duplicates give a zero gap, which
        // is skipped.
        std::vector<double> xs;
        for (const auto& p : s.points)
            if (std::isfinite(p.x))
                xs.push_back(p.x);
        std::sort(xs.begin(), xs.end());
        double touching = 0.0;
        for (size_t i = 1; i < xs.size(); ++i) {
            double gap = xs[i] - xs[i - 1];
            if (gap > 0 && (touching == 0.0 || gap < touching))
                touching = gap;
        }
        // Fewer than two distinct x values leave no gap, so a spacing of 1 is assumed.
        if (touching == 0.0)
            touching = 1.0;
        // A positive box width is either a fraction of that spacing or an absolute width in data
        // units. Example: x at 1, 2 and 4 gives spacing 1; a relative width of 0.8 returns 0.4, an
        // absolute width of 3 returns 1.5, and no width returns 0.5.
        if (f.boxWidth > 0)
            return (f.boxWidthRelative ? f.boxWidth * touching : f.boxWidth) / 2;
        return touching / 2;
    }

    // Shrinks two margins that do not leave a pixel between them.
    void fitMargins(double& a, double& b, int size)
    {
        // room is size - 1 and never negative, and both margins are scaled by the same factor.
        // Example: size 20 with a 15 and b 10 gives room 19 and scale 0.76, so a becomes 11.4 and
        // b 7.6.
        double room = std::max(0, size - 1);
        if (a + b > room) {
            double scale = room / (a + b);
            a *= scale;
            b *= scale;
        }
    }

    // Lays out one row per titled series: the title right-aligned in a column sized from the
    // longest title at 0.6 font sizes per character, then a sample three font sizes wide. When
    // anchored, keyHorizontal picks which edge of the box, or its centre, sits at anchorX, and the
    // box hangs below anchorY; otherwise keyHorizontal and keyVertical place it inside plot.
    // Example: fs 10 and a five-character longest title give textW 30, boxW 65 and rows 14 high.
    void drawKey(Document& doc, const Settings& f, const std::vector<const Series*>& entries, const Rect& plot,
                 double fs, double anchorX, double anchorY, bool anchored)
    {
        if (!f.keyShown || entries.empty())
            return;
        size_t longest = 0;
        for (const Series* s : entries)
            longest = std::max(longest, displayLength(s->title));
        const double rowH = fs * 1.4, sample = fs * 3, gap = fs * 0.5;
        const double textW = static_cast<double>(longest) * fs * 0.6;
        const double boxW = textW + gap + sample;
        const double boxH = rowH * static_cast<double>(entries.size());
        double left, top;
        if (anchored) {
            left = f.keyHorizontal == KeyHorizontal::Left  ? anchorX
                : f.keyHorizontal == KeyHorizontal::Center ? anchorX - boxW / 2
                                                           : anchorX - boxW;
            top = anchorY;
        } else {
            left = f.keyHorizontal == KeyHorizontal::Left  ? plot.left + fs * 0.5
                : f.keyHorizontal == KeyHorizontal::Center ? (plot.left + plot.right - boxW) / 2
                                                           : plot.right - fs * 0.5 - boxW;
            top = f.keyVertical == KeyVertical::Top    ? plot.top + fs * 0.4
                : f.keyVertical == KeyVertical::Bottom ? plot.bottom - fs * 0.4 - boxH
                                                       : (plot.top + plot.bottom - boxH) / 2;
        }
        for (size_t i = 0; i < entries.size(); ++i) {
            const Series& s = *entries[i];
            double y = top + rowH * (static_cast<double>(i) + 0.5);
            doc.text(left + textW, y + fs * 0.35, s.title, "end");
            double x0 = left + textW + gap, x1 = left + boxW;
            // A boxes series shows a small rectangle instead of a line sample, filled or outlined
            // like the bars; with variable colours it takes the colour of index 1.
            if (s.mark == Mark::Boxes) {
                uint32_t colour = s.colourVariable ? variableColour(1) : s.style.colour;
                doc.rect({x0, y - fs * 0.35, x1, y + fs * 0.35}, colour, f.fillSolid, f.fillDensity);
                continue;
            }
            const ScreenPoint sample[2] = {{x0, y}, {x1, y}};
            const ScreenPoint middle {(x0 + x1) / 2, y};
            // This clip rectangle encloses the sample with room to spare, so appendLine and
            // appendMarkers leave it whole.
            const Rect all {x0 - 1, y - fs, x1 + 1, y + fs};
            if (s.mark != Mark::Points)
                doc.stroke(s.style.colour, s.style.width, [&](std::string& d) {
                    appendLine(
                        d, 2, [&](size_t i) { return sample[i]; }, all);
                });
            if (s.mark == Mark::Points || s.mark == Mark::LinesPoints)
                doc.stroke(s.style.colour, s.style.width, [&](std::string& d) {
                    appendMarkers(
                        d, 1, [&](size_t) { return middle; }, all, markerHalf(s));
                });
        }
    }

    // Returns pointers into page.series, which stay valid only while page and its series vector
    // are unchanged.
    std::vector<const Series*> titled(const Page& page)
    {
        std::vector<const Series*> out;
        for (const auto& s : page.series)
            if (!s.title.empty())
                out.push_back(&s);
        return out;
    }

    // Each x tick gets short inward marks on the bottom and top edges, and each y tick on the left
    // and right edges; y maps from the bottom with a negative length so larger values rise.
    void tickMarks(std::string& d, const Axis& xa, const Axis& ya, const Rect& plot, double len)
    {
        double w = plot.right - plot.left, h = plot.bottom - plot.top;
        for (double t : xa.ticks) {
            double x = xa.map(t, plot.left, w);
            moveTo(d, x, plot.bottom);
            lineTo(d, x, plot.bottom - len);
            moveTo(d, x, plot.top);
            lineTo(d, x, plot.top + len);
        }
        for (double t : ya.ticks) {
            double y = ya.map(t, plot.bottom, -h);
            moveTo(d, plot.left, y);
            lineTo(d, plot.left + len, y);
            moveTo(d, plot.right, y);
            lineTo(d, plot.right - len, y);
        }
    }

    // The axes must be scaled in this order: y first, from the plot height, because the widest y
    // tick label sets the left margin, and that margin gives the width used for the x axis.
    void render2d(const Page& page, Document& doc, Areas& areas, int W, int H, double fs)
    {
        const Settings& f = page.frame;
        Extent ex, ey;
        for (const auto& s : page.series) {
            // Boxes widen the x extent by their half width on each side and add 0 to the y extent,
            // so bars rising from the base line fit inside the axes.
            double half = s.mark == Mark::Boxes ? boxHalfWidth(s, f) : 0.0;
            for (const auto& p : s.points) {
                if (!std::isfinite(p.x) || !std::isfinite(p.y))
                    continue;
                ex.add(p.x - half);
                ex.add(p.x + half);
                ey.add(p.y);
                if (s.mark == Mark::Boxes)
                    ey.add(0.0);
            }
        }

        // A title needs extra room above the plot. Margins are rounded to whole pixels so the plot
        // frame lies on pixel boundaries.
        double top = f.title.empty() ? fs * 0.9 : fs * 2.6;
        double bottom = fs * 2.0 + 4;
        fitMargins(top, bottom, H);
        const int topY = static_cast<int>(std::lround(top));
        // At least one pixel of plot height remains even when the margins fill the canvas.
        const int plotH = std::max(1, H - topY - static_cast<int>(std::lround(bottom)));
        Axis ya = scaleAxis(f.y, ey, plotH, fs * 2.5);
        std::vector<std::string> yLabels;
        size_t longest = 1;
        for (double t : ya.ticks) {
            yLabels.push_back(tickLabel(t));
            longest = std::max(longest, yLabels.back().size());
        }
        // Example: fs 10 with four-character labels gives 4 * 10 * 0.6 + 8 + 4 = 36 pixels for the
        // left margin.
        double left = static_cast<double>(longest) * fs * 0.6 + fs * 0.8 + 4;
        double right = fs * 2.0;
        fitMargins(left, right, W);
        const int plotL = static_cast<int>(std::lround(left));
        const int plotW = std::max(1, W - plotL - static_cast<int>(std::lround(right)));
        Axis xa = scaleAxis(f.x, ex, plotW, fs * 5);

        const Rect plot {static_cast<double>(plotL), static_cast<double>(topY), static_cast<double>(plotL + plotW),
                         static_cast<double>(topY + plotH)};
        // Screen y grows downward, so y values map from the plot's bottom edge with a negative
        // height.
        auto sx = [&](double v) { return xa.map(v, plot.left, plotW); };
        auto sy = [&](double v) { return ya.map(v, plot.bottom, -plotH); };

        for (const auto& s : page.series) {
            if (s.mark == Mark::Boxes) {
                double half = boxHalfWidth(s, f);
                // Bars grow from 0 when it lies within the y range, and from the nearer end of the
                // range otherwise, so they never start outside the axes.
                double base = std::clamp(0.0, std::min(ya.lo, ya.hi), std::max(ya.lo, ya.hi));
                for (const auto& p : s.points) {
                    if (!std::isfinite(p.x) || !std::isfinite(p.y))
                        continue;
                    double x0 = sx(p.x - half), x1 = sx(p.x + half);
                    double y0 = sy(p.y), y1 = sy(base);
                    // The bar is clipped to the plot by hand, with its ends sorted so that left <=
                    // right and top <= bottom whichever way the axes run; bars with no width left
                    // are skipped.
                    Rect r {std::max(std::min(x0, x1), plot.left), std::max(std::min(y0, y1), plot.top),
                            std::min(std::max(x0, x1), plot.right), std::min(std::max(y0, y1), plot.bottom)};
                    if (r.right <= r.left || r.bottom < r.top)
                        continue;
                    // A variable colour comes from each point's own colourIndex, so it is chosen
                    // bar by bar.
                    uint32_t colour = s.colourVariable ? variableColour(p.colourIndex) : s.style.colour;
                    doc.rect(r, colour, f.fillSolid, f.fillDensity);
                }
                continue;
            }
            drawSeries(
                doc, s, s.points.size(),
                [&](size_t i) {
                    const Point& p = s.points[i];
                    return std::isfinite(p.x) && std::isfinite(p.y) ? ScreenPoint {sx(p.x), sy(p.y)}
                                                                    : ScreenPoint {NAN, NAN};
                },
                plot);
        }

        // The frame, tick marks and labels are written after the data so they paint over it; the
        // key comes last and lies on top of everything.
        doc.rect(plot, 0x000000, false, 1.0);
        std::string ticks;
        tickMarks(ticks, xa, ya, plot, fs * 0.5);
        doc.stroke(0x000000, 1.0, ticks);
        for (size_t i = 0; i < ya.ticks.size(); ++i)
            doc.text(plot.left - fs * 0.4, sy(ya.ticks[i]) + fs * 0.35, yLabels[i], "end");
        for (double t : xa.ticks)
            doc.text(sx(t), plot.bottom + fs * 1.3, tickLabel(t), "middle");
        if (!f.title.empty())
            doc.text(W / 2.0, fs * 1.6, f.title, "middle", 1.15);
        // A key set at a data position is placed by mapping keyX and keyY through the axes;
        // otherwise the anchor values are not used.
        drawKey(doc, f, titled(page), plot, fs, f.keyAt ? sx(f.keyX) : 0.0, f.keyAt ? sy(f.keyY) : 0.0, f.keyAt);

        // Areas counts y upward from the bottom row, with inclusive pixel bounds. Example: H 400,
        // topY 26 and plotH 330 give plotTop 373 and plotBottom 44.
        areas.plotLeft = plotL;
        areas.plotRight = plotL + plotW - 1;
        areas.plotTop = H - 1 - topY;
        areas.plotBottom = areas.plotTop - plotH + 1;
        // The axis ranges are reported rounded to whole numbers.
        areas.xMin = roundToInt32(xa.lo);
        areas.xMax = roundToInt32(xa.hi);
        areas.yMin = roundToInt32(ya.lo);
        areas.yMax = roundToInt32(ya.hi);
    }

    // The surface is seen from a fixed oblique view: turned 30 degrees about
    // the height axis and tilted 60 degrees from looking straight down.
    struct View {
        double cosA = std::cos(30.0 * M_PI / 180.0), sinA = std::sin(30.0 * M_PI / 180.0);
        double cosT = std::cos(60.0 * M_PI / 180.0), sinT = std::sin(60.0 * M_PI / 180.0);
        // From the unit cube [-1, 1]^3 to screen-right u and screen-up v.
        void project(double x, double y, double z, double& u, double& v) const
        {
            // Turning about the height axis gives screen-right u and a depth, and the tilt then
            // mixes depth and height into screen-up v. Example: the corner (1,1,1) gives u ≈ 1.366
            // and v ≈ 0.183 + 0.866 ≈ 1.049.
            u = x * cosA + y * sinA;
            double depth = -x * sinA + y * cosA;
            v = depth * cosT + z * sinT;
        }
    };

    // Draws every series inside a projected unit cube, then the cube's base square, the vertical
    // edge at its front left corner, tick labels along three edges, the title and the key.
    void renderSurface(const Page& page, Document& doc, Areas& areas, int W, int H, double fs)
    {
        const Settings& f = page.frame;
        Extent ex, ey, ez;
        // Only points that are finite in all three coordinates set the extents.
        for (const auto& s : page.series)
            for (const auto& p : s.points)
                if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) {
                    ex.add(p.x);
                    ey.add(p.y);
                    ez.add(p.z);
                }
        double top = f.title.empty() ? fs * 1.5 : fs * 3.0, bottom = fs * 2.5;
        double left = fs * 6.0, right = fs * 3.0;
        fitMargins(top, bottom, H);
        fitMargins(left, right, W);
        // avail is the region left inside the margins, at least one unit wide and high; each axis
        // is scaled for a length of 0.6 times span, the shorter side of avail.
        const Rect avail {left, top, std::max(left + 1, W - right), std::max(top + 1, H - bottom)};
        const double span = std::min(avail.right - avail.left, avail.bottom - avail.top);
        Axis xa = scaleAxis(f.x, ex, span * 0.6, fs * 5);
        Axis ya = scaleAxis(f.y, ey, span * 0.6, fs * 5);
        Axis za = scaleAxis(f.z, ez, span * 0.6, fs * 2.5);
        // Maps an axis range onto [-1, 1]: with lo 0 and hi 10, the value 2.5 becomes -0.5.
        auto unit = [](const Axis& a, double v) { return 2 * (v - a.lo) / (a.hi - a.lo) - 1; };

        const View view;
        double umin = 1e9, umax = -1e9, vmin = 1e9, vmax = -1e9;
        // Projects the eight cube corners, with bits 0, 1 and 2 of c choosing the sign of x, y and
        // z, to find the bounds of the projected cube.
        for (int c = 0; c < 8; ++c) {
            double u, v;
            view.project(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1, u, v);
            umin = std::min(umin, u);
            umax = std::max(umax, u);
            vmin = std::min(vmin, v);
            vmax = std::max(vmax, v);
        }
        // One scale for both directions keeps the projection undistorted while the whole cube fits
        // inside avail. screen below places the cube's centre at avail's centre and flips v,
        // because SVG y grows downward.
        const double scale
            = std::min((avail.right - avail.left) / (umax - umin), (avail.bottom - avail.top) / (vmax - vmin));
        const double cx = (avail.left + avail.right) / 2, cy = (avail.top + avail.bottom) / 2;
        const double uc = (umin + umax) / 2, vc = (vmin + vmax) / 2;
        auto screen = [&](double xn, double yn, double zn) {
            double u, v;
            view.project(xn, yn, zn, u, v);
            return ScreenPoint {cx + (u - uc) * scale, cy - (v - vc) * scale};
        };
        // box is the screen bounding rectangle of the projected cube; it clips the series and is
        // reported as the plot area.
        const Rect box {cx - (uc - umin) * scale, cy - (vmax - vc) * scale, cx + (umax - uc) * scale,
                        cy + (vc - vmin) * scale};

        for (const auto& s : page.series) {
            drawSeries(
                doc, s, s.points.size(),
                [&](size_t i) {
                    const Point& p = s.points[i];
                    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)
                        ? screen(unit(xa, p.x), unit(ya, p.y), unit(za, p.z))
                        : ScreenPoint {NAN, NAN};
                },
                box);
        }

        // The base of the box and the height axis at its front left corner.
        const Rect everywhere {-1e9, -1e9, 1e9, 1e9};
        // Points 0 to 4 trace the closed base square and points 4 and 5 the vertical edge at (-1,
        // -1); the very large clip rectangle leaves them unclipped.
        const ScreenPoint frame[] = {screen(-1, -1, -1), screen(1, -1, -1),  screen(1, 1, -1),
                                     screen(-1, 1, -1),  screen(-1, -1, -1), screen(-1, -1, 1)};
        doc.stroke(0x000000, 1.0, [&](std::string& d) {
            appendLine(
                d, 5, [&](size_t i) { return frame[i]; }, everywhere);
            appendLine(
                d, 2, [&](size_t i) { return frame[4 + i]; }, everywhere);
        });
        // x labels sit below the front edge, y labels to the right of the right-hand base edge,
        // and z labels to the left of the vertical edge.
        for (double t : xa.ticks) {
            ScreenPoint p = screen(unit(xa, t), -1, -1);
            doc.text(p.x, p.y + fs * 1.2, tickLabel(t), "middle");
        }
        for (double t : ya.ticks) {
            ScreenPoint p = screen(1, unit(ya, t), -1);
            doc.text(p.x + fs * 0.5, p.y + fs * 0.9, tickLabel(t), "start");
        }
        for (double t : za.ticks) {
            ScreenPoint p = screen(-1, -1, unit(za, t));
            doc.text(p.x - fs * 0.5, p.y + fs * 0.35, tickLabel(t), "end");
        }
        if (!f.title.empty())
            doc.text(W / 2.0, fs * 1.6, f.title, "middle", 1.15);
        // The key is placed within the area from the left margin to one font size short of the
        // right canvas edge, not inside the cube.
        const Rect keyArea {avail.left, avail.top, static_cast<double>(W) - fs, avail.bottom};
        drawKey(doc, f, titled(page), keyArea, fs, 0.0, 0.0, false);

        // The drawn box stands for the plot area: across it run the x range
        // and, upward, the height range; the y range is reported as aux.
        areas.plotLeft = static_cast<int32_t>(std::floor(box.left));
        // Bounds are widened outward to whole pixels and flipped to y upward; max and min keep
        // right >= left and top >= bottom.
        areas.plotRight = std::max(areas.plotLeft, static_cast<int32_t>(std::ceil(box.right)) - 1);
        areas.plotTop = H - 1 - static_cast<int32_t>(std::floor(box.top));
        areas.plotBottom = std::min(areas.plotTop, H - static_cast<int32_t>(std::ceil(box.bottom)));
        areas.xMin = roundToInt32(xa.lo);
        areas.xMax = roundToInt32(xa.hi);
        areas.yMin = roundToInt32(za.lo);
        areas.yMax = roundToInt32(za.hi);
        areas.auxMin = roundToInt32(ya.lo);
        areas.auxMax = roundToInt32(ya.hi);
    }

} // namespace

void renderPage(const Page& page, Areas& areas, std::string& out)
{
    // Both sides are clamped to 1..16384. The font size is a fortieth of the shorter side, rounded
    // and held within 6..14: 800 by 600 gives 15, held to 14, and 300 by 200 gives 5, raised to 6.
    const int W = std::clamp(page.frame.width, 1, kMaxCanvas);
    const int H = std::clamp(page.frame.height, 1, kMaxCanvas);
    const double fs = std::clamp(std::round(std::min(W, H) / 40.0), 6.0, 14.0);
    // Resetting means fields a renderer does not set, such as auxMin and auxMax in the 2-D case,
    // are not left over from an earlier call.
    areas = Areas();
    areas.canvasRight = W - 1;
    areas.canvasTop = H - 1;
    // About 16 characters a point, twice for the halo of light colours.
    size_t sizeHint = 8192;
    for (const auto& s : page.series)
        sizeHint += s.points.size() * (isLightColour(s.style.colour) ? 32 : 16);
    // The Document writes straight into out; finish must follow the renderer to close the root
    // element.
    Document doc(out, W, H, fs, sizeHint);
    if (page.surface)
        renderSurface(page, doc, areas, W, H, fs);
    else
        render2d(page, doc, areas, W, H, fs);
    doc.finish();
}

} // namespace plotplug
