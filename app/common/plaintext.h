#pragma once

#include <QString>

// Text from outside the program (file names, paths, metadata read from a
// file) put where Qt would read it as more than text, or where its control
// characters would break the line it is shown on. Labels and message boxes
// take Qt::PlainText; these are for the rest.
namespace PlainText {

// The text on one line with its control characters visible: line feeds,
// tabs and the other C0 controls as their Unicode control pictures (U+240A
// for a line feed), the C1 controls, the line and paragraph separators and
// the characters that set the writing direction as <U+2028>. A name holding
// line breaks would otherwise make a caption or box as tall as they are
// many, a tab ends a menu entry's text, and a right-to-left override shows
// "r<U+202E>gpj.exe" as "rexe.jpg" and the rest of its message backwards.
// Everything shown below applies it.
QString oneLine(const QString& text);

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
