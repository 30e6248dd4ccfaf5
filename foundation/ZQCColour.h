// The colour value type and the bitmap handle record that the bitmap makers return.
#pragma once

#include "foundation/ZQCObject.h"
#include "platform/win32/Types.h"

#include <cstdint>

class ZQCColour : public ZQCObject {
public:
    constexpr ZQCColour() = default;
    constexpr ZQCColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) : m_Red(red), m_Green(green), m_Blue(blue) { }
    // One of the eight standard colours; an index outside 0-7 gives black.
    explicit ZQCColour(int index);
    ZQCColour(const ZQCColour&) = default;
    ZQCColour& operator=(const ZQCColour&) = default;
    ~ZQCColour() override = default;

    // The palette-relative form (PALETTERGB), so GDI matches the colour against the selected palette.
    COLORREF ToPaletteRGB() const { return 0x02000000u | (static_cast<DWORD>(m_Blue) << 16) | (static_cast<DWORD>(m_Green) << 8) | m_Red; }

    std::uint8_t m_Red { 0 };
    std::uint8_t m_Green { 0 };
    std::uint8_t m_Blue { 0 };
};

ZQCBool operator==(const ZQCColour& left, const ZQCColour& right);
ZQCBool operator!=(const ZQCColour& left, const ZQCColour& right);

// A DIB section (or device bitmap) as the bitmap makers return it. It does not own the bitmap: its
// owner deletes the handle. A null handle means the maker failed.
class ZQCDibBitmap {
public:
    ZQCBool IsNull() const { return m_Bitmap == nullptr; }

    HBITMAP m_Bitmap { nullptr };
    // The pixel bits; null for device bitmaps.
    void* m_Bits { nullptr };
    // The rows run from the top (the header height was negative).
    ZQCBool m_TopDown { false };
};
