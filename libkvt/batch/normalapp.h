#pragma once

#include "batch/report.h"

// normal_app within a run of several lines: a report named again is
// appended to, and no linked file overwrites one written earlier.
int normal_app(int argc, char** argv, BatchRun& run);
