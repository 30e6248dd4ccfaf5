// Text on 8-bit surfaces: logical fonts, measuring, and drawing Windows-1252 text through a DC with
// its alignment, colours and background mode, clipped to the DC's region as its other drawing is.
#include "platform/core/gdi/Dc.h"
#include "platform/core/gdi/Font.h"
#include "platform/core/gdi/Palette.h"
#include "platform/core/layer/Verify.h"
#include "platform/win32/Errors.h"

#include <algorithm>
#include <climits>
#include <cstring>

using plat::DeviceContext;
using plat::Bounded;
using plat::FindDc;
using plat::GdiKind;
using plat::GdiTable;
using plat::Glyph;
using plat::RealisedFont;
using plat::Surface8;

namespace {

// Measures and draws single-byte text with the DC's realised font, which FontOf finds, falling
// back to the stock SYSTEM_FONT when the DC's own handle leads to no font. The A-suffixed
// functions do the work and the plain names forward to them. ExtTextOutA sums the advances, places
// the left edge and baseline by the DC's alignment, then paints from back to front: rectangle,
// background, glyphs, underline. Fill and DrawGlyph do the painting inside the clip and answer
// what they covered, and the union goes to the DC in one report.
RealisedFont& FontOf(DeviceContext& dc)
{
    auto* font = GdiTable::Find<plat::GdiFont>(dc.m_State.font, GdiKind::Font);
    if (font == nullptr)
        font = GdiTable::Find<plat::GdiFont>(GdiTable::Stock(SYSTEM_FONT), GdiKind::Font);
    VERIFY(font != nullptr);
    return plat::Realise(*font);
}

// Fills the part of rc inside clip; answers what it covered.
RECT Fill(Surface8& surface, const plat::Region& clip, const RECT& rc, BYTE pixel)
{
    // Stays empty when no piece of the region meets rc; ExtTextOutA tests for that before it
    // reports a change.
    RECT touched {};
    for (const RECT& piece : clip.Rects()) {
        const RECT box = plat::IntersectRects(piece, rc);
        if (plat::IsEmptyRect(box))
            continue;
        // One byte is one pixel, so row starts at the box's left pixel and the pitch takes it to
        // the same column one row down.
        BYTE* row = surface.Row(box.top) + box.left;
        for (int y = box.top; y < box.bottom; ++y, row += surface.Pitch())
            std::memset(row, pixel, static_cast<std::size_t>(box.right - box.left));
        touched = plat::UnionRects(touched, box);
    }
    return touched;
}

// Sets the glyph's pixels with the pen at (penX, baseline), inside clip; answers what it covered.
RECT DrawGlyph(Surface8& surface, const plat::Region& clip, const Glyph& glyph, LONG penX, LONG baseline, BYTE pixel)
{
    // The sums are made in 64 bits before Bounded narrows them to a LONG. A pen at 10 with
    // glyph.left -1 puts the left edge at 9; a baseline of 20 with glyph.top 8 puts the top row at
    // 12.
    const LONG left = Bounded(static_cast<long long>(penX) + glyph.left);
    const LONG top = Bounded(static_cast<long long>(baseline) - glyph.top);
    const RECT whole { left, top, left + glyph.width, top + glyph.height };
    RECT touched {};
    for (const RECT& piece : clip.Rects()) {
        const RECT box = plat::IntersectRects(whole, piece);
        if (plat::IsEmptyRect(box))
            continue;
        for (LONG y = box.top; y < box.bottom; ++y) {
            BYTE* row = surface.Row(y);
            // Glyph coordinates count from the unclipped corner, so a cut glyph keeps its shape:
            // with left at -3 and the box starting at 0, the first column read is 3.
            const int glyphY = y - top;
            for (LONG x = box.left; x < box.right; ++x)
                if (glyph.IsSet(x - left, glyphY))
                    row[x] = pixel;
        }
        touched = plat::UnionRects(touched, box);
    }
    return touched;
}
}

HFONT CreateFontIndirectA(const LOGFONTA* description)
{
    if (description == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The table receives the object through its unique_ptr; the caller holds just the handle,
    // which FontOf looks up again.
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
    // Null text is accepted with a count of 0, so a caller can fill a rectangle with ETO_OPAQUE
    // and draw no characters.
    if (count > static_cast<UINT>(INT_MAX) || (text == nullptr && count > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool useRect = rc != nullptr && (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
    RealisedFont& font = FontOf(*dc);
    const TEXTMETRICA& metrics = font.Metrics();
    plat::DcState& state = dc->m_State;

    long long width = 0;
    // The caller's dx replaces the font's advances here and again in the drawing loop; the two
    // must choose alike, or background and underline would not match the glyphs.
    for (UINT i = 0; i < count; ++i)
        width += dx != nullptr ? dx[i] : font.AdvanceOf(static_cast<BYTE>(text[i]));
    width = plat::Bounded(width);

    const bool updateCp = (state.textAlign & TA_UPDATECP) != 0;
    const POINT reference = updateCp ? state.position : POINT { x, y };
    // The alignment flags share bits, so the widest one serves as mask: TA_CENTER (6) covers
    // TA_RIGHT (2), and TA_BASELINE (24) covers TA_BOTTOM (8).
    const UINT horizontal = state.textAlign & TA_CENTER;
    const UINT vertical = state.textAlign & TA_BASELINE;
    long long left = reference.x;
    if (horizontal == TA_CENTER)
        left -= width / 2;
    else if (horizontal == TA_RIGHT)
        left -= width;
    // With y 100, ascent 12 and descent 3, TA_TOP gives a baseline of 112, TA_BOTTOM 97 and
    // TA_BASELINE 100.
    long long baseline = reference.y;
    if (vertical == TA_TOP)
        baseline += metrics.tmAscent;
    else if (vertical == TA_BOTTOM)
        baseline -= metrics.tmDescent;
    // Done before the surface is looked up, so the position moves even when there is nothing to
    // paint on. Centred text leaves it where it was.
    if (updateCp) {
        if (horizontal == TA_RIGHT)
            state.position.x = Bounded(reference.x - width);
        else if (horizontal != TA_CENTER)
            state.position.x = Bounded(reference.x + width);
    }

    Surface8* target = dc->Target();
    if (target == nullptr)
        return TRUE;
    // The DC's clip stays valid here: nothing below changes the DC or the window layout.
    const plat::Region* clip = &dc->Clip();
    // Declared outside the block below because clip may point at it until the last fill.
    plat::Region clippedToRect;
    RECT touched {};
    if (useRect) {
        const RECT box = dc->ToSurface(*rc);
        if (options & ETO_OPAQUE)
            touched = plat::UnionRects(touched, Fill(*target, *clip, box, plat::ColourToPixel(*dc, state.bkColour)));
        if (options & ETO_CLIPPED) {
            clippedToRect = *clip;
            clippedToRect.Intersect(box);
            clip = &clippedToRect;
        }
    }

    const POINT origin = dc->ToSurface(0, 0);
    const LONG surfaceLeft = Bounded(left + origin.x);
    const LONG surfaceBaseline = Bounded(baseline + origin.y);
    const RECT cell { surfaceLeft, surfaceBaseline - metrics.tmAscent, Bounded(static_cast<long long>(surfaceLeft) + width), surfaceBaseline + metrics.tmDescent };
    // Must precede the glyphs, which it would otherwise cover.
    if (state.bkMode == OPAQUE && count > 0)
        touched = plat::UnionRects(touched, Fill(*target, *clip, cell, plat::ColourToPixel(*dc, state.bkColour)));
    const BYTE ink = plat::ColourToPixel(*dc, state.textColour);
    long long pen = surfaceLeft;
    for (UINT i = 0; i < count; ++i) {
        const Glyph& glyph = font.GlyphFor(static_cast<BYTE>(text[i]));
        // A glyph without width draws nothing but still moves the pen.
        if (glyph.width > 0)
            touched = plat::UnionRects(touched, DrawGlyph(*target, *clip, glyph, Bounded(pen), surfaceBaseline, ink));
        pen += dx != nullptr ? dx[i] : glyph.advance;
    }
    if (metrics.tmUnderlined && count > 0) {
        const LONG top = surfaceBaseline + font.UnderlineOffset();
        touched = plat::UnionRects(touched, Fill(*target, *clip, RECT { cell.left, top, cell.right, top + font.UnderlineThickness() }, ink));
    }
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
    // Tested before the cast to UINT and before the DC lookup, so a negative count sets this error
    // whatever the handle is.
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
    // The height is the font's tmHeight whatever the text, so an empty string still measures one
    // line high.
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
