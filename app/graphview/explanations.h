#pragma once

#include <QString>

// HTML shown by a dock's "Explanation" button, by dock name ("Histogram",
// "MTF", ...). Empty for docks without one (CCM, BayerInfo) and unknown names.
QString graphExplanation(const QString& dockName);
