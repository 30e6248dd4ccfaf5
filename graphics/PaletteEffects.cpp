// The effect map builder: each entry's colour changed by the mode, then matched in the palette.
#include "graphics/PaletteEffects.h"

#include "platform/win32/Memory.h"

#include <algorithm>
#include <cstring>

namespace {

// Builds a 256-entry recolouring table in three stages: read the palette's colours, run each
// through ApplyEffect, then ask GDI for the nearest entry of the same palette. The arithmetic is
// all integer on channels of 0 to 255, and the luminance weights add up to 100, so white gives
// exactly 255. BuildPaletteEffectMap hands its caller a global memory block; GetPaletteEffectMap
// copies that block into the caller's array and frees it.
int Luminance(int r, int g, int b)
{
    return (30 * r + 59 * g + 11 * b) / 100;
}

struct Rgb {
    int r, g, b;
};

// The colour of one entry after the effect; mode is 0-10.
Rgb ApplyEffect(Rgb c, int mode, Rgb tint, Rgb second)
{
    const int l = Luminance(c.r, c.g, c.b);
    const bool white = c.r == 255 && c.g == 255 && c.b == 255;
    // Level 0 gives the tint and level 255 gives white: a tint channel of 100 at level 128 becomes
    // 100 + 128 * 155 / 255 = 177.
    auto wash = [&](int level) { return Rgb { tint.r + level * (255 - tint.r) / 255, tint.g + level * (255 - tint.g) / 255, tint.b + level * (255 - tint.b) / 255 }; };
    switch (mode) {
    case 1:
    case 2:
        if (mode == 2 && white)
            return c;
        return Rgb { c.r * tint.r / 255, c.g * tint.g / 255, c.b * tint.b / 255 };
    case 3:
    case 4:
        if (mode == 4 && white)
            return c;
        return wash(l);
    case 5:
        return white ? c : tint;
    case 6:
        return white ? c : Rgb { l, l, l };
    case 7: {
        if (white)
            return c;
        int threshold = Luminance(second.r, second.g, second.b);
        // A white second colour would make the divisor 255 - threshold zero.
        if (threshold == 255)
            threshold = 254;
        // Luminance up to the threshold gives level 0, the plain tint, and the rest is stretched
        // over 0 to 255: threshold 155 and luminance 205 give 50 * 255 / 100 = 127.
        return wash((std::max(l, threshold) - threshold) * 255 / (255 - threshold));
    }
    case 8: {
        if (white)
            return c;
        const int level = std::max(l, Luminance(tint.r, tint.g, tint.b));
        return Rgb { level, level, level };
    }
    case 9:
        return Rgb { l * tint.r / 255, l * tint.g / 255, l * tint.b / 255 };
    case 10: {
        // Luminance 200 gives 150; from 228 upwards the cap of 170 applies.
        const int level = std::min(l * 3 / 4, 170);
        return Rgb { level, level, level };
    }
    default:
        return c;
    }
}

Rgb FromColorRef(COLORREF colour)
{
    return Rgb { GetRValue(colour), GetGValue(colour), GetBValue(colour) };
}

}

HGLOBAL BuildPaletteEffectMap(HPALETTE palette, const std::uint16_t* table, int mode, COLORREF tint, COLORREF second)
{
    if (mode < 0 || mode > 10)
        return nullptr;
    HDC screen = GetDC(nullptr);
    if (screen == nullptr)
        return nullptr;
    HGLOBAL block = GlobalAlloc(GHND, 256 * sizeof(std::uint16_t));
    auto* map = block != nullptr ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
    if (map == nullptr) {
        if (block != nullptr)
            GlobalFree(block);
        ReleaseDC(nullptr, screen);
        return nullptr;
    }
    // Zero-filled, so indices past the end of a shorter palette count as black.
    PALETTEENTRY entries[256] {};
    GetPaletteEntries(palette, 0, 256, entries);
    PALETTEENTRY system[256] {};
    GetSystemPaletteEntries(screen, 0, 256, system);
    const Rgb tintColour = FromColorRef(tint);
    const Rgb secondColour = FromColorRef(second);
    for (int i = 0; i < 256; ++i) {
        // The mask keeps a table value inside the 256 entries read above.
        const int k = table != nullptr ? table[i] & 0xFF : i;
        PALETTEENTRY entry = entries[k];
        // An explicit entry holds a system palette index in peRed, not a colour, so the colour has
        // to be fetched before the effect can work on it.
        if (entry.peFlags & PC_EXPLICIT)
            entry = system[entry.peRed];
        const Rgb changed = ApplyEffect(Rgb { entry.peRed, entry.peGreen, entry.peBlue }, mode, tintColour, secondColour);
        const UINT index = GetNearestPaletteIndex(palette,
            PALETTERGB(static_cast<BYTE>(changed.r), static_cast<BYTE>(changed.g), static_cast<BYTE>(changed.b)));
        // A failed match becomes index 0 instead of a truncated CLR_INVALID.
        const auto value = static_cast<std::uint16_t>(index == CLR_INVALID ? 0 : index);
        std::memcpy(map + i * 2, &value, sizeof value);
    }
    GlobalUnlock(block);
    ReleaseDC(nullptr, screen);
    return block;
}

ZQCBool GetPaletteEffectMap(HPALETTE palette, int mode, COLORREF tint, COLORREF second, std::uint16_t* map)
{
    if (map == nullptr)
        return false;
    HGLOBAL block = BuildPaletteEffectMap(palette, nullptr, mode, tint, second);
    if (block == nullptr)
        return false;
    const void* entries = GlobalLock(block);
    if (entries != nullptr)
        std::memcpy(map, entries, 256 * sizeof(std::uint16_t));
    GlobalUnlock(block);
    GlobalFree(block);
    return entries != nullptr;
}
