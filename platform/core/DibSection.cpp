// Eight-bit DIB sections: creation from a BITMAPINFO, and the colour table of the section
// selected into a memory DC.
#include "platform/core/Dc.h"
#include "platform/core/Log.h"
#include "platform/win32/Errors.h"

#include <algorithm>
#include <cstring>

using plat::DeviceContext;
using plat::FindDc;
using plat::GdiKind;
using plat::GdiTable;

namespace {

// Sections larger than this are refused rather than attempted; the program's largest pictures
// are a few screens.
constexpr long MaxSide = 16384;
// A second limit beside MaxSide, since both sides can pass while the product is too big: 16384 x
// 16384 would need 256 MiB, four times this.
constexpr std::size_t MaxBytes = std::size_t { 64 } << 20;

// The colour table calls name a DC, not a bitmap, so this finds the section currently selected
// there. The stock bitmap is excluded because it is shared and its colours must not change.
plat::GdiBitmap* SelectedSection(HDC hdc)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr || !dc->IsMemory())
        return nullptr;
    auto* bitmap = GdiTable::Find<plat::GdiBitmap>(dc->m_State.bitmap, GdiKind::Bitmap);
    return bitmap == nullptr || bitmap->IsStock() ? nullptr : bitmap;
}

}

// Checks all arguments before allocating, so a failure leaves no bitmap behind and *bits null. On
// success the table owns the section, and the pointer in bits borrows its memory for as long as
// the bitmap lives.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset)
{
    if (bits != nullptr)
        *bits = nullptr;
    if (info == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& header = info->bmiHeader;
    const long width = header.biWidth;
    // A negative height marks top-down rows, and only its magnitude counts as the size: -200 means
    // 200 rows. The sign is looked at again when the surface is set up.
    const long height = header.biHeight < 0 ? -static_cast<long>(header.biHeight) : header.biHeight;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 || header.biCompression != BI_RGB || width <= 0 || height <= 0
        || width > MaxSide || height > MaxSide) {
        SetLastError(ERROR_INVALID_PARAMETER);
        plat::Log("CreateDIBSection: bad header (size %u, %ld x %ld, planes %u, compression %u)", static_cast<unsigned>(header.biSize),
            static_cast<long>(header.biWidth), static_cast<long>(header.biHeight), static_cast<unsigned>(header.biPlanes),
            static_cast<unsigned>(header.biCompression));
        return nullptr;
    }
    if (header.biBitCount != 8) {
        SetLastError(ERROR_INVALID_PARAMETER);
        plat::Log("CreateDIBSection: only 8-bit sections are provided, not %u-bit", static_cast<unsigned>(header.biBitCount));
        return nullptr;
    }
    if (section != nullptr || offset != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        plat::Log("CreateDIBSection: sections over file mappings are not provided");
        return nullptr;
    }
    if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Only a table of palette indices needs the DC; otherwise hdc is not looked at.
    DeviceContext* dc = usage == DIB_PAL_COLORS ? FindDc(hdc) : nullptr;
    if (usage == DIB_PAL_COLORS && dc == nullptr)
        return nullptr;
    const long pitch = plat::Surface8::PaddedPitch(static_cast<int>(width));
    const std::size_t size = static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height);
    if (size > MaxBytes) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        plat::Log("CreateDIBSection: %ld x %ld is too large", width, height);
        return nullptr;
    }

    auto bitmap = std::make_unique<plat::GdiBitmap>();
    bitmap->m_Header = header;
    // Only the basic header is kept, so its size is reset even if the caller's header was a longer
    // one.
    bitmap->m_Header.biSize = sizeof(BITMAPINFOHEADER);
    bitmap->m_Header.biSizeImage = static_cast<DWORD>(size);
    // Zero means a full table of 256, and larger counts are cut to 256 before the copies below, so
    // a count of 300 copies 256 entries. The caller's table must hold that many.
    const int colours = header.biClrUsed == 0 ? 256 : static_cast<int>(std::min<DWORD>(header.biClrUsed, 256));
    bitmap->m_Header.biClrUsed = header.biClrUsed == 0 ? 0 : static_cast<DWORD>(colours);
    // The colour table follows the header, whose size the header itself gives.
    const BYTE* table = reinterpret_cast<const BYTE*>(info) + header.biSize;
    if (usage == DIB_RGB_COLORS) {
        std::memcpy(bitmap->m_Colours, table, static_cast<std::size_t>(colours) * sizeof(RGBQUAD));
    } else {
        // The table holds WORD indices into the DC's palette; an index past its end takes entry 0.
        WORD indices[256];
        std::memcpy(indices, table, static_cast<std::size_t>(colours) * sizeof(WORD));
        HPALETTE paletteHandle = static_cast<HPALETTE>(dc->m_State.palette);
        // The first call passes no buffer and only asks for the number of entries.
        const UINT count = GetPaletteEntries(paletteHandle, 0, 0, nullptr);
        std::vector<PALETTEENTRY> entries(count);
        if (count > 0)
            (void)GetPaletteEntries(paletteHandle, 0, count, entries.data());
        // An empty palette skips the loop, as there is no entry 0 to fall back on. With 16
        // entries, index 20 takes entry 0.
        for (int i = 0; i < colours && count > 0; ++i) {
            const PALETTEENTRY& e = entries[indices[i] < count ? indices[i] : 0];
            bitmap->m_Colours[i] = RGBQUAD { e.peBlue, e.peGreen, e.peRed, 0 };
        }
    }
    bitmap->m_BitsSize = size;
    // make_unique zeroes the array, so each pixel of a new section starts as colour index 0.
    bitmap->m_Bits = std::make_unique<BYTE[]>(size);
    // The lowest address in both row orders. With three bottom-up rows and a pitch of 8, row 0
    // starts at first + 16, and the step of -8 brings row 2 to first.
    BYTE* first = bitmap->m_Bits.get();
    // Bottom-up rows: row 0 is the last row in memory and the surface steps backwards.
    if (header.biHeight > 0)
        bitmap->m_Surface = plat::Surface8::View(first + (height - 1) * pitch, static_cast<int>(width), static_cast<int>(height), -pitch);
    else
        bitmap->m_Surface = plat::Surface8::View(first, static_cast<int>(width), static_cast<int>(height), pitch);
    // Callers get the start of the memory, which is the bottom row of a bottom-up section.
    if (bits != nullptr)
        *bits = first;
    return static_cast<HBITMAP>(GdiTable::Add(std::move(bitmap)));
}

// Changes the section's own table and leaves the pixel indices alone. Answers the number of
// entries copied, 0 when no section is selected.
UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colours)
{
    plat::GdiBitmap* bitmap = SelectedSection(hdc);
    if (bitmap == nullptr || colours == nullptr || start >= 256)
        return 0;
    // start is already known to be below 256, so the subtraction cannot wrap. A start of 250 with
    // a count of 20 copies 6 entries.
    const UINT copied = std::min(count, 256 - start);
    std::copy_n(colours, copied, bitmap->m_Colours + start);
    return copied;
}

UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colours)
{
    plat::GdiBitmap* bitmap = SelectedSection(hdc);
    if (bitmap == nullptr || colours == nullptr || start >= 256)
        return 0;
    const UINT copied = std::min(count, 256 - start);
    std::copy_n(bitmap->m_Colours + start, copied, colours);
    return copied;
}
