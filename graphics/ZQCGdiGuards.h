// Scope objects that select a pen or a brush of a slate's drawing state into a DC for one
// primitive, and at their end put the previous objects back and delete what they made.
#pragma once

#include "graphics/ZQCSlate.h"

// Selects the pen (a stock pen for solid black or white of width 1, else a new one: dashed,
// dotted or solid) with the null brush, so only outlines are drawn.
class ZQCPenGuard {
public:
    ZQCPenGuard(HDC dc, const ZQCPen& pen, const ZQCColour& background, ZQCBool transparent);
    ZQCPenGuard(const ZQCPenGuard&) = delete;
    ZQCPenGuard& operator=(const ZQCPenGuard&) = delete;
    ~ZQCPenGuard();

private:
    HDC m_DC;
    HGDIOBJ m_PreviousPen { nullptr };
    HGDIOBJ m_PreviousBrush { nullptr };
    HPEN m_Created { nullptr };
};

// Selects the brush (a stock brush for solid black or white, a pattern brush for any other style,
// else a new solid one) with the null pen, so only interiors are painted.
class ZQCBrushGuard {
public:
    ZQCBrushGuard(HDC dc, const ZQCBrush& brush, const ZQCColour& background, ZQCBool transparent);
    ZQCBrushGuard(const ZQCBrushGuard&) = delete;
    ZQCBrushGuard& operator=(const ZQCBrushGuard&) = delete;
    ~ZQCBrushGuard();

private:
    HDC m_DC;
    HGDIOBJ m_PreviousBrush { nullptr };
    HGDIOBJ m_PreviousPen { nullptr };
    HBRUSH m_Created { nullptr };
};
