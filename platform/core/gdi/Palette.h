// Colour resolution shared by the drawing calls: how a COLORREF in its three forms (RGB,
// PALETTERGB, PALETTEINDEX) becomes a pixel index of the surface a DC draws on. Drawing calls
// resolve each colour once per call and then fill or copy by rows.
#pragma once

#include "platform/core/gdi/Dc.h"

namespace plat {

// The index of the entry closest to (r, g, b) among count entries (squared distance, lowest index
// on a tie). Entries flagged PC_EXPLICIT stand for the system palette entry they name.
BYTE NearestEntry(const PALETTEENTRY* entries, int count, BYTE r, BYTE g, BYTE b);

// The pixel index that colour draws as on the DC's target: a system palette index on the screen,
// a colour table index in a DIB section.
BYTE ColourToPixel(DeviceContext& dc, COLORREF colour);

// The RGB colour a pixel index of the DC's target shows.
COLORREF PixelToColour(DeviceContext& dc, BYTE pixel);

}
