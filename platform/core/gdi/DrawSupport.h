// What the drawing and blit files share: walking a DC's clip pieces, brushes resolved to pixels
// (solid or an 8 x 8 pattern aligned to the device origin), and the inversion rule of the target.
#pragma once

#include "platform/core/gdi/Dc.h"

namespace plat {

// A brush resolved for one DC and one call.
struct BrushFill {
    bool hollow = true;
    bool pattern = false;
    BYTE solid = 0;
    BYTE pixels[8][8] {};
    // Device (0, 0) in surface pixels: pattern rows and columns count from there.
    POINT origin {};
};

// Resolves the brush for drawing on dc; hollow for a null, bad or hollow brush.
BrushFill ResolveBrush(DeviceContext& dc, HGDIOBJ brush);

// Writes the brush's pixels for surface row y, columns x..x+width-1, into out.
void BrushRow(const BrushFill& brush, int x, int y, int width, BYTE* out);

// Runs op(piece) for every part of rc (surface pixels) inside the DC's clip; answers the bounds
// of what was covered, for the dirty rectangle.
template<typename Op>
RECT ForEachPiece(DeviceContext& dc, const RECT& rc, Op op)
{
    RECT covered {};
    if (IsEmptyRect(rc))
        return covered;
    for (const RECT& clip : dc.Clip().Rects()) {
        const RECT piece = IntersectRects(clip, rc);
        if (IsEmptyRect(piece))
            continue;
        op(piece);
        covered = UnionRects(covered, piece);
    }
    return covered;
}

// XOR mask that inverts a pixel of the DC's target: all bits on 8-bit surfaces, the one bit of a
// monochrome bitmap.
BYTE InvertMask(DeviceContext& dc);

// The logical rectangle (x, y, width, height) in surface pixels; a negative extent reaches back
// from the given corner.
RECT ExtentToSurface(DeviceContext& dc, int x, int y, int width, int height);

// The raster operations that need no source (PATCOPY, PATINVERT, DSTINVERT, BLACKNESS,
// WHITENESS) on rc (surface pixels); false for any other.
bool PatternBlit(DeviceContext& dc, const RECT& rc, DWORD rop);

// Fills rc (surface pixels, unclipped) with the brush, pixels copied whatever the DC's ROP2 mode;
// answers the bounds touched.
RECT FillWithBrush(DeviceContext& dc, Surface8& target, const RECT& rc, const BrushFill& brush);

// Visits each pixel of the one-pixel edge of rc once, clockwise from the top-left corner.
template<typename Visit>
void WalkEdge(const RECT& rc, Visit visit)
{
    if (IsEmptyRect(rc))
        return;
    const LONG right = rc.right - 1;
    const LONG bottom = rc.bottom - 1;
    for (LONG x = rc.left; x <= right; ++x)
        visit(x, rc.top);
    for (LONG y = rc.top + 1; y <= bottom; ++y)
        visit(right, y);
    if (bottom > rc.top)
        for (LONG x = right - 1; x >= rc.left; --x)
            visit(x, bottom);
    if (right > rc.left)
        for (LONG y = bottom - 1; y > rc.top; --y)
            visit(rc.left, y);
}

// The GDI bitmap selected into a memory DC (null for other DCs).
GdiBitmap* SelectedBitmap(DeviceContext& dc);

}
