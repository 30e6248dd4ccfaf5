// The whole-factor scale of the SDL2 window and window points mapped back onto the screen.
#include "platform/backend/sdl/SdlBackend.h"

#include <algorithm>

namespace plat {

int ChooseWindowScale(int screenWidth, int screenHeight, int usableWidth, int usableHeight)
{
    if (screenWidth <= 0 || screenHeight <= 0 || usableWidth <= 0 || usableHeight <= 0)
        return 1;
    return std::max(1, std::min(usableWidth / screenWidth, usableHeight / screenHeight));
}

POINT MapWindowToScreen(int x, int y, int windowWidth, int windowHeight, int screenWidth, int screenHeight)
{
    if (windowWidth <= 0 || windowHeight <= 0 || screenWidth <= 0 || screenHeight <= 0)
        return POINT { 0, 0 };
    // 64-bit products: a window point far outside the window must not overflow before the clamp.
    const long long sx = static_cast<long long>(x) * screenWidth / windowWidth;
    const long long sy = static_cast<long long>(y) * screenHeight / windowHeight;
    return POINT { static_cast<LONG>(std::clamp<long long>(sx, 0, screenWidth - 1)),
        static_cast<LONG>(std::clamp<long long>(sy, 0, screenHeight - 1)) };
}

}
