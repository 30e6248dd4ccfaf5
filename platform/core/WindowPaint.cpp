// Update regions and painting. A window's update region is kept as its bounding rectangle: the
// program repaints whole rectangles, and a union of two small areas simply repaints their hull.
// Hidden windows collect no update region; a window that becomes visible is invalidated whole.
#include "platform/core/Caret.h"
#include "platform/core/WindowState.h"

#include "platform/win32/Errors.h"
#include "platform/win32/Gdi.h"

#include <algorithm>

namespace plat {
namespace {

// Each edge is the inner one of the two, so rectangles that only touch do not intersect: spans
// 0-10 and 10-20 give left 10 and right 10, which is false. The output is written even then, so
// callers use it only on true.
bool IntersectRect(RECT& out, const RECT& a, const RECT& b)
{
    out.left = std::max(a.left, b.left);
    out.top = std::max(a.top, b.top);
    out.right = std::min(a.right, b.right);
    out.bottom = std::min(a.bottom, b.bottom);
    return out.left < out.right && out.top < out.bottom;
}

RECT ClientRectOf(const Window& window)
{
    return RECT { 0, 0, window.Width(), window.Height() };
}

// Walks a shown window and its visible children top-down; hidden subtrees are skipped whole.
const Window* FindShownNeedingPaint(const Window& window)
{
    // The window is tested before its children, so a parent is painted ahead of what lies on top
    // of it. The visibility of the starting window itself is not checked here; the caller does
    // that.
    if (window.hasUpdate)
        return &window;
    for (HWND child : window.children) {
        const Window* c = FindWindowRecord(child);
        if (c && (c->style & WS_VISIBLE))
            if (const Window* found = FindShownNeedingPaint(*c))
                return found;
    }
    return nullptr;
}

// Takes the part of the update rectangle that validation covers away, where what remains is
// still one rectangle; otherwise the update rectangle stays as it is.
void SubtractFromUpdate(Window& window, const RECT& rc)
{
    // With an update of 0,0-100,80, validating 0,0-100,30 moves its top to 30. Validating
    // 0,20-100,30 would leave two strips, so nothing changes.
    RECT& update = window.update;
    if (rc.left <= update.left && rc.right >= update.right) {
        if (rc.top <= update.top && rc.bottom >= update.bottom) {
            window.hasUpdate = false;
            window.erasePending = false;
            update = RECT {};
            return;
        }
        // The second half of each test matters: a strip wholly above the update, with its bottom
        // at or over update.top, would otherwise pull the top edge up and enlarge the region.
        if (rc.top <= update.top && rc.bottom > update.top)
            update.top = rc.bottom;
        else if (rc.bottom >= update.bottom && rc.top < update.bottom)
            update.bottom = rc.top;
    } else if (rc.top <= update.top && rc.bottom >= update.bottom) {
        if (rc.left <= update.left && rc.right > update.left)
            update.left = rc.right;
        else if (rc.right >= update.right && rc.left < update.right)
            update.right = rc.left;
    }
}

}

// Takes the rectangle in the window's own client coordinates and recurses into visible children,
// translating it at each level.
void InvalidateArea(HWND hwnd, const RECT& rc, bool erase)
{
    Window* window = FindWindowRecord(hwnd);
    if (!window || window->destroying || !IsShownOnScreen(*window) || window == &DesktopRecord())
        return;
    RECT area;
    if (!IntersectRect(area, rc, ClientRectOf(*window)))
        return;
    // A second area widens the pending one to the hull: 0,0-10,10 joined with 50,50-60,60 becomes
    // 0,0-60,60.
    if (window->hasUpdate) {
        window->update.left = std::min(window->update.left, area.left);
        window->update.top = std::min(window->update.top, area.top);
        window->update.right = std::max(window->update.right, area.right);
        window->update.bottom = std::max(window->update.bottom, area.bottom);
    } else {
        window->update = area;
        window->hasUpdate = true;
    }
    // An erase once asked for stays pending, even when a later invalidation does not want one.
    window->erasePending = window->erasePending || erase;
    if (window->style & WS_CLIPCHILDREN)
        return;
    // Without WS_CLIPCHILDREN the parent paints under its children, so they repaint after it.
    // No window procedure runs here, so the child list stays as it is while it is walked.
    for (HWND child : window->children) {
        const Window* c = FindWindowRecord(child);
        RECT part;
        // The child's rect is in its parent's client coordinates, so its corner is subtracted: a
        // part starting at 25,35 in a child placed at 20,30 starts at 5,5 for the child. Children
        // are erased whatever the caller asked for the parent.
        if (c && (c->style & WS_VISIBLE) && IntersectRect(part, area, c->rect))
            InvalidateArea(child, RECT { part.left - c->rect.left, part.top - c->rect.top, part.right - c->rect.left, part.bottom - c->rect.top }, true);
    }
}

void ExposeArea(HWND parent, const RECT& rcInParentClient)
{
    Window* window = FindWindowRecord(parent);
    if (!window || !IsShownOnScreen(*window))
        return;
    if (window != &DesktopRecord())
        InvalidateArea(parent, rcInParentClient, true);
    // InvalidateArea has already passed the area on to the children of such a window. The loop
    // below serves the desktop, which takes no update region itself, and parents with
    // WS_CLIPCHILDREN, where that call stops at the parent.
    if (window != &DesktopRecord() && !(window->style & WS_CLIPCHILDREN))
        return;
    for (HWND child : window->children) {
        const Window* c = FindWindowRecord(child);
        RECT part;
        if (c && (c->style & WS_VISIBLE) && IntersectRect(part, rcInParentClient, c->rect))
            InvalidateArea(child, RECT { part.left - c->rect.left, part.top - c->rect.top, part.right - c->rect.left, part.bottom - c->rect.top }, true);
    }
}

bool AnyWindowNeedsPaint()
{
    return FindWindowToPaint(nullptr) != nullptr;
}

// Searches the given window and its descendants, or every shown window from the desktop down when
// within is null.
HWND FindWindowToPaint(HWND within)
{
    const Window* start = within ? FindWindowRecord(within) : &DesktopRecord();
    if (!start || !IsShownOnScreen(*start))
        return nullptr;
    const Window* found = FindShownNeedingPaint(*start);
    return found ? found->handle : nullptr;
}

}

using plat::FindWindowRecord;
using plat::Window;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    if (!hwnd) {
        // A null handle invalidates all windows whole and ignores rect. The handles are gathered
        // first and each is looked up again before use.
        std::vector<HWND> all;
        plat::CollectWindowsTopDown(all);
        for (HWND each : all)
            if (const Window* window = FindWindowRecord(each))
                plat::InvalidateArea(each, plat::ClientRectOf(*window), erase != FALSE);
        return TRUE;
    }
    const Window* window = FindWindowRecord(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    plat::InvalidateArea(hwnd, rect ? *rect : plat::ClientRectOf(*window), erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    Window* window = FindWindowRecord(hwnd);
    if (!window) {
        if (hwnd)
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return hwnd ? FALSE : TRUE;
    }
    if (!window->hasUpdate)
        return TRUE;
    if (!rect) {
        window->hasUpdate = false;
        window->erasePending = false;
        window->update = RECT {};
        return TRUE;
    }
    plat::SubtractFromUpdate(*window, *rect);
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase)
{
    Window* window = plat::FindWindowOrFail(hwnd);
    if (!window)
        return FALSE;
    // Read before the erase message, whose window procedure may validate, invalidate or destroy
    // the window; the record is not touched after the send. The update region itself is left
    // pending.
    const bool hasUpdate = window->hasUpdate;
    if (rect)
        *rect = hasUpdate ? window->update : RECT {};
    if (hasUpdate && erase && window->erasePending) {
        // Cleared before sending, so a nested call from the erase handler does not send the
        // message again.
        window->erasePending = false;
        if (HDC hdc = GetDC(hwnd)) {
            SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
            ReleaseDC(hwnd, hdc);
        }
    }
    return hasUpdate ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd)
{
    const Window* window = FindWindowRecord(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The paint message goes straight to the window procedure, not through the queue, and only
    // when there is something to paint.
    if (window->hasUpdate && plat::IsShownOnScreen(*window))
        SendMessageA(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    Window* window = FindWindowRecord(hwnd);
    if (!window || !paint) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    *paint = PAINTSTRUCT {};
    // The region is copied out and cleared before any message is sent, so an invalidation made
    // during the erase or the paint starts a new region and is not lost.
    paint->rcPaint = window->hasUpdate ? window->update : RECT {};
    const bool erase = window->hasUpdate && window->erasePending;
    window->hasUpdate = false;
    window->erasePending = false;
    window->update = RECT {};
    plat::HideCaretForPaint(hwnd);
    // The paint DC draws only inside the update rectangle, as the erase and the paint expect.
    paint->hdc = GetDC(hwnd);
    if (paint->hdc)
        IntersectClipRect(paint->hdc, paint->rcPaint.left, paint->rcPaint.top, paint->rcPaint.right, paint->rcPaint.bottom);
    // Stays TRUE when an erase was due but there was no DC or the handler returned 0, telling the
    // program to erase the background itself.
    paint->fErase = TRUE;
    if (erase && paint->hdc)
        paint->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) ? FALSE : TRUE;
    else if (!erase)
        paint->fErase = FALSE;
    return paint->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint)
{
    if (!paint)
        return FALSE;
    if (paint->hdc)
        ReleaseDC(hwnd, paint->hdc);
    // Balances the hide in BeginPaint, which happens even when no DC was obtained, so this runs
    // without one too.
    plat::ShowCaretAfterPaint(hwnd);
    return TRUE;
}
