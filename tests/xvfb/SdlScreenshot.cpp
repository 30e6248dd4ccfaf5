// Opens the SDL2 window on a display (Xvfb in CI), draws into a window, fades a palette through
// AnimatePalette while presenting every step, and saves a screenshot. Exits 0 when the window
// opened, the fade changed the presented colours and not the pixels, and the PNG was written.
#include "platform/core/layer/Platform.h"
#include "platform/core/layer/Screen.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Multimedia.h"
#include "platform/win32/User.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

int Failed(const char* what)
{
    std::fprintf(stderr, "SdlScreenshot: %s\n", what);
    plat::Shutdown();
    return 1;
}

}

int main(int argc, char** argv)
{
    const char* output = argc > 1 ? argv[1] : "sdl-screenshot.png";
    plat::Options options;
    options.backend = "sdl";
    if (!plat::Initialise(options) || plat::ChosenBackendName() != "sdl") {
        std::fprintf(stderr, "SdlScreenshot: the SDL2 back end did not start\n");
        return 1;
    }
    WNDCLASSA wc {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "ZqSdlScreenshot";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, "ZqSdlScreenshot", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    if (hwnd == nullptr)
        return Failed("no window");

    // A palette of 64 reserved reds, drawn as bands.
    std::vector<unsigned char> block(sizeof(LOGPALETTE) + 64 * sizeof(PALETTEENTRY));
    auto* logPalette = reinterpret_cast<LOGPALETTE*>(block.data());
    logPalette->palVersion = 0x300;
    logPalette->palNumEntries = 64;
    for (int i = 0; i < 64; ++i)
        logPalette->palPalEntry[i] = PALETTEENTRY { static_cast<BYTE>(i * 4), 0, 0, PC_RESERVED };
    HPALETTE palette = CreatePalette(logPalette);
    HDC dc = GetDC(hwnd);
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    for (int i = 0; i < 64; ++i) {
        HBRUSH brush = CreateSolidBrush(PALETTEINDEX(static_cast<WORD>(i)));
        const RECT band { i * 10, 0, i * 10 + 10, 480 };
        FillRect(dc, &band, brush);
        DeleteObject(brush);
    }
    const BYTE before = plat::GetScreen().Row(100)[305];

    // Fade every entry to black in sixteen presented steps.
    std::vector<PALETTEENTRY> entries(logPalette->palPalEntry, logPalette->palPalEntry + 64);
    for (int step = 15; step >= 0; --step) {
        for (int i = 0; i < 64; ++i)
            entries[i].peRed = static_cast<BYTE>(i * 4 * step / 15);
        AnimatePalette(palette, 0, 64, entries.data());
        Sleep(10);
    }
    const BYTE after = plat::GetScreen().Row(100)[305];
    const PALETTEENTRY shown = plat::SystemPaletteEntries()[after];
    ReleaseDC(hwnd, dc);
    if (before != after)
        return Failed("the fade changed pixels");
    if (shown.peRed != 0)
        return Failed("the fade did not reach the screen's colours");
    if (!plat::WriteScreenPng(output))
        return Failed("the screenshot was not written");
    DestroyWindow(hwnd);
    DeleteObject(palette);
    plat::Shutdown();
    std::printf("SdlScreenshot: wrote %s\n", output);
    return 0;
}
