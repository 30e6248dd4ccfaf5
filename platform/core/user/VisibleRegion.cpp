// Visible regions of windows: what a window DC may draw on, worked out from the window tree, and
// the window regions that shape what a window shows and where it takes the mouse. Window DCs ask
// again whenever the layout epoch has moved, so a window that moves, changes its place in the
// stacking order, is shown or hidden, or is given another shape changes what every other window's
// DC may touch.
#include "platform/core/user/WindowState.h"

#include "platform/core/gdi/GdiObjects.h"
#include "platform/core/layer/Rect.h"
#include "platform/core/layer/Screen.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Gdi.h"

#include <utility>

namespace plat {
namespace {

// Takes away what the window covers, its top-left at (x, y) on the screen: its rectangle, or its
// window region when it has one.
void SubtractWindow(const Window& window, LONG x, LONG y, Region& region)
{
    if (!window.shape) {
        region.Subtract(OffsetRectBy(RECT { 0, 0, window.Width(), window.Height() }, x, y));
        return;
    }
    Region shape = *window.shape;
    shape.Offset(x, y);
    region.Subtract(shape);
}

// Keeps of the region only what the window's region shows, its top-left at (x, y) on the screen.
void KeepShapeOf(const Window& window, LONG x, LONG y, Region& region)
{
    if (!window.shape)
        return;
    Region shape = *window.shape;
    shape.Offset(x, y);
    region.Intersect(shape);
}

// Takes away the visible siblings stacked above child within parent (whose client origin on the
// screen is parentOrigin). Top-level windows always clip one another; child windows only when the
// lower one clips its siblings.
void SubtractSiblingsAbove(const Window& parent, POINT parentOrigin, const Window& child, bool topLevel, Region& region)
{
    if (!topLevel && !(child.style & WS_CLIPSIBLINGS))
        return;
    for (HWND sibling : parent.children) {
        if (sibling == child.handle)
            return;
        const Window* above = FindWindowRecord(sibling);
        if (above && (above->style & WS_VISIBLE))
            SubtractWindow(*above, parentOrigin.x + above->rect.left, parentOrigin.y + above->rect.top, region);
        if (region.IsEmpty())
            return;
    }
}

}

void ComputeVisibleRegion(HWND hwnd, WindowArea area, Region& out, POINT& origin)
{
    out.Clear();
    origin = POINT {};
    const Window* window = FindWindowRecord(hwnd);
    if (!window || window == &DesktopRecord())
        return;
    const POINT windowOrigin = WindowOriginOnScreen(*window);
    const POINT clientOrigin = ClientOriginOnScreen(*window);
    origin = area == WindowArea::Client ? clientOrigin : windowOrigin;
    if (!IsShownOnScreen(*window))
        return;
    const RECT own = area == WindowArea::Client ? RECT { clientOrigin.x, clientOrigin.y, clientOrigin.x + window->ClientWidth(), clientOrigin.y + window->ClientHeight() }
                                                 : RECT { windowOrigin.x, windowOrigin.y, windowOrigin.x + window->Width(), windowOrigin.y + window->Height() };
    out.Set(IntersectRects(own, GetScreen().Bounds()));
    KeepShapeOf(*window, windowOrigin.x, windowOrigin.y, out);
    const HWND desktop = DesktopRecord().handle;
    // Walk up: at each level the parent's client area (and its window region) bounds the region
    // and the siblings above the current window cut into it.
    const Window* current = window;
    POINT currentOrigin = windowOrigin;
    while (current && current->parent && !out.IsEmpty()) {
        const Window* parent = FindWindowRecord(current->parent);
        if (!parent)
            break;
        const POINT parentClientOrigin { currentOrigin.x - current->rect.left, currentOrigin.y - current->rect.top };
        const bool topLevel = parent->handle == desktop;
        if (!topLevel)
            out.Intersect(RECT { parentClientOrigin.x, parentClientOrigin.y, parentClientOrigin.x + parent->ClientWidth(),
                parentClientOrigin.y + parent->ClientHeight() });
        SubtractSiblingsAbove(*parent, parentClientOrigin, *current, topLevel, out);
        const RECT parentClient = parent->ClientInWindow();
        currentOrigin = POINT { parentClientOrigin.x - parentClient.left, parentClientOrigin.y - parentClient.top };
        if (!topLevel)
            KeepShapeOf(*parent, currentOrigin.x, currentOrigin.y, out);
        current = parent;
    }
    if (window->style & WS_CLIPCHILDREN) {
        for (HWND child : window->children) {
            const Window* c = FindWindowRecord(child);
            if (c && (c->style & WS_VISIBLE))
                SubtractWindow(*c, clientOrigin.x + c->rect.left, clientOrigin.y + c->rect.top, out);
        }
    }
}

bool CoversPoint(const Window& window, POINT inParent)
{
    if (!RectContains(window.rect, inParent))
        return false;
    return !window.shape || window.shape->Contains(POINT { inParent.x - window.rect.left, inParent.y - window.rect.top });
}

}

using plat::Window;

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw)
{
    Window* window = plat::FindWindowOrFail(hwnd);
    if (!window || hwnd == plat::DesktopRecord().handle) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    std::optional<plat::Region> shape;
    if (region != nullptr) {
        const auto* given = plat::GdiTable::Find<plat::GdiRegion>(region, plat::GdiKind::Region);
        if (given == nullptr) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        shape = given->m_Region;
    }
    const bool shown = plat::IsShownOnScreen(*window);
    window->shape = std::move(shape);
    plat::WindowLayoutChanged();
    // The window owns the region now, and keeps its own copy of it.
    if (region != nullptr)
        DeleteObject(region);
    if (redraw && shown) {
        // What the window no longer covers shows what lies beneath it; what it still covers, it
        // paints again.
        plat::ExposeArea(window->parent, window->rect);
        plat::InvalidateChildPart(*window, window->rect);
    }
    return 1;
}
