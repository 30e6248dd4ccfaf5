// The drawing calls on 8-bit surfaces: rectangles, fills, pattern and bit blits, single pixels.
// Each call resolves its colours once, clips once to the DC's area, then works row by row.
#include "platform/core/Dc.h"
#include "platform/core/Log.h"
#include "platform/core/Palette.h"
#include "platform/win32/Errors.h"

#include <algorithm>
#include <cstring>

using plat::DeviceContext;
using plat::FindDc;
using plat::GdiKind;
using plat::GdiTable;
using plat::Surface8;

namespace {

// Fills rc (surface pixels) with index, clipped to area.
void FillSurface(Surface8& surface, const RECT& area, RECT rc, BYTE index)
{
    rc = plat::IntersectRects(rc, area);
    if (plat::IsEmptyRect(rc))
        return;
    const std::size_t width = static_cast<std::size_t>(rc.right - rc.left);
    BYTE* row = surface.Row(rc.top) + rc.left;
    for (int y = rc.top; y < rc.bottom; ++y, row += surface.Pitch())
        std::memset(row, index, width);
}

// Runs op(destinationRow, width) over every row of rc (surface pixels), clipped to area.
template<typename RowOp>
void ForEachRow(Surface8& surface, const RECT& area, RECT rc, RowOp op)
{
    rc = plat::IntersectRects(rc, area);
    if (plat::IsEmptyRect(rc))
        return;
    const int width = rc.right - rc.left;
    BYTE* row = surface.Row(rc.top) + rc.left;
    for (int y = rc.top; y < rc.bottom; ++y, row += surface.Pitch())
        op(row, width);
}

// The brush's pixel index on this DC, or false for a hollow or bad brush.
bool BrushPixel(DeviceContext& dc, HGDIOBJ brushHandle, BYTE& pixel)
{
    auto* brush = GdiTable::Find<plat::GdiBrush>(brushHandle, GdiKind::Brush);
    if (brush == nullptr || brush->m_Hollow)
        return false;
    pixel = plat::ColourToPixel(dc, brush->m_Colour);
    return true;
}

// The logical rectangle (x, y, width, height) in surface pixels; a negative extent reaches back
// from the given corner.
RECT ExtentToSurface(const DeviceContext& dc, int x, int y, int width, int height)
{
    const POINT a = dc.ToSurface(x, y);
    const std::int64_t right = std::int64_t { a.x } + width;
    const std::int64_t bottom = std::int64_t { a.y } + height;
    const RECT rc { a.x, a.y, static_cast<LONG>(std::clamp<std::int64_t>(right, INT32_MIN / 2, INT32_MAX / 2)),
        static_cast<LONG>(std::clamp<std::int64_t>(bottom, INT32_MIN / 2, INT32_MAX / 2)) };
    return RECT { std::min(rc.left, rc.right), std::min(rc.top, rc.bottom), std::max(rc.left, rc.right), std::max(rc.top, rc.bottom) };
}

// Pattern-only raster operations on rc (surface pixels); false for a ROP that needs a source
// or is not provided.
bool PatternOp(DeviceContext& dc, RECT rc, DWORD rop)
{
    Surface8* target = dc.Target();
    const RECT area = dc.DrawArea();
    BYTE pixel = 0;
    if (target == nullptr)
        return true;
    switch (rop) {
    case PATCOPY:
        if (BrushPixel(dc, dc.m_State.brush, pixel))
            FillSurface(*target, area, rc, pixel);
        break;
    case PATINVERT:
        if (BrushPixel(dc, dc.m_State.brush, pixel))
            ForEachRow(*target, area, rc, [pixel](BYTE* row, int width) {
                for (int x = 0; x < width; ++x)
                    row[x] ^= pixel;
            });
        break;
    case BLACKNESS:
        FillSurface(*target, area, rc, plat::ColourToPixel(dc, RGB(0, 0, 0)));
        break;
    case WHITENESS:
        FillSurface(*target, area, rc, plat::ColourToPixel(dc, RGB(255, 255, 255)));
        break;
    // Inverting the index bits shows the inverse colour on the screen: the static colours are
    // laid out so that index ^ 0xFF is the opposite of index.
    case DSTINVERT:
        ForEachRow(*target, area, rc, [](BYTE* row, int width) {
            for (int x = 0; x < width; ++x)
                row[x] = static_cast<BYTE>(~row[x]);
        });
        break;
    default:
        return false;
    }
    dc.Touched(plat::IntersectRects(rc, area));
    return true;
}

}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return FALSE;
    Surface8* target = dc->Target();
    if (target == nullptr)
        return TRUE;
    const RECT area = dc->DrawArea();
    const RECT rc = dc->ToSurface(RECT { left, top, right, bottom });
    auto* pen = GdiTable::Find<plat::GdiPen>(dc->m_State.pen, GdiKind::Pen);
    BYTE brushPixel = 0;
    const bool filled = BrushPixel(*dc, dc->m_State.brush, brushPixel);
    if (pen == nullptr || pen->IsNull()) {
        // Without an outline the fill stops one pixel short on the right and bottom.
        const RECT inside { rc.left, rc.top, rc.right - 1, rc.bottom - 1 };
        if (filled)
            FillSurface(*target, area, inside, brushPixel);
        dc->Touched(plat::IntersectRects(inside, area));
        return TRUE;
    }
    // The outline of a width-1 pen runs along the inside of left..right-1, top..bottom-1; a wider
    // pen is centred on that path.
    const int width = std::clamp(pen->m_Width, 1, 1 << 16);
    const int before = width / 2;
    const int after = width - 1 - before;
    const RECT outer { rc.left - before, rc.top - before, rc.right + after, rc.bottom + after };
    const RECT inner { outer.left + width, outer.top + width, outer.right - width, outer.bottom - width };
    if (filled)
        FillSurface(*target, area, inner, brushPixel);
    const BYTE penPixel = plat::ColourToPixel(*dc, pen->m_Colour);
    FillSurface(*target, area, RECT { outer.left, outer.top, outer.right, std::min(outer.top + width, outer.bottom) }, penPixel);
    FillSurface(*target, area, RECT { outer.left, std::max(outer.bottom - width, outer.top), outer.right, outer.bottom }, penPixel);
    FillSurface(*target, area, RECT { outer.left, outer.top, std::min(outer.left + width, outer.right), outer.bottom }, penPixel);
    FillSurface(*target, area, RECT { std::max(outer.right - width, outer.left), outer.top, outer.right, outer.bottom }, penPixel);
    dc->Touched(plat::IntersectRects(outer, area));
    return TRUE;
}

int FillRect(HDC hdc, const RECT* rc, HBRUSH brush)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr || rc == nullptr || GdiTable::Find<plat::GdiBrush>(brush, GdiKind::Brush) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    Surface8* target = dc->Target();
    BYTE pixel = 0;
    if (target == nullptr || !BrushPixel(*dc, brush, pixel))
        return 1;
    const RECT area = dc->DrawArea();
    const RECT surfaceRect = dc->ToSurface(*rc);
    FillSurface(*target, area, surfaceRect, pixel);
    dc->Touched(plat::IntersectRects(surfaceRect, area));
    return 1;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return FALSE;
    if (!PatternOp(*dc, ExtentToSurface(*dc, x, y, width, height), rop)) {
        plat::Log("PatBlt: raster operation 0x%08X is not provided", static_cast<unsigned>(rop));
        return FALSE;
    }
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return CLR_INVALID;
    Surface8* target = dc->Target();
    const POINT pt = dc->ToSurface(x, y);
    const RECT area = dc->DrawArea();
    if (target == nullptr || pt.x < area.left || pt.x >= area.right || pt.y < area.top || pt.y >= area.bottom)
        return CLR_INVALID;
    const BYTE pixel = plat::ColourToPixel(*dc, colour);
    target->Row(pt.y)[pt.x] = pixel;
    dc->Touched(RECT { pt.x, pt.y, pt.x + 1, pt.y + 1 });
    return plat::PixelToColour(*dc, pixel);
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return CLR_INVALID;
    Surface8* target = dc->Target();
    const POINT pt = dc->ToSurface(x, y);
    const RECT area = dc->DrawArea();
    if (target == nullptr || pt.x < area.left || pt.x >= area.right || pt.y < area.top || pt.y >= area.bottom)
        return CLR_INVALID;
    return plat::PixelToColour(*dc, target->Row(pt.y)[pt.x]);
}

namespace {

// Runs rowOp(destinationRow, sourceRow, w) over a w x h block from src at from onto dst at to;
// both blocks lie inside their surfaces. On one surface the rows run away from the overlap, so a
// source row is read before any write lands on it.
template<typename RowOp>
void ForEachBlitRow(const Surface8& src, POINT from, Surface8& dst, POINT to, int w, int h, RowOp rowOp)
{
    const bool upwards = &src == &dst && to.y > from.y;
    for (int i = 0; i < h; ++i) {
        const int row = upwards ? h - 1 - i : i;
        rowOp(dst.Row(to.y + row) + to.x, src.Row(from.y + row) + from.x, w);
    }
}

// Sets every destination pixel of the block to combine(destination, source), reading each source
// pixel as it was before the call: when the block moves right within the same rows of one surface
// the pixels of a row are walked from the right. The walk is chosen once per call.
template<typename Combine>
void CombineBlock(const Surface8& src, POINT from, Surface8& dst, POINT to, int w, int h, Combine combine)
{
    if (&src == &dst && to.y == from.y && to.x > from.x) {
        ForEachBlitRow(src, from, dst, to, w, h, [combine](BYTE* d, const BYTE* s, int n) {
            for (int i = n - 1; i >= 0; --i)
                d[i] = combine(d[i], s[i]);
        });
        return;
    }
    ForEachBlitRow(src, from, dst, to, w, h, [combine](BYTE* d, const BYTE* s, int n) {
        for (int i = 0; i < n; ++i)
            d[i] = combine(d[i], s[i]);
    });
}

}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop)
{
    DeviceContext* to = FindDc(dst);
    if (to == nullptr)
        return FALSE;
    if (rop == PATCOPY || rop == PATINVERT || rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT)
        return PatternOp(*to, ExtentToSurface(*to, x, y, width, height), rop) ? TRUE : FALSE;
    DeviceContext* from = FindDc(src);
    if (from == nullptr)
        return FALSE;
    if (rop != SRCCOPY && rop != SRCAND && rop != SRCPAINT && rop != SRCINVERT) {
        // FIXME: the remaining raster operations come with their first caller.
        plat::Log("BitBlt: raster operation 0x%08X is not provided", static_cast<unsigned>(rop));
        return FALSE;
    }
    Surface8* target = to->Target();
    Surface8* source = from->Target();
    if (target == nullptr || source == nullptr || width <= 0 || height <= 0)
        return TRUE;

    // Both blocks in surface pixels; clipping one side moves the other by the same amount.
    const POINT d = to->ToSurface(x, y);
    const POINT s = from->ToSurface(srcX, srcY);
    RECT dstRect = ExtentToSurface(*to, x, y, width, height);
    const RECT srcArea = from->DrawArea();
    const RECT dstArea = to->DrawArea();
    const LONG dx = d.x - s.x;
    const LONG dy = d.y - s.y;
    dstRect = plat::IntersectRects(dstRect, dstArea);
    dstRect = plat::IntersectRects(dstRect, RECT { srcArea.left + dx, srcArea.top + dy, srcArea.right + dx, srcArea.bottom + dy });
    if (plat::IsEmptyRect(dstRect))
        return TRUE;
    const int w = dstRect.right - dstRect.left;
    const int h = dstRect.bottom - dstRect.top;
    const POINT toPoint { dstRect.left, dstRect.top };
    const POINT fromPoint { dstRect.left - dx, dstRect.top - dy };

    // Eight-bit to eight-bit copies move indices, not colours, even when the two colour tables
    // differ: a program whose sections share the screen's palette layout expects exactly that.
    switch (rop) {
    case SRCCOPY:
        ForEachBlitRow(*source, fromPoint, *target, toPoint, w, h,
            [](BYTE* d, const BYTE* s, int n) { std::memmove(d, s, static_cast<std::size_t>(n)); });
        break;
    case SRCAND:
        CombineBlock(*source, fromPoint, *target, toPoint, w, h, [](BYTE d, BYTE s) { return static_cast<BYTE>(d & s); });
        break;
    case SRCPAINT:
        CombineBlock(*source, fromPoint, *target, toPoint, w, h, [](BYTE d, BYTE s) { return static_cast<BYTE>(d | s); });
        break;
    case SRCINVERT:
        CombineBlock(*source, fromPoint, *target, toPoint, w, h, [](BYTE d, BYTE s) { return static_cast<BYTE>(d ^ s); });
        break;
    }
    to->Touched(dstRect);
    return TRUE;
}
