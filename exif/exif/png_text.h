#pragma once

// Header and text chunks of PNG files, read through libpng without decoding
// any pixels. Files are opened only when they are regular files, without
// waiting: a FIFO or a device reads as no PNG.

#include <cstdio>

// Returns 1 when `path` is a PNG whose header libpng reads, else 0. Every
// output that is not null is written: the geometry and sample format on
// success (channels 0 for a palette picture), zeros on failure.
int isPng(const char* path, int* width, int* height, int* rowBytes, int* channels, int* bitDepth);
// The same for the file open on fp, read from its start; fp stays open and
// is left anywhere.
int isPng(FILE* fp, int* width, int* height, int* rowBytes, int* channels, int* bitDepth);

// libpng inflates a compressed text chunk whole, by default up to 8 MB and
// a thousand of them: gigabytes for a file of a few megabytes. The dump
// reads the first kMaxPngTextChunks text chunks of at most
// kMaxPngTextChunkBytes each (inflated) and leaves out the others; isPng
// reads none.
constexpr int kMaxPngTextChunks = 32;
constexpr int kMaxPngTextChunkBytes = 1 << 20;

// Writes the text chunks of `path` into `out` (capacity `size`): a line
// "@PNG MetaData" and one line " -keyword: text" per chunk. Returns 1, or -1
// when the file cannot be opened, is not a PNG or libpng fails. `out` is
// always a terminated string, empty when nothing was written.
int dumpPng(const char* path, char* out, int size);
