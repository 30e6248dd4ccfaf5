// Palette effect maps: for each index of a palette, the index of the entry that best shows the
// same colour after an effect (tint, grey, wash). Applying a map recolours a picture without
// touching the palette.
#pragma once

#include "foundation/ZQCObject.h"
#include "platform/win32/Gdi.h"

#include <cstdint>

// The effects, by mode: 0 unchanged; 1 multiply by the tint (2: white kept); 3 wash from the tint
// to white by luminance (4: white kept); 5 the tint (white kept); 6 grey of the luminance (white
// kept); 7 wash above the second colour's luminance threshold (white kept); 8 grey no darker than
// the tint (white kept); 9 tinted grey; 10 dimmed grey, at most (170, 170, 170).
//
// A movable block of 256 16-bit indices, the caller's to free; null for a mode outside 0-10 or when
// memory or the screen DC fails. With a table, entry i is computed from palette entry table[i].
// PC_EXPLICIT entries take their colour from the system palette. Each result is matched with
// GetNearestPaletteIndex: the first entry at the least squared RGB distance.
HGLOBAL BuildPaletteEffectMap(HPALETTE palette, const std::uint16_t* table, int mode, COLORREF tint, COLORREF second);

// Fills map with the effect map of the palette in its own order; false when none can be built.
ZQCBool GetPaletteEffectMap(HPALETTE palette, int mode, COLORREF tint, COLORREF second, std::uint16_t* map);
