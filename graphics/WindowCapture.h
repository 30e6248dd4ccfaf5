// The reading of a window's pixels as palette indices: a memory bitmap and a packed DIB kept from
// one read to the next, so that reading rectangles of one size again allocates nothing.
#pragma once

#include "foundation/ZQCGeometry.h"
#include "platform/win32/Gdi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zq {

class WindowCapture {
public:
    WindowCapture() = default;
    // Deletes the memory bitmap and its DC.
    ~WindowCapture();
    WindowCapture(const WindowCapture&) = delete;
    WindowCapture& operator=(const WindowCapture&) = delete;

    // Reads the rectangle (device coordinates of dc) with the palette selected into a packed DIB of
    // the bit count and compression, its colour table of 256 entries in the usage's form (16-bit
    // indices of the palette with DIB_PAL_COLORS). The bitmap and the block are made again only
    // when the size or the bit count changes. False when nothing could be read; the last read is
    // then gone.
    [[nodiscard]] bool Read(HDC dc, const ZQCRect& rect, HPALETTE palette, int bitCount = 8, DWORD compression = BI_RGB,
        UINT usage = DIB_PAL_COLORS);
    // The packed DIB of the last successful read: its header first, then the colour table and the
    // rows; DibBytes long.
    const BYTE* Dib() const { return m_Dib.data(); }
    std::size_t DibBytes() const { return m_Dib.size(); }

private:
    bool Resize(HDC dc, int width, int height, int bitCount);
    void Free();

    HDC m_Memory { nullptr };
    HBITMAP m_Bitmap { nullptr };
    int m_Width { 0 };
    int m_Height { 0 };
    int m_BitCount { 0 };
    std::vector<BYTE> m_Dib;
};

}
