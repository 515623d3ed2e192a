#pragma once

#include "grey_clip.h"

#include <QString>

#include <string>

// A clip whose frame k is the flat grey greyOfFrame(k): H.264 where the
// encoder exists, else MPEG-4, in the container the name asks for.
inline bool writeClip(const QString& path, int width, int height, int frames, bool indexFirst = false)
{
    GreyClip clip;
    clip.width = width;
    clip.height = height;
    clip.frames = frames;
    clip.indexFirst = indexFirst;
    std::string why;
    if (writeGreyClip(path.toStdString(), clip, &why))
        return true;
    clip.encoder = "mpeg4";
    return writeGreyClip(path.toStdString(), clip, &why);
}
