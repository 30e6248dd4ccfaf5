// The yardstick of the benchmarks that repaint a panel: one BitBlt of a whole 640 x 480 8-bit
// picture from a memory DC onto the screen, the copy a panel's paint through an off-screen image
// ends with.
#pragma once

#include "bench/MemcpyReference.h"
#include "platform/win32/Gdi.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace zq::bench {

// A screen-sized top-down section selected into a memory DC, and the screen's DC; each call
// copies the one onto the other whole. Made and used while the layer runs.
class ScreenBlit {
public:
    ScreenBlit()
    {
        BITMAPINFOHEADER header {};
        header.biSize = sizeof header;
        header.biWidth = ScreenWidth;
        header.biHeight = -ScreenHeight;
        header.biPlanes = 1;
        header.biBitCount = 8;
        header.biCompression = BI_RGB;
        std::vector<std::uint8_t> info(sizeof header + 256 * sizeof(RGBQUAD));
        std::memcpy(info.data(), &header, sizeof header);
        void* bits = nullptr;
        m_Section = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
        m_Memory = CreateCompatibleDC(nullptr);
        m_Old = SelectObject(m_Memory, m_Section);
        m_Screen = GetDC(nullptr);
    }
    ~ScreenBlit()
    {
        ReleaseDC(nullptr, m_Screen);
        SelectObject(m_Memory, m_Old);
        DeleteDC(m_Memory);
        DeleteObject(m_Section);
    }
    ScreenBlit(const ScreenBlit&) = delete;
    ScreenBlit& operator=(const ScreenBlit&) = delete;

    void operator()() { BitBlt(m_Screen, 0, 0, ScreenWidth, ScreenHeight, m_Memory, 0, 0, SRCCOPY); }

private:
    HBITMAP m_Section { nullptr };
    HDC m_Memory { nullptr };
    HGDIOBJ m_Old { nullptr };
    HDC m_Screen { nullptr };
};

}
