// Palette making, fading and copying into DIB sections.
#include "graphics/Palettes.h"

#include "foundation/ProgramHandles.h"
#include "foundation/ErrorReporting.h"
#include "graphics/Dib.h"
#include "graphics/DrawBackend.h"
#include "platform/win32/Resources.h"

#include <algorithm>
#include <vector>

namespace {

// Creates GDI palettes and moves their colours on, either a fade step at a time or into DIB colour
// tables. CreatePaletteFromDib and CreateAnimatablePalette both fill a LogPaletteBlock and pass it
// to CreatePalette. AnimatePalette changes only entries flagged PC_RESERVED, so a fade needs a
// palette such as CreateAnimatablePalette makes. FadePaletteTowards keeps no state between calls:
// it reads the current colours back each time, and answers false once they have reached the goal.
// The two constants bound the entries between the static colours, 10 up to 10 + 236 - 1 = 245.
constexpr int FirstFree = 10;
constexpr int FreeCount = 236;

// A LOGPALETTE of count entries, as CreatePalette reads it.
class LogPaletteBlock {
public:
    // LOGPALETTE already contains one entry, so the block has room for one more than count. The
    // vector zero-fills it, which leaves unset entries black with no flags.
    explicit LogPaletteBlock(int count) : m_Bytes(sizeof(LOGPALETTE) + static_cast<std::size_t>(count) * sizeof(PALETTEENTRY))
    {
        Get()->palVersion = 0x300;
        Get()->palNumEntries = static_cast<WORD>(count);
    }
    // Points into the vector, so it is valid only while this object lives.
    LOGPALETTE* Get() { return reinterpret_cast<LOGPALETTE*>(m_Bytes.data()); }
    PALETTEENTRY* Entries() { return Get()->palPalEntry; }

private:
    std::vector<unsigned char> m_Bytes;
};

bool ScreenIsPalettised()
{
    HDC screen = GetDC(nullptr);
    const bool palettised = GetDeviceCaps(screen, BITSPIXEL) == 8;
    ReleaseDC(nullptr, screen);
    return palettised;
}

PALETTEENTRY ExplicitEntry(int index)
{
    // With PC_EXPLICIT the low word of the entry is a hardware palette index, so the index goes
    // into peRed and peGreen stays 0.
    return PALETTEENTRY { static_cast<BYTE>(index), 0, 0, PC_EXPLICIT };
}

}

HPALETTE CreatePaletteFromDib(const void* dib)
{
    if (dib == nullptr)
        return nullptr;
    const int count = DibNumColours(dib);
    if (count == 0)
        return nullptr;
    const BYTE* table = static_cast<const BYTE*>(dib) + ReadDibHeader(dib).biSize;
    LogPaletteBlock block(count);
    PALETTEENTRY* entries = block.Entries();
    const bool reserveStatics = count == 256 && ScreenIsPalettised();
    const BYTE flags = count == 256 ? PC_NOCOLLAPSE : 0;
    // The table stores each colour as four bytes in the order blue, green, red, unused, so red is
    // read at offset 2 and blue at offset 0.
    for (int i = 0; i < count; ++i) {
        if (reserveStatics && (i < FirstFree || i >= FirstFree + FreeCount))
            entries[i] = ExplicitEntry(i);
        else
            entries[i] = PALETTEENTRY { table[i * 4 + 2], table[i * 4 + 1], table[i * 4], flags };
    }
    return CreatePalette(block.Get());
}

HPALETTE CreatePaletteFromBitmapResource(int id)
{
    HMODULE module = GetInstanceHandle();
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), RT_BITMAP);
    if (found == nullptr)
        return nullptr;
    HGLOBAL loaded = LoadResource(module, found);
    const void* dib = loaded != nullptr ? LockResource(loaded) : nullptr;
    const std::size_t size = SizeofResource(module, found);
    // Fewer than 40 bytes cannot hold a BITMAPINFOHEADER, so this test comes before the header is
    // read.
    if (dib == nullptr || size < 40)
        return nullptr;
    const std::size_t needed = static_cast<std::size_t>(ReadDibHeader(dib).biSize) + DibPaletteSize(dib);
    return needed <= size ? CreatePaletteFromDib(dib) : nullptr;
}

int PaletteEntryCount(HPALETTE palette)
{
    WORD count = 0;
    // For a palette GetObject writes only a 16-bit entry count.
    if (palette == nullptr || GetObjectA(palette, sizeof count, &count) == 0)
        return 0;
    return count;
}

HPALETTE CreateAnimatablePalette(HDC dc, HPALETTE palette, int first, int count)
{
    const bool paletteDevice = (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0;
    if (palette == nullptr && !paletteDevice)
        return nullptr;
    const int size = palette != nullptr ? PaletteEntryCount(palette) : GetDeviceCaps(dc, SIZEPALETTE);
    if (size <= 0)
        return nullptr;
    LogPaletteBlock block(size);
    PALETTEENTRY* entries = block.Entries();
    if (palette != nullptr)
        GetPaletteEntries(palette, 0, static_cast<UINT>(size), entries);
    else
        GetSystemPaletteEntries(dc, 0, static_cast<UINT>(size), entries);
    // Clipped to the palette size so that the loops below stay inside the block.
    const int end = std::min(first + count, size);
    if (paletteDevice) {
        for (int i = 0; i < std::min(FirstFree, size); ++i)
            entries[i] = ExplicitEntry(i);
        for (int i = FirstFree; i < end; ++i)
            entries[i].peFlags = PC_RESERVED;
        // Runs after the reserving loop, so the static references win where the two ranges
        // overlap. With 256 entries it covers 246 to 255; the max keeps the start at 0 for a
        // palette of fewer than ten.
        for (int i = std::max(size - FirstFree, 0); i < size; ++i)
            entries[i] = ExplicitEntry(i);
    } else {
        // A negative first starts at entry 0.
        for (int i = std::max(first, 0); i < end; ++i)
            entries[i].peFlags = PC_RESERVED;
    }
    return CreatePalette(block.Get());
}

namespace {

// Moves value towards goal by the fade's rule; answers whether it moved.
bool StepChannel(BYTE& value, BYTE goal, int divisor)
{
    if (value < goal) {
        // The added 1 guarantees progress when the division gives 0, and the min stops the step at
        // the goal. With divisor 16, a channel going from 0 to 255 moves to 16, then by 239 / 16 +
        // 1 = 15 to 31, so the steps shrink as it nears the goal.
        value = static_cast<BYTE>(std::min<int>(goal, value + (goal - value) / divisor + 1));
        return true;
    }
    if (value > goal) {
        value = static_cast<BYTE>(std::max<int>(goal, value - (value - goal) / divisor - 1));
        return true;
    }
    return false;
}

}

ZQCBool FadePaletteTowards(HPALETTE palette, HPALETTE target, COLORREF colour, int steps, int mode)
{
    // A 256-entry palette gives 236 and a 16-entry one gives 6; a null palette gives -10 and is
    // turned away below.
    const int count = std::min(PaletteEntryCount(palette) - FirstFree, FreeCount);
    if (count <= 0 || (mode == 1 && target == nullptr))
        return false;
    PALETTEENTRY entries[FreeCount] {};
    GetPaletteEntries(palette, FirstFree, static_cast<UINT>(count), entries);
    PALETTEENTRY goals[FreeCount] {};
    if (mode == 1) {
        // Entries past the target's end keep their colour.
        std::copy(entries, entries + count, goals);
        GetPaletteEntries(target, FirstFree, static_cast<UINT>(count), goals);
    } else {
        const PALETTEENTRY goal { GetRValue(colour), GetGValue(colour), GetBValue(colour), 0 };
        std::fill(goals, goals + count, goal);
    }
    // A larger steps value means a smaller divisor and a bigger move: 16 gives 16, 64 gives 4, and
    // from 256 upwards the divisor is 1, which reaches the goal in one call.
    const int divisor = 255 / std::max(steps, 1) + 1;
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        // The |= does not short-circuit, so all three channels step even when an earlier one has
        // already moved.
        changed |= StepChannel(entries[i].peRed, goals[i].peRed, divisor);
        changed |= StepChannel(entries[i].peGreen, goals[i].peGreen, divisor);
        changed |= StepChannel(entries[i].peBlue, goals[i].peBlue, divisor);
    }
    if (changed)
        AnimatePalette(palette, FirstFree, static_cast<UINT>(count), entries);
    return changed;
}

UINT CopyPaletteToDibColours(HDC dc, HPALETTE palette, UINT start, UINT count)
{
    if (dc == nullptr || palette == nullptr)
        return 0;
    // The local arrays hold 256 entries.
    count = std::min<UINT>(count, 256);
    PALETTEENTRY entries[256] {};
    // Fewer than count when the palette ends early; only the entries really read are written on.
    const UINT read = GetPaletteEntries(palette, start, count, entries);
    RGBQUAD colours[256] {};
    for (UINT i = 0; i < read; ++i)
        colours[i] = RGBQUAD { entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0 };
    return SetDibColourTable(dc, start, read, colours);
}

UINT CopyPaletteToDibColours(const ZQCDibBitmap& section, HPALETTE palette, UINT start, UINT count)
{
    if (section.m_Bitmap == nullptr || palette == nullptr)
        return 0;
    HDC dc = CreateCompatibleDC(nullptr);
    // Selecting fails with null when another DC already holds the bitmap, and then nothing is
    // written.
    HGDIOBJ previous = SelectObject(dc, section.m_Bitmap);
    const UINT written = previous != nullptr ? CopyPaletteToDibColours(dc, palette, start, count) : 0;
    // The bitmap must leave the DC before DeleteDC so that it can be selected elsewhere again.
    if (previous != nullptr)
        SelectObject(dc, previous);
    DeleteDC(dc);
    return written;
}
