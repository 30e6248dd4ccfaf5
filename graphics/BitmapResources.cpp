// Bitmap resources. A resource is a packed DIB compiled into the program; its header and colour
// table are checked against the resource's size before the pixels are read.
#include "graphics/BitmapResources.h"

#include "foundation/ErrorReporting.h"
#include "graphics/Dib.h"
#include "graphics/GraphicsHost.h"
#include "platform/win32/Resources.h"
#include "foundation/ProgramHandles.h"

namespace {

constexpr std::int32_t kMissingResourceMessage = 1045;
constexpr std::int64_t kLargestSide = 32767;

ZQCDibBitmap ConvertResource(int id)
{
    HMODULE module = GetInstanceHandle();
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), RT_BITMAP);
    if (found == nullptr)
        return {};
    HGLOBAL loaded = LoadResource(module, found);
    const void* dib = loaded != nullptr ? LockResource(loaded) : nullptr;
    const std::size_t size = SizeofResource(module, found);
    if (dib == nullptr || size < sizeof(BITMAPINFOHEADER))
        return {};
    const BITMAPINFOHEADER header = ReadDibHeader(dib);
    const std::size_t bitsOffset = static_cast<std::size_t>(header.biSize) + DibPaletteSize(dib);
    // Sections are at most 32767 pixels each way; a header past that would be converted at its
    // low 16 bits while its rows are read at the full width and height.
    const std::int64_t height = header.biHeight < 0 ? -static_cast<std::int64_t>(header.biHeight) : header.biHeight;
    if (header.biBitCount != 8 || header.biSize < sizeof(BITMAPINFOHEADER) || header.biWidth <= 0 || header.biWidth > kLargestSide
        || height == 0 || height > kLargestSide || bitsOffset > size)
        return {};
    ZQCDibBitmap bitmap = DibToBitmap(dib, zq::GetCurrentPalette(), size - bitsOffset);
    FreeResource(loaded);
    return bitmap;
}

}

ZQCDibBitmap LoadBitmapResourceEx(int id, ZQCBool quiet)
{
    ZQCDibBitmap bitmap = ConvertResource(id);
    if (bitmap.IsNull() && !quiet)
        OhNoItsAnError(kMissingResourceMessage, id);
    return bitmap;
}

ZQCDibBitmap LoadBitmapResource(int id)
{
    return LoadBitmapResourceEx(id, false);
}
