#pragma once

#include <string>

// Tiny clips whose frames claim a size far beyond the pixels they carry, as
// a hostile file would: a few small frames, each frame's own header patched
// to width x height. The container is "avi" (MJPEG: the SOF of every frame)
// or "flv" (Sorenson H.263: the picture header of every frame). With
// `declared` an AVI's stream header says the same size; otherwise the
// container keeps the true small size, so that only decoding a frame finds
// the claim.
bool writeClipClaiming(const std::string& path, const std::string& container, int width, int height, bool declared,
                       std::string* why);
