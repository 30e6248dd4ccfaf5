// The SDL2 back end's window geometry: the whole-factor scale, the screen's pixels converted into the
// window's, and window points mapped back onto the emulated screen.
#include "platform/backend/sdl/SdlBackend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

TEST(SdlWindowScale, LargestWholeFactorThatFitsBothDirections)
{
    struct Case { const char* name; int screenWidth, screenHeight, usableWidth, usableHeight, scale; };
    const Case cases[] = {
        { "full HD fits twice, height limits", 640, 480, 1920, 1040, 2 },
        { "4K fits four times", 640, 480, 3840, 2100, 4 },
        { "width limits", 640, 480, 1300, 2000, 2 },
        { "exact fit counts", 640, 480, 1280, 960, 2 },
        { "one pixel short drops a step", 640, 480, 1279, 960, 1 },
        { "desktop smaller than the screen still shows it", 640, 480, 600, 400, 1 },
        { "unknown desktop", 640, 480, 0, 0, 1 },
        { "empty screen", 0, 0, 1920, 1080, 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::ChooseWindowScale(c.screenWidth, c.screenHeight, c.usableWidth, c.usableHeight), c.scale) << c.name;
}

TEST(SdlWindowPoint, DividesByTheScaleAndClampsToTheScreen)
{
    struct Case { const char* name; int x, y, windowWidth, windowHeight; LONG screenX, screenY; };
    const Case cases[] = {
        { "origin", 0, 0, 1280, 960, 0, 0 },
        { "both pixels of a doubled pixel map to it", 3, 5, 1280, 960, 1, 2 },
        { "last window pixel is the last screen pixel", 1279, 959, 1280, 960, 639, 479 },
        { "unscaled", 100, 200, 640, 480, 100, 200 },
        { "drag past the right and bottom edges", 1500, 2000, 1280, 960, 639, 479 },
        { "drag past the left and top edges", -40, -1, 1280, 960, 0, 0 },
        { "far outside does not overflow", 2147483647, -2147483647 - 1, 1920, 1440, 639, 0 },
        { "window stretched by the desktop to an odd size", 999, 0, 1000, 480, 639, 0 },
        { "no window yet", 10, 10, 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        const POINT pt = plat::MapWindowToScreen(c.x, c.y, c.windowWidth, c.windowHeight, 640, 480);
        EXPECT_EQ(pt.x, c.screenX) << c.name;
        EXPECT_EQ(pt.y, c.screenY) << c.name;
    }
}

}

// An area of the screen lands in the window as blocks of scale x scale pixels of the lookup's
// values, in windows of 2, 3 and 4 bytes a pixel, and nothing outside the area's blocks is written.
TEST(SdlWindowPixels, AnAreaBecomesScaledBlocksOfItsColoursAndNothingElse)
{
    // A 4 x 3 screen; the area is its 2 x 2 block at (1, 1).
    const std::uint8_t screen[3][4] = { { 0, 1, 2, 3 }, { 4, 5, 6, 7 }, { 8, 9, 10, 11 } };
    std::uint32_t lookup[256];
    for (std::uint32_t i = 0; i < 256; ++i)
        lookup[i] = 0x00A0B000u | (i * 3 + 1);
    constexpr std::uint8_t Untouched = 0xEE;
    for (const int bytesPerPixel : { 2, 3, 4 }) {
        for (const int scale : { 1, 2, 3 }) {
            // A window of the screen's size, scaled, with four spare bytes on each row.
            const int windowWidth = 4 * scale;
            const std::ptrdiff_t pitch = windowWidth * bytesPerPixel + 4;
            std::vector<std::uint8_t> window(static_cast<std::size_t>(pitch * 3 * scale), Untouched);
            plat::ConvertScaled(&screen[1][1], 4, 2, 2, scale, lookup, bytesPerPixel, window.data() + pitch * scale + bytesPerPixel * scale, pitch);
            for (int y = 0; y < 3 * scale; ++y) {
                for (int x = 0; x < windowWidth; ++x) {
                    const std::uint8_t* pixel = window.data() + pitch * y + x * bytesPerPixel;
                    const int screenX = x / scale;
                    const int screenY = y / scale;
                    const bool inArea = screenX >= 1 && screenX < 3 && screenY >= 1 && screenY < 3;
                    if (!inArea) {
                        for (int b = 0; b < bytesPerPixel; ++b)
                            ASSERT_EQ(pixel[b], Untouched) << bytesPerPixel << " bytes, scale " << scale << ", at " << x << "," << y;
                        continue;
                    }
                    // The value's low bytes, as a little-endian machine keeps them.
                    const std::uint32_t expected = lookup[screen[screenY][screenX]] & (0xFFFFFFFFu >> (32 - 8 * bytesPerPixel));
                    std::uint32_t shown = 0;
                    std::memcpy(&shown, pixel, static_cast<std::size_t>(bytesPerPixel));
                    ASSERT_EQ(shown, expected) << bytesPerPixel << " bytes, scale " << scale << ", at " << x << "," << y;
                }
                for (std::ptrdiff_t spare = pitch - 4; spare < pitch; ++spare)
                    ASSERT_EQ(window[static_cast<std::size_t>(pitch * y + spare)], Untouched) << "the row's spare bytes, row " << y;
            }
        }
    }
}
