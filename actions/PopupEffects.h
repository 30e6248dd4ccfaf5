// The opening and closing effects of pop-up page windows: a navigation sound, an inverted outline
// that grows from the last press to the window (and shrinks back when it closes), or a lift
// animation played through the modal runner. The action kinds install them for the pages floor.
#pragma once

#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCString.h"
#include "platform/win32/Types.h"

#include <cstdint>

namespace zq {

// What an effect does: a sound at most, the outline, or the lift animation.
enum class PopupEffectCode : std::int32_t { SoundOnly = 0, Outline = 1, Lift = 3 };

struct PopupEffect {
    PopupEffectCode code { PopupEffectCode::SoundOnly };
    // Names the sounds and the lift animation; empty for none. "NULL" is an ordinary name.
    const char* name { "" };
};

// The effect of an index of the open-effect list; no effect outside it.
PopupEffect OpenEffectAt(std::int32_t index);
// The index of an effect keyword, compared without regard to case; 0 when absent.
std::int32_t OpenEffectIndexFromName(const ZQCStringRef& keyword);

}

// Plays the opening effect of the index, then makes the pop-up window of the frame window's class.
// The point is written with the place the outline grows from. Null when no window is made, also
// for a lift effect without a current page.
HWND OpenZoomBoxPage(const ZQCStringRef& windowName, int x, int y, int width, int height, HWND parent, std::int32_t effect,
    ZQCPoint& point, DWORD style);
// Hides the window, repaints the open pages, destroys it and plays the closing effect back to the
// point. False when the handle is no window.
bool CloseZoomBoxPage(HWND window, std::int32_t effect, const ZQCPoint& point);
// Draws the outline animation from the first screen rectangle to the second: twelve ticks 50 ms
// apart, each drawing one outline and removing the one three ticks older. Mouse messages that
// arrive meanwhile are dropped; the frame's close requests and keys are set aside and posted again
// afterwards; a WM_QUIT ends the animation (its outlines removed) and is posted again.
void AnimateZoomRect(const ZQCRect& first, const ZQCRect& second, bool opening);
