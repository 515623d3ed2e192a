#pragma once

#include <QString>

// Text from outside the program (file names, paths, metadata read from a
// file) put where Qt would read it as more than text. Labels and message
// boxes take Qt::PlainText instead; these are for the places that have no
// such switch.
namespace PlainText {

// A tool tip that shows the text as written: Qt shows a tip that looks like
// markup as rich text, where a tag can draw a picture of any size.
QString toolTip(const QString& text);
// A window title that shows the text as written: Qt takes "[*]" in a title
// for the place of its modified marker.
QString windowTitle(const QString& text);
// A menu entry or button text that shows the text as written: "&" marks the
// next letter as the shortcut key.
QString actionText(const QString& text);

} // namespace PlainText
