// The drawing subsystem's test bench: a graphics host whose palette, transparent index, WinG flag
// and style table a test sets, a fixture with the title palette realised on the screen, a title
// palette of distinct colours, packed-DIB builders and a popup window over the screen's top-left
// corner.
#pragma once

#include "foundation/FileAccess.h"
#include "graphics/DrawBackend.h"
#include "graphics/GraphicsHost.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "platform/core/layer/Screen.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/User.h"
#include "tools/harness/LogPalette.h"
#include "tools/harness/MemoryItemStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zqtest {

class TestGraphicsHost : public zq::GraphicsHost {
public:
    TestGraphicsHost() { zq::InstallGraphicsHost(this); }
    ~TestGraphicsHost() override { zq::InstallGraphicsHost(nullptr); }
    TestGraphicsHost(const TestGraphicsHost&) = delete;
    TestGraphicsHost& operator=(const TestGraphicsHost&) = delete;

    HPALETTE GetCurrentPalette() override { return palette; }
    BYTE GetTransparentIndex() override { return transparentIndex; }
    ZQCBool GetWinGFlag() override { return wing; }
    ZQCStyleTable* GetStyleTable() override { return styleTable; }
    std::unique_ptr<ZQCItemStreamBase> OpenStoreItem(const char* name) override
    {
        return openStoreItem ? openStoreItem(name) : nullptr;
    }

    HPALETTE palette { nullptr };
    BYTE transparentIndex { 0 };
    bool wing { false };
    ZQCStyleTable* styleTable { nullptr };
    // Serves the store's items when set.
    std::function<std::unique_ptr<ZQCItemStreamBase>(const char*)> openStoreItem;
};

using zq::harness::MemoryItemStream;

// The pixel at (x, y) of an off-screen slate's section, whatever its row order.
inline BYTE& Pixel(ZQCOffscreenSlate& slate, int x, int y)
{
    BITMAPINFOHEADER header {};
    auto* bits = static_cast<BYTE*>(GetDibSectionBits(slate.GetBitmap(), &header));
    const int height = std::abs(header.biHeight);
    const long stride = static_cast<long>(DibStride(header));
    return bits[(header.biHeight < 0 ? y : height - 1 - y) * stride + x];
}

// The colour of title palette entry i: distinct for every index, none equal to a static colour.
inline PALETTEENTRY TitleColour(int i)
{
    return PALETTEENTRY { static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>((i * 37) & 0xFF), 0 };
}

// The title palette as the program builds it: the ten entries at each end refer to the static
// colours, the 236 between hold the title's own, so realising it gives an identity mapping.
inline std::vector<PALETTEENTRY> TitleEntries()
{
    std::vector<PALETTEENTRY> entries;
    for (int i = 0; i < 256; ++i) {
        PALETTEENTRY e = TitleColour(i);
        e.peFlags = PC_NOCOLLAPSE;
        if (i < 10 || i >= 246)
            e = PALETTEENTRY { static_cast<BYTE>(i), 0, 0, PC_EXPLICIT };
        entries.push_back(e);
    }
    return entries;
}

// A packed DIB: header, colour table and pixel data, byte for byte as a file holds it.
class PackedDib {
public:
    PackedDib(int width, int height, DWORD compression, std::vector<BYTE> data, int colours = 256, int bitCount = 8)
    {
        Put32(40);
        Put32(static_cast<std::uint32_t>(width));
        Put32(static_cast<std::uint32_t>(height));
        Put16(1);
        Put16(static_cast<std::uint16_t>(bitCount));
        Put32(compression);
        Put32(static_cast<std::uint32_t>(data.size()));
        Put32(0);
        Put32(0);
        Put32(static_cast<std::uint32_t>(colours == 256 ? 0 : colours));
        Put32(0);
        for (int i = 0; i < colours; ++i) {
            const PALETTEENTRY e = TitleColour(i);
            bytes.insert(bytes.end(), { e.peBlue, e.peGreen, e.peRed, 0 });
        }
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    void Set32(std::size_t offset, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[offset + static_cast<std::size_t>(i)] = static_cast<BYTE>(value >> (8 * i));
    }
    void Set16(std::size_t offset, std::uint16_t value)
    {
        bytes[offset] = static_cast<BYTE>(value);
        bytes[offset + 1] = static_cast<BYTE>(value >> 8);
    }

    std::vector<BYTE> bytes;

private:
    void Put32(std::uint32_t v) { bytes.insert(bytes.end(), { BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24) }); }
    void Put16(std::uint16_t v) { bytes.insert(bytes.end(), { BYTE(v), BYTE(v >> 8) }); }
};

// A fresh host with the title palette realised on the screen, so palette index i shows as screen
// pixel i.
class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const zq::harness::LogPalette log(TitleEntries());
        host.palette = CreatePalette(log.get());
        HDC screen = GetDC(nullptr);
        SelectPalette(screen, host.palette, FALSE);
        RealizePalette(screen);
        ReleaseDC(nullptr, screen);
    }

    void TearDown() override
    {
        for (HWND window : m_Windows)
            DestroyWindow(window);
        if (host.palette != nullptr)
            DeleteObject(host.palette);
    }

    // A visible popup window with no frame at the screen's top-left corner.
    HWND MakeWindow(int width, int height)
    {
        WNDCLASSA wc {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "ZqGraphicsTest";
        RegisterClassA(&wc);
        HWND window = CreateWindowExA(0, "ZqGraphicsTest", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
        m_Windows.push_back(window);
        return window;
    }

    static BYTE ScreenPixel(int x, int y) { return plat::GetScreen().Row(y)[x]; }

    TestGraphicsHost host;

private:
    std::vector<HWND> m_Windows;
};

}
