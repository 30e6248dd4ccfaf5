// Update regions and painting. A window's update region is a region of disjoint rectangles, so two
// small areas far apart repaint only themselves; BeginPaint clips its DC to the region and
// answers its bounds. Hidden windows collect no update region; a window that becomes visible is
// invalidated whole, and what a window stops covering is invalidated in every window beneath it.
#include "platform/core/user/Caret.h"
#include "platform/core/user/NonClient.h"
#include "platform/core/user/WindowState.h"

#include "platform/core/gdi/Dc.h"
#include "platform/core/layer/Screen.h"

#include "platform/win32/Errors.h"
#include "platform/win32/Gdi.h"

#include <algorithm>

namespace plat {
namespace {

constexpr std::size_t MaxUpdatePieces = 32;
// The desktop shows the colour a fresh screen is cleared to.
constexpr BYTE DesktopColourIndex = 0;

bool Meet(RECT& out, const RECT& a, const RECT& b)
{
    out = IntersectRects(a, b);
    return !IsEmptyRect(out);
}

RECT ClientRectOf(const Window& window)
{
    return window.ClientRect();
}

// Walks a shown window and its visible children top-down; hidden subtrees are skipped whole.
const Window* FindShownNeedingPaint(const Window& window)
{
    if (window.hasUpdate || window.framePending)
        return &window;
    for (HWND child : window.children) {
        const Window* c = FindWindowRecord(child);
        if (c && (c->style & WS_VISIBLE))
            if (const Window* found = FindShownNeedingPaint(*c))
                return found;
    }
    return nullptr;
}

// Takes an area away from the update region.
void SubtractFromUpdate(Window& window, const Region& area)
{
    window.update.Subtract(area);
    if (window.update.IsEmpty()) {
        window.hasUpdate = false;
        window.erasePending = false;
    }
}

// Adds rc (client coordinates) to the window's own update region, leaving its children alone;
// false when nothing of it lies in the client area or the window takes no update region.
bool AddToUpdate(Window& window, const RECT& rc, bool erase)
{
    if (window.destroying || &window == &DesktopRecord())
        return false;
    RECT area;
    if (!Meet(area, rc, ClientRectOf(window)))
        return false;
    window.update.Add(area);
    // Every drawing call of the repaint walks the clip's pieces, so a region of many scattered
    // pieces makes painting slow; past a few dozen pieces the region becomes its bounding
    // rectangle, which repaints a little more and keeps the repaint cheap.
    if (window.update.Rects().size() > MaxUpdatePieces)
        window.update.Set(window.update.Bounds());
    window.hasUpdate = true;
    window.erasePending = window.erasePending || erase;
    return true;
}

// Invalidates area (the window's client coordinates) in the window and in each visible child
// under it, as far as the siblings above that child leave it to show. Top-level windows always
// clip one another; a child leaves the part of a sibling above it alone only when it clips its
// siblings, since otherwise its paint draws there too. What no window covers is added to the
// desktop's update region, which takes no WM_PAINT: PaintDesktopWhenDue paints it.
void ExposeRegion(Window& window, const Region& area)
{
    const bool desktop = &window == &DesktopRecord();
    Region coveredAbove;
    Region part;
    // No window procedure runs here, so the child list stays as it is while it is walked.
    for (HWND child : window.children) {
        Window* c = FindWindowRecord(child);
        if (!c || !(c->style & WS_VISIBLE))
            continue;
        part = area;
        part.Intersect(c->rect);
        if (desktop || (c->style & WS_CLIPSIBLINGS))
            part.Subtract(coveredAbove);
        coveredAbove.Add(c->rect);
        if (part.IsEmpty())
            continue;
        // The part is taken to the child's client coordinates; what of it falls on the child's
        // frame or caption redraws them.
        const RECT client = c->ClientInWindow();
        part.Offset(-c->rect.left, -c->rect.top);
        Region onFrame = part;
        onFrame.Subtract(client);
        if (!onFrame.IsEmpty())
            InvalidateFrame(child);
        part.Offset(-client.left, -client.top);
        ExposeRegion(*c, part);
    }
    if (desktop) {
        Region bare = area;
        bare.Subtract(coveredAbove);
        window.update.Add(bare);
        return;
    }
    for (const RECT& piece : area.Rects())
        (void)AddToUpdate(window, piece, true);
}

}

void InvalidateArea(HWND hwnd, const RECT& rc, bool erase)
{
    Window* window = FindWindowRecord(hwnd);
    if (!window || !IsShownOnScreen(*window))
        return;
    const RECT area = IntersectRects(rc, ClientRectOf(*window));
    if (!AddToUpdate(*window, area, erase))
        return;
    if (window->style & WS_CLIPCHILDREN)
        return;
    // Without WS_CLIPCHILDREN the parent paints under its children, so they repaint after it.
    // No window procedure runs here, so the child list stays as it is while it is walked.
    for (HWND child : window->children)
        if (const Window* c = FindWindowRecord(child); c && (c->style & WS_VISIBLE))
            InvalidateChildPart(*c, area);
}

void InvalidateChildPart(const Window& child, const RECT& rcInParentClient)
{
    RECT part;
    if (!Meet(part, rcInParentClient, child.rect))
        return;
    const RECT client = child.ClientInWindow();
    const RECT inWindow = OffsetRectBy(part, -child.rect.left, -child.rect.top);
    InvalidateArea(child.handle, OffsetRectBy(inWindow, -client.left, -client.top), true);
    RECT inClient;
    if (!Meet(inClient, inWindow, client) || inClient.left != inWindow.left || inClient.top != inWindow.top || inClient.right != inWindow.right
        || inClient.bottom != inWindow.bottom)
        InvalidateFrame(child.handle);
}

void InvalidateFrame(HWND hwnd)
{
    Window* window = FindWindowRecord(hwnd);
    if (window && !window->destroying && IsShownOnScreen(*window) && NonClientInsets(window->style).top != 0)
        window->framePending = true;
}

void DrawPendingFrame(HWND hwnd)
{
    const Window* window = FindWindowRecord(hwnd);
    if (!window || !window->framePending)
        return;
    // The flag goes first: a procedure that does not hand WM_NCPAINT on leaves the frame as it is.
    FindWindowRecord(hwnd)->framePending = false;
    SendMessageA(hwnd, WM_NCPAINT, 1, 0);
}

void ExposeArea(HWND parent, const RECT& rcInParentClient)
{
    Window* window = FindWindowRecord(parent);
    if (!window || !IsShownOnScreen(*window))
        return;
    const RECT client = window == &DesktopRecord() ? GetScreen().Bounds() : ClientRectOf(*window);
    const RECT area = IntersectRects(rcInParentClient, client);
    if (!IsEmptyRect(area))
        ExposeRegion(*window, Region(area));
}

void PaintDesktopWhenDue()
{
    Window& desktop = DesktopRecord();
    if (desktop.update.IsEmpty())
        return;
    // Windows shown since the area was uncovered have painted themselves there.
    Region area = std::move(desktop.update);
    desktop.update.Clear();
    for (HWND child : desktop.children)
        if (const Window* c = FindWindowRecord(child); c && (c->style & WS_VISIBLE))
            area.Subtract(c->rect);
    Surface8& screen = GetScreen();
    for (const RECT& piece : area.Rects()) {
        const RECT rc = IntersectRects(piece, screen.Bounds());
        if (IsEmptyRect(rc))
            continue;
        for (int y = rc.top; y < rc.bottom; ++y)
            std::fill_n(screen.Row(y) + rc.left, rc.right - rc.left, DesktopColourIndex);
        MarkScreenDirty(rc);
    }
}

bool AnyWindowNeedsPaint()
{
    return FindWindowToPaint(nullptr) != nullptr;
}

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
        // The whole screen repaints, the desktop and every window that shows, each erased.
        plat::ExposeArea(plat::DesktopRecord().handle, plat::GetScreen().Bounds());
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
        window->update.Clear();
        return TRUE;
    }
    plat::SubtractFromUpdate(*window, plat::Region(*rect));
    return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase)
{
    if (!region)
        return InvalidateRect(hwnd, nullptr, erase);
    if (!FindWindowRecord(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    auto* found = plat::GdiTable::Find<plat::GdiRegion>(region, plat::GdiKind::Region);
    if (!found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Each piece is added on its own; the painting of one piece cannot remove the window.
    const std::vector<RECT> pieces = found->m_Region.Rects();
    for (const RECT& piece : pieces)
        plat::InvalidateArea(hwnd, piece, erase != FALSE);
    return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN region)
{
    if (!region)
        return ValidateRect(hwnd, nullptr);
    Window* window = plat::FindWindowOrFail(hwnd);
    auto* found = plat::GdiTable::Find<plat::GdiRegion>(region, plat::GdiKind::Region);
    if (!window || !found)
        return FALSE;
    if (window->hasUpdate)
        plat::SubtractFromUpdate(*window, found->m_Region);
    return TRUE;
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase)
{
    Window* window = plat::FindWindowOrFail(hwnd);
    auto* found = plat::GdiTable::Find<plat::GdiRegion>(region, plat::GdiKind::Region);
    if (!window || !found)
        return ERROR;
    found->m_Region = window->update;
    const int complexity = found->m_Region.Complexity();
    if (erase)
        (void)GetUpdateRect(hwnd, nullptr, TRUE);
    return complexity;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase)
{
    Window* window = plat::FindWindowOrFail(hwnd);
    if (!window)
        return FALSE;
    const bool hasUpdate = window->hasUpdate;
    if (rect)
        *rect = hasUpdate ? window->update.Bounds() : RECT {};
    if (hasUpdate && erase && window->erasePending) {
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
    if (!plat::IsShownOnScreen(*window))
        return TRUE;
    plat::DrawPendingFrame(hwnd);
    window = FindWindowRecord(hwnd);
    if (window && window->hasUpdate && plat::IsShownOnScreen(*window))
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
    // The frame is drawn before the client area, as the paint it comes with expects.
    plat::DrawPendingFrame(hwnd);
    window = FindWindowRecord(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    *paint = PAINTSTRUCT {};
    paint->rcPaint = window->hasUpdate ? window->update.Bounds() : RECT {};
    const bool erase = window->hasUpdate && window->erasePending;
    plat::Region update = std::move(window->update);
    window->hasUpdate = false;
    window->erasePending = false;
    window->update.Clear();
    plat::HideCaretForPaint(hwnd);
    // The paint DC draws only inside the update region, as the erase and the paint expect.
    paint->hdc = GetDC(hwnd);
    if (paint->hdc) {
        if (plat::DeviceContext* dc = plat::FindDc(paint->hdc)) {
            dc->m_State.clip = std::move(update);
            dc->m_State.hasClip = true;
            dc->ClipChanged();
        }
    }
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
    plat::ShowCaretAfterPaint(hwnd);
    return TRUE;
}
