// Free helpers that many subsystems need in one form: waiting on the millisecond timer,
// pumping messages inside long operations without letting the program close half-way, borrowing
// the screen's device context, font-size conversion, drawing in the current palette's nearest
// colour, repainting the open pages, and the orderly end of the program.
#pragma once

#include "foundation/ZQCColour.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCObject.h"
#include "platform/win32/Types.h"

#include <cstdint>

// Waits until timeGetTime has moved ms milliseconds on; pumps no messages. Meant for the short
// steps of visual effects: the thread sleeps through the wait instead of spinning on the clock,
// and the wait survives the clock's 2^32 wrap.
void BusyWait(DWORD ms);
// Waits, as BusyWait, until timeGetTime has moved ms milliseconds on from start (at once when it
// has already); answers the clock's reading at the end.
DWORD WaitUntilElapsed(DWORD start, DWORD ms);

// Milliseconds since the system started (GetTickCount).
DWORD GetTickCountMs();

// Removes one pending message of any window and dispatches it, except that a request to close the
// program (WM_CLOSE, WM_DESTROY, a double click on the system menu, SC_CLOSE) is removed and
// dropped. WM_QUIT is posted again, so the main loop still ends. Returns at once when nothing is
// pending. Any window procedure may run before it returns.
void DispatchOneMessageUnlessClosing();

// Removes and dispatches every pending animation-step message (MM_WOM_DONE) and no other.
void DispatchPendingStepMessages();

// The program defers no messages, so there is nothing to clear; answers true.
ZQCBool ClearDeferredMessages();

// The screen's device context (GetDC of no window); give it back with ReleaseScreenDC.
HDC GetScreenDC();
// Releases a device context from GetScreenDC; true when the platform answered 1.
ZQCBool ReleaseScreenDC(HDC dc);

// A size in twips as pixels of the device (the screen's for null): value * dpi / 1440 rounded,
// where screens of 96 and 120 dpi count as 72, so n points give n pixels on ordinary screens.
std::int32_t TwipsToPixels(std::int32_t value, HDC dc);

// The colour of the engine's current palette nearest to colour, as GetNearestColor answers it on
// dc; the colour unchanged when dc is null or no engine exists.
ZQCColour NearestPaletteColour(HDC dc, const ZQCColour& colour);

// Fills the rectangle, right and bottom edges left out, with the nearest palette colour: a solid
// brush and a 1-pixel pen of the same colour. Draws nothing when no brush can be made.
void FillRectSolid(HDC dc, const ZQCRect& rect, const ZQCColour& colour);

// Brings every open page window up to date at once, in the engine's list order: invalidate,
// update (painting synchronously), validate.
void RepaintAllWindows();

// The client area of the first open page window in screen coordinates; an empty rectangle when no
// page is open.
void GetMainClientRectOnScreen(RECT& rect);

// Sends WM_CLOSE to the main window, when there is one, and ends the process with exit code 0.
// It does not return unless a test has replaced the platform's exit hook.
void QuitApplication();
