// An 8-bit DIB section a test owns and fills pixel by pixel, in either row order, for the code
// that reads pictures' pixels (transparency tests, hit tests against a picture).
#pragma once

#include "foundation/ZQCColour.h"
#include "platform/win32/Gdi.h"

#include <cstddef>
#include <cstdlib>
#include <vector>

namespace zqtest {

class SectionPicture {
public:
    // A width x height section of every pixel fill; bitCount other than 8 makes a section of that
    // depth for the code that must refuse it.
    SectionPicture(int width, int height, BYTE fill, bool topDown = true, int bitCount = 8)
        : m_Height(height), m_TopDown(topDown)
    {
        std::vector<BYTE> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
        info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info->bmiHeader.biWidth = width;
        info->bmiHeader.biHeight = topDown ? -height : height;
        info->bmiHeader.biPlanes = 1;
        info->bmiHeader.biBitCount = static_cast<WORD>(bitCount);
        void* bits = nullptr;
        m_Bitmap.m_Bitmap = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_Bitmap.m_Bits = bits;
        m_Bitmap.m_TopDown = topDown;
        m_Stride = static_cast<std::size_t>((width * bitCount + 31) / 32) * 4;
        if (bits != nullptr)
            for (std::size_t i = 0; i < m_Stride * static_cast<std::size_t>(height); ++i)
                static_cast<BYTE*>(bits)[i] = fill;
    }
    ~SectionPicture()
    {
        if (m_Bitmap.m_Bitmap != nullptr)
            DeleteObject(m_Bitmap.m_Bitmap);
    }
    SectionPicture(const SectionPicture&) = delete;
    SectionPicture& operator=(const SectionPicture&) = delete;

    // The 8-bit pixel at (x, y), counted from the top whatever the row order.
    BYTE& At(int x, int y)
    {
        const int row = m_TopDown ? y : m_Height - 1 - y;
        return static_cast<BYTE*>(m_Bitmap.m_Bits)[static_cast<std::size_t>(row) * m_Stride + static_cast<std::size_t>(x)];
    }
    const ZQCDibBitmap& Get() const { return m_Bitmap; }
    // Hands the section over; the caller deletes it.
    ZQCDibBitmap Release()
    {
        const ZQCDibBitmap bitmap = m_Bitmap;
        m_Bitmap = ZQCDibBitmap();
        return bitmap;
    }

private:
    int m_Height;
    bool m_TopDown;
    std::size_t m_Stride { 0 };
    ZQCDibBitmap m_Bitmap;
};

}
