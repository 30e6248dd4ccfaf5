// The layer's printer behind a printer DC: what the drawing code and GetDeviceCaps ask of it.
#pragma once

#include "platform/core/gdi/Dc.h"

namespace plat {

// Whether the run has a printer (a printer folder is set).
bool HasPrinter();
// GetDeviceCaps of a printer DC.
int PrinterDeviceCaps(DeviceContext& dc, int index);
// A DIB drawn on a sheet nothing has been drawn on yet gives the sheet its colour table, so the
// page keeps the picture's own indices.
void AdoptSheetColours(DeviceContext& dc, const BYTE* colourTable, int colourCount);

}
