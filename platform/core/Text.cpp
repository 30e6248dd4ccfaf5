// Text on 8-bit surfaces: logical fonts, measuring, and drawing Windows-1252 text through a DC with
// its alignment, colours and background mode, clipped as the DC clips its other drawing.
#include "platform/core/Dc.h"
#include "platform/core/Font.h"
#include "platform/core/Palette.h"
#include "platform/core/Verify.h"
#include "platform/win32/Errors.h"

#include <algorithm>
#include <climits>
#include <cstring>

using plat::DeviceContext;
using plat::FindDc;
using plat::GdiKind;
using plat::GdiTable;
using plat::Glyph;
using plat::RealisedFont;
using plat::Surface8;

namespace {

// Turns 8-bit text into pixels and sizes, using the realised form of the font selected in the DC.
// The drawing calls all end in ExtTextOutA, which measures the string, places it by the DC's
// alignment, moves the current position if asked, and then paints background, glyphs and underline
// in that order. It gathers the painted area into one rectangle and reports it to the DC at the
// end. The extent and metrics calls read the same realised font, so measuring and drawing agree on
// its advances.
RealisedFont& FontOf(DeviceContext& dc)
{
    auto* font = GdiTable::Find<plat::GdiFont>(dc.m_State.font, GdiKind::Font);
    if (font == nullptr)
        font = GdiTable::Find<plat::GdiFont>(GdiTable::Stock(SYSTEM_FONT), GdiKind::Font);
    // The stock system font stands in when the DC's handle names no font; lacking that too stops
    // the run.
    VERIFY(font != nullptr);
    return plat::Realise(*font);
}

// Surface coordinates far beyond any surface are held here, so sums of advances cannot overflow.
constexpr long long CoordinateLimit = 1LL << 28;

LONG Bounded(long long value)
{
    return static_cast<LONG>(std::clamp(value, -CoordinateLimit, CoordinateLimit));
}

// Grows total to the smallest rectangle holding both. Empty rectangles are passed over, since an
// empty one at 0,0 would otherwise stretch the result to the surface's corner.
void Include(RECT& total, const RECT& rc)
{
    if (plat::IsEmptyRect(rc))
        return;
    if (plat::IsEmptyRect(total)) {
        total = rc;
        return;
    }
    total = RECT { std::min(total.left, rc.left), std::min(total.top, rc.top), std::max(total.right, rc.right), std::max(total.bottom, rc.bottom) };
}

// Does no clipping of its own: rc must already lie inside the surface, as the row pointer and
// memset trust it.
void Fill(Surface8& surface, const RECT& rc, BYTE pixel)
{
    if (plat::IsEmptyRect(rc))
        return;
    BYTE* row = surface.Row(rc.top) + rc.left;
    for (int y = rc.top; y < rc.bottom; ++y, row += surface.Pitch())
        std::memset(row, pixel, static_cast<std::size_t>(rc.right - rc.left));
}

// Sets the glyph's pixels with the pen at (penX, baseline), inside clip; answers what it covered.
RECT DrawGlyph(Surface8& surface, const RECT& clip, const Glyph& glyph, LONG penX, LONG baseline, BYTE pixel)
{
    const LONG left = Bounded(static_cast<long long>(penX) + glyph.left);
    const LONG top = Bounded(static_cast<long long>(baseline) - glyph.top);
    const RECT box = plat::IntersectRects(RECT { left, top, left + glyph.width, top + glyph.height }, clip);
    if (plat::IsEmptyRect(box))
        return RECT {};
    for (LONG y = box.top; y < box.bottom; ++y) {
        BYTE* row = surface.Row(y);
        // Glyph rows and columns count from the unclipped corner, so a glyph cut off at the left
        // or top shows its remaining part and does not shift.
        const int glyphY = y - top;
        for (LONG x = box.left; x < box.right; ++x)
            if (glyph.IsSet(x - left, glyphY))
                row[x] = pixel;
    }
    return box;
}

}

HFONT CreateFontIndirectA(const LOGFONTA* description)
{
    if (description == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return static_cast<HFONT>(GdiTable::Add(std::make_unique<plat::GdiFont>(*description)));
}

HFONT CreateFontIndirect(const LOGFONTA* description)
{
    return CreateFontIndirectA(description);
}

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rc, LPCSTR text, UINT count, const INT* dx)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return FALSE;
    // A count up to INT_MAX also keeps the 64-bit sum of advances below from overflowing.
    if (count > static_cast<UINT>(INT_MAX) || (text == nullptr && count > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The rectangle matters only when one of these options asks for it; otherwise it is ignored.
    const bool useRect = rc != nullptr && (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
    RealisedFont& font = FontOf(*dc);
    const TEXTMETRICA& metrics = font.Metrics();
    plat::DcState& state = dc->m_State;

    // Spacing in dx replaces the font's own advances, here and again when drawing, so alignment
    // and pen movement match.
    long long width = 0;
    for (UINT i = 0; i < count; ++i)
        width += dx != nullptr ? dx[i] : font.GlyphFor(static_cast<BYTE>(text[i])).advance;
    width = std::clamp(width, -CoordinateLimit, CoordinateLimit);

    // With TA_UPDATECP the x and y arguments are ignored and the text starts from the DC's current
    // position.
    const bool updateCp = (state.textAlign & TA_UPDATECP) != 0;
    const POINT reference = updateCp ? state.currentPosition : POINT { x, y };
    // TA_CENTER includes the TA_RIGHT bit and TA_BASELINE the TA_BOTTOM bit, so each serves as the
    // mask for its group and the values are then compared whole.
    const UINT horizontal = state.textAlign & TA_CENTER;
    const UINT vertical = state.textAlign & TA_BASELINE;
    // For x = 100 and a width of 51, centred text starts at 75 and right-aligned text at 49.
    long long left = reference.x;
    if (horizontal == TA_CENTER)
        left -= width / 2;
    else if (horizontal == TA_RIGHT)
        left -= width;
    // Glyphs hang from the baseline. With y = 100, ascent 12 and descent 4, it lies at 112 for
    // TA_TOP, 96 for TA_BOTTOM and 100 for TA_BASELINE.
    long long baseline = reference.y;
    if (vertical == TA_TOP)
        baseline += metrics.tmAscent;
    else if (vertical == TA_BOTTOM)
        baseline -= metrics.tmDescent;
    // Done before the surface is looked up, so the position moves even when there is nothing to
    // draw on. Centred text leaves it where it was.
    if (updateCp) {
        if (horizontal == TA_RIGHT)
            state.currentPosition.x = Bounded(reference.x - width);
        else if (horizontal != TA_CENTER)
            state.currentPosition.x = Bounded(reference.x + width);
    }

    Surface8* target = dc->Target();
    if (target == nullptr)
        return TRUE;
    const RECT area = dc->DrawArea();
    RECT clip = area;
    RECT touched {};
    if (useRect) {
        // The opaque rectangle is filled even for an empty string, which lets a call with no text
        // serve as a plain fill.
        const RECT box = plat::IntersectRects(dc->ToSurface(*rc), area);
        if (options & ETO_OPAQUE) {
            Fill(*target, box, plat::ColourToPixel(*dc, state.bkColour));
            Include(touched, box);
        }
        // Narrows the clip for the background, glyphs and underline that follow, but not for the
        // fill above.
        if (options & ETO_CLIPPED)
            clip = box;
    }

    // Up to here positions are in the DC's own coordinates; adding its origin turns them into
    // surface coordinates.
    const POINT origin = dc->ToSurface(0, 0);
    const LONG surfaceLeft = Bounded(left + origin.x);
    const LONG surfaceBaseline = Bounded(baseline + origin.y);
    const RECT cell { surfaceLeft, surfaceBaseline - metrics.tmAscent, Bounded(static_cast<long long>(surfaceLeft) + width), surfaceBaseline + metrics.tmDescent };
    // The whole cell is painted before any glyph; done later it would wipe out the ink.
    if (state.bkMode == OPAQUE && count > 0) {
        const RECT box = plat::IntersectRects(cell, clip);
        Fill(*target, box, plat::ColourToPixel(*dc, state.bkColour));
        Include(touched, box);
    }
    const BYTE ink = plat::ColourToPixel(*dc, state.textColour);
    // Kept in 64 bits and bounded only for each glyph drawn, so a far-off pen cannot overflow.
    long long pen = surfaceLeft;
    for (UINT i = 0; i < count; ++i) {
        const Glyph& glyph = font.GlyphFor(static_cast<BYTE>(text[i]));
        // A glyph without pixels, such as a blank, draws nothing but still moves the pen.
        if (glyph.width > 0)
            Include(touched, DrawGlyph(*target, clip, glyph, Bounded(pen), surfaceBaseline, ink));
        pen += dx != nullptr ? dx[i] : glyph.advance;
    }
    // Runs the full width of the text, gaps included, and obeys the same clip as the glyphs.
    if (metrics.tmUnderlined && count > 0) {
        const LONG top = surfaceBaseline + font.UnderlineOffset();
        const RECT line = plat::IntersectRects(RECT { cell.left, top, cell.right, top + font.UnderlineThickness() }, clip);
        Fill(*target, line, ink);
        Include(touched, line);
    }
    // One report covers everything painted; text that was clipped away entirely reports nothing.
    if (!plat::IsEmptyRect(touched))
        dc->Touched(touched);
    return TRUE;
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rc, LPCSTR text, UINT count, const INT* dx)
{
    return ExtTextOutA(hdc, x, y, options, rc, text, count, dx);
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count)
{
    // Checked before the cast, which would turn -1 into a huge count.
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ExtTextOutA(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count)
{
    return TextOutA(hdc, x, y, text, count);
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, LPSIZE size)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return FALSE;
    if (size == nullptr || count < 0 || (text == nullptr && count > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The height is that of the font, so an empty string still measures one line high. Alignment
    // plays no part in the result.
    RealisedFont& font = FontOf(*dc);
    *size = SIZE { Bounded(font.Advance(text, static_cast<std::size_t>(count))), font.Metrics().tmHeight };
    return TRUE;
}

BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int count, LPSIZE size)
{
    return GetTextExtentPoint32A(hdc, text, count, size);
}

BOOL GetTextExtentPointA(HDC hdc, LPCSTR text, int count, LPSIZE size)
{
    return GetTextExtentPoint32A(hdc, text, count, size);
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, LPSIZE size)
{
    return GetTextExtentPoint32A(hdc, text, count, size);
}

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* metrics)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return FALSE;
    if (metrics == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *metrics = FontOf(*dc).Metrics();
    return TRUE;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRICA* metrics)
{
    return GetTextMetricsA(hdc, metrics);
}
