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

void ComputeVisibleRegion(HWND hwnd, Region& out, POINT& origin)
{
    out.Clear();
    origin = POINT {};
    const Window* window = FindWindowRecord(hwnd);
    if (!window || window == &DesktopRecord())
        return;
    origin = ClientOriginOnScreen(*window);
    if (!IsShownOnScreen(*window))
        return;
    out.Set(IntersectRects(RECT { origin.x, origin.y, origin.x + window->Width(), origin.y + window->Height() }, GetScreen().Bounds()));
    const HWND desktop = DesktopRecord().handle;
    // Walk up: at each level the parent's client area bounds the region and the siblings above
    // the current window cut into it.
    const Window* current = window;
    POINT currentOrigin = origin;
    while (current && current->parent && !out.IsEmpty()) {
        const Window* parent = FindWindowRecord(current->parent);
        if (!parent)
            break;
        const POINT parentOrigin { currentOrigin.x - current->rect.left, currentOrigin.y - current->rect.top };
        const bool topLevel = parent->handle == desktop;
        if (!topLevel)
            out.Intersect(RECT { parentOrigin.x, parentOrigin.y, parentOrigin.x + parent->Width(), parentOrigin.y + parent->Height() });
        SubtractSiblingsAbove(*parent, parentOrigin, *current, topLevel, out);
        current = parent;
        currentOrigin = parentOrigin;
    }
    if (window->style & WS_CLIPCHILDREN) {
        for (HWND child : window->children) {
            const Window* c = FindWindowRecord(child);
            if (c && (c->style & WS_VISIBLE))
                out.Subtract(OffsetRectBy(c->rect, origin.x, origin.y));
        }
    }
}

}
