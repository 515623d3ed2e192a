#pragma once

// Reading the transcript that the recording double of the plotting plug-in
// (plotter_double.cpp) writes in place of a graph: "cmd <line>" per command,
// "data <n> <values>" per data point it pulls, "end" after each data block.

#include "plot/plotter.h"

#include <sstream>
#include <string>
#include <vector>

namespace transcript {

using Lines = std::vector<std::string>;

inline Lines lines(const std::string& text)
{
    Lines out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The command lines, without the "cmd " prefix.
inline Lines commands(const Plotter::SvgInfo& info)
{
    Lines out;
    for (const auto& line : lines(info.svg))
        if (line.rfind("cmd ", 0) == 0)
            out.push_back(line.substr(4));
    return out;
}

// The commands after the nine styles and the terminal size.
inline Lines body(const Plotter::SvgInfo& info)
{
    auto all = commands(info);
    return all.size() < 10 ? all : Lines(all.begin() + 10, all.end());
}

// The transcript from the first line equal to first on; empty when none is.
inline Lines from(const Plotter::SvgInfo& info, const std::string& first)
{
    auto all = lines(info.svg);
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == first)
            return Lines(all.begin() + i, all.end());
    return {};
}

} // namespace transcript
