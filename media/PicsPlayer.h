// The PICS animation player as the rest of the program calls it: open an animation for a window,
// play it into a slate, advance it on each wave-done notice, ask its state, close it.
#pragma once

#include "foundation/ZQCObject.h"
#include "graphics/Forward.h"
#include "platform/win32/Types.h"

struct ZQCPicsAnimation;

// The player's states.
inline constexpr int kPicsNone = 0;
inline constexpr int kPicsReady = 1;
inline constexpr int kPicsPlaying = 2;
inline constexpr int kPicsPaused = 3;
inline constexpr int kPicsFinished = 4;

// The animation of that name (a loose file, or the "WINPICS" resource of the name) for the window
// and palette; null when it cannot be opened.
ZQCPicsAnimation* OpenPICS(const char* name, HWND window, HPALETTE palette, ZQCBool first, ZQCBool second, int third, int fourth);
// Starts playback into the slate.
void PlayPICS(ZQCPicsAnimation* animation, ZQCSlate* slate, int first, ZQCBool second, ZQCBool third, ZQCBool fourth, int fifth, int sixth);
// Draws the next frame and reads on; called on each MM_WOM_DONE.
void AdvancePICS(ZQCPicsAnimation* animation, ZQCSlate* slate, int first, int second);
// kPicsNone for null, else the animation's state.
int GetPICSState(const ZQCPicsAnimation* animation);
// Stops and frees the animation; nothing for null.
void ClosePICS(ZQCPicsAnimation* animation, ZQCBool flag);
