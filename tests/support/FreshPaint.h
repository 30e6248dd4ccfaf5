// The screen compared with a fresh paint of every window, for tests that run the layer in their own
// process: what a closed window or an ended effect leaves behind shows as a difference.
#pragma once

#include "platform/core/layer/Screen.h"
#include "platform/core/layer/Surface8.h"
#include "platform/win32/User.h"
#include "tests/support/ScreenDifference.h"

#include <string>
#include <vector>

namespace zqtest {

// Dispatches the WM_PAINT messages of the windows that wait for one, and nothing else.
inline void DispatchPaints()
{
    MSG message;
    for (int i = 0; i < 1000 && PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
        DispatchMessageA(&message);
}

inline std::vector<BYTE> ScreenIndices()
{
    const plat::Surface8& screen = plat::GetScreen();
    std::vector<BYTE> indices;
    for (int y = 0; y < screen.Height(); ++y)
        indices.insert(indices.end(), screen.Row(y), screen.Row(y) + screen.Width());
    return indices;
}

// Where the screen, once the windows waiting for a paint have painted (as a message loop's next
// pass would have them), differs from a fresh paint of the desktop and every window that shows
// (InvalidateRect(NULL)): the first pixel, the count and their bounds; "" when it does not. The
// fresh paint stays on the screen.
inline std::string ScreenDifferenceFromFreshPaint()
{
    DispatchPaints();
    const std::vector<BYTE> shown = ScreenIndices();
    InvalidateRect(nullptr, nullptr, TRUE);
    DispatchPaints();
    const std::vector<BYTE> fresh = ScreenIndices();
    const int width = plat::GetScreen().Width();
    const auto at = [width](const std::vector<BYTE>& indices) {
        return [&indices, width](int x, int y) { return indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; };
    };
    return DescribeScreenDifference(width, plat::GetScreen().Height(), at(shown), at(fresh));
}

}
