// BMP pictures from open files and from items of the packed resource store, and the store's
// picture items by name (BMP or GIF). A loaded BMP is the packed DIB that follows the file header,
// in one movable block owned by the caller, who converts it only through DibHandleToBitmap.
#pragma once

#include "foundation/FileAccess.h"
#include "foundation/ZQCColour.h"
#include "graphics/Dib.h"
#include "platform/win32/Types.h"

// The packed DIB of the BMP file open on the handle (the caller opens and closes it), read whole
// from the file's start; the file header's pixel offset is not used. Null, with message 1003 naming
// the file and errorCode 2, when the header is short or not "BM", the block cannot be had (message
// 1094 first, in an OK box, with the free memory) or not locked (message 1002 first), or the read
// comes up short. failure, when given, tells which: NoMemoryTold for the block (its 1094 or 1002
// told it), else Unreadable.
HGLOBAL LoadBmpFile(HFILE file, const char* name, int& errorCode, PictureFailure* failure = nullptr);

// The same from an item stream of the packed resource store, read from the item's start; name is
// the item's name for message 1094. Failures other than memory report nothing.
HGLOBAL LoadBmpFromStream(ZQCItemStreamBase& stream, const char* name);

// The picture item of the engine's packed resource store as a DIB section on the current palette:
// a BMP or a GIF. Null, without a message of its own, for a missing item, a PNG or another type,
// or a picture that does not load.
ZQCDibBitmap LoadImageFile(const char* name);

// The free memory message 1094 shows: the available physical memory in kilobytes, at most 999999.
long FreeMemoryKilobytes();
