/*
 * Interprets each command line of one run and builds the page that finishDocument renders. prepare
 * resets all state but keeps the output string and up to 16 emptied point vectors for reuse.
 * command splits a line and dispatches on its first word to set, unset, plot or reset. set and its
 * helpers change settings_. plot parses its elements, then starts a new page from a copy of the
 * settings or joins an open multiplot page of the same kind, and reads one inline data block per
 * element through getCell_. A plot line that fails still reads the blocks it carries, so later
 * commands stay in step with the data stream.
 */
#include "plot_session.h"

#include "command_tokens.h"
#include "svg_render.h"
#include "svg_text.h"

#include "kvt/saturate.h"

#include <algorithm>
#include <cmath>

namespace plotplug {

namespace {

    // Canvas sizes outside this are brought back into it.
    constexpr int kMaxCanvas = 16384;
    // How much of the last run's point storage is kept for the next.
    constexpr size_t kSpareVectors = 16;
    // A point vector whose capacity is above this many points is freed instead of kept.
    constexpr size_t kSparePoints = 1 << 20;
    // Data values beyond this are taken as undefined, like NaN.
    constexpr double kDataLimit = 1e150;

    // A width of 0 is the thinnest line the device draws, as in gnuplot.
    double lineWidth(double w)
    {
        // NaN, infinite or negative widths become 1, and widths are capped at 50. Example: 80
        // becomes 50, while 0 stays 0.
        return std::isfinite(w) && w >= 0 ? std::min(w, 50.0) : 1.0;
    }

    double dataValue(double v)
    {
        // NaN fails the comparison, so it stays NaN, and infinities become NaN. Either one makes a
        // gap.
        return std::fabs(v) <= kDataLimit ? v : NAN;
    }

    LineStyle styleNumber(const Settings& s, int n)
    {
        // A style set with "set style line" wins. Otherwise the default colour is used with width
        // 1.
        auto it = s.styles.find(n);
        if (it != s.styles.end())
            return it->second;
        LineStyle style;
        style.colour = defaultStyleColour(n);
        return style;
    }

    // "lt n", "lw w", "lc rgb 'c'", "lc n": shared by plot elements and line
    // styles. Returns false when the token there is none of them.
    bool takeLineOption(Tokens& t, const Settings& s, LineStyle& style, bool* colourVariable)
    {
        // "lt n" copies only the colour of style n, not its width.
        if (t.takeWordOf({"lt", "linetype"})) {
            auto n = t.takeNumber();
            if (!n)
                return false;
            style.colour = styleNumber(s, kvtSaturatingCast<int>(*n)).colour;
            return true;
        }
        if (t.takeWordOf({"lw", "linewidth"})) {
            auto w = t.takeNumber();
            if (!w)
                return false;
            style.width = lineWidth(*w);
            return true;
        }
        if (t.takeWordOf({"lc", "linecolor"})) {
            // "variable" is accepted only when a flag is passed, as plot elements do. For "set
            // style line" it falls through to the number parse and fails.
            if (colourVariable && t.takeWordOf({"variable", "var"})) {
                *colourVariable = true;
                return true;
            }
            if (t.takeWordOf({"rgb", "rgbcolor"})) {
                auto text = t.takeString();
                // Fails when no string follows or parseColour rejects it.
                return text && parseColour(*text, style.colour);
            }
            auto n = t.takeNumber();
            if (!n)
                return false;
            style.colour = styleNumber(s, kvtSaturatingCast<int>(*n)).colour;
            return true;
        }
        // Point type, point size and dash type are accepted, and their numbers are dropped.
        if (t.takeWordOf({"pt", "pointtype", "ps", "pointsize", "dt", "dashtype"}))
            return t.takeNumber().has_value();
        // A false return stops the caller: set style line drops the definition, and plot marks the
        // command as failed.
        return false;
    }

} // namespace

void PlotSession::prepare(PlotGetCellFn getCell, PlotPutsFn puts)
{
    // document_ and the spare vectors are moved out before the reset below clears every member,
    // then moved back, so their storage survives into the new run.
    std::string document = std::move(document_);
    std::vector<std::vector<Point>> spare = std::move(sparePoints_);
    for (auto& s : page_.series) {
        // Points of the last page are emptied and kept, up to kSpareVectors, on top of any spares
        // already held.
        if (spare.size() < kSpareVectors && s.points.capacity() <= kSparePoints) {
            s.points.clear();
            spare.push_back(std::move(s.points));
        }
    }
    *this = PlotSession();
    document_ = std::move(document);
    sparePoints_ = std::move(spare);
    getCell_ = getCell;
    puts_ = puts;
}

// Unlike prepare, this also drops the kept document and spare vectors.
void PlotSession::release()
{
    *this = PlotSession();
}

void PlotSession::command(const std::string& line)
{
    Tokens t;
    // Splitting fails only on an unterminated string.
    if (!t.split(line)) {
        // Still take the data the line was sent with, so that the blocks
        // of the later plot commands stay in step.
        size_t first = line.find_first_not_of(" \t");
        // The command word is found in the raw text, because no tokens are available.
        size_t wordEnd = line.find_first_of(" \t'\"", first);
        std::string word = first == std::string::npos ? "" : line.substr(first, wordEnd - first);
        if (word == "plot" || word == "p" || word == "splot" || word == "sp") {
            int blocks = 0;
            // Example: plot '-' title "oops reads one block and discards it.
            for (const char* source : {"'-'", "\"-\""})
                for (size_t at = line.find(source); at != std::string::npos; at = line.find(source, at + 1))
                    ++blocks;
            drainBlocks(blocks);
        }
        return;
    }
    // Each command also accepts its abbreviation, such as "se" or "p".
    if (t.takeWordOf({"set", "se"}))
        set(t);
    else if (t.takeWordOf({"unset", "uns"}))
        unset(t);
    else if (t.takeWordOf({"plot", "p"}))
        plot(t, false);
    else if (t.takeWordOf({"splot", "sp"}))
        plot(t, true);
    else if (t.takeWord("reset")) {
        // reset keeps the canvas size, and every other setting returns to its default. The page is
        // not touched.
        Settings fresh;
        fresh.width = settings_.width;
        fresh.height = settings_.height;
        settings_ = fresh;
    }
    // Anything else is not part of the language and does nothing.
}

void PlotSession::set(Tokens& t)
{
    if (t.takeWord("style")) {
        setStyle(t);
    } else if (t.takeWordOf({"term", "terminal"})) {
        // Example: "set term svg size 800,600" sets 800 by 600. Each side is held to between 1 and
        // kMaxCanvas. Other options are skipped.
        t.takeAnyWord(); // the document is SVG whatever the name
        while (!t.atEnd()) {
            if (t.takeWord("size")) {
                auto w = t.takeNumber();
                // The comma between width and height is optional.
                t.takePunct(',');
                auto h = t.takeNumber();
                if (w && h) {
                    settings_.width = std::clamp(kvtSaturatingCast<int>(*w), 1, kMaxCanvas);
                    settings_.height = std::clamp(kvtSaturatingCast<int>(*h), 1, kMaxCanvas);
                }
            } else {
                t.skip();
            }
        }
    } else if (t.takeWord("title")) {
        // "set title" with no string clears the title.
        settings_.title = t.takeString().value_or(std::string());
    } else if (t.takeWord("output")) {
        // Renders and sends the document now; a run writes at most once.
        finishDocument();
    } else if (t.takeWord("xrange")) {
        setRange(t, settings_.x);
    } else if (t.takeWord("yrange")) {
        setRange(t, settings_.y);
    } else if (t.takeWord("zrange")) {
        setRange(t, settings_.z);
    } else if (t.takeWord("autoscale")) {
        setAutoscale(t);
    } else if (t.takeWord("multiplot")) {
        // Drops the current page. If no later plot fills it, finishDocument renders an empty page
        // from the settings.
        multiplot_ = true;
        pageOpen_ = false;
        hasPage_ = false;
        page_ = Page();
    } else if (t.takeWord("key")) {
        setKey(t);
    } else if (t.takeWord("boxwidth")) {
        auto w = t.takeNumber();
        // A missing, non-finite or non-positive width means 0, so the boxes touch. "relative" must
        // follow the number.
        settings_.boxWidth = w && std::isfinite(*w) && *w > 0 ? *w : 0.0;
        settings_.boxWidthRelative = t.takeWord("relative");
    }
}

void PlotSession::unset(Tokens& t)
{
    // Closing the multiplot keeps page_, so "set output" still renders it, but the next plot
    // starts a new page.
    if (t.takeWord("multiplot")) {
        multiplot_ = false;
        pageOpen_ = false;
    } else if (t.takeWord("title")) {
        settings_.title.clear();
    } else if (t.takeWord("key")) {
        settings_.keyShown = false;
    }
}

void PlotSession::setStyle(Tokens& t)
{
    if (t.takeWord("fill")) {
        if (t.takeWord("solid")) {
            settings_.fillSolid = true;
            auto density = t.takeNumber();
            // A density that is missing, NaN or outside 0..1 becomes 1.
            settings_.fillDensity = density && *density >= 0 && *density <= 1 ? *density : 1.0;
        } else if (t.takeWord("empty")) {
            settings_.fillSolid = false;
        }
        return;
    }
    // Fill and line are the only styles recognised; any other is ignored.
    if (!t.takeWord("line"))
        return;
    auto n = t.takeNumber();
    if (!n)
        return;
    int index = kvtSaturatingCast<int>(*n);
    LineStyle style = styleNumber(settings_, index);
    while (!t.atEnd())
        if (!takeLineOption(t, settings_, style, nullptr))
            return;
    settings_.styles[index] = style;
}

void PlotSession::setRange(Tokens& t, AxisRange& range)
{
    if (!t.takePunct('['))
        return;
    // Works on a copy, so a malformed range changes nothing.
    AxisRange r = range;
    // '*' makes an end autoscaled, a number fixes it, and nothing leaves it as it was. Example:
    // "[:5]" keeps lo and fixes hi at 5.
    auto end = [&](bool& isAuto, double& value, char until) {
        if (t.takePunct('*')) {
            isAuto = true;
        } else if (auto v = t.takeNumber()) {
            if (!std::isfinite(*v))
                return false;
            isAuto = false;
            value = *v;
        } // empty: that end stays as it was
        return t.takePunct(until);
    };
    if (!end(r.autoLo, r.lo, ':') || !end(r.autoHi, r.hi, ']'))
        return;
    range = r;
}

void PlotSession::setAutoscale(Tokens& t)
{
    // With no word, all three axes are autoscaled; an unrecognised word changes nothing.
    auto word = t.takeAnyWord().value_or("");
    auto makeAuto = [](AxisRange& r) { r.autoLo = r.autoHi = true; };
    if (word.empty()) {
        makeAuto(settings_.x);
        makeAuto(settings_.y);
        makeAuto(settings_.z);
    }
    if (word == "x" || word == "xy")
        makeAuto(settings_.x);
    if (word == "y" || word == "xy")
        makeAuto(settings_.y);
    if (word == "z")
        makeAuto(settings_.z);
    if (word == "xmin")
        settings_.x.autoLo = true;
    if (word == "xmax")
        settings_.x.autoHi = true;
    if (word == "ymin")
        settings_.y.autoLo = true;
    if (word == "ymax")
        settings_.y.autoHi = true;
}

void PlotSession::setKey(Tokens& t)
{
    Settings& s = settings_;
    while (!t.atEnd()) {
        // Options already read on this line stay applied if "at" is malformed.
        if (t.takeWord("at")) {
            auto x = t.takeNumber();
            t.takePunct(',');
            auto y = t.takeNumber();
            if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y))
                return;
            s.keyAt = true;
            s.keyX = *x;
            s.keyY = *y;
        } else if (t.takeWord("off")) {
            s.keyShown = false;
        } else if (t.takeWord("on")) {
            s.keyShown = true;
        } else if (t.takeWord("left")) {
            // Each position word clears keyAt, so the later of "at" and a position word wins.
            s.keyHorizontal = KeyHorizontal::Left;
            s.keyAt = false;
        } else if (t.takeWord("right")) {
            s.keyHorizontal = KeyHorizontal::Right;
            s.keyAt = false;
        } else if (t.takeWord("center")) {
            s.keyHorizontal = KeyHorizontal::Center;
            s.keyAt = false;
        } else if (t.takeWord("top")) {
            s.keyVertical = KeyVertical::Top;
            s.keyAt = false;
        } else if (t.takeWord("bottom")) {
            s.keyVertical = KeyVertical::Bottom;
            s.keyAt = false;
        } else {
            t.skip(); // box, inside, spacing and the like do not change the layout
        }
    }
}

void PlotSession::plot(Tokens& t, bool surface)
{
    // Collects one plotted source with its "using" columns until all options parse.
    struct Element {
        Series series;
        std::vector<int> columns;
    };
    // Counted before parsing, so a failed command can still read every block the line sends.
    const int blocks = t.countInlineSources();
    std::vector<Element> elements;
    bool ok = true;
    while (ok && !t.atEnd()) {
        Element e;
        if (!sparePoints_.empty()) {
            // Reuses a kept vector's capacity for this element's points.
            e.series.points = std::move(sparePoints_.back());
            sparePoints_.pop_back();
        }
        // Only inline data: the plug-in reads no files and runs no functions.
        auto source = t.takeString();
        // Only the inline source '-' is accepted; anything else fails the whole command.
        if (!source || *source != "-") {
            ok = false;
            break;
        }
        // Element n, counting from 1, takes default colour n unless its options change it.
        int number = static_cast<int>(elements.size()) + 1;
        e.series.style.colour = defaultStyleColour(number);
        // A comma ends this element's options, and the next element follows.
        while (ok && !t.atEnd() && !t.takePunct(',')) {
            if (t.takeWordOf({"using", "u"})) {
                do {
                    auto c = t.takeNumber();
                    // Columns must be whole numbers from 1 to 8, to match the 8-value buffer in
                    // readBlock. Example: "using 1:3".
                    ok = c && *c >= 1 && *c <= 8 && *c == std::floor(*c);
                    if (ok)
                        e.columns.push_back(static_cast<int>(*c));
                } while (ok && t.takePunct(':'));
            } else if (t.takeWordOf({"title", "t"})) {
                auto title = t.takeString();
                ok = title.has_value();
                e.series.title = title.value_or("");
            } else if (t.takeWordOf({"notitle", "not"})) {
                e.series.title.clear();
            } else if (t.takeWordOf({"with", "w"})) {
                auto mark = t.takeAnyWord().value_or("");
                if (mark == "lines" || mark == "l")
                    e.series.mark = Mark::Lines;
                else if (mark == "linespoints" || mark == "lp")
                    e.series.mark = Mark::LinesPoints;
                else if (mark == "points" || mark == "p")
                    e.series.mark = Mark::Points;
                else if (mark == "boxes")
                    e.series.mark = Mark::Boxes;
                else
                    ok = false;
            } else if (t.takeWordOf({"ls", "linestyle"})) {
                auto n = t.takeNumber();
                ok = n.has_value();
                if (ok)
                    e.series.style = styleNumber(settings_, kvtSaturatingCast<int>(*n));
            } else {
                ok = takeLineOption(t, settings_, e.series.style, &e.series.colourVariable);
            }
        }
        elements.push_back(std::move(e));
    }
    // On failure the page is left unchanged and every block is consumed.
    if (!ok || elements.empty()) {
        drainBlocks(blocks);
        return;
    }

    // A new page starts when none is open or the kind changes between plot and splot. Outside a
    // multiplot, pageOpen_ stays false, so each plot replaces the page.
    if (!pageOpen_ || page_.surface != surface) {
        page_ = Page();
        page_.surface = surface;
        page_.frame = settings_;
        hasPage_ = true;
        pageOpen_ = multiplot_;
    } else {
        // Overlays share the axes: a range fixed later still holds.
        for (auto [shared, now] : {std::pair {&page_.frame.x, &settings_.x}, std::pair {&page_.frame.y, &settings_.y},
                                   std::pair {&page_.frame.z, &settings_.z}}) {
            // A page range that was fully autoscaled takes the current range if that has a fixed
            // end. Example: after "set xrange [0:5]", a second plot in the multiplot moves the
            // shared x axis to 0..5.
            if (shared->autoLo && shared->autoHi && !(now->autoLo && now->autoHi))
                *shared = *now;
        }
    }
    for (auto& e : elements) {
        // Blocks are read in element order, which is the order the data arrives.
        readBlock(&e.series, surface, e.columns);
        page_.series.push_back(std::move(e.series));
    }
}

void PlotSession::readBlock(Series* series, bool surface, const std::vector<int>& columns)
{
    // Without a callback nothing is read, and the series stays empty.
    if (!getCell_)
        return;
    double v[8];
    for (int index = 0;; ++index) {
        int n = getCell_(v, 8);
        if (n == -1)
            break;
        // A null series reads the block to its end and keeps nothing.
        if (!series)
            continue;
        // Holds the returned count to 0..8, so column() never reads past v.
        n = std::clamp(n, 0, 8);
        auto column = [&](size_t k) -> double {
            if (k >= columns.size())
                return NAN;
            int c = columns[k];
            // A column past the values delivered yields NaN. Example: "using 1:3" on a row of 2
            // values leaves y as a gap.
            return c <= n ? dataValue(v[c - 1]) : NAN;
        };
        Point p {NAN, NAN, NAN, 0};
        if (!columns.empty()) {
            if (columns.size() == 1) {
                // With one column, x is the row index 0, 1, 2 and so on.
                p.x = index;
                p.y = column(0);
            } else {
                p.x = column(0);
                p.y = column(1);
                p.z = column(2);
            }
        } else if (n == 1) {
            p.x = index;
            p.y = dataValue(v[0]);
        } else if (n >= 2) {
            p.x = dataValue(v[0]);
            p.y = dataValue(v[1]);
            if (n >= 3)
                p.z = dataValue(v[2]);
        }
        // For splot, a single value per row becomes z with y set to 0.
        if (surface && n == 1 && columns.empty()) {
            p.z = p.y;
            p.y = 0.0;
        }
        // With "lc variable" in 2D, the third value picks the colour and is removed as z. In
        // splot, z stays data.
        if (series->colourVariable && !surface) {
            p.colourIndex = kvtSaturatingCast<int>(p.z);
            p.z = NAN;
        }
        series->points.push_back(p);
    }
}

void PlotSession::drainBlocks(int count)
{
    for (int i = 0; i < count; ++i)
        readBlock(nullptr, false, {});
}

void PlotSession::finishDocument()
{
    // Nothing is rendered without a puts callback, and a run writes at most once.
    if (written_ || !puts_)
        return;
    if (!hasPage_) {
        // With no plot yet, an empty page is rendered from the current settings.
        page_ = Page();
        page_.frame = settings_;
    }
    // document_ is sent right after this call, and areas_ is what plot_areas later reports.
    renderPage(page_, areas_, document_);
    puts_(document_.c_str());
    written_ = true;
}

} // namespace plotplug
