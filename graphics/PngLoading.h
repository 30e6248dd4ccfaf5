// PNG pictures through libpng: every picture brought to one palette index a pixel in an 8-bit
// top-down DIB section whose colour table is the engine's current palette.
#pragma once

#include "foundation/ZQCColour.h"
#include "platform/win32/Types.h"

// Loads the PNG from the handle's current position (the caller opens, rewinds and closes it).
// Palette pictures keep their indices; RGB and RGBA pictures are quantised to the current palette;
// grey levels become indices. 0 with the picture in bitmap; 1 when the front end fails (no memory,
// no section, a picture that does not come to one byte a pixel, a side above 32767); 2 when
// libpng reports an error. bitmap is null on failure. The name is not used.
int LoadPngBitmap(HFILE file, const char* name, ZQCDibBitmap& bitmap);
