// Bitmaps: eight-bit DIB sections made from a BITMAPINFO and the colour table of the section
// selected into a memory DC; device bitmaps (monochrome, or 8-bit in the screen's colours) made by
// CreateBitmap, CreateCompatibleBitmap and CreateDIBitmap; and GetDIBits, which reads any of them
// back as an 8-bit DIB.
#include "platform/core/gdi/Dc.h"
#include "platform/core/layer/Log.h"
#include "platform/core/gdi/Palette.h"
#include "platform/core/gdi/SectionLimits.h"
#include "platform/core/gdi/SectionToFill.h"
#include "platform/core/layer/Screen.h"
#include "platform/win32/Errors.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

using plat::DeviceContext;
using plat::FindDc;
using plat::GdiKind;
using plat::GdiTable;

namespace {

// A side longer than this is refused rather than attempted; the program's largest pictures are a
// few screens wide, or one screen wide and up to the largest side tall.
constexpr long MaxSide = plat::kLargestBitmapSide;
// The largest section's byte count fits its header's 32-bit image size.
static_assert(*plat::BitmapBytes(MaxSide, MaxSide) <= 0xFFFFFFFFu);

// Which screen colours a device bitmap holds: the system palette as it is now.
void UseScreenColours(plat::GdiBitmap& bitmap)
{
    std::copy(std::begin(plat::GetSystemPalette()), std::end(plat::GetSystemPalette()), bitmap.m_Colours);
}

// The bits of a bitmap of that size, starting as asked; null, with ERROR_NOT_ENOUGH_MEMORY and a
// log line, when the memory cannot be had.
plat::BitmapBits AllocateBits(std::size_t bytes, long width, long height, const char* call, plat::BitsStart start = plat::BitsStart::Cleared)
{
    plat::BitmapBits bits = plat::AllocateBitmapBits(bytes, start);
    if (bits == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        plat::Log("%s: no memory for %ld x %ld", call, width, height);
    }
    return bits;
}

// A device bitmap of that size, cleared to index 0; null, with a log line, for a bad size or
// when its memory cannot be had.
std::unique_ptr<plat::GdiBitmap> MakeDeviceBitmap(long width, long height, bool mono, const char* call)
{
    const std::optional<std::size_t> bytes = plat::BitmapBytes(width, height);
    if (!bytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        plat::Log("%s: bad size %ld x %ld", call, width, height);
        return nullptr;
    }
    const long pitch = plat::Surface8::PaddedPitch(static_cast<int>(width));
    plat::BitmapBits bits = AllocateBits(*bytes, width, height, call);
    if (bits == nullptr)
        return nullptr;
    auto bitmap = std::make_unique<plat::GdiBitmap>();
    bitmap->m_Mono = mono;
    bitmap->m_Header.biSize = sizeof(BITMAPINFOHEADER);
    bitmap->m_Header.biWidth = static_cast<LONG>(width);
    bitmap->m_Header.biHeight = -static_cast<LONG>(height);
    bitmap->m_Header.biPlanes = 1;
    bitmap->m_Header.biBitCount = mono ? 1 : 8;
    bitmap->m_BitsSize = *bytes;
    bitmap->m_Bits = std::move(bits);
    bitmap->m_Surface = plat::Surface8::View(bitmap->m_Bits.get(), static_cast<int>(width), static_cast<int>(height), pitch);
    if (mono) {
        bitmap->m_Colours[0] = RGBQUAD { 0, 0, 0, 0 };
        bitmap->m_Colours[1] = RGBQUAD { 255, 255, 255, 0 };
    } else {
        UseScreenColours(*bitmap);
    }
    return bitmap;
}

plat::GdiBitmap* SelectedSection(HDC hdc)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr || !dc->IsMemory())
        return nullptr;
    auto* bitmap = GdiTable::Find<plat::GdiBitmap>(dc->m_State.bitmap, GdiKind::Bitmap);
    return bitmap == nullptr || bitmap->IsStock() ? nullptr : bitmap;
}

// A section's bits as its maker asks for them: cleared, or, for a maker that fills them and up to
// kLargestSectionLeftToFill bytes, as the heap leaves them (marked in a build with checks) with the
// padding after each row cleared.
plat::BitmapBits SectionBits(std::size_t bytes, long width, long height, long pitch, plat::BitsStart start)
{
    if (bytes > plat::kLargestSectionLeftToFill)
        start = plat::BitsStart::Cleared;
    plat::BitmapBits bits = AllocateBits(bytes, width, height, "CreateDIBSection", start);
    if (bits == nullptr || start == plat::BitsStart::Cleared)
        return bits;
#ifndef NDEBUG
    std::memset(bits.get(), plat::kUnwrittenPixel, bytes);
#endif
    if (pitch > width)
        for (long row = 0; row < height; ++row)
            std::memset(bits.get() + row * pitch + width, 0, static_cast<std::size_t>(pitch - width));
    return bits;
}

HBITMAP MakeSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset, plat::BitsStart start)
{
    if (bits != nullptr)
        *bits = nullptr;
    if (info == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& header = info->bmiHeader;
    const long width = header.biWidth;
    const long height = header.biHeight < 0 ? -static_cast<long>(header.biHeight) : header.biHeight;
    // The colour table follows the header, so only the header sizes that exist are taken.
    if ((header.biSize != 40 && header.biSize != 108 && header.biSize != 124) || header.biPlanes != 1 || header.biCompression != BI_RGB || width <= 0 || height <= 0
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
    const std::optional<std::size_t> bytes = plat::BitmapBytes(width, height);
    if (!bytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        plat::Log("CreateDIBSection: bad size %ld x %ld", width, height);
        return nullptr;
    }
    const std::size_t size = *bytes;

    auto bitmap = std::make_unique<plat::GdiBitmap>();
    bitmap->m_IsSection = true;
    bitmap->m_Header = header;
    bitmap->m_Header.biSize = sizeof(BITMAPINFOHEADER);
    bitmap->m_Header.biSizeImage = static_cast<DWORD>(size);
    if (header.biClrUsed > 256) {
        SetLastError(ERROR_INVALID_PARAMETER);
        plat::Log("CreateDIBSection: %u colours in an 8-bit section", static_cast<unsigned>(header.biClrUsed));
        return nullptr;
    }
    const int colours = header.biClrUsed == 0 ? 256 : static_cast<int>(header.biClrUsed);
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
        const UINT count = GetPaletteEntries(paletteHandle, 0, 0, nullptr);
        std::vector<PALETTEENTRY> entries(count);
        if (count > 0)
            (void)GetPaletteEntries(paletteHandle, 0, count, entries.data());
        for (int i = 0; i < colours && count > 0; ++i) {
            const PALETTEENTRY& e = entries[indices[i] < count ? indices[i] : 0];
            bitmap->m_Colours[i] = RGBQUAD { e.peBlue, e.peGreen, e.peRed, 0 };
        }
    }
    bitmap->m_Bits = SectionBits(size, width, height, pitch, start);
    if (bitmap->m_Bits == nullptr)
        return nullptr;
    bitmap->m_BitsSize = size;
    BYTE* first = bitmap->m_Bits.get();
    // Bottom-up rows: row 0 is the last row in memory and the surface steps backwards.
    if (header.biHeight > 0)
        bitmap->m_Surface = plat::Surface8::View(first + (height - 1) * pitch, static_cast<int>(width), static_cast<int>(height), -pitch);
    else
        bitmap->m_Surface = plat::Surface8::View(first, static_cast<int>(width), static_cast<int>(height), pitch);
    if (bits != nullptr)
        *bits = first;
    return static_cast<HBITMAP>(GdiTable::Add(std::move(bitmap)));
}

}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset)
{
    return MakeSection(hdc, info, usage, bits, section, offset, plat::BitsStart::Cleared);
}

HBITMAP plat::CreateDIBSectionToFill(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits)
{
    return MakeSection(hdc, info, usage, bits, nullptr, 0, plat::BitsStart::Uncleared);
}

UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colours)
{
    plat::GdiBitmap* bitmap = SelectedSection(hdc);
    if (bitmap == nullptr || colours == nullptr || start >= 256)
        return 0;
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

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 8)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        plat::Log("CreateBitmap: %u planes of %u bits are not provided", planes, bitsPerPixel);
        return nullptr;
    }
    auto bitmap = MakeDeviceBitmap(width, height, bitsPerPixel == 1, "CreateBitmap");
    if (bitmap == nullptr)
        return nullptr;
    if (bits != nullptr) {
        // Device bitmap rows are padded to 16 bits; a monochrome row holds 8 pixels a byte, the
        // most significant bit leftmost.
        const auto* in = static_cast<const BYTE*>(bits);
        const std::size_t rowBytes = bitsPerPixel == 1 ? ((static_cast<std::size_t>(width) + 15) / 16) * 2 : ((static_cast<std::size_t>(width) + 1) / 2) * 2;
        plat::Surface8& surface = bitmap->m_Surface;
        for (int y = 0; y < height; ++y, in += rowBytes) {
            BYTE* row = surface.Row(y);
            if (bitsPerPixel == 8) {
                std::memcpy(row, in, static_cast<std::size_t>(width));
                continue;
            }
            for (int x = 0; x < width; ++x)
                row[x] = (in[x / 8] >> (7 - x % 8)) & 1;
        }
    }
    return static_cast<HBITMAP>(GdiTable::Add(std::move(bitmap)));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return nullptr;
    // A size of 0 gives a 1 x 1 monochrome bitmap.
    if (width == 0 || height == 0)
        return CreateBitmap(1, 1, 1, 1, nullptr);
    const plat::GdiBitmap* selected = dc->IsMemory() ? GdiTable::Find<plat::GdiBitmap>(dc->m_State.bitmap, GdiKind::Bitmap) : nullptr;
    const bool mono = selected != nullptr && selected->m_Mono;
    auto bitmap = MakeDeviceBitmap(width, height, mono, "CreateCompatibleBitmap");
    if (bitmap == nullptr)
        return nullptr;
    // A bitmap made for a memory DC holding a section takes the section's colours.
    if (selected != nullptr && !mono)
        std::copy(std::begin(selected->m_Colours), std::end(selected->m_Colours), bitmap->m_Colours);
    return static_cast<HBITMAP>(GdiTable::Add(std::move(bitmap)));
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info, UINT usage)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr || header == nullptr)
        return nullptr;
    const long width = header->biWidth;
    const long height = header->biHeight < 0 ? -static_cast<long>(header->biHeight) : header->biHeight;
    auto made = MakeDeviceBitmap(width, height, false, "CreateDIBitmap");
    if (made == nullptr)
        return nullptr;
    HBITMAP bitmap = static_cast<HBITMAP>(GdiTable::Add(std::move(made)));
    if (bitmap == nullptr || (init & CBM_INIT) == 0 || bits == nullptr)
        return bitmap;
    // The DIB is drawn into the bitmap through a memory DC holding the caller's palette, so its
    // colours land on the same screen colours as they would on the screen.
    HDC memory = CreateCompatibleDC(hdc);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    HPALETTE palette = SelectPalette(memory, static_cast<HPALETTE>(dc->m_State.palette), FALSE);
    // Taken as 64 bits, so even the most negative height has a magnitude the transfer then refuses.
    const DWORD rows = info != nullptr ? static_cast<DWORD>(std::llabs(static_cast<long long>(info->bmiHeader.biHeight))) : 0;
    const int copied = info != nullptr ? SetDIBitsToDevice(memory, 0, 0, static_cast<DWORD>(info->bmiHeader.biWidth), rows, 0, 0, 0, rows, bits, info, usage)
                                       : 0;
    if (palette != nullptr)
        SelectPalette(memory, palette, FALSE);
    SelectObject(memory, previous);
    DeleteDC(memory);
    if (copied == 0) {
        DeleteObject(bitmap);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return bitmap;
}

int GetDIBits(HDC hdc, HBITMAP bitmapHandle, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage)
{
    DeviceContext* dc = FindDc(hdc);
    auto* bitmap = GdiTable::Find<plat::GdiBitmap>(bitmapHandle, GdiKind::Bitmap);
    if (dc == nullptr || bitmap == nullptr || info == nullptr || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    BITMAPINFOHEADER& header = info->bmiHeader;
    if (header.biSize != 40 && header.biSize != 108 && header.biSize != 124) {
        SetLastError(ERROR_INVALID_PARAMETER);
        (void)plat::Fail("GetDIBits: header size %u is not a bitmap info header", static_cast<unsigned>(header.biSize));
        return 0;
    }
    const plat::Surface8& surface = bitmap->m_Surface;
    const int width = surface.Width();
    const int height = surface.Height();
    const WORD asked = header.biBitCount;
    // The rows are reported in the order the caller's header asks for; a fresh header (height 0)
    // gets bottom-up, as DIBs are by default.
    const bool topDown = header.biHeight < 0;
    const bool headerOnly = bits == nullptr && asked == 0;
    if (!headerOnly && asked != 8) {
        SetLastError(ERROR_INVALID_PARAMETER);
        (void)plat::Fail("GetDIBits: only 8-bit rows are provided, not %u-bit", static_cast<unsigned>(asked));
        return 0;
    }
    header.biWidth = width;
    header.biHeight = topDown ? -height : height;
    header.biPlanes = 1;
    header.biBitCount = headerOnly ? static_cast<WORD>(bitmap->m_Mono ? 1 : 8) : 8;
    header.biCompression = BI_RGB;
    const long pitch = plat::Surface8::PaddedPitch(width);
    header.biSizeImage = static_cast<DWORD>(headerOnly && bitmap->m_Mono ? ((width + 31) / 32) * 4 * height : pitch * height);
    header.biClrUsed = 0;
    header.biClrImportant = 0;
    if (headerOnly)
        return 1;

    // The colour table follows the header the caller gave.
    BYTE* table = reinterpret_cast<BYTE*>(info) + header.biSize;
    const int colours = bitmap->m_Mono ? 2 : 256;
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD colour = i < colours ? bitmap->m_Colours[i] : RGBQUAD {};
        if (usage == DIB_RGB_COLORS) {
            std::memcpy(table + i * 4, &colour, 4);
        } else {
            // Palette indices answer the identity table: pixel i stands for entry i of the DC's
            // palette. Matching colours instead would fold a colour the palette holds twice onto
            // its first entry, and a copy through the table would change such pixels.
            table[i * 2] = static_cast<BYTE>(i);
            table[i * 2 + 1] = 0;
        }
    }
    if (bits == nullptr)
        return 1;
    if (start >= static_cast<UINT>(height))
        return 0;
    lines = std::min<UINT>(lines, static_cast<UINT>(height) - start);
    // Scan line n counts from the bottom of a bottom-up DIB and from the top of a top-down one.
    BYTE* out = static_cast<BYTE*>(bits);
    for (UINT n = 0; n < lines; ++n, out += pitch) {
        const UINT scan = start + n;
        const int row = topDown ? static_cast<int>(scan) : height - 1 - static_cast<int>(scan);
        std::memcpy(out, surface.Row(row), static_cast<std::size_t>(width));
        std::memset(out + width, 0, static_cast<std::size_t>(pitch - width));
    }
    return static_cast<int>(lines);
}
