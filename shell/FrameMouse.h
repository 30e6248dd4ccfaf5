// The mouse side of the frame window procedure: client clicks and moves with their filters, and
// the non-client press with its close-box and outline-drag loops.
#pragma once

#include "foundation/ZQCObject.h"
#include "platform/win32/Types.h"

class ZQCEngine;

namespace zq::frame {

// The frame parts a page window reports from its hit test, and that WM_NCLBUTTONDOWN carries.
inline constexpr WPARAM kCaptionHit = 2;
inline constexpr WPARAM kCloseBoxHit = 3;

// WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP and WM_LBUTTONDBLCLK.
LRESULT OnClientMouse(ZQCEngine& engine, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// WM_RBUTTONDOWN on a page window: its client point becomes the engine's last press point, which
// the zoom places its target under. Nothing else happens.
void RecordRightPress(ZQCEngine& engine, HWND window, LPARAM lParam);
// WM_NCLBUTTONDOWN.
LRESULT OnNonClientPress(ZQCEngine& engine, HWND window, WPARAM wParam, LPARAM lParam);

// Lets every panel of the window's page close the child pages over it: all of them, or those that
// close when their owner is clicked. True when the number of open windows fell.
bool CloseChildPagesOf(HWND window, ZQCBool all);

// Whether mouse input is dropped now: the engine is busy or in its modal state.
bool IsMouseInputBlocked(const ZQCEngine& engine);

}
