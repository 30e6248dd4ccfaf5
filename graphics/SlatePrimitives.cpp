// The drawing primitives of every slate: filled and framed rectangles and single runs of text,
// each inside the slate's clip with its GDI objects selected through guards.
#include "graphics/ZQCGdiGuards.h"

#include <cstring>

namespace {

// Draws filled and framed rectangles and text on a slate's DC, using the pen, brush, font and
// colours held in the slate's state. FillRect and FrameRect swap their colour into that state,
// call FillWithBrush or FrameWithPen and put the old value back. Each primitive first makes a clip
// saver and then a guard or text attribute saver, so the destructors run in the opposite order.
// DrawTextAligned measures with the same font and attributes that DrawText then draws with.
bool IsBlack(const ZQCColour& colour)
{
    return colour.m_Red == 0 && colour.m_Green == 0 && colour.m_Blue == 0;
}

bool IsWhite(const ZQCColour& colour)
{
    return colour.m_Red == 255 && colour.m_Green == 255 && colour.m_Blue == 255;
}

// The guards' destructors do not put these two settings back, so each guard sets them anew. In
// opaque mode the colour fills the gaps of dashed and dotted pens.
void SetBackground(HDC dc, const ZQCColour& background, ZQCBool transparent)
{
    SetBkColor(dc, background.ToPaletteRGB());
    SetBkMode(dc, transparent ? TRANSPARENT : OPAQUE);
}

// A negative length means the text ends with a NUL. A length already worked out passes through
// unchanged, so DrawTextAligned can hand its result on to functions that call this again.
int TextLength(const char* text, int length)
{
    if (text == nullptr)
        return 0;
    return length < 0 ? static_cast<int>(std::strlen(text)) : length;
}

}

ZQCPenGuard::ZQCPenGuard(HDC dc, const ZQCPen& pen, const ZQCColour& background, ZQCBool transparent) : m_DC(dc)
{
    HGDIOBJ chosen = nullptr;
    // The stock pens are solid and one unit wide, so only a pen of that kind may be replaced by
    // one; the stock objects are not recorded in m_Created and so are not deleted.
    const bool stock = pen.m_Style != ZQCPen::Dashed && pen.m_Style != ZQCPen::Dotted && pen.m_Width == 1;
    if (stock && IsBlack(pen.m_Colour)) {
        chosen = GetStockObject(BLACK_PEN);
    } else if (stock && IsWhite(pen.m_Colour)) {
        chosen = GetStockObject(WHITE_PEN);
    } else {
        const int style = pen.m_Style == ZQCPen::Dashed ? PS_DASH : pen.m_Style == ZQCPen::Dotted ? PS_DOT : PS_SOLID;
        // GDI draws the dashed and dotted styles only for pens up to one unit wide; wider ones
        // come out solid.
        m_Created = CreatePen(style, pen.m_Width, pen.m_Colour.ToPaletteRGB());
        chosen = m_Created;
    }
    m_PreviousPen = SelectObject(dc, chosen);
    // The null brush is what makes Rectangle in FrameWithPen leave the inside untouched.
    m_PreviousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    SetBackground(dc, background, transparent);
}

ZQCPenGuard::~ZQCPenGuard()
{
    // The old objects go back before the created pen is deleted, because a pen must not be deleted
    // while it is selected into a DC. A null means the selection failed and there is nothing to
    // restore.
    if (m_PreviousPen != nullptr)
        SelectObject(m_DC, m_PreviousPen);
    if (m_PreviousBrush != nullptr)
        SelectObject(m_DC, m_PreviousBrush);
    if (m_Created != nullptr)
        DeleteObject(m_Created);
}

ZQCBrushGuard::ZQCBrushGuard(HDC dc, const ZQCBrush& brush, const ZQCColour& background, ZQCBool transparent) : m_DC(dc)
{
    HGDIOBJ chosen = nullptr;
    if (brush.m_Style == 0 && IsBlack(brush.m_Colour)) {
        chosen = GetStockObject(BLACK_BRUSH);
    } else if (brush.m_Style == 0 && IsWhite(brush.m_Colour)) {
        chosen = GetStockObject(WHITE_BRUSH);
    } else if (brush.m_Style != 0) {
        // A monochrome bitmap's rows are 16-bit multiples: each pattern byte then a pad byte.
        BYTE rows[16] {};
        // Pattern byte 3 goes to rows[6] while rows[7] stays zero.
        for (int i = 0; i < 8; ++i)
            rows[i * 2] = brush.m_Pattern[i];
        HBITMAP pattern = ::CreateBitmap(8, 8, 1, 1, rows);
        // The brush keeps its own copy of the bitmap, so the bitmap can go at once. Being
        // monochrome, it is painted in the DC's text and background colours, not in m_Colour.
        m_Created = CreatePatternBrush(pattern);
        DeleteObject(pattern);
        chosen = m_Created;
    } else {
        m_Created = CreateSolidBrush(brush.m_Colour.ToPaletteRGB());
        chosen = m_Created;
    }
    m_PreviousBrush = SelectObject(dc, chosen);
    // Without a pen Rectangle draws no border, and GDI makes the figure one pixel smaller each
    // way: from 0 to 10 it covers pixels 0 to 8.
    m_PreviousPen = SelectObject(dc, GetStockObject(NULL_PEN));
    SetBackground(dc, background, transparent);
}

ZQCBrushGuard::~ZQCBrushGuard()
{
    if (m_PreviousBrush != nullptr)
        SelectObject(m_DC, m_PreviousBrush);
    if (m_PreviousPen != nullptr)
        SelectObject(m_DC, m_PreviousPen);
    if (m_Created != nullptr)
        DeleteObject(m_Created);
}

void ZQCSlate::FillRect(const ZQCRect& logical, const ZQCColour& colour)
{
    // Only the colour is replaced, so the fill keeps the style and pattern of the current brush.
    // FillWithBrush reads the state rather than taking arguments, hence the swap and the restore
    // after it.
    const ZQCBrush remembered = m_State.m_Brush;
    m_State.m_Brush.m_Colour = colour;
    FillWithBrush(logical);
    m_State.m_Brush = remembered;
}

void ZQCSlate::FillWithBrush(const ZQCRect& logical)
{
    if (m_DC == nullptr)
        return;
    ZQCClipSaver clip(this);
    ZQCBrushGuard guard(m_DC, m_State.m_Brush, m_State.m_BackgroundColour, m_State.m_TransparentBackground);
    const ZQCRect device = ToDevice(logical);
    Rectangle(m_DC, device.m_Left, device.m_Top, device.m_Right, device.m_Bottom);
}

void ZQCSlate::FrameRect(const ZQCRect& logical, const ZQCColour& colour)
{
    // The current pen's width and style still apply to the frame; only its colour is swapped for
    // the length of the call.
    const ZQCPen remembered = m_State.m_Pen;
    m_State.m_Pen.m_Colour = colour;
    FrameWithPen(logical);
    m_State.m_Pen = remembered;
}

void ZQCSlate::FrameWithPen(const ZQCRect& logical)
{
    if (m_DC == nullptr)
        return;
    ZQCClipSaver clip(this);
    ZQCPenGuard guard(m_DC, m_State.m_Pen, m_State.m_BackgroundColour, m_State.m_TransparentBackground);
    const ZQCRect device = ToDevice(logical);
    Rectangle(m_DC, device.m_Left, device.m_Top, device.m_Right, device.m_Bottom);
}

void ZQCSlate::DrawText(int x, int y, const char* text, int length)
{
    if (m_DC == nullptr || text == nullptr)
        return;
    ZQCClipSaver clip(this);
    ZQCTextAttributeSaver attributes(m_DC, m_State.m_Font, m_State.m_TextColour, m_State.m_BackgroundColour, m_State.m_TransparentBackground);
    // ApplyToPoint changes 16-bit coordinates in place, so x and y must fit that range. The saver
    // has set baseline alignment, so y is the text's baseline and not its top.
    auto px = static_cast<std::int16_t>(x);
    auto py = static_cast<std::int16_t>(y);
    m_State.m_ToDevice.ApplyToPoint(px, py);
    TextOutA(m_DC, px, py, text, TextLength(text, length));
}

// For both directions 0 means left or top, 1 centred and 2 right or bottom; other values act as 0.
// A null DC or text needs no test here, because TextWidth and DrawText each make it.
void ZQCSlate::DrawTextAligned(const ZQCRect& logical, const char* text, int length, int horizontal, int vertical)
{
    length = TextLength(text, length);
    const int width = TextWidth(text, length);
    const ZQCTextMetrics metrics = GetTextMetrics();
    // Half the external leading goes above the line and half below. With ascent 12, descent 4 and
    // leading 2, above is 13 and below 5, so in a rectangle from 0 to 40 the baseline is 13 at the
    // top, (40 - 18) / 2 + 13 = 24 centred and 35 at the bottom.
    const int half = metrics.m_ExternalLeading / 2;
    const int above = metrics.m_Ascent + half;
    const int below = metrics.m_Descent + half;
    int x = logical.m_Left;
    if (horizontal == 1)
        x = (logical.m_Left + logical.m_Right - width) / 2;
    else if (horizontal == 2)
        x = logical.m_Right - width;
    int y = logical.m_Top + above;
    if (vertical == 1)
        y = (logical.m_Top + logical.m_Bottom - above - below) / 2 + above;
    else if (vertical == 2)
        y = logical.m_Bottom - below;
    DrawText(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), text, length);
}

std::int16_t ZQCSlate::TextWidth(const char* text, int length)
{
    if (m_DC == nullptr || text == nullptr)
        return 0;
    ZQCClipSaver clip(this);
    ZQCTextAttributeSaver attributes(m_DC, m_State.m_Font, m_State.m_TextColour, m_State.m_BackgroundColour, m_State.m_TransparentBackground);
    // Zeroed so that a failed measurement gives a width of 0.
    SIZE size {};
    GetTextExtentPoint32A(m_DC, text, TextLength(text, length), &size);
    return static_cast<std::int16_t>(size.cx);
}

ZQCTextMetrics ZQCSlate::GetTextMetrics()
{
    ZQCTextMetrics metrics;
    if (m_DC == nullptr)
        return metrics;
    ZQCClipSaver clip(this);
    ZQCTextAttributeSaver attributes(m_DC, m_State.m_Font, m_State.m_TextColour, m_State.m_BackgroundColour, m_State.m_TransparentBackground);
    // Zeroed so that the metrics come out as zeros, not stray values, when GDI fails.
    TEXTMETRICA tm {};
    GetTextMetricsA(m_DC, &tm);
    metrics.m_Ascent = static_cast<std::int16_t>(tm.tmAscent);
    metrics.m_Descent = static_cast<std::int16_t>(tm.tmDescent);
    metrics.m_ExternalLeading = static_cast<std::int16_t>(tm.tmExternalLeading);
    metrics.m_MaxCharWidth = static_cast<std::int16_t>(tm.tmMaxCharWidth);
    return metrics;
}
