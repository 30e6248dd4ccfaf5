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

// A screen-sized picture selected into a memory DC, and the screen's DC; each call copies the one
// onto the other whole. Made and used while the layer runs.
class ScreenBlit {
public:
    // The picture: an 8-bit top-down section with colours of its own (all black), or a bitmap
    // compatible with the screen, which shares the screen's colours.
    enum class Source { Section, ScreenCompatible };

    explicit ScreenBlit(Source source)
    {
        m_Screen = GetDC(nullptr);
        m_Memory = CreateCompatibleDC(source == Source::Section ? nullptr : m_Screen);
        m_Picture = source == Source::Section ? MakeSection() : CreateCompatibleBitmap(m_Screen, ScreenWidth, ScreenHeight);
        m_Old = SelectObject(m_Memory, m_Picture);
    }
    ~ScreenBlit()
    {
        SelectObject(m_Memory, m_Old);
        DeleteDC(m_Memory);
        DeleteObject(m_Picture);
        ReleaseDC(nullptr, m_Screen);
    }
    ScreenBlit(const ScreenBlit&) = delete;
    ScreenBlit& operator=(const ScreenBlit&) = delete;

    void operator()() { BitBlt(m_Screen, 0, 0, ScreenWidth, ScreenHeight, m_Memory, 0, 0, SRCCOPY); }

private:
    static HBITMAP MakeSection()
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
        return CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
    }

    HBITMAP m_Picture { nullptr };
    HDC m_Memory { nullptr };
    HGDIOBJ m_Old { nullptr };
    HDC m_Screen { nullptr };
};

}
