// An 8-bit indexed pixel surface: the emulated screen and the bits of every DIB section.
// Rows are addressed by a signed pitch, so a bottom-up DIB is a view whose first row sits at the
// end of its bits and whose pitch is negative; pixel loops step by Pitch() and never care which.
#pragma once

#include "platform/win32/Types.h"

#include <cassert>
#include <memory>

namespace plat {

class Surface8 {
public:
    // An empty surface: no pixels, Width() and Height() are 0.
    Surface8() = default;

    // Owning storage of width x height pixels, rows padded to 4 bytes, top-down, cleared to 0.
    // A size of 0 or less in either direction gives an empty surface.
    Surface8(int width, int height);

    // A view over pixels owned elsewhere: row 0 starts at firstRow and row y at
    // firstRow + y * pitch. The caller keeps the storage alive while the view is used.
    static Surface8 View(BYTE* firstRow, int width, int height, long pitch);

    Surface8(Surface8&&) noexcept = default;
    Surface8& operator=(Surface8&&) noexcept = default;
    Surface8(const Surface8&) = delete;
    Surface8& operator=(const Surface8&) = delete;

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    // Bytes from one row to the next; negative for bottom-up storage.
    long Pitch() const { return m_Pitch; }
    bool IsEmpty() const { return m_Width <= 0 || m_Height <= 0; }
    bool OwnsStorage() const { return m_Storage != nullptr; }

    // The first pixel of row y; y must lie in 0..Height()-1.
    BYTE* Row(int y)
    {
        assert(y >= 0 && y < m_Height);
        return m_FirstRow + static_cast<long>(y) * m_Pitch;
    }
    const BYTE* Row(int y) const
    {
        assert(y >= 0 && y < m_Height);
        return m_FirstRow + static_cast<long>(y) * m_Pitch;
    }

    // The whole surface as a rectangle with its origin at (0, 0).
    RECT Bounds() const { return RECT { 0, 0, m_Width, m_Height }; }

    // Sets every pixel to index.
    void Fill(BYTE index);

    // Bytes in one row of a 4-byte padded 8-bit bitmap of this width (0 for a bad width).
    static long PaddedPitch(int width) { return width > 0 ? ((static_cast<long>(width) + 3) & ~3L) : 0; }

private:
    std::unique_ptr<BYTE[]> m_Storage;
    BYTE* m_FirstRow = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    long m_Pitch = 0;
};

}
