// The user module's rectangle painting: FillRect with a brush, InvertRect, and the dotted focus
// rectangle DrawFocusRect, over the DC's clip as every drawing call is.
#include "platform/core/gdi/DrawSupport.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Gdi.h"

using plat::DeviceContext;
using plat::FindDc;
using plat::GdiKind;
using plat::GdiTable;
using plat::Surface8;

int FillRect(HDC hdc, const RECT* rc, HBRUSH brush)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr || rc == nullptr || GdiTable::Find<plat::GdiBrush>(brush, GdiKind::Brush) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    Surface8* target = dc->Target();
    if (target == nullptr)
        return 1;
    dc->Touched(plat::FillWithBrush(*dc, *target, dc->ToSurface(*rc), plat::ResolveBrush(*dc, brush)));
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rc)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr || rc == nullptr)
        return FALSE;
    return plat::PatternBlit(*dc, dc->ToSurface(*rc), DSTINVERT) ? TRUE : FALSE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rc)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr || rc == nullptr)
        return FALSE;
    Surface8* target = dc->Target();
    if (target == nullptr)
        return TRUE;
    // Every other pixel in a checkerboard aligned to the device origin, so that neighbouring
    // edges line up and a second call puts every pixel back.
    const RECT area = dc->ToSurface(*rc);
    const POINT origin = dc->DeviceOrigin();
    const plat::Region& clip = dc->Clip();
    const BYTE mask = plat::InvertMask(*dc);
    RECT touched {};
    plat::WalkEdge(area, [&](LONG x, LONG y) {
        if (((x - origin.x + y - origin.y) & 1) != 0 || !clip.Contains(POINT { x, y }))
            return;
        BYTE& pixel = target->Row(y)[x];
        pixel = static_cast<BYTE>(pixel ^ mask);
        touched = plat::UnionRects(touched, RECT { x, y, x + 1, y + 1 });
    });
    dc->Touched(touched);
    return TRUE;
}
