// Packed DIBs, their check, DIB sections and the conversions between them and screen areas.
#include "graphics/Dib.h"

#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "foundation/ProgramHandles.h"
#include "foundation/Settings.h"
#include "graphics/DrawBackend.h"
#include "graphics/GraphicsHost.h"
#include "graphics/PixelRows.h"
#include "graphics/WindowCapture.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "platform/core/gdi/SectionToFill.h"
#include "platform/core/layer/ByteOrder.h"
#include "platform/core/layer/PixelRow.h"
#include "platform/core/layer/Screen.h"
#include "platform/win32/Memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The decoder below reads fields up to offset 36, the last of them four bytes long, so 40 bytes is
// the least a block must hold before its header may be read. A section's block adds 256 colours of
// 4 bytes: 40 + 1024 = 1064.
constexpr std::size_t HeaderBytes = 40;
// A section's header block: the header and 256 colours.
constexpr std::size_t SectionHeaderBytes = HeaderBytes + 256 * sizeof(RGBQUAD);

// Rounds a row up to whole 32-bit words, as DIB rows are stored: 5 pixels of 8 bits are 40 bits,
// (40 + 31) / 32 gives 2 words, so 8 bytes. The 64-bit width keeps the product from overflowing
// for a width taken straight from a header.
std::int64_t RowBytes(std::int64_t width, int bitCount)
{
    return ((width * bitCount + 31) / 32) * 4;
}

}

// Loads each field from its byte offset, so the block needs no alignment. Nothing is checked here:
// the pointer must be non-null with 40 readable bytes behind it, which CheckDibFormat makes sure
// of before its own call.
BITMAPINFOHEADER ReadDibHeader(const void* dib)
{
    const BYTE* p = static_cast<const BYTE*>(dib);
    BITMAPINFOHEADER header;
    header.biSize = plat::LoadLe32(p);
    header.biWidth = static_cast<LONG>(plat::LoadLe32(p + 4));
    header.biHeight = static_cast<LONG>(plat::LoadLe32(p + 8));
    header.biPlanes = plat::LoadLe16(p + 12);
    header.biBitCount = plat::LoadLe16(p + 14);
    header.biCompression = plat::LoadLe32(p + 16);
    header.biSizeImage = plat::LoadLe32(p + 20);
    header.biXPelsPerMeter = static_cast<LONG>(plat::LoadLe32(p + 24));
    header.biYPelsPerMeter = static_cast<LONG>(plat::LoadLe32(p + 28));
    header.biClrUsed = plat::LoadLe32(p + 32);
    header.biClrImportant = plat::LoadLe32(p + 36);
    return header;
}

// The result keeps only the low 16 bits of biClrUsed, so it is exact only for counts below 65536.
// CheckDibFormat refuses counts above 256 before it relies on the palette size derived from this.
std::uint16_t DibNumColours(const void* dib)
{
    const BITMAPINFOHEADER header = ReadDibHeader(dib);
    if (header.biClrUsed != 0)
        return static_cast<std::uint16_t>(header.biClrUsed);
    switch (header.biBitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

std::uint32_t DibPaletteSize(const void* dib)
{
    return DibNumColours(dib) * 4u;
}

// Steps over biSize rather than a fixed 40 bytes, so a longer header is skipped whole. A 40-byte
// header with biClrUsed 2 puts the pixels at 40 + 8 = 48; with 8 bits a pixel and biClrUsed 0 they
// start at 40 + 1024 = 1064.
const BYTE* DibBits(const void* dib)
{
    return static_cast<const BYTE*>(dib) + ReadDibHeader(dib).biSize + DibPaletteSize(dib);
}

BYTE* DibBits(void* dib)
{
    return static_cast<BYTE*>(dib) + ReadDibHeader(dib).biSize + DibPaletteSize(dib);
}

// The narrowing loses nothing for a DIB that passed CheckDibFormat, whose width is at most 32767.
std::int16_t DibWidth(const void* dib)
{
    return static_cast<std::int16_t>(ReadDibHeader(dib).biWidth);
}

// The value is widened before abs because the most negative 32-bit height has no positive
// counterpart in 32 bits. The sign dropped here is what marks top-down rows, so a caller that
// needs the row order must read biHeight itself.
std::int32_t DibHeight(const void* dib)
{
    return static_cast<std::int32_t>(std::abs(static_cast<std::int64_t>(ReadDibHeader(dib).biHeight)));
}

void InitDibHeader(BITMAPINFOHEADER* header, int width, int height, int bits)
{
    *header = BITMAPINFOHEADER {};
    header->biSize = HeaderBytes;
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    // Depths from 5 to 8 become 8 and everything above 8 becomes 24, including 16 and 32.
    header->biBitCount = static_cast<WORD>(bits <= 1 ? 1 : bits <= 4 ? 4 : bits > 8 ? 24 : 8);
    // Uses the rounded depth just stored, so it must follow that line. For 5 by 3 pixels asked for
    // at 16 bits the depth is 24, a row is 16 bytes and the image size 48.
    header->biSizeImage = static_cast<DWORD>(RowBytes(width, header->biBitCount) * height);
}

// Lays the indices directly behind the header, where a DIB's colour table belongs. A count of zero
// or less gives a block with the header alone. The caller owns the block returned.
HGLOBAL CreatePalIndexDibHeader(const BITMAPINFOHEADER* header, int count)
{
    count = std::max(count, 0);
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, HeaderBytes + static_cast<std::size_t>(count) * 2);
    BYTE* p = block != nullptr ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
    if (p == nullptr) {
        if (block != nullptr)
            GlobalFree(block);
        OhNoItsAnError(zq::msg::kLowOnMemory);
        return nullptr;
    }
    std::memcpy(p, header, HeaderBytes);
    // Each index is written low byte first whatever the machine's own order: 300 is stored as
    // 0x2C, 0x01.
    for (int i = 0; i < count; ++i) {
        p[HeaderBytes + i * 2] = static_cast<BYTE>(i & 0xFF);
        p[HeaderBytes + i * 2 + 1] = static_cast<BYTE>(i >> 8);
    }
    GlobalUnlock(block);
    return block;
}

// Asks GDI for the size instead of keeping one, and gives 0 also when GDI does not know the
// handle. DrawBitmapTransparent and ComposeCaptionedBitmap count on that 0 for a bitmap that is
// not there.
std::int16_t GetBitmapWidth(const ZQCDibBitmap& bitmap)
{
    BITMAP info {};
    if (bitmap.m_Bitmap == nullptr || GetObjectA(bitmap.m_Bitmap, sizeof info, &info) == 0)
        return 0;
    return static_cast<std::int16_t>(info.bmWidth);
}

std::int16_t GetBitmapHeight(const ZQCDibBitmap& bitmap)
{
    BITMAP info {};
    if (bitmap.m_Bitmap == nullptr || GetObjectA(bitmap.m_Bitmap, sizeof info, &info) == 0)
        return 0;
    return static_cast<std::int16_t>(info.bmHeight);
}

// The checks run in an order that matters: the length before the header is read, the header's
// ranges before sizes are computed from them, and the computed size last. DibToBitmap and
// DibDataLength can then use the header's figures without checking them again.
ZQCBool CheckDibFormat(const void* dib, std::size_t available, const char* name)
{
    if (name == nullptr)
        name = "";
    if (dib == nullptr || available < HeaderBytes) {
        OhNoItsAnError(zq::msg::kFileReadError, name);
        return false;
    }
    const BITMAPINFOHEADER header = ReadDibHeader(dib);
    // Tested ahead of the other fields so that a picture of another depth gets its own message and
    // not the general read error.
    if (header.biBitCount != 8) {
        OhNoItsAnError(zq::msg::kNotEightBitPicture, name);
        return false;
    }
    const std::int64_t width = header.biWidth;
    const std::int64_t height = std::abs(static_cast<std::int64_t>(header.biHeight));
    const bool rle = header.biCompression == BI_RLE8;
    // These limits keep the sums below exact: a biClrUsed of at most 256 survives the 16-bit cast
    // in DibNumColours, and sides of at most 32767 fit the 16-bit sizes MakeDibSection accepts. A
    // negative height passes as top-down through its absolute value, but a negative width is
    // refused.
    if (header.biSize < HeaderBytes || header.biSize > available || header.biPlanes != 1
        || (header.biCompression != BI_RGB && !rle) || header.biClrUsed > 256 || width < 1 || width > 32767 || height < 1
        || height > 32767) {
        OhNoItsAnError(zq::msg::kFileReadError, name);
        return false;
    }
    // An uncompressed picture can do without the field, since its size follows from width and
    // height. The length of RLE8 data depends on its runs, so without the field there is no bound
    // to decode within.
    if (header.biSizeImage == 0) {
        OhNoItsAnError(zq::msg::kBitmapWithoutImageSize, name);
        if (rle)
            return false;
    }
    if (!rle && GetSettingInt(1268, 0) == 0)
        OhNoItsAnError(zq::msg::kNoCompression, name);
    // For an uncompressed 5 by 3 picture with a full colour table the data is 8 * 3 = 24 bytes and
    // the block must hold 40 + 1024 + 24 = 1088. The sum is taken in 64 bits, so a huge
    // biSizeImage cannot wrap round to a small number and pass.
    const std::uint64_t data = rle ? header.biSizeImage : static_cast<std::uint64_t>(RowBytes(width, 8) * height);
    const std::uint64_t needed = static_cast<std::uint64_t>(header.biSize) + DibPaletteSize(dib) + data;
    if (needed > available) {
        OhNoItsAnError(zq::msg::kFileReadError, name);
        return false;
    }
    return true;
}

// Trusts the header's figures, so the DIB must have passed CheckDibFormat first. The result is the
// dataLength that DibToDibSection reads within.
std::size_t DibDataLength(const void* dib)
{
    const BITMAPINFOHEADER header = ReadDibHeader(dib);
    if (header.biCompression == BI_RLE8)
        return header.biSizeImage;
    return static_cast<std::size_t>(RowBytes(header.biWidth, header.biBitCount) * std::abs(static_cast<std::int64_t>(header.biHeight)));
}

namespace {

// The two structures hold their colours in opposite order, so the fields are swapped by name; the
// entry's flags are dropped and the reserved byte is 0.
RGBQUAD ToRgbQuad(const PALETTEENTRY& entry)
{
    return RGBQUAD { entry.peBlue, entry.peGreen, entry.peRed, 0 };
}

// Fills the section's colour table from the palette: an 8-bit screen keeps its static colours at
// both ends; other screens take the palette in order, with black and white forced at the ends of
// a full table.
void FillSectionColours(RGBQUAD* table, const SectionColourSource& source)
{
    // An unread palette leaves the table untouched. Both callers pass a zeroed table, which is
    // what makes it all black.
    if (!source.IsRead())
        return;
    const int entries = source.Count();
    const PALETTEENTRY* colours = source.Entries();
    if (source.IsPalettised()) {
        HDC screen = GetDC(nullptr);
        // NUMCOLORS counts the static colours of both ends together: 20 gives 10, so entries 0 to
        // 9 and 246 to 255 come from the system palette and those between from the given one. The
        // clamp turns a negative answer into 0 and keeps the two ends from overlapping.
        const int statics = std::clamp(GetDeviceCaps(screen, NUMCOLORS) / 2, 0, 128);
        PALETTEENTRY system[256] {};
        GetSystemPaletteEntries(screen, 0, 256, system);
        ReleaseDC(nullptr, screen);
        for (int i = 0; i < statics; ++i)
            table[i] = ToRgbQuad(system[i]);
        // May run into the upper static entries; the next loop overwrites them, so it has to come
        // after this one. A palette too short to reach them leaves the gap as it was.
        for (int i = statics; i < entries; ++i)
            table[i] = ToRgbQuad(colours[i]);
        for (int i = 256 - statics; i < 256; ++i)
            table[i] = ToRgbQuad(system[i]);
    } else {
        for (int i = 0; i < entries; ++i)
            table[i] = ToRgbQuad(colours[i]);
        if (entries == 256)
            table[0] = RGBQUAD { 0, 0, 0, 0 };
        // With 255 entries the loop stops at 254, and this fills the last place with white instead
        // of leaving it black. Entry 0 then keeps the palette's own colour, as black is forced
        // only for 256.
        if (entries == 256 || entries == 255)
            table[255] = RGBQUAD { 255, 255, 255, 0 };
    }
}

}

// A palette that is null or cannot be queried leaves every member at its default, so two unread
// sources compare equal. Entries past 256 are ignored, as a section's table has no room for them.
SectionColourSource::SectionColourSource(HPALETTE palette)
{
    WORD count = 0;
    if (palette == nullptr || GetObjectA(palette, sizeof count, &count) == 0)
        return;
    m_Read = true;
    m_Count = std::min<int>(count, 256);
    GetPaletteEntries(palette, 0, static_cast<UINT>(m_Count), m_Entries.data());
    // The screen DC answers the display's depth from the layer's setting; asking the layer saves
    // making a DC for each section.
    m_Palettised = plat::DisplayBitsPerPixel() == 8;
}

bool SectionColourSource::operator==(const SectionColourSource& other) const
{
    // The counts are compared before the entries, so memcmp sees the same length on both sides and
    // entries past the count do not matter. The bytes compared include each entry's flags, so a
    // change of flags alone also makes the sources differ.
    return m_Read == other.m_Read && m_Palettised == other.m_Palettised && m_Count == other.m_Count
        && std::memcmp(m_Entries.data(), other.m_Entries.data(), static_cast<std::size_t>(m_Count) * sizeof(PALETTEENTRY)) == 0;
}

namespace {

// How a section's pixels start: cleared, as CreateDIBSection gives them, or left for its maker to
// fill.
enum class SectionStart { Cleared, ToFill };

// Builds a header with its colour table in a temporary block, has the section made from it, then
// either hands the block to the caller or frees it. The outputs are nulled first, so they stay
// null on every early return.
ZQCDibBitmap MakeDibSection(HDC dc, HPALETTE palette, int width, int height, void** bits, HGLOBAL* header, SectionStart start)
{
    if (bits != nullptr)
        *bits = nullptr;
    if (header != nullptr)
        *header = nullptr;
    // Sizes are 16-bit in the section's header: one that does not fit is refused, not wrapped
    // into a bitmap of another size.
    if (dc == nullptr || width != static_cast<std::int16_t>(width) || height != static_cast<std::int16_t>(height))
        return {};
    // GHND zeroes the block, so the colours are black without a palette and the header fields not
    // set below are 0.
    HGLOBAL block = GlobalAlloc(GHND, SectionHeaderBytes);
    auto* info = block != nullptr ? static_cast<BITMAPINFO*>(GlobalLock(block)) : nullptr;
    if (info == nullptr) {
        if (block != nullptr)
            GlobalFree(block);
        return {};
    }
    const auto width16 = static_cast<std::int16_t>(width);
    const auto height16 = static_cast<std::int16_t>(height);
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (IsWinGInUse()) {
        WinGRecommendDIBFormat(info);
        // The recommended height serves as a sign: -1 with a requested height of 200 gives -200,
        // top-down rows. A negative request is kept as it is. The caller must therefore take the
        // row order from the finished header, not from the height it asked for.
        h.biHeight = height16 < 0 ? height16 : h.biHeight * height16;
    } else {
        h.biSize = HeaderBytes;
        h.biPlanes = 1;
        h.biBitCount = 8;
        h.biHeight = height16;
    }
    h.biWidth = width16;
    h.biClrUsed = 256;
    h.biClrImportant = 256;
    if (palette != nullptr)
        FillSectionColours(info->bmiColors, SectionColourSource(palette));
    void* pixels = nullptr;
    HBITMAP section = start == SectionStart::ToFill ? plat::CreateDIBSectionToFill(dc, info, DIB_RGB_COLORS, &pixels)
                                                    : CreateDIBSection(dc, info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    // The row order is read from the block, so this must come before the block is unlocked and
    // perhaps freed.
    ZQCDibBitmap result { section, section != nullptr ? pixels : nullptr, h.biHeight < 0 };
    GlobalUnlock(block);
    if (bits != nullptr)
        *bits = result.m_Bits;
    // The block goes out only together with a section; in every other case it is freed here, so a
    // caller never has a header to free without a bitmap.
    if (section != nullptr && header != nullptr)
        *header = block;
    else
        GlobalFree(block);
    return result;
}

}

ZQCDibBitmap CreateDibSection(HDC dc, HPALETTE palette, int width, int height, void** bits, HGLOBAL* header)
{
    return MakeDibSection(dc, palette, width, height, bits, header, SectionStart::Cleared);
}

ZQCDibBitmap CreateDibSectionToFill(HDC dc, HPALETTE palette, int width, int height, void** bits)
{
    return MakeDibSection(dc, palette, width, height, bits, nullptr, SectionStart::ToFill);
}

ZQCBool SetSectionColours(HDC dc, HPALETTE palette)
{
    return SetSectionColours(dc, SectionColourSource(palette));
}

// SetDIBColorTable returns how many entries it set, so anything short of the full 256 counts as
// failure.
ZQCBool SetSectionColours(HDC dc, const SectionColourSource& colours)
{
    RGBQUAD table[256] {};
    FillSectionColours(table, colours);
    return SetDIBColorTable(dc, 0, 256, table) == 256;
}

// Makes the section first, then fills it by the size and row order in the section's own header,
// which may differ in orientation from the source's. On any failure the pooled DC, the header
// block and the section are all given back before the null bitmap is returned.
ZQCDibBitmap DibToDibSection(const void* dib, HPALETTE palette, const void* bits, std::size_t dataLength)
{
    if (dib == nullptr)
        return {};
    ZQCDCPool& pool = zq::GetDCPool();
    HDC dc = pool.Acquire();
    if (dc == nullptr)
        return {};
    const BITMAPINFOHEADER source = ReadDibHeader(dib);
    void* sectionBits = nullptr;
    HGLOBAL headerBlock = nullptr;
    ZQCDibBitmap section = CreateDibSection(dc, palette, source.biWidth, source.biHeight, &sectionBits, &headerBlock);
    bool copied = false;
    if (section.m_Bitmap != nullptr && headerBlock != nullptr) {
        auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(headerBlock));
        const BYTE* from = static_cast<const BYTE*>(bits != nullptr ? bits : DibBits(dib));
        if (header != nullptr) {
            const bool topDown = header->biHeight < 0;
            const std::int32_t width = header->biWidth;
            const std::int32_t height = std::abs(header->biHeight);
            if (source.biCompression == BI_RLE8) {
                // The size of the decoded picture, rows padded to 4 bytes, as opposed to
                // dataLength, which bounds the packed bytes read. A width of 5 and height of 3
                // give 8 * 3 = 24.
                const std::size_t imageSize = static_cast<std::size_t>((width + 3) & ~3) * static_cast<std::size_t>(height);
                DecodeRle8(*header, static_cast<BYTE*>(sectionBits), from, dataLength, imageSize, topDown);
                copied = true;
            } else {
                // The source rows must all be there; a short block is refused, not read past.
                BITMAPINFOHEADER sourceHeader = source;
                sourceHeader.biBitCount = 8;
                const std::size_t needed = static_cast<std::size_t>(RowBytes(width, 8)) * static_cast<std::size_t>(height);
                if (dataLength >= needed)
                    copied = CopyDibRect(sectionBits, header, ZQCRect(0, 0, width, height), from, &sourceHeader,
                                 ZQCRect(0, 0, width, height))
                        != 0;
            }
            GlobalUnlock(headerBlock);
        }
    }
    if (headerBlock != nullptr)
        GlobalFree(headerBlock);
    pool.Release(dc);
    // The caller gets a null bitmap on failure and could not delete the section, so it is deleted
    // here.
    if (!copied) {
        if (section.m_Bitmap != nullptr)
            DeleteObject(section.m_Bitmap);
        return {};
    }
    return section;
}

// With a null palette the window's DC is left as it was. Otherwise the earlier palette is selected
// back before the DC is released, so the conversion does not leave its own palette selected there.
ZQCDibBitmap DibToBitmap(const void* dib, HPALETTE palette, std::size_t dataLength)
{
    HWND window = GetMainWindow();
    HDC dc = GetDC(window);
    HPALETTE previous = palette != nullptr ? SelectPalette(dc, palette, TRUE) : nullptr;
    if (palette != nullptr)
        RealizePalette(dc);
    ZQCDibBitmap result = DibToDibSection(dib, palette, nullptr, dataLength);
    if (previous != nullptr)
        SelectPalette(dc, previous, TRUE);
    ReleaseDC(window, dc);
    return result;
}

ZQCDibBitmap DibHandleToBitmap(HGLOBAL dib, HPALETTE palette, const char* name, PictureFailure* failure)
{
    if (failure != nullptr)
        *failure = PictureFailure::None;
    const void* block = dib != nullptr ? GlobalLock(dib) : nullptr;
    if (block == nullptr) {
        OhNoItsAnError(zq::msg::kLowOnMemory);
        if (failure != nullptr)
            *failure = PictureFailure::NoMemoryTold;
        return {};
    }
    ZQCDibBitmap result;
    // The size comes from the memory block and not from the DIB's header, so the check compares
    // the header's claims with what is really there.
    const std::size_t size = GlobalSize(dib);
    const bool readable = static_cast<bool>(CheckDibFormat(block, size, name));
    // The check found every pixel there: a conversion can fail only for want of memory.
    if (readable)
        result = DibToBitmap(block, palette, DibDataLength(block));
    GlobalUnlock(dib);
    // Reads the outcome from the result: a null bitmap after a passed check means the section
    // could not be made, and after a failed check that the DIB was refused.
    if (failure != nullptr && result.IsNull())
        *failure = readable ? PictureFailure::NoMemory : PictureFailure::Unreadable;
    return result;
}

int CopyDibRect(void* destinationBits, const BITMAPINFOHEADER* destinationHeader, const ZQCRect& destinationRect,
    const void* sourceBits, const BITMAPINFOHEADER* sourceHeader, const ZQCRect& sourceRect)
{
    return CopySlateBits(destinationBits, destinationHeader, destinationRect, sourceBits, sourceHeader, sourceRect, 0, 0) ? 1 : 0;
}

// The capture holds the finished DIB until it is copied into a block of exactly its size, which
// the caller then owns. The capture's size and bytes are used only after its read has succeeded.
HGLOBAL BitmapToPackedDib(HDC dc, const ZQCRect& rect, HPALETTE palette, int bitCount, DWORD compression, UINT usage)
{
    zq::WindowCapture capture;
    if (!capture.Read(dc, rect, palette, bitCount, compression, usage))
        return nullptr;
    HGLOBAL block = GlobalAlloc(GHND, capture.DibBytes());
    void* bytes = block != nullptr ? GlobalLock(block) : nullptr;
    if (bytes == nullptr) {
        if (block != nullptr)
            GlobalFree(block);
        return nullptr;
    }
    std::memcpy(bytes, capture.Dib(), capture.DibBytes());
    GlobalUnlock(block);
    return block;
}

// Reduces the map to a byte table once, then maps the pixels in place. The map must have 256
// entries; a value of 0x0103 becomes 3. The return value is 0 whether or not anything was changed,
// so it cannot serve as a success test.
int ApplyColourMapToBits(const ZQCDibBitmap& bitmap, const std::uint16_t* map)
{
    BITMAPINFOHEADER header {};
    auto* bits = static_cast<BYTE*>(GetDibSectionBits(bitmap, &header));
    if (bits == nullptr || map == nullptr)
        return 0;
    BYTE table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<BYTE>(map[i] & 0xFF);
    const std::size_t size = header.biSizeImage;
    plat::MapPixelRow(bits, bits, size, table);
    return 0;
}

ZQCBool DrawBitmapTransparent(ZQCSlate* slate, const ZQCRect& source, const ZQCDibBitmap& bitmap, const ZQCPoint& point,
    HPALETTE palette, ZQCBool transparent)
{
    if (bitmap.m_Bitmap == nullptr || slate == nullptr)
        return false;
    const ZQCRect destination(point.m_X, point.m_Y, point.m_X + GetBitmapWidth(bitmap), point.m_Y + GetBitmapHeight(bitmap));
    if (destination.IsEmpty())
        return true;
    ZQCOffscreenSlate temporary(bitmap);
    // The bitmap's slate takes the given palette just for the copy; the earlier one is put back
    // after it and before the slate goes away, also when the copy fails.
    HPALETTE previous = temporary.SetPalette(palette, false);
    const ZQCBool result = slate->CopyFrom(&temporary, &source, &destination, transparent);
    temporary.SetPalette(previous, false);
    return result;
}

// Works out the canvas size, paints picture and caption on it, and takes its bitmap. A 100 by 80
// picture with a caption 130 wide gives a 130 by 120 canvas: the picture at the top left, the text
// in rows 80 to 119. A null bitmap counts as 0 by 0, leaving just the caption's band.
ZQCDibBitmap ComposeCaptionedBitmap(const ZQCDibBitmap& bitmap, const char* caption, ZQCBool deleteSource)
{
    int width = GetBitmapWidth(bitmap);
    int height = GetBitmapHeight(bitmap);
    const ZQCFontId font(ZQCFontSpec(1, 18, 400, false));
    const bool hasCaption = caption != nullptr && caption[0] != '\0';
    if (hasCaption) {
        ZQCSlate* scratch = GetScratchSlate();
        ZQCSlateStateSaver saver(scratch);
        // The caption is measured in the font it is later drawn in; with another one the canvas
        // could come out too narrow for the text. The saver confines the font change on the shared
        // scratch slate to this block.
        saver.SetFontId(font);
        width = std::max<int>(width, scratch->TextWidth(caption, -1));
        height += 40;
    }
    ZQCDibBitmap result;
    {
        ZQCOffscreenSlate canvas(width, height);
        canvas.FillRect(ZQCRect(0, 0, width + 1, height + 1), ZQCColour(7));
        if (bitmap.m_Bitmap != nullptr) {
            ZQCOffscreenSlate picture(bitmap);
            const ZQCRect at(0, 0, GetBitmapWidth(bitmap), GetBitmapHeight(bitmap));
            (void)canvas.CopyFrom(&picture, nullptr, &at, false);
        }
        if (hasCaption) {
            ZQCSlateStateSaver saver(&canvas);
            saver.SetFontId(font);
            canvas.DrawTextAligned(ZQCRect(0, height - 40, width, height), caption, -1, 1, 1);
        }
        result = canvas.GetBitmap();
        canvas.AttachBitmap(result);
    }
    // Comes after the inner block so that the slate made on the source bitmap is gone by then: GDI
    // does not delete a bitmap still selected into a DC.
    if (deleteSource && bitmap.m_Bitmap != nullptr)
        DeleteObject(bitmap.m_Bitmap);
    return result;
}

// The caption parameter lives until the call ends, so the pointer taken from it stays valid
// throughout the composing.
ZQCDibBitmap ComposeCaptionedBitmapCopy(ZQCDibBitmap bitmap, ZQCString caption, ZQCBool deleteSource)
{
    return ComposeCaptionedBitmap(bitmap, caption.CStr(), deleteSource);
}
