// Device-independent bitmaps: the packed-DIB header helpers, the one format check for DIBs that
// come from files, store items and resources, DIB sections that share the engine palette's
// layout, and the conversions between packed DIBs, sections and screen areas.
#pragma once

#include "foundation/ZQCColour.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCString.h"
#include "graphics/Forward.h"
#include "platform/win32/Gdi.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Why a picture did not load, for the callers that tell the user: memory could not be had (an
// allocation failed), either untold or already told by the loader that met it (its own box or
// low-memory report), or the bytes are no picture the program reads (cut short, a header that is
// no picture's, data that does not decode).
enum class PictureFailure { None, NoMemory, NoMemoryTold, Unreadable };

// The header of a packed DIB, decoded byte by byte (little-endian) from its first 40 bytes.
BITMAPINFOHEADER ReadDibHeader(const void* dib);

// The colour table's entry count: biClrUsed when set, else 2, 16 or 256 for 1, 4 or 8 bits a
// pixel, else 0.
std::uint16_t DibNumColours(const void* dib);
// The colour table's size in bytes (4 a colour).
std::uint32_t DibPaletteSize(const void* dib);
// The first pixel row: after the header and the colour table.
BYTE* DibBits(void* dib);
const BYTE* DibBits(const void* dib);
std::int16_t DibWidth(const void* dib);
// The absolute value of biHeight.
std::int32_t DibHeight(const void* dib);

// Clears the header and sets size 40, the size, 1 plane, the bit count rounded up to 1, 4, 8 or
// 24, and the image size of 4-byte-aligned rows.
void InitDibHeader(BITMAPINFOHEADER* header, int width, int height, int bits);
// A fixed block holding a copy of the header and count 16-bit indices 0, 1, 2, ... (the colour
// table of DIB_PAL_COLORS); null, with message 1002, when no memory.
HGLOBAL CreatePalIndexDibHeader(const BITMAPINFOHEADER* header, int count);

// The width and height GetObject reports for the bitmap; 0 for a null handle.
std::int16_t GetBitmapWidth(const ZQCDibBitmap& bitmap);
std::int16_t GetBitmapHeight(const ZQCDibBitmap& bitmap);

// The gate for packed DIBs from outside: available is the number of bytes the block really holds,
// name names the picture in the messages. Refuses (false) a bit count other than 8 (message 1035),
// a broken header or a picture longer than the block (message 1003), and an RLE8 picture without
// an image size (message 1091). Reports without refusing an uncompressed picture without an image
// size (1091), and one that is not RLE8 while the setting "UncompressedDibs" is 0 (1036).
ZQCBool CheckDibFormat(const void* dib, std::size_t available, const char* name);
// The bytes of pixel data a checked DIB holds: stride x height for BI_RGB, biSizeImage for RLE8.
std::size_t DibDataLength(const void* dib);

// A DIB section on the DC whose colour table comes from the palette (with the screen's static
// colours at both ends on an 8-bit screen). A negative height gives top-down rows; with WinG in use
// the recommended orientation decides a positive one. bits receives the pixels; header, when
// given, the 1064-byte block of the section's header and colour table, which the caller frees.
ZQCDibBitmap CreateDibSection(HDC dc, HPALETTE palette, int width, int height, void** bits, HGLOBAL* header);
// CreateDibSection, without the header block, for a decoder that writes every pixel of every row
// before the section is drawn or handed on: a section of up to plat::kLargestSectionLeftToFill bytes
// starts as the heap leaves it instead of cleared (the padding after each row is cleared), which
// saves clearing what the picture then covers; a larger one starts cleared.
ZQCDibBitmap CreateDibSectionToFill(HDC dc, HPALETTE palette, int width, int height, void** bits);
// What a section's colour table is made from: the palette's entries as they are now, and whether
// the display has a palette (whose static colours then take both ends). Equal sources make equal
// tables, so a section kept from paint to paint takes its colours again only when they change.
class SectionColourSource {
public:
    explicit SectionColourSource(HPALETTE palette);

    bool operator==(const SectionColourSource& other) const;
    // The palette's entries, none when it cannot be read.
    const PALETTEENTRY* Entries() const { return m_Entries.data(); }
    int Count() const { return m_Count; }
    // Whether the palette could be read: a table made without it is all black.
    bool IsRead() const { return m_Read; }
    bool IsPalettised() const { return m_Palettised; }

private:
    bool m_Read { false };
    bool m_Palettised { false };
    int m_Count { 0 };
    std::array<PALETTEENTRY, 256> m_Entries {};
};

// Gives the section selected into the DC the colour table CreateDibSection gives a section made on
// the palette (all black without one); false when the DC holds no section. The second form takes
// the palette's colours as already read.
ZQCBool SetSectionColours(HDC dc, HPALETTE palette);
ZQCBool SetSectionColours(HDC dc, const SectionColourSource& colours);

// A new section holding the DIB's pixels (RLE8 decoded, or copied), through a DC of the pool.
// bits overrides where the pixels are read (DibBits when null); dataLength is how many bytes are
// there, and decoding never reads past it. A null handle on failure.
ZQCDibBitmap DibToDibSection(const void* dib, HPALETTE palette, const void* bits, std::size_t dataLength);
// DibToDibSection with the palette realised as a background palette on the main window's DC.
ZQCDibBitmap DibToBitmap(const void* dib, HPALETTE palette, std::size_t dataLength);
// Checks the packed DIB in the handle (its size from GlobalSize) and converts it; message 1002
// when the handle does not lock. The caller keeps and frees the handle. failure, when given, tells
// why no picture came: NoMemoryTold when the handle did not lock (message 1002 told it), NoMemory
// when the section could not be made, Unreadable when the check refused the DIB.
ZQCDibBitmap DibHandleToBitmap(HGLOBAL dib, HPALETTE palette, const char* name = "", PictureFailure* failure = nullptr);

// Copies a rectangle of 8-bit pixels between two DIBs of any row order; each rectangle is clipped
// to its own DIB. 0 when a pointer is null, else 1.
int CopyDibRect(void* destinationBits, const BITMAPINFOHEADER* destinationHeader, const ZQCRect& destinationRect,
    const void* sourceBits, const BITMAPINFOHEADER* sourceHeader, const ZQCRect& sourceRect);

// A movable block holding the packed DIB of the DC's pixels under the rectangle, its colour table
// in the usage's form (DIB_PAL_COLORS: 256 16-bit indices of the palette). The block is zero-filled
// and the header's image size is set. Null when any step fails or no line was read.
HGLOBAL BitmapToPackedDib(HDC dc, const ZQCRect& rect, HPALETTE palette, int bitCount, DWORD compression, UINT usage);

// Replaces every pixel byte of the section by the low byte of map[byte]. Returns 0.
int ApplyColourMapToBits(const ZQCDibBitmap& bitmap, const std::uint16_t* map);

// Draws the part of the bitmap that starts at the source rectangle's top-left corner onto the slate
// at point, the bitmap's size; with transparent set the title's transparent index is left out.
// False for a null bitmap or slate; true, drawing nothing, for an empty bitmap.
ZQCBool DrawBitmapTransparent(ZQCSlate* slate, const ZQCRect& source, const ZQCDibBitmap& bitmap, const ZQCPoint& point,
    HPALETTE palette, ZQCBool transparent);

// A new bitmap of the bitmap with the caption centred in a white band of 40 pixels below it (no
// band for an empty caption); the canvas is as wide as the wider of the two. With deleteSource the
// bitmap given is deleted. The caller owns the result.
ZQCDibBitmap ComposeCaptionedBitmap(const ZQCDibBitmap& bitmap, const char* caption, ZQCBool deleteSource);
// The same, taking its own copies of the arguments (the clipboard copy uses it).
ZQCDibBitmap ComposeCaptionedBitmapCopy(ZQCDibBitmap bitmap, ZQCString caption, ZQCBool deleteSource);
