#pragma once

// Text pieces of the SVG document, all independent of the C locale.

#include <cstdint>
#include <string>

namespace plotplug {

// A coordinate with at most two decimals: "12.5", "-3", "0.07".
void appendCoord(std::string& out, double v);
// A tick label, like printf's "%g".
std::string tickLabel(double v);
// Character data that stays valid XML: markup characters escaped, control
// characters dropped, broken UTF-8 replaced, so titles show literally.
void appendXmlText(std::string& out, const std::string& text);
// Approximate number of characters a text takes on screen.
size_t displayLength(const std::string& text);

void appendColour(std::string& out, uint32_t rgb);
// gnuplot colour names and "#rrggbb", "#aarrggbb", "0xrrggbb".
bool parseColour(const std::string& text, uint32_t& rgb);
// Light colours get a dark halo so that they show on the white canvas.
bool isLightColour(uint32_t rgb);

} // namespace plotplug
