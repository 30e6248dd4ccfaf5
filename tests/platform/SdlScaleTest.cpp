// The SDL2 back end's window geometry: the whole-factor scale and window points mapped back onto
// the emulated screen.
#include "platform/backend/sdl/SdlBackend.h"

#include <gtest/gtest.h>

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
