// ScrollDC: the pixels of a DC's area moved by an offset within its clip, and the part the move
// uncovers, for the caller to repaint.
#include "platform/core/gdi/Dc.h"
#include "platform/core/gdi/GdiObjects.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/User.h"

#include <cstring>

using plat::DeviceContext;
using plat::FindDc;
using plat::GdiKind;
using plat::GdiTable;
using plat::Surface8;

BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* scroll, const RECT* clipRect, HRGN update, LPRECT updateRect)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return FALSE;
    Surface8* target = dc->Target();
    const POINT origin = dc->ToSurface(0, 0);
    // Everything in surface pixels: the area the scroll reads from, and where it may write.
    plat::Region area = dc->Clip();
    const RECT source = scroll != nullptr ? dc->ToSurface(*scroll) : area.Bounds();
    if (clipRect != nullptr)
        area.Intersect(dc->ToSurface(*clipRect));
    const LONG shiftX = plat::Bounded(dx);
    const LONG shiftY = plat::Bounded(dy);
    // Pixels that move: read from a visible part of the source, written inside the area.
    plat::Region moved = area;
    moved.Intersect(source);
    moved.Offset(shiftX, shiftY);
    moved.Intersect(area);
    // What the scroll exposes: the parts of the source and of where it lands that got no pixel.
    plat::Region exposed(source);
    exposed.Add(plat::OffsetRectBy(source, shiftX, shiftY));
    exposed.Intersect(area);
    exposed.Subtract(moved);

    if (target != nullptr && !moved.IsEmpty()) {
        // The pixels are read before any is written, so pieces in any order see the old screen.
        const RECT bounds = moved.Bounds();
        Surface8 copy(bounds.right - bounds.left, bounds.bottom - bounds.top);
        for (int y = 0; y < copy.Height(); ++y)
            std::memcpy(copy.Row(y), target->Row(bounds.top + y - shiftY) + (bounds.left - shiftX), static_cast<std::size_t>(copy.Width()));
        for (const RECT& piece : moved.Rects())
            for (LONG y = piece.top; y < piece.bottom; ++y)
                std::memcpy(target->Row(y) + piece.left, copy.Row(y - bounds.top) + (piece.left - bounds.left),
                    static_cast<std::size_t>(piece.right - piece.left));
        dc->Touched(bounds);
    }
    if (update != nullptr) {
        auto* region = GdiTable::Find<plat::GdiRegion>(update, GdiKind::Region);
        if (region == nullptr)
            return FALSE;
        // In device coordinates, as the DC's clip regions are.
        region->m_Region = exposed;
        const POINT device = dc->DeviceOrigin();
        region->m_Region.Offset(-device.x, -device.y);
    }
    if (updateRect != nullptr)
        *updateRect = exposed.IsEmpty() ? RECT {} : plat::OffsetRectBy(exposed.Bounds(), -origin.x, -origin.y);
    return TRUE;
}
