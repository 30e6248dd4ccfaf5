// Visible regions of windows: what a window DC may draw on, worked out from the window tree. Window
// DCs ask again whenever the layout epoch has moved, so a window that moves, changes its place in
// the stacking order, or is shown or hidden changes what every other window's DC may touch.
#include "platform/core/user/WindowState.h"

#include "platform/core/layer/Screen.h"

namespace plat {
namespace {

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
            region.Subtract(OffsetRectBy(above->rect, parentOrigin.x, parentOrigin.y));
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
    const HWND desktop = DesktopRecord().handle;
    // Walk up: at each level the parent's client area bounds the region and the siblings above
    // the current window cut into it.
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
        current = parent;
    }
    if (window->style & WS_CLIPCHILDREN) {
        for (HWND child : window->children) {
            const Window* c = FindWindowRecord(child);
            if (c && (c->style & WS_VISIBLE))
                out.Subtract(OffsetRectBy(c->rect, clientOrigin.x, clientOrigin.y));
        }
    }
}

}
