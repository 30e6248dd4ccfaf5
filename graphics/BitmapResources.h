// The program's own bitmap resources turned into DIB sections on the engine's current palette.
#pragma once

#include "foundation/ZQCColour.h"
#include "foundation/ZQCObject.h"

// The RT_BITMAP resource of the id as a new DIB section (the caller deletes it); a null bitmap
// when it is missing or not a whole 8-bit picture, reported as message 1045 unless quiet.
ZQCDibBitmap LoadBitmapResourceEx(int id, ZQCBool quiet);
// LoadBitmapResourceEx, never quiet.
ZQCDibBitmap LoadBitmapResource(int id);
