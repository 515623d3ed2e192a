#pragma once

#include <QString>

class GraphView;
class QWidget;

// Makes and sets up the analysis dock of that exact (case-sensitive) name:
// "Histogram", "MTF", "Uniformity", "Noise", "Macbeth", "PixelInfo",
// "Vector Scope", "CCM", "Waveform", "BayerInfo". Null for any other name.
GraphView* createGraphView(QWidget* parent, const QString& name);
