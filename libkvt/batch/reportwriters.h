#pragma once

#include "batch/report.h"

#include <cstdio>

struct KvtNoise;

// HTML fragments of the batch reports. name is the picture's path.

// Mean and standard deviation of the first three channels (blue, green,
// red); a record of fewer channels writes nothing.
void printNoise(FILE* out, const char* name, const KvtNoise& noise);
