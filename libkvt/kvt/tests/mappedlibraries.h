#pragma once

// Whether a shared object whose file name holds the given text is mapped
// into this process: what a library has loaded, seen from outside it.

#include <fstream>
#include <string>

inline bool mapped(const std::string& part)
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(".so") != std::string::npos && line.find(part) != std::string::npos)
            return true;
    return false;
}
