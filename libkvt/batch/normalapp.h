#pragma once

#include "batch/batchrun.h"

// normal_app within a run: its picture joins the run's inputs, a report
// named again is appended to, no linked file overwrites one written
// earlier, and messages name the run's place in its argument file.
int normal_app(int argc, char** argv, BatchRun& run);
