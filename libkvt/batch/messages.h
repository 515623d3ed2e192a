#pragma once

#include "batch/batchrun.h"

#include <cstdio>
#include <string>

// text on one line, its control characters visible: a name holding line
// feeds or terminal escapes could otherwise forge lines of the driver's own
// or drive the terminal. C0 controls and DEL become their Unicode control
// pictures (U+240A for a line feed); C1 controls, the line and paragraph
// separators and the characters that set the writing direction their
// numbers ("<U+202E>"), as the window shows them; other bytes stay as they
// are.
std::string oneLine(const std::string& text);
// text, on one line, and a line feed on standard error.
void sayLine(const std::string& text);

// What the driver says about its input, on standard error: the fixed first
// line, then what is wrong, after the run's place (file and line) when it
// reads an argument file. All return 1, the driver's exit status.
int wrongInput(const BatchRun& run, const std::string& what);
int cannotOpenFile(const BatchRun& run, const std::string& path, const std::string& why);
// An output that could not be written: what, after the run's place.
int cannotWrite(const BatchRun& run, const std::string& what);

// What the command line and an argument-file line hold, one line per test.
void printUsage(FILE* out);
