// The drawing calls on 8-bit surfaces: rectangles, pattern operations, lines and single pixels. Each call resolves its colours once, then works row by row over
// the pieces of the DC's clip region.
#include "platform/core/gdi/DrawSupport.h"
#include "platform/core/layer/Log.h"
#include "platform/core/gdi/Palette.h"
#include "platform/win32/Errors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace plat {

// Works in pixel values rather than colours: ResolveBrush turns a brush into a BrushFill, MixOf
// turns the ROP2 mode into a PenMix, and the fill and line loops combine them with destination
// bytes. Rectangle and the pattern operations fill through FillWithBrush, while LineTo and thin
// rectangle outlines go through PenWalker. The drawing entry points report the changed bounds to
// the DC's Touched; plat::FillWithBrush returns them to its caller instead. Current position and
// ROP2 mode live in the DC's state and carry over between calls. Without a target, shape calls
// still succeed, whereas SetPixel and GetPixel answer CLR_INVALID.
BrushFill ResolveBrush(DeviceContext& dc, HGDIOBJ brushHandle)
{
    BrushFill fill;
    auto* brush = GdiTable::Find<GdiBrush>(brushHandle, GdiKind::Brush);
    // An unknown handle is treated like a hollow brush: the untouched BrushFill is returned and
    // FillWithBrush then draws nothing.
    if (brush == nullptr || brush->m_Hollow)
        return fill;
    fill.hollow = false;
    fill.origin = dc.DeviceOrigin();
    if (!brush->m_HasPattern) {
        fill.solid = ColourToPixel(dc, brush->m_Colour);
        return fill;
    }
    fill.pattern = true;
    // A monochrome pattern draws its 0 bits in the text colour and its 1 bits in the background colour.
    const BYTE zero = brush->m_MonoPattern ? ColourToPixel(dc, dc.m_State.textColour) : 0;
    const BYTE one = brush->m_MonoPattern ? ColourToPixel(dc, dc.m_State.bkColour) : 0;
    // The pattern is expanded to final pixel values here, so BrushRow can copy them without
    // looking at the text or background colour again.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const BYTE value = brush->m_Pattern[y][x];
            fill.pixels[y][x] = brush->m_MonoPattern ? (value != 0 ? one : zero) : value;
        }
    return fill;
}

// Writes width pixels of the brush to out as they fall at surface position x, y. The pattern is
// anchored at the brush origin, so separately drawn areas join without a seam. The mask also wraps
// positions left of or above the origin: with the origin at 10, x = 7 gives -3 & 7 = 5, the sixth
// pattern column.
void BrushRow(const BrushFill& brush, int x, int y, int width, BYTE* out)
{
    if (!brush.pattern) {
        std::memset(out, brush.solid, static_cast<std::size_t>(width));
        return;
    }
    const BYTE* row = brush.pixels[(y - brush.origin.y) & 7];
    const int phase = x - brush.origin.x;
    for (int i = 0; i < width; ++i)
        out[i] = row[(phase + i) & 7];
}

// Monochrome surfaces hold 0 or 1 in each byte, so inverting may flip just the lowest bit; 0xFF
// would turn 0 into 255, which is no monochrome pixel.
BYTE InvertMask(DeviceContext& dc)
{
    const GdiBitmap* bitmap = SelectedBitmap(dc);
    return bitmap != nullptr && bitmap->m_Mono ? 1 : 0xFF;
}

RECT ExtentToSurface(DeviceContext& dc, int x, int y, int width, int height)
{
    const POINT a = dc.ToSurface(x, y);
    // The sums are made in 64 bits because position plus extent can overflow a LONG. Two edges
    // within the clamped range differ by at most 2147483647, so a width taken from them still
    // fits.
    const std::int64_t right = std::int64_t { a.x } + width;
    const std::int64_t bottom = std::int64_t { a.y } + height;
    return NormalisedRect(a.x, a.y, static_cast<LONG>(std::clamp<std::int64_t>(right, INT32_MIN / 2, INT32_MAX / 2)),
        static_cast<LONG>(std::clamp<std::int64_t>(bottom, INT32_MIN / 2, INT32_MAX / 2)));
}

GdiBitmap* SelectedBitmap(DeviceContext& dc)
{
    // Null for a DC that is not a memory DC; callers then take the 8-bit behaviour.
    if (!dc.IsMemory())
        return nullptr;
    return GdiTable::Find<GdiBitmap>(dc.m_State.bitmap, GdiKind::Bitmap);
}

}

using plat::BrushFill;
using plat::DeviceContext;
using plat::FindDc;
using plat::GdiKind;
using plat::GdiTable;
using plat::Surface8;

namespace {

// How a pen or brush pixel lands on the destination under the DC's ROP2 mode.
enum class Mix { Copy, Invert, Xor, Keep };

struct PenMix {
    Mix mix = Mix::Copy;
    BYTE invertMask = 0xFF;
};

// The ROP2 mode as a mix, with BLACK and WHITE turned into copies of that colour.
PenMix MixOf(DeviceContext& dc, BYTE& pixel)
{
    // The pixel parameter is both input and output: it is replaced for BLACK and WHITE and left
    // alone in the other modes, so callers must read it after this call.
    PenMix result;
    result.invertMask = plat::InvertMask(dc);
    switch (dc.m_State.rop2) {
    case R2_NOT:
        result.mix = Mix::Invert;
        break;
    case R2_XORPEN:
        result.mix = Mix::Xor;
        break;
    case R2_NOP:
        result.mix = Mix::Keep;
        break;
    case R2_BLACK:
        pixel = plat::ColourToPixel(dc, RGB(0, 0, 0));
        break;
    case R2_WHITE:
        pixel = plat::ColourToPixel(dc, RGB(255, 255, 255));
        break;
    // SetROP2 lets through just one mode not named above, R2_COPYPEN, which keeps the default
    // Copy.
    default:
        break;
    }
    return result;
}

// Invert ignores the pen pixel, and Xor applied twice with the same pixel restores the
// destination: 5 ^ 3 = 6, then 6 ^ 3 = 5. Code that visits a pixel twice in these modes therefore
// undoes its own drawing.
void MixPixel(BYTE& d, BYTE pixel, const PenMix& mix)
{
    switch (mix.mix) {
    case Mix::Copy:
        d = pixel;
        break;
    case Mix::Invert:
        d = static_cast<BYTE>(d ^ mix.invertMask);
        break;
    case Mix::Xor:
        d = static_cast<BYTE>(d ^ pixel);
        break;
    case Mix::Keep:
        break;
    }
}

// Fills rc (surface pixels, unclipped) with the brush under the mix; answers the bounds touched.
RECT FillWithBrush(DeviceContext& dc, Surface8& target, const RECT& rc, const BrushFill& brush, const PenMix& mix)
{
    // Both cases leave the surface unchanged, so the empty rectangle keeps the caller from
    // reporting a change.
    if (brush.hollow || mix.mix == Mix::Keep)
        return RECT {};
    BYTE rowPixels[256];
    return plat::ForEachPiece(dc, rc, [&](const RECT& piece) {
        const int width = piece.right - piece.left;
        BYTE* row = target.Row(piece.top) + piece.left;
        for (int y = piece.top; y < piece.bottom; ++y, row += target.Pitch()) {
            // Solid copies need no buffer. The continue still runs the loop's step, which moves
            // row on by one pitch.
            if (mix.mix == Mix::Copy && !brush.pattern) {
                std::memset(row, brush.solid, static_cast<std::size_t>(width));
                continue;
            }
            if (mix.mix == Mix::Invert) {
                for (int x = 0; x < width; ++x)
                    row[x] = static_cast<BYTE>(row[x] ^ mix.invertMask);
                continue;
            }
            // Patterns go through a small buffer, a stretch of at most 256 pixels at a time.
            for (int from = 0; from < width; from += 256) {
                // A width of 600 is handled as 256, 256 and 88 pixels, which keeps rowPixels
                // within its fixed size.
                const int n = std::min(256, width - from);
                // The true surface position is passed, not an offset into the piece, so the
                // pattern runs on unbroken across stretches and clip pieces. Solid brushes under
                // Xor come this way too.
                plat::BrushRow(brush, piece.left + from, y, n, rowPixels);
                if (mix.mix == Mix::Copy)
                    std::memcpy(row + from, rowPixels, static_cast<std::size_t>(n));
                else
                    for (int x = 0; x < n; ++x)
                        row[from + x] = static_cast<BYTE>(row[from + x] ^ rowPixels[x]);
            }
        }
    });
}

// On and off runs of the styled pens of width 1, in pixels, starting with a dash.
struct DashPattern {
    // Even entries are dashes and odd ones gaps. The count must stay even, or wrapping round would
    // join two runs of the same sort.
    int runs[6];
    int count;
};

// Null means a solid line. The tables are static, so the returned pointer stays valid after the
// call.
const DashPattern* DashesOf(int style)
{
    static constexpr DashPattern Dash { { 18, 6 }, 2 };
    static constexpr DashPattern Dot { { 3, 3 }, 2 };
    static constexpr DashPattern DashDot { { 9, 6, 3, 6 }, 4 };
    static constexpr DashPattern DashDotDot { { 9, 3, 3, 3, 3, 3 }, 6 };
    switch (style) {
    case PS_DASH:
        return &Dash;
    case PS_DOT:
        return &Dot;
    case PS_DASHDOT:
        return &DashDot;
    case PS_DASHDOTDOT:
        return &DashDotDot;
    default:
        return nullptr;
    }
}

// Puts the pixels of a width-1 pen one by one, following the dash pattern along the path; the
// gaps get the background colour in OPAQUE mode and are left alone otherwise.
class PenWalker {
public:
    PenWalker(DeviceContext& dc, Surface8& target, const plat::GdiPen& pen)
        : m_Target(target)
        , m_Clip(dc.Clip())
        , m_Dashes(pen.m_Width <= 1 ? DashesOf(pen.m_Style) : nullptr)
    {
        // The pen pixel must be resolved before MixOf, which may overwrite it with black or white.
        m_Pixel = plat::ColourToPixel(dc, pen.m_Colour);
        m_GapPixel = plat::ColourToPixel(dc, dc.m_State.bkColour);
        m_FillGaps = dc.m_State.bkMode == OPAQUE;
        m_Mix = MixOf(dc, m_Pixel);
        // Under BLACK and WHITE the result does not depend on the source colour, so opaque gaps
        // get the same pixel as the dashes.
        if (m_Mix.mix == Mix::Copy && (dc.m_State.rop2 == R2_BLACK || dc.m_State.rop2 == R2_WHITE))
            m_GapPixel = m_Pixel;
    }

    void Put(int x, int y)
    {
        bool on = true;
        // The dash position advances before the clip test, so hidden pixels still count and the
        // pattern does not shift with the clip. With PS_DOT, calls 1 to 3 are on, calls 4 to 6 are
        // a gap, and call 7 is on again.
        if (m_Dashes != nullptr) {
            on = (m_Run % 2) == 0;
            if (++m_Step >= m_Dashes->runs[m_Run]) {
                m_Step = 0;
                m_Run = (m_Run + 1) % m_Dashes->count;
            }
        }
        if (!on && !m_FillGaps)
            return;
        // This must come before the write, since paths may leave the clip and Row(y)[x] would then
        // address a pixel that must not be touched.
        if (!m_Clip.Contains(POINT { x, y }))
            return;
        MixPixel(m_Target.Row(y)[x], on ? m_Pixel : m_GapPixel, m_Mix);
        m_Touched = plat::UnionRects(m_Touched, RECT { x, y, x + 1, y + 1 });
    }

    const RECT& Touched() const { return m_Touched; }

private:
    Surface8& m_Target;
    // Held by reference, so the DC and its clip must outlive the walker and stay unchanged while
    // it draws.
    const plat::Region& m_Clip;
    const DashPattern* m_Dashes;
    BYTE m_Pixel = 0;
    BYTE m_GapPixel = 0;
    bool m_FillGaps = false;
    PenMix m_Mix;
    int m_Run = 0;
    int m_Step = 0;
    RECT m_Touched {};
};

// Pattern-only raster operations on rc (surface pixels); false for a ROP that needs a source
// or is not provided.
bool PatternOp(DeviceContext& dc, const RECT& rc, DWORD rop)
{
    Surface8* target = dc.Target();
    // Without a surface the answer still tells provided operations from others, so PatBlt fails
    // for the same codes either way. A new case in the switch below must be added here as well.
    if (target == nullptr)
        return rop == PATCOPY || rop == PATINVERT || rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT;
    PenMix mix;
    mix.invertMask = plat::InvertMask(dc);
    BrushFill brush;
    switch (rop) {
    case PATCOPY:
        brush = plat::ResolveBrush(dc, dc.m_State.brush);
        break;
    case PATINVERT:
        brush = plat::ResolveBrush(dc, dc.m_State.brush);
        mix.mix = Mix::Xor;
        break;
    case BLACKNESS:
    case WHITENESS: {
        // All bits clear or all set: on 8 bits index 0 or 255, whatever colours the table holds.
        brush.hollow = false;
        // Monochrome surfaces need a pixel from their own two values, so the colour is looked up
        // there instead of writing 255.
        const plat::GdiBitmap* bitmap = SelectedBitmap(dc);
        if (bitmap != nullptr && bitmap->m_Mono)
            brush.solid = plat::ColourToPixel(dc, rop == BLACKNESS ? RGB(0, 0, 0) : RGB(255, 255, 255));
        else
            brush.solid = rop == BLACKNESS ? 0 : 255;
        break;
    }
    case DSTINVERT:
        // The brush is not read when inverting, but it must not be hollow or FillWithBrush would
        // return early.
        brush.hollow = false;
        mix.mix = Mix::Invert;
        break;
    default:
        return false;
    }
    dc.Touched(FillWithBrush(dc, *target, rc, brush, mix));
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
    const RECT rc = dc->ToSurface(RECT { left, top, right, bottom });
    auto* pen = GdiTable::Find<plat::GdiPen>(dc->m_State.pen, GdiKind::Pen);
    const BrushFill brush = plat::ResolveBrush(*dc, dc->m_State.brush);
    // Despite its name this is read below: under BLACK or WHITE, MixOf stores the replacement
    // pixel in it, and that overrides the brush's colour and pattern. A hollow brush stays hollow.
    BYTE unused = 0;
    const PenMix fillMix = MixOf(*dc, unused);
    BrushFill fillBrush = brush;
    if (!brush.hollow && (dc->m_State.rop2 == R2_BLACK || dc->m_State.rop2 == R2_WHITE)) {
        fillBrush.pattern = false;
        fillBrush.solid = unused;
    }
    if (pen == nullptr || pen->IsNull()) {
        // Without an outline the fill stops one pixel short on the right and bottom.
        dc->Touched(FillWithBrush(*dc, *target, RECT { rc.left, rc.top, rc.right - 1, rc.bottom - 1 }, fillBrush, fillMix));
        return TRUE;
    }
    if (pen->m_Width <= 1) {
        // The outline runs on the edge pixels left..right-1 and top..bottom-1, the fill inside it.
        RECT touched = FillWithBrush(*dc, *target, RECT { rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1 }, fillBrush, fillMix);
        PenWalker walker(*dc, *target, *pen);
        plat::WalkEdge(rc, [&](LONG x, LONG y) { walker.Put(x, y); });
        dc->Touched(plat::UnionRects(touched, walker.Touched()));
        return TRUE;
    }
    // A wider pen is centred on that path and draws solid.
    const int width = std::clamp(pen->m_Width, 1, 1 << 16);
    // An even width puts its extra pixel on the left and top. For edges 10 and 20 and width 4,
    // before is 2 and after is 1, so the outer box runs from 8 to 21 and the fill from 12 to 17.
    const int before = width / 2;
    const int after = width - 1 - before;
    const RECT outer { rc.left - before, rc.top - before, rc.right + after, rc.bottom + after };
    RECT touched = FillWithBrush(*dc, *target, RECT { outer.left + width, outer.top + width, outer.right - width, outer.bottom - width }, fillBrush, fillMix);
    BrushFill penFill;
    penFill.hollow = false;
    penFill.solid = plat::ColourToPixel(*dc, pen->m_Colour);
    // MixOf may replace penFill.solid, so this has to precede the drawing of the bands.
    const PenMix penMix = MixOf(*dc, penFill.solid);
    // The bands must not overlap, because under Xor or Invert a pixel drawn twice would return to
    // its old value. Top and bottom take the corners and the sides run between them. In a low box
    // the max makes the bottom band start where the top one ends: with outer rows 8 to 14 and
    // width 4 they are 8 to 12 and 12 to 14.
    const RECT bands[] = {
        { outer.left, outer.top, outer.right, std::min(outer.top + width, outer.bottom) },
        { outer.left, std::max(outer.bottom - width, outer.top + width), outer.right, outer.bottom },
        { outer.left, outer.top + width, std::min(outer.left + width, outer.right), outer.bottom - width },
        { std::max(outer.right - width, outer.left + width), outer.top + width, outer.right, outer.bottom - width },
    };
    for (const RECT& band : bands)
        touched = plat::UnionRects(touched, FillWithBrush(*dc, *target, band, penFill, penMix));
    dc->Touched(touched);
    return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return FALSE;
    if (!PatternOp(*dc, plat::ExtentToSurface(*dc, x, y, width, height), rop)) {
        plat::Log("PatBlt: raster operation 0x%08X is not provided", static_cast<unsigned>(rop));
        return FALSE;
    }
    return TRUE;
}

bool plat::PatternBlit(DeviceContext& dc, const RECT& rc, DWORD rop)
{
    return PatternOp(dc, rc, rop);
}

// Always copies, whatever the DC's ROP2 mode. The PenMix argument also makes the call below find
// the file-local overload through argument-dependent lookup; unqualified lookup alone would stop
// at this function.
RECT plat::FillWithBrush(DeviceContext& dc, Surface8& target, const RECT& rc, const BrushFill& brush)
{
    return FillWithBrush(dc, target, rc, brush, PenMix {});
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return CLR_INVALID;
    Surface8* target = dc->Target();
    const POINT pt = dc->ToSurface(x, y);
    if (target == nullptr || !dc->Clip().Contains(pt))
        return CLR_INVALID;
    const BYTE pixel = plat::ColourToPixel(*dc, colour);
    target->Row(pt.y)[pt.x] = pixel;
    dc->Touched(RECT { pt.x, pt.y, pt.x + 1, pt.y + 1 });
    // Answers the colour of the stored pixel, which can differ from the requested one when the
    // colour table has no exact match. The ROP2 mode plays no part here.
    return plat::PixelToColour(*dc, pixel);
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return CLR_INVALID;
    Surface8* target = dc->Target();
    const POINT pt = dc->ToSurface(x, y);
    // The target and clip are tested before Row is used; a position outside the clip reads as
    // CLR_INVALID even if the surface has a pixel there.
    if (target == nullptr || !dc->Clip().Contains(pt))
        return CLR_INVALID;
    return plat::PixelToColour(*dc, target->Row(pt.y)[pt.x]);
}

namespace {

// Lines are walked pixel by pixel. A line far longer than any surface is first cut down to the
// part near the clip, so a wild coordinate costs no more than a line across the screen; false
// when nothing of it comes near.
bool ClipLongLine(const RECT& near, POINT& from, POINT& to)
{
    // A line of exactly 32768 pixels along either axis is still walked whole. Differences are
    // taken in 64 bits because two LONG values can lie further apart than a LONG holds.
    constexpr long long Long = 1 << 15;
    if (std::llabs(static_cast<long long>(to.x) - from.x) <= Long && std::llabs(static_cast<long long>(to.y) - from.y) <= Long)
        return true;
    // Liang-Barsky against the rectangle near the clip.
    const double x0 = from.x;
    const double y0 = from.y;
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    double enter = 0.0;
    double leave = 1.0;
    // The entries stand for the left, right, top and bottom edges. p is the movement towards the
    // outside of an edge and q the room left before it, so q / p is the fraction of the line at
    // which it crosses.
    const double p[4] = { -dx, dx, -dy, dy };
    const double q[4] = { x0 - near.left, near.right - x0, y0 - near.top, near.bottom - y0 };
    for (int i = 0; i < 4; ++i) {
        // The line runs parallel to this edge: it is either wholly outside, or the edge cannot cut
        // it and dividing by zero is avoided.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        // Negative p means the line is coming in through this edge. From (0,0) to (100000,0), with
        // near spanning -2 to 642 across and -2 to 482 down, enter stays 0 and leave becomes
        // 0.00642, so the end moves to (642,0).
        if (p[i] < 0.0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
    }
    if (enter > leave)
        return false;
    const POINT start { static_cast<LONG>(std::lround(x0 + enter * dx)), static_cast<LONG>(std::lround(y0 + enter * dy)) };
    const POINT end { static_cast<LONG>(std::lround(x0 + leave * dx)), static_cast<LONG>(std::lround(y0 + leave * dy)) };
    from = start;
    to = end;
    return true;
}

}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return FALSE;
    // The old position must be handed out before it is overwritten. It is kept in logical
    // coordinates and converted when a line is drawn.
    if (previous != nullptr)
        *previous = dc->m_State.position;
    dc->m_State.position = POINT { plat::Bounded(x), plat::Bounded(y) };
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT point)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr || point == nullptr)
        return FALSE;
    *point = dc->m_State.position;
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return FALSE;
    // The start is converted before the position moves on. The position then changes even if
    // nothing is drawn, so a chain of LineTo calls stays connected through a null pen or clipped
    // parts.
    POINT from = dc->ToSurface(dc->m_State.position.x, dc->m_State.position.y);
    POINT to = dc->ToSurface(x, y);
    dc->m_State.position = POINT { plat::Bounded(x), plat::Bounded(y) };
    Surface8* target = dc->Target();
    auto* pen = GdiTable::Find<plat::GdiPen>(dc->m_State.pen, GdiKind::Pen);
    if (target == nullptr || pen == nullptr || pen->IsNull())
        return TRUE;
    const RECT bounds = dc->ClipBounds();
    // The margin keeps a cut end outside the clip. The walk leaves out its end point, so a cut
    // right on the clip's edge could lose a visible pixel.
    const RECT near { bounds.left - 2, bounds.top - 2, bounds.right + 2, bounds.bottom + 2 };
    if (!ClipLongLine(near, from, to))
        return TRUE;
    // A new walker for each call means that each segment starts with a fresh dash.
    PenWalker walker(*dc, *target, *pen);
    // Bresenham from the start up to, not including, the end point.
    const long long dx = std::llabs(static_cast<long long>(to.x) - from.x);
    const long long dy = -std::llabs(static_cast<long long>(to.y) - from.y);
    const int sx = from.x < to.x ? 1 : -1;
    const int sy = from.y < to.y ? 1 : -1;
    // From (0,0) to (3,1), dx is 3, dy is -1 and error starts at 2; the pixels drawn are (0,0),
    // (1,0) and (2,1). A line whose ends coincide draws nothing.
    long long error = dx + dy;
    long long px = from.x;
    long long py = from.y;
    while (px != to.x || py != to.y) {
        walker.Put(static_cast<int>(px), static_cast<int>(py));
        // Both tests use the value from before either update, which allows a diagonal step in one
        // round.
        const long long twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            px += sx;
        }
        if (twice <= dx) {
            error += dx;
            py += sy;
        }
    }
    dc->Touched(walker.Touched());
    return TRUE;
}

int SetROP2(HDC hdc, int mode)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return 0;
    // A refused mode leaves the current one in force and answers 0, which is no valid ROP2 mode.
    // Any mode added here also needs a case in MixOf, or it would draw as a plain copy.
    if (mode != R2_BLACK && mode != R2_NOT && mode != R2_XORPEN && mode != R2_NOP && mode != R2_COPYPEN && mode != R2_WHITE) {
        plat::Log("SetROP2: mode %d is not provided", mode);
        return 0;
    }
    return std::exchange(dc->m_State.rop2, mode);
}

int GetROP2(HDC hdc)
{
    DeviceContext* dc = FindDc(hdc);
    return dc == nullptr ? 0 : dc->m_State.rop2;
}

// The drawing calls write to the surface at once, so there is no batch to send.
BOOL GdiFlush()
{
    return TRUE;
}
