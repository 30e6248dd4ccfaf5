// DIB sections whose maker writes every pixel itself: a picture decoder's output, which the
// picture then covers whole, so clearing it first would only be done again.
#pragma once

#include "platform/win32/Gdi.h"

#include <cstddef>

namespace plat {

// A section of more bytes than this is made cleared all the same, as CreateDIBSection makes it, in
// pages mapped for it alone: they stay untouched until written, so that a picture whose header
// claims more than its data holds makes resident only what the data covers, where clearing the
// padding after each row, or marking the pixels, would touch every page.
inline constexpr std::size_t kLargestSectionLeftToFill = std::size_t { 4 } << 20;

// The pixels of a section left to fill start as this in a build with checks (NDEBUG not defined).
inline constexpr BYTE kUnwrittenPixel = 0xCD;

// CreateDIBSection for a maker that writes every pixel of every row before anything reads the
// section. A section of up to kLargestSectionLeftToFill bytes is not cleared: its pixels start as
// the heap leaves them (as kUnwrittenPixel in a build with checks, so that a pixel its maker leaves
// unwritten shows in a test instead of passing for index 0), and only the padding after each row is
// cleared; a larger one starts cleared. Fails as CreateDIBSection fails.
HBITMAP CreateDIBSectionToFill(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits);

}
