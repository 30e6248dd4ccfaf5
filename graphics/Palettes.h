// Palettes of the title: made from a DIB's colour table with the screen's static colours
// reserved, made animatable for fades, faded a step at a time, and copied into DIB sections.
// On an 8-bit screen entries 0-9 and 246-255 are the system's; fades change only 10-245.
#pragma once

#include "foundation/ZQCColour.h"
#include "platform/win32/Gdi.h"

#include <cstddef>
#include <cstdint>

// A palette of the DIB's colour table; null when the DIB has none (or memory fails, message
// 1002). A 256-entry table on an 8-bit screen keeps entries 0-9 and 246-255 as PC_EXPLICIT
// references to the static colours and gives the rest PC_NOCOLLAPSE; on other screens all 256 are
// PC_NOCOLLAPSE; a table of any other size keeps its colours with no flags. The block must hold
// the header and the whole colour table.
HPALETTE CreatePaletteFromDib(const void* dib);
// The same for the program's RT_BITMAP resource of that id; null when it is missing or its block
// is too short for its colour table.
HPALETTE CreatePaletteFromBitmapResource(int id);
// The palette's entry count; 0 for null.
int PaletteEntryCount(HPALETTE palette);

// A copy of the palette (or, without one, of the DC's system palette) whose entries first to
// first + count - 1 may be animated; on a palette device the ten entries at each end refer to the
// static colours. Null without a palette on a device that has none, or for an empty palette.
HPALETTE CreateAnimatablePalette(HDC dc, HPALETTE palette, int first, int count);

// One step of a fade of entries 10 upwards (at most 236 of them, and none past the palette's
// end): each channel moves towards its goal by difference / (255 / steps + 1) + 1, never past it.
// The goal is the target palette's entry in mode 1, else colour. Calls AnimatePalette when any
// entry changed and answers whether one did; a palette of 10 entries or fewer, or mode 1 without a
// target, changes nothing.
ZQCBool FadePaletteTowards(HPALETTE palette, HPALETTE target, COLORREF colour, int steps, int mode);

// Writes count entries of the palette from start into the colour table, at start, of the section
// selected into the DC: the form for a section an off-screen slate holds, since a bitmap is
// selected into one DC at a time. Returns the number written; 0 when either handle is null.
UINT CopyPaletteToDibColours(HDC dc, HPALETTE palette, UINT start, UINT count);
// The same for a section no DC holds, written through a memory DC of its own.
UINT CopyPaletteToDibColours(const ZQCDibBitmap& section, HPALETTE palette, UINT start, UINT count);
