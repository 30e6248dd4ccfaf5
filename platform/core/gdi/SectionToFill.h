// DIB sections whose maker writes every pixel itself: a picture decoder's output, which the
// picture then covers whole, so clearing it first would only be done again.
#pragma once

#include "platform/win32/Gdi.h"

namespace plat {

// CreateDIBSection for a maker that writes every pixel of every row before anything reads the
// section: its pixels start as the heap leaves them instead of at index 0, and only the padding
// after each row is cleared. In a build with checks (NDEBUG not defined) the pixels start as
// kUnwrittenPixel, so that a pixel its maker leaves unwritten shows in a test instead of passing
// for index 0. Fails as CreateDIBSection fails.
HBITMAP CreateDIBSectionToFill(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits);

inline constexpr BYTE kUnwrittenPixel = 0xCD;

}
