// A window's pixels read as palette indices through a memory bitmap and a packed DIB kept between
// reads.
#include "graphics/WindowCapture.h"

#include <cstring>

namespace {

constexpr std::size_t kHeaderBytes = 40;
// The header and a colour table of 256 four-byte entries, of which DIB_PAL_COLORS uses the first
// half, and the rows after it.
constexpr std::size_t kHeaderBlockBytes = kHeaderBytes + 256 * sizeof(RGBQUAD);
// Room past the rows, as the packed DIBs of screen areas have.
constexpr std::size_t kTailBytes = 8;

std::size_t RowBytes(int width, int bitCount)
{
    return ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bitCount) + 31) / 32) * 4;
}

}

namespace zq {

WindowCapture::~WindowCapture()
{
    Free();
}

void WindowCapture::Free()
{
    if (m_Bitmap != nullptr)
        DeleteObject(m_Bitmap);
    if (m_Memory != nullptr)
        DeleteDC(m_Memory);
    m_Bitmap = nullptr;
    m_Memory = nullptr;
    m_Width = 0;
    m_Height = 0;
    m_BitCount = 0;
}

bool WindowCapture::Resize(HDC dc, int width, int height, int bitCount)
{
    if (m_Memory != nullptr && width == m_Width && height == m_Height && bitCount == m_BitCount)
        return true;
    Free();
    m_Memory = CreateCompatibleDC(dc);
    m_Bitmap = m_Memory != nullptr ? CreateCompatibleBitmap(dc, width, height) : nullptr;
    if (m_Bitmap == nullptr) {
        Free();
        return false;
    }
    m_Width = width;
    m_Height = height;
    m_BitCount = bitCount;
    m_Dib.assign(kHeaderBlockBytes + RowBytes(width, bitCount) * static_cast<std::size_t>(height) + kTailBytes, 0);
    return true;
}

bool WindowCapture::Read(HDC dc, const ZQCRect& rect, HPALETTE palette, int bitCount, DWORD compression, UINT usage)
{
    const int width = rect.Width();
    const int height = rect.Height();
    if (dc == nullptr || width <= 0 || height <= 0 || bitCount <= 0 || !Resize(dc, width, height, bitCount))
        return false;
    HPALETTE previousSource = palette != nullptr ? SelectPalette(dc, palette, FALSE) : nullptr;
    HPALETTE previousMemory = palette != nullptr ? SelectPalette(m_Memory, palette, FALSE) : nullptr;
    HGDIOBJ previousBitmap = SelectObject(m_Memory, m_Bitmap);
    BitBlt(m_Memory, 0, 0, width, height, dc, rect.m_Left, rect.m_Top, SRCCOPY);
    SelectObject(m_Memory, previousBitmap);

    auto* info = reinterpret_cast<BITMAPINFO*>(m_Dib.data());
    BITMAPINFOHEADER& header = info->bmiHeader;
    std::memset(&header, 0, kHeaderBytes);
    header.biSize = kHeaderBytes;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bitCount);
    header.biCompression = compression;
    header.biClrUsed = 256;
    header.biClrImportant = 256;
    const int lines = GetDIBits(m_Memory, m_Bitmap, 0, static_cast<UINT>(height), m_Dib.data() + kHeaderBlockBytes, info, usage);
    if (header.biSizeImage == 0)
        header.biSizeImage = static_cast<DWORD>(RowBytes(width, bitCount) * static_cast<std::size_t>(height));
    // GetDIBits reports the colour count it used; the block keeps its full table.
    header.biClrUsed = 256;
    header.biClrImportant = 256;
    if (previousMemory != nullptr)
        SelectPalette(m_Memory, previousMemory, FALSE);
    if (previousSource != nullptr)
        SelectPalette(dc, previousSource, FALSE);
    return lines > 0;
}

}
