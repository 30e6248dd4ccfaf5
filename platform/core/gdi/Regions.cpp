// Region objects (HRGN) and the clip region of DCs. A DC keeps its own copy of a selected region, in
// device coordinates, so later changes to the region object or to the DC's origins leave it as it is.
#include "platform/core/gdi/Dc.h"

#include "platform/win32/Errors.h"
#include "platform/win32/User.h"

using plat::DeviceContext;
using plat::FindDc;
using plat::GdiKind;
using plat::GdiTable;
using plat::Region;

namespace {

Region* FindRegion(HRGN handle)
{
    auto* region = GdiTable::Find<plat::GdiRegion>(handle, GdiKind::Region);
    if (region == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &region->m_Region;
}

// A region's rectangle, its corners held within the layer's coordinate bound so that offsets
// added later cannot overflow.
RECT BoundedRect(int left, int top, int right, int bottom)
{
    return plat::NormalisedRect(plat::Bounded(left), plat::Bounded(top), plat::Bounded(right), plat::Bounded(bottom));
}

// The logical rectangle in device coordinates.
RECT ToDeviceRect(const DeviceContext& dc, int left, int top, int right, int bottom)
{
    const POINT a = dc.ToDevice(left, top);
    const POINT b = dc.ToDevice(right, bottom);
    return plat::NormalisedRect(a.x, a.y, b.x, b.y);
}

// The DC's clip region in device coordinates, made the whole device area first when it has none.
// A window DC's device area is its whole client area (the whole window for GetWindowDC), not the
// part that shows now, so a clip made while a window above hides part of it still covers that
// part once the window goes.
Region& ClipOf(DeviceContext& dc)
{
    if (!dc.m_State.hasClip) {
        RECT client {};
        RECT whole {};
        if (dc.KindOfDc() == plat::DcKind::Window && dc.CoversWholeWindow() && GetWindowRect(dc.Window(), &whole)) {
            dc.m_State.clip.Set(RECT { 0, 0, whole.right - whole.left, whole.bottom - whole.top });
        } else if (dc.KindOfDc() == plat::DcKind::Window && GetClientRect(dc.Window(), &client)) {
            dc.m_State.clip.Set(client);
        } else {
            const POINT origin = dc.DeviceOrigin();
            Region whole(dc.ClipBounds());
            whole.Offset(-origin.x, -origin.y);
            dc.m_State.clip = whole;
        }
        dc.m_State.hasClip = true;
    }
    return dc.m_State.clip;
}

}

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    auto region = std::make_unique<plat::GdiRegion>();
    region->m_Region.Set(BoundedRect(left, top, right, bottom));
    return static_cast<HRGN>(GdiTable::Add(std::move(region)));
}

HRGN CreateRectRgnIndirect(const RECT* rc)
{
    if (rc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom);
}

BOOL SetRectRgn(HRGN handle, int left, int top, int right, int bottom)
{
    Region* region = FindRegion(handle);
    if (region == nullptr)
        return FALSE;
    region->Set(BoundedRect(left, top, right, bottom));
    return TRUE;
}

int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode)
{
    Region* target = FindRegion(destination);
    Region* first = FindRegion(a);
    if (target == nullptr || first == nullptr)
        return ERROR;
    if (mode == RGN_COPY) {
        if (target != first)
            *target = *first;
        return target->Complexity();
    }
    Region* second = FindRegion(b);
    if (second == nullptr || mode < RGN_AND || mode > RGN_DIFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    // The operands may be the destination itself; work on copies.
    Region result = *first;
    const Region other = *second;
    switch (mode) {
    case RGN_AND:
        result.Intersect(other);
        break;
    case RGN_OR:
        result.Add(other);
        break;
    case RGN_XOR:
        result.Xor(other);
        break;
    case RGN_DIFF:
        result.Subtract(other);
        break;
    }
    *target = std::move(result);
    return target->Complexity();
}

int GetRgnBox(HRGN handle, LPRECT rc)
{
    Region* region = FindRegion(handle);
    if (region == nullptr || rc == nullptr)
        return ERROR;
    *rc = region->Bounds();
    return region->Complexity();
}

int OffsetRgn(HRGN handle, int dx, int dy)
{
    Region* region = FindRegion(handle);
    if (region == nullptr)
        return ERROR;
    region->Offset(dx, dy);
    return region->Complexity();
}

BOOL PtInRegion(HRGN handle, int x, int y)
{
    Region* region = FindRegion(handle);
    return region != nullptr && region->Contains(POINT { x, y }) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    Region* first = FindRegion(a);
    Region* second = FindRegion(b);
    if (first == nullptr || second == nullptr)
        return ERROR;
    return first->SameArea(*second) ? TRUE : FALSE;
}

int SelectClipRgn(HDC hdc, HRGN handle)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return ERROR;
    if (handle == nullptr) {
        dc->m_State.hasClip = false;
        dc->m_State.clip.Clear();
    } else {
        Region* region = FindRegion(handle);
        if (region == nullptr)
            return ERROR;
        dc->m_State.clip = *region;
        dc->m_State.hasClip = true;
    }
    dc->ClipChanged();
    return dc->Clip().IsEmpty() ? NULLREGION : dc->Clip().Complexity();
}

int GetClipRgn(HDC hdc, HRGN handle)
{
    DeviceContext* dc = FindDc(hdc);
    Region* region = FindRegion(handle);
    if (dc == nullptr || region == nullptr)
        return -1;
    if (!dc->m_State.hasClip)
        return 0;
    *region = dc->m_State.clip;
    return 1;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return ERROR;
    const RECT rc = ToDeviceRect(*dc, left, top, right, bottom);
    if (dc->m_State.hasClip) {
        dc->m_State.clip.Intersect(rc);
    } else {
        dc->m_State.clip.Set(rc);
        dc->m_State.hasClip = true;
    }
    dc->ClipChanged();
    return dc->Clip().IsEmpty() ? NULLREGION : dc->Clip().Complexity();
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return ERROR;
    const RECT rc = ToDeviceRect(*dc, left, top, right, bottom);
    ClipOf(*dc).Subtract(rc);
    dc->ClipChanged();
    return dc->Clip().IsEmpty() ? NULLREGION : dc->Clip().Complexity();
}

int GetClipBox(HDC hdc, LPRECT rc)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr || rc == nullptr)
        return ERROR;
    // The drawable area in logical coordinates.
    const Region& clip = dc->Clip();
    const RECT area = clip.Bounds();
    const POINT zero = dc->ToSurface(0, 0);
    *rc = plat::OffsetRectBy(area, -zero.x, -zero.y);
    return clip.IsEmpty() ? NULLREGION : clip.Complexity();
}
