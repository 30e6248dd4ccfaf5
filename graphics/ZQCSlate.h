// The abstract drawing surface: a device context with a drawing state (clip region, the mapping
// between the caller's logical coordinates and the DC's device coordinates, pen, brush, colours,
// background mode, font), the scope objects that save that state and select its clip around each
// operation, and the operations every slate has: the one copy between slates, scrolling, and the
// drawing primitives.
#pragma once

#include "foundation/ZQCColour.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCObject.h"
#include "graphics/Forward.h"
#include "graphics/ZQCFont.h"
#include "platform/win32/Gdi.h"

#include <cstdint>
#include <vector>

// An affine map (a·x + b·y + tx, c·x + d·y + ty) computed in float; each result is truncated
// toward zero and saturated to the signed 16-bit range, so mapped rectangles keep their order.
class ZQCTransform {
public:
    // The transform that maps rectangle from onto rectangle to; a side of width or height 0
    // (on either rectangle) gives scale 1 on that axis.
    static ZQCTransform MapRect(const ZQCRect& from, const ZQCRect& to);

    void Translate(float dx, float dy)
    {
        m_XOffset += dx;
        m_YOffset += dy;
    }
    void ApplyToPoint(std::int16_t& x, std::int16_t& y) const;
    ZQCRect ApplyToRect(const ZQCRect& rect) const;

    float m_XScale { 1 };
    float m_XFromY { 0 };
    float m_YFromX { 0 };
    float m_YScale { 1 };
    float m_XOffset { 0 };
    float m_YOffset { 0 };
};

// Truncates toward zero into [-32768, 32767]; NaN gives 0.
std::int16_t SaturateToInt16(float value);

// Owns one GDI region. Assignment copies the other region's shape into this one's handle.
class ZQCRegion : public ZQCObject {
public:
    ZQCRegion() : ZQCRegion(0, 0, 0, 0) { }
    ZQCRegion(int left, int top, int right, int bottom);
    ZQCRegion(const ZQCRegion& other);
    ZQCRegion& operator=(const ZQCRegion& other);
    ~ZQCRegion() override;

    // A rectangular region of the DC's clip box (the whole surface when the DC has no clip).
    static ZQCRegion FromClipBox(HDC dc);

    HRGN GetHandle() const { return m_Region; }
    void SetRect(const ZQCRect& rect);
    ZQCRect GetBox() const;

private:
    HRGN m_Region { nullptr };
};

// Selects the region into the DC when its box lies within the 640 x 480 screen area, and
// otherwise removes the DC's clip: so the default region (0, 0, 32767, 32767) means unclipped.
void SelectClipByRule(HDC dc, HRGN region);

class ZQCPen {
public:
    enum Style : std::int32_t { Solid = 0, Dashed = 1, Dotted = 2 };
    std::int16_t m_Width { 1 };
    ZQCColour m_Colour;
    std::int32_t m_Style { Solid };
};

// A solid brush (style 0) or, with any other style, the 8 x 8 monochrome pattern whose rows are
// m_Pattern (a checkerboard unless set).
class ZQCBrush {
public:
    ZQCColour m_Colour;
    std::int32_t m_Style { 0 };
    BYTE m_Pattern[8] { 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA };
};

// Four metrics of the state's font, from its TEXTMETRIC.
class ZQCTextMetrics {
public:
    std::int16_t m_Ascent { 0 };
    std::int16_t m_Descent { 0 };
    std::int16_t m_ExternalLeading { 0 };
    std::int16_t m_MaxCharWidth { 0 };
};

// Everything a slate draws with. Copies own a region of the same shape.
class ZQCDrawState {
public:
    ZQCDrawState();

    // Records both rectangles and the transforms between them.
    void SetMapping(const ZQCRect& device, const ZQCRect& logical);
    // Moves the logical rectangle by (dx, dy): logical - origin = device still holds.
    void OffsetOrigin(int dx, int dy);
    // Makes the clip region the logical rectangle mapped to device coordinates.
    void SetClipRect(const ZQCRect& logical);
    // Selects the clip region into the DC by the clip rule.
    void SelectClip(HDC dc) const;
    void SetFontId(const ZQCFontId& font) { m_Font = font; }

    ZQCRegion m_ClipRegion { 0, 0, 32767, 32767 };
    ZQCRect m_DeviceRect;
    ZQCRect m_LogicalRect;
    ZQCTransform m_ToDevice;
    ZQCTransform m_ToLogical;
    ZQCPen m_Pen;
    ZQCBrush m_Brush;
    ZQCColour m_TextColour;
    ZQCColour m_BackgroundColour;
    ZQCBool m_TransparentBackground { true };
    ZQCFontId m_Font;
};

// A drawing surface. The concrete slates supply the DC and the copy bodies. Callers draw in
// logical coordinates, whose top-left corner is the slate's origin.
class ZQCSlate : public ZQCObject {
public:
    ZQCSlate(const ZQCSlate&) = delete;
    ZQCSlate& operator=(const ZQCSlate&) = delete;
    // Savers still registered become inert: their end restores nothing.
    ~ZQCSlate() override;

    virtual ZQCBool IsWindowSlate() const = 0;
    virtual int GetBitsPerPixel() const = 0;
    // Replaces every pixel value v inside the logical rectangle with the low byte of map[v].
    virtual ZQCBool ApplyColourMap(const ZQCRect& logical, const std::uint16_t* map) = 0;
    // The concrete copies; the rectangles are in device coordinates and already clipped.
    virtual ZQCBool CopyFromWindowSlate(ZQCSlate* source, const ZQCRect& from, const ZQCRect& to, ZQCBool transparent) = 0;
    virtual ZQCBool CopyFromOffscreenSlate(ZQCSlate* source, const ZQCRect& from, const ZQCRect& to, ZQCBool transparent) = 0;
    virtual void SelectPalette(HPALETTE palette, ZQCBool forceBackground) = 0;

    // Copies from source into this slate, both rectangles logical in their own slate: source
    // rectangle none = the source's logical rectangle, destination none = the source rectangle.
    // Both are clipped to their slates, each cut on the left or top moving the other side by the
    // same amount, so the pixels stay aligned. With transparent set the title's transparent index
    // is left out. Returns what the concrete copy returns.
    ZQCBool CopyFrom(ZQCSlate* source, const ZQCRect* sourceRect, const ZQCRect* destinationRect, ZQCBool transparent);
    // Moves the pixels inside the logical rectangle by (dx, dy) device pixels; update receives the
    // uncovered part in logical coordinates.
    ZQCBool Scroll(int dx, int dy, const ZQCRect& logical, ZQCRect* update);

    ZQCRect ToDevice(const ZQCRect& logical) const { return m_State.m_ToDevice.ApplyToRect(logical); }
    ZQCRect ToLogical(const ZQCRect& device) const { return m_State.m_ToLogical.ApplyToRect(device); }
    ZQCBool SetClipRect(const ZQCRect& logical);
    // Remembers the palette through the slate's SelectPalette; answers the one remembered before.
    HPALETTE SetPalette(HPALETTE palette, ZQCBool forceBackground);

    ZQCPoint GetOrigin() const { return m_State.m_LogicalRect.TopLeft(); }
    void CopyLogicalRect(ZQCRect& rect) const { rect = m_State.m_LogicalRect; }
    ZQCRect GetLogicalRectCopy() const { return m_State.m_LogicalRect; }
    void SetLogicalRect(int left, int top, int right, int bottom);
    ZQCBool OffsetOrigin(int dx, int dy);

    void AddStateSaver(ZQCSlateStateSaver* saver);
    void RemoveStateSaver(ZQCSlateStateSaver* saver);

    HDC GetDC() const { return m_DC; }
    ZQCDrawState& GetState() { return m_State; }
    const ZQCDrawState& GetState() const { return m_State; }
    HPALETTE GetPalette() const { return m_Palette; }

    // Drawing primitives, in logical coordinates, inside the slate's clip.
    // Fills with a solid or pattern brush of the colour, leaving the state's brush as it was.
    void FillRect(const ZQCRect& logical, const ZQCColour& colour);
    // Fills the interior with the state's brush; no outline.
    void FillWithBrush(const ZQCRect& logical);
    // Draws the outline in the colour with the state's pen, leaving the state's pen as it was.
    void FrameRect(const ZQCRect& logical, const ZQCColour& colour);
    // Draws the outline with the state's pen; the interior is untouched.
    void FrameWithPen(const ZQCRect& logical);
    // Draws length bytes of text (a negative length: up to the terminating zero) with y the
    // baseline, in the state's font, colours and background mode.
    void DrawText(int x, int y, const char* text, int length);
    // Aligns the text in the rectangle: horizontal 0 left, 1 centred, 2 right; vertical 0 top,
    // 1 centred, 2 bottom.
    void DrawTextAligned(const ZQCRect& logical, const char* text, int length, int horizontal, int vertical);
    std::int16_t TextWidth(const char* text, int length);
    ZQCTextMetrics GetTextMetrics();

protected:
    ZQCSlate() = default;

    HDC m_DC { nullptr };
    ZQCDrawState m_State;
    HPALETTE m_Palette { nullptr };

private:
    // The savers under way on the slate, the innermost last; each removes itself at its end.
    std::vector<ZQCSlateStateSaver*> m_Savers;
};

// Saves the slate's whole drawing state and puts it back at its end; changes made through
// m_State meanwhile are temporary. Savers nest, ending in reverse order. When the slate is
// destroyed first, the saver's end restores nothing.
class ZQCSlateStateSaver {
public:
    explicit ZQCSlateStateSaver(ZQCSlate* slate);
    ZQCSlateStateSaver(const ZQCSlateStateSaver&) = delete;
    ZQCSlateStateSaver& operator=(const ZQCSlateStateSaver&) = delete;
    ~ZQCSlateStateSaver();

    // Clips the slate's primitives, and the DC, to the logical rectangle until the saver ends,
    // when the DC takes the restored clip region again.
    void ClipToRect(const ZQCRect& logical);
    void SetFontId(const ZQCFontId& font);
    // Called by a slate that is going away.
    void Detach()
    {
        m_Slate = nullptr;
        m_State = nullptr;
    }

    ZQCSlate* m_Slate;
    ZQCDrawState* m_State;

private:
    ZQCDrawState m_Saved;
    // ClipToRect selected a clip into the DC, which the saver's end selects back.
    bool m_ClipSelected { false };
};

// Selects the slate's clip region around one operation; its end selects the DC's previous clip
// box back by the same rule.
class ZQCClipSaver {
public:
    explicit ZQCClipSaver(ZQCSlate* slate);
    ZQCClipSaver(const ZQCClipSaver&) = delete;
    ZQCClipSaver& operator=(const ZQCClipSaver&) = delete;
    ~ZQCClipSaver();

private:
    ZQCSlate* m_Slate;
    ZQCRegion m_PreviousClip;
};

// The one shared 8 x 8 off-screen slate for measuring text when no slate is at hand, made on
// first use; it lives as long as the graphics state.
ZQCSlate* GetScratchSlate();
