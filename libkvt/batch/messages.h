#pragma once

#include "batch/batchrun.h"

#include <cstdio>
#include <string>

// What the driver says about its input, on standard error: the fixed first
// line, then what is wrong, after the run's place (file and line) when it
// reads an argument file. All return 1, the driver's exit status.
int wrongInput(const BatchRun& run, const std::string& what);
int cannotOpenFile(const BatchRun& run, const std::string& path, const std::string& why);
// An output that could not be written: what, after the run's place.
int cannotWrite(const BatchRun& run, const std::string& what);

// What the command line and an argument-file line hold, one line per test.
void printUsage(FILE* out);
