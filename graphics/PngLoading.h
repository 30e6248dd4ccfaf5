// PNG pictures through libpng: every picture brought to one palette index a pixel in an 8-bit
// top-down DIB section whose colour table is the engine's current palette.
#pragma once

#include "foundation/ZQCColour.h"
#include "platform/win32/Types.h"

// Results of LoadPngBitmap.
constexpr int kPngLoaded = 0;
// The front end could not have its memory: the library's structures, the section, the row
// pointers, or a block the library asked for.
constexpr int kPngNoMemory = 1;
// libpng reported an error in the file.
constexpr int kPngLibraryError = 2;
// The picture does not come to one byte a pixel, or a side is above 32767.
constexpr int kPngUnusable = 3;

// Loads the PNG from the handle's current position (the caller opens, rewinds and closes it).
// Palette pictures keep their indices; RGB and RGBA pictures are quantised to the current palette;
// grey levels become indices. kPngLoaded with the picture in bitmap, or the failure's code; bitmap
// is null on failure. The name is not used.
int LoadPngBitmap(HFILE file, const char* name, ZQCDibBitmap& bitmap);
