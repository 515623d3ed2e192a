#pragma once

#include <QString>

// What a graph canvas asks its owner while the mouse hovers over it.
class GraphIf {
public:
    virtual ~GraphIf() = default;
    // x and y are plot data coordinates; the answer is one or more lines
    // separated by "\n", or empty for no read-out.
    virtual QString getPosInfo(int x, int y) = 0;
};
