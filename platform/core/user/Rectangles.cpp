// The Win32 rectangle calls, over the layer's one set of rectangle helpers.
#include "platform/core/layer/Rect.h"

#include "platform/win32/User.h"

BOOL SetRect(LPRECT rc, int left, int top, int right, int bottom)
{
    if (rc == nullptr)
        return FALSE;
    *rc = RECT { left, top, right, bottom };
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rc)
{
    if (rc == nullptr)
        return FALSE;
    *rc = RECT {};
    return TRUE;
}

BOOL CopyRect(LPRECT to, const RECT* from)
{
    if (to == nullptr || from == nullptr)
        return FALSE;
    *to = *from;
    return TRUE;
}

BOOL PtInRect(const RECT* rc, POINT pt)
{
    return rc != nullptr && plat::RectContains(*rc, pt) ? TRUE : FALSE;
}

BOOL IsRectEmpty(const RECT* rc)
{
    return rc == nullptr || plat::IsEmptyRect(*rc) ? TRUE : FALSE;
}

BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a != nullptr && b != nullptr && plat::RectsEqual(*a, *b) ? TRUE : FALSE;
}

BOOL IntersectRect(LPRECT out, const RECT* a, const RECT* b)
{
    if (out == nullptr)
        return FALSE;
    if (a == nullptr || b == nullptr) {
        *out = RECT {};
        return FALSE;
    }
    *out = plat::IntersectRects(*a, *b);
    return plat::IsEmptyRect(*out) ? FALSE : TRUE;
}

BOOL UnionRect(LPRECT out, const RECT* a, const RECT* b)
{
    if (out == nullptr)
        return FALSE;
    if (a == nullptr || b == nullptr) {
        *out = RECT {};
        return FALSE;
    }
    *out = plat::UnionRects(*a, *b);
    return plat::IsEmptyRect(*out) ? FALSE : TRUE;
}

BOOL OffsetRect(LPRECT rc, int dx, int dy)
{
    if (rc == nullptr)
        return FALSE;
    *rc = plat::OffsetRectBy(*rc, dx, dy);
    return TRUE;
}

BOOL InflateRect(LPRECT rc, int dx, int dy)
{
    if (rc == nullptr)
        return FALSE;
    *rc = RECT { rc->left - dx, rc->top - dy, rc->right + dx, rc->bottom + dy };
    return TRUE;
}
