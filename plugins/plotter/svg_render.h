#pragma once

// Draws one page as a complete SVG document that Qt's SVG renderer shows
// (rects, paths and text with plain attributes) and reports where its plot
// area lies. Canvas units are SVG pixels.

#include "plot_model.h"

#include <string>

namespace plotplug {

// Writes the document into out, replacing what it held.
void renderPage(const Page& page, Areas& areas, std::string& out);

} // namespace plotplug
