// The program's own bitmap resources turned into DIB sections on the engine's current palette.
#pragma once

#include "foundation/ZQCColour.h"
#include "foundation/ZQCObject.h"

// The RT_BITMAP resource of the id as a new DIB section (the caller deletes it). It passes the
// same gate as pictures from files (CheckDibFormat, which reports what it refuses); a missing or
// refused picture gives a null bitmap, reported as message 1045 with the id unless quiet.
ZQCDibBitmap LoadBitmapResourceEx(int id, ZQCBool quiet);
// LoadBitmapResourceEx, never quiet.
ZQCDibBitmap LoadBitmapResource(int id);
// The RT_BITMAP resource of the name (letter case ignored; "#123" is id 123), never quiet: message
// 1045 shows 0 for a request by name.
ZQCDibBitmap LoadNamedBitmapResource(const char* name);
