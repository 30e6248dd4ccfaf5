// Bitmap resources. A resource is a packed DIB compiled into the program; it passes the format
// gate with the resource's size before its pixels are read.
#include "graphics/BitmapResources.h"

#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "foundation/ProgramHandles.h"
#include "graphics/Dib.h"
#include "graphics/GraphicsHost.h"
#include "platform/win32/Resources.h"

#include <cstdio>

namespace {

// The resource of that name converted, or a null bitmap; pictureName names it in the gate's
// messages.
ZQCDibBitmap ConvertResource(LPCSTR resource, const char* pictureName)
{
    HMODULE module = GetInstanceHandle();
    HRSRC found = FindResourceA(module, resource, RT_BITMAP);
    if (found == nullptr)
        return {};
    HGLOBAL loaded = LoadResource(module, found);
    const void* dib = loaded != nullptr ? LockResource(loaded) : nullptr;
    ZQCDibBitmap bitmap;
    if (dib != nullptr && CheckDibFormat(dib, SizeofResource(module, found), pictureName))
        bitmap = DibToBitmap(dib, zq::GetCurrentPalette(), DibDataLength(dib));
    if (loaded != nullptr)
        FreeResource(loaded);
    return bitmap;
}

}

ZQCDibBitmap LoadBitmapResourceEx(int id, ZQCBool quiet)
{
    char name[16];
    std::snprintf(name, sizeof name, "#%d", id);
    ZQCDibBitmap bitmap = ConvertResource(MAKEINTRESOURCEA(static_cast<WORD>(id)), name);
    if (bitmap.IsNull() && !quiet)
        OhNoItsAnError(zq::msg::kResourceMissing, id);
    return bitmap;
}

ZQCDibBitmap LoadBitmapResource(int id)
{
    return LoadBitmapResourceEx(id, false);
}

ZQCDibBitmap LoadNamedBitmapResource(const char* name)
{
    ZQCDibBitmap bitmap = name != nullptr ? ConvertResource(name, name) : ZQCDibBitmap {};
    if (bitmap.IsNull())
        OhNoItsAnError(zq::msg::kResourceMissing, 0);
    return bitmap;
}
