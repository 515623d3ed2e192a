#pragma once

#include <vector>

// The text chunks of a PNG (tEXt, zTXt, iTXt) say nothing of its pixels,
// yet a PNG reader inflates every compressed one into memory whole, each up
// to libpng's limit of 8 MB and a thousand of them: a file of a few
// megabytes could take gigabytes, and minutes, before its first pixel.
// Pictures are therefore decoded without them.

// Removes the text chunks, wherever they lie, from the PNG held in bytes.
// Anything that is no PNG, and everything from a chunk that runs past the
// end of the bytes on, is left as it is for the decoder to judge.
void kvtDropPngText(std::vector<unsigned char>& bytes);
