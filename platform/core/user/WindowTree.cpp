// Window records: creation and destruction with their messages, the parent/owner tree, z-order,
// geometry, visibility, enable state, text and window longs. Any call that sends a message may
// lose the window it works on, so records are looked up again by handle after every send.
#include "platform/core/user/WindowState.h"

#include "platform/core/user/NonClient.h"

#include "platform/core/layer/AsciiCase.h"
#include "platform/core/layer/Handles.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/layer/Log.h"
#include "platform/core/layer/Rect.h"
#include "platform/core/layer/Screen.h"
#include "platform/core/layer/Verify.h"
#include "platform/win32/Errors.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace plat {

// Owns the window records. Each sits behind its own unique_ptr, so a Window pointer or reference
// stays good while other windows are added or removed, and dies only when its own entry is erased.
struct WindowTableState {
    // Keyed by the low 32 bits of the handle, the part of a handle that is significant.
    std::unordered_map<std::uint32_t, std::unique_ptr<Window>> windows;
    // The desktop is an ordinary record in the table, known by this handle and by its null parent,
    // which ends the walks up the tree.
    HWND desktop = nullptr;
    // Moves on whenever a window's place, size, stacking, parent or visibility changes.
    unsigned layoutEpoch = 1;
};

// Defined here because delete needs the complete type, which only this file has.
void StateDeleter::operator()(WindowTableState* state) const { delete state; }

unsigned WindowLayoutEpoch()
{
    return Layer().windows->layoutEpoch;
}

// The count is unsigned and wraps round, so a saved value should be compared for difference, not
// for order.
void WindowLayoutChanged()
{
    ++Layer().windows->layoutEpoch;
}

// Works only on the state it is building: Table and FindWindowRecord read the layer's state, which
// does not hold this one until it has been returned.
StatePtr<WindowTableState> MakeWindowTableState()
{
    StatePtr<WindowTableState> state(new WindowTableState);
    auto desktop = std::make_unique<Window>();
    desktop->handle = NewHandle<HWND>(HandleKind::Window);
    // IsShownOnScreen walks up to and including the desktop, so without WS_VISIBLE here no window
    // would count as shown.
    desktop->style = WS_VISIBLE | WS_CLIPCHILDREN;
    desktop->proc = DefWindowProcA;
    state->desktop = desktop->handle;
    // The key is taken before the record is moved into the table, since desktop is null after the
    // move.
    const auto key = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(desktop->handle));
    state->windows.emplace(key, std::move(desktop));
    return state;
}

namespace {

WindowTableState& Table()
{
    return *Layer().windows;
}

// Where pointers are 64 bits wide the upper half is dropped, so a handle that was stored in 32
// bits and widened again, with or without its sign, gives the same key.
std::uint32_t KeyOf(HWND hwnd)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(hwnd));
}

// Takes the window out of its parent's child list but leaves window.parent as it was; the caller
// then sets a new parent or frees the record. With no parent record only the layout count moves.
void Unlink(Window& window)
{
    WindowLayoutChanged();
    if (Window* parent = FindWindowRecord(window.parent)) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window.handle), siblings.end());
    }
}

// Whether the window is owned by owner, directly or through windows owned in turn.
bool IsOwnedBy(const Window& window, HWND owner, std::size_t limit)
{
    // Climbs one owner link per turn. With A owned by B and B by C, asking about A and C compares
    // B first and C on the second turn. The limit ends the walk when owner links form a loop,
    // which SetWindowLongPtrA with GWLP_HWNDPARENT can make; callers pass the number of siblings,
    // enough for a chain of top-level windows without a loop.
    const Window* step = &window;
    for (std::size_t i = 0; i < limit && step && step->owner; ++i) {
        if (step->owner == owner)
            return true;
        step = FindWindowRecord(step->owner);
    }
    return false;
}

// Owned windows stay above their owner: those of the top-level window that now lie behind it
// move just in front of it, keeping their order among themselves.
void KeepOwnedAbove(Window& window, std::vector<HWND>& siblings)
{
    // With W owning D1 and D2, the order W, X, D1, D2 becomes D1, D2, W, X. Owned windows already
    // in front of W are not collected and keep their places.
    auto place = std::find(siblings.begin(), siblings.end(), window.handle);
    if (place == siblings.end())
        return;
    std::vector<HWND> owned;
    for (auto behind = place + 1; behind != siblings.end(); ++behind)
        if (const Window* other = FindWindowRecord(*behind); other && IsOwnedBy(*other, window.handle, siblings.size()))
            owned.push_back(*behind);
    if (owned.empty())
        return;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                       [&owned](HWND h) { return std::find(owned.begin(), owned.end(), h) != owned.end(); }),
        siblings.end());
    siblings.insert(std::find(siblings.begin(), siblings.end(), window.handle), owned.begin(), owned.end());
}

// Puts the window among its siblings: at the top of its group (topmost top-level windows stay
// above the others), at the bottom, or just below insertAfter; a top-level window's owned windows
// stay in front of it.
void InsertAmongSiblings(Window& window, HWND insertAfter);

// The window takes its own place first, as that decides which of its owned windows end up behind
// it. Only the desktop's list needs the second step, because owners are top-level windows.
void PlaceInZOrder(Window& window, HWND insertAfter)
{
    InsertAmongSiblings(window, insertAfter);
    if (Window* parent = FindWindowRecord(window.parent); parent && parent->handle == DesktopRecord().handle)
        KeepOwnedAbove(window, parent->children);
}

// Serves new windows and those already in the list alike: the window is taken out first, so it
// cannot appear twice. Iterators into the list are found only after that erase, which would have
// made them invalid.
void InsertAmongSiblings(Window& window, HWND insertAfter)
{
    WindowLayoutChanged();
    Window* parent = FindWindowRecord(window.parent);
    if (!parent)
        return;
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window.handle), siblings.end());
    const bool topmost = (window.exStyle & WS_EX_TOPMOST) != 0;
    // A topmost window's group starts at the front, any other's at the first window without
    // WS_EX_TOPMOST. With T1 and T2 topmost, placing C at the top of T1, T2, A, B gives T1, T2, C,
    // A, B.
    auto firstOfGroup = siblings.begin();
    if (!topmost)
        firstOfGroup = std::find_if(siblings.begin(), siblings.end(), [](HWND h) {
            const Window* w = FindWindowRecord(h);
            return !w || !(w->exStyle & WS_EX_TOPMOST);
        });
    // HWND_TOP is the null handle, so a caller that passes null as insertAfter arrives here too.
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        siblings.insert(firstOfGroup, window.handle);
        return;
    }
    if (insertAfter == HWND_BOTTOM) {
        // The bottom for a topmost window is the end of the topmost group: it goes just before the
        // first window that is not topmost, so it still lies above the ordinary ones.
        if (topmost)
            siblings.insert(std::find_if(siblings.begin(), siblings.end(), [](HWND h) {
                const Window* w = FindWindowRecord(h);
                return !w || !(w->exStyle & WS_EX_TOPMOST);
            }), window.handle);
        else
            siblings.push_back(window.handle);
        return;
    }
    // A handle that is not a sibling, the window's own included since it has just been taken out,
    // puts the window at the top of its group.
    auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
    if (after == siblings.end())
        siblings.insert(firstOfGroup, window.handle);
    else
        siblings.insert(after + 1, window.handle);
}

// Appends the window and then its descendants, each parent before its children. A handle without a
// record adds nothing.
void CollectSubtree(HWND hwnd, std::vector<HWND>& out)
{
    const Window* window = FindWindowRecord(hwnd);
    if (!window)
        return;
    out.push_back(hwnd);
    const std::vector<HWND> children = window->children;
    for (HWND child : children)
        CollectSubtree(child, out);
}

// A parent hears WM_DESTROY before its children, so its procedure can still reach them. The child
// list is read after the message, as the procedure may have changed it.
void SendDestroyTopDown(HWND hwnd)
{
    if (!FindWindowRecord(hwnd))
        return;
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
    const Window* window = FindWindowRecord(hwnd);
    if (!window)
        return;
    // A copy, because the procedures called below may add or remove children while the loop runs.
    const std::vector<HWND> children = window->children;
    for (HWND child : children)
        SendDestroyTopDown(child);
}

// Ends the destruction: children go before their parent, each gets WM_NCDESTROY as its last
// message from here, and then its record is erased. CreateWindowExA also calls this alone for a
// window that refused WM_NCCREATE, which therefore sees no WM_DESTROY.
void FreeBottomUp(HWND hwnd)
{
    Window* window = FindWindowRecord(hwnd);
    if (!window)
        return;
    // Each child removes itself from this window's list as it is freed, so the loop has to run
    // over a copy.
    const std::vector<HWND> children = window->children;
    for (HWND child : children)
        FreeBottomUp(child);
    SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
    window = FindWindowRecord(hwnd);
    if (!window)
        return;
    // Timers its procedure set while it was being destroyed go with it.
    KillWindowTimers(hwnd);
    // Unlinking and the class count both read the record, so they come before the erase, after
    // which window points at nothing.
    Unlink(*window);
    if (window->windowClass)
        --window->windowClass->windowCount;
    Table().windows.erase(KeyOf(hwnd));
}

// A window whose parent has no record gets an empty rectangle.
RECT ParentClientRect(const Window& window)
{
    const Window* parent = FindWindowRecord(window.parent);
    return parent ? parent->ClientRect() : RECT {};
}

// WM_SIZE carries the client area's size, WM_MOVE its top-left in the parent's client area.
LPARAM ClientSizeParam(const Window& window)
{
    // Width goes in the low word and height in the high word, each cut to 16 bits.
    return MAKELPARAM(static_cast<WORD>(window.ClientWidth()), static_cast<WORD>(window.ClientHeight()));
}

// rect is relative to the parent's client area, so a window at left 100 whose client area starts 4
// pixels in reports 104. Negative places survive as 16-bit two's complement: -8 becomes 0xFFF8,
// which the receiver has to read as signed.
LPARAM ClientPlaceParam(const Window& window)
{
    const RECT client = window.ClientInWindow();
    return MAKELPARAM(static_cast<WORD>(window.rect.left + client.left), static_cast<WORD>(window.rect.top + client.top));
}

void SendSizeAndMove(HWND hwnd, WPARAM sizeKind)
{
    const Window* window = FindWindowRecord(hwnd);
    if (!window)
        return;
    // Packed before WM_SIZE is sent, because the procedure may destroy the window and leave the
    // record pointer dangling.
    const LPARAM place = ClientPlaceParam(*window);
    SendMessageA(hwnd, WM_SIZE, sizeKind, ClientSizeParam(*window));
    if (FindWindowRecord(hwnd))
        SendMessageA(hwnd, WM_MOVE, 0, place);
}

// Marks a window that just became visible, and its visible children, for a full repaint, its
// frame included.
void InvalidateShown(HWND hwnd)
{
    const Window* window = FindWindowRecord(hwnd);
    // The whole chain of ancestors must be visible, so callers set the style, parent and place
    // first. A hidden child ends the walk for everything below it.
    if (!window || !IsShownOnScreen(*window))
        return;
    InvalidateArea(hwnd, window->ClientRect(), true);
    InvalidateFrame(hwnd);
    // InvalidateArea leaves out the children of a window that clips them, so each visible child is
    // marked here in its own right.
    for (HWND child : window->children)
        InvalidateShown(child);
}

// The siblings that came after hwnd in before (below it) and come before it in after (above it).
void CollectRisenSiblings(const std::vector<HWND>& before, const std::vector<HWND>& after, HWND hwnd, std::vector<HWND>& risen)
{
    // With A, W, B, C before and A, B, W, C after, A and B now lie above W, but only B is found
    // from W's old place onwards, so B alone has risen.
    const auto wasAt = std::find(before.begin(), before.end(), hwnd);
    const auto isAt = std::find(after.begin(), after.end(), hwnd);
    for (auto above = after.begin(); above != isAt; ++above)
        if (std::find(wasAt, before.end(), *above) != before.end())
            risen.push_back(*above);
}

// True when hwnd is root or lies below it by the parent links, whatever the styles say; moving
// root under such a window would make a loop of every walk up the tree.
bool IsInTree(HWND root, HWND hwnd)
{
    // The walk starts with hwnd itself, so a window counts as being in its own tree and SetParent
    // refuses to make it its own parent.
    for (const Window* window = FindWindowRecord(hwnd); window; window = FindWindowRecord(window->parent))
        if (window->handle == root)
            return true;
    return false;
}

// SW_SHOWMINIMIZED activates although it minimises; SW_MINIMIZE, SW_SHOWMINNOACTIVE and the other
// shows without activation fall to the default.
bool IsActivatingShow(int command)
{
    switch (command) {
    case SW_SHOWNORMAL:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMAXIMIZED:
    case SW_SHOW:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        return true;
    default:
        return false;
    }
}

// Finds the deepest visible, enabled window under a screen point, below start; disabled or hidden
// children let the point fall to their parent.
HWND DeepestChildAt(HWND start, POINT screenPoint)
{
    // Goes down one level per turn and stops where no child takes the point. The state of start
    // itself is not tested, so the caller decides whether it may be hit.
    HWND current = start;
    for (;;) {
        const Window* window = FindWindowRecord(current);
        if (!window)
            return current;
        const POINT origin = ClientOriginOnScreen(*window);
        // Each level needs the point in its own client coordinates: with the client origin at 100,
        // 50 on the screen, the screen point 150, 90 becomes 50, 40.
        const POINT local { screenPoint.x - origin.x, screenPoint.y - origin.y };
        // Children show only inside the client area; a point on the frame is the window's own.
        if (!RectContains(window->ClientRect(), local))
            return current;
        HWND next = nullptr;
        // Children are listed topmost first, so the first that covers the point is the one seen
        // there.
        for (HWND child : window->children) {
            const Window* c = FindWindowRecord(child);
            if (c && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) && CoversPoint(*c, local)) {
                next = child;
                break;
            }
        }
        if (!next)
            return current;
        current = next;
    }
}

}

// Handles of another kind are turned away before the table is searched. A failed lookup leaves the
// last error alone, so callers that must report one use FindWindowOrFail or set it themselves.
Window* FindWindowRecord(HWND hwnd)
{
    const std::uint32_t key = KeyOf(hwnd);
    if (!IsHandleOfKind(key, HandleKind::Window))
        return nullptr;
    auto& windows = Table().windows;
    const auto found = windows.find(key);
    return found == windows.end() ? nullptr : found->second.get();
}

Window* FindWindowOrFail(HWND hwnd)
{
    Window* window = FindWindowRecord(hwnd);
    if (!window)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

// The record is made together with the table and DestroyWindow refuses it, so its absence means
// broken state, not a case to handle.
Window& DesktopRecord()
{
    Window* desktop = FindWindowRecord(Table().desktop);
    VERIFY(desktop);
    return *desktop;
}

POINT WindowOriginOnScreen(const Window& window)
{
    if (!window.parent)
        return POINT { 0, 0 };
    POINT origin { window.rect.left, window.rect.top };
    // Each rect is relative to its parent's client area, so every ancestor adds its place and its
    // client offset. A child at 10, 20 in a top-level window at 100, 50 whose client area starts
    // at 4, 24 lies at 114, 94. The loop stops at the desktop, which has no parent and adds
    // nothing.
    for (const Window* parent = FindWindowRecord(window.parent); parent && parent->parent; parent = FindWindowRecord(parent->parent)) {
        const RECT client = parent->ClientInWindow();
        origin.x += parent->rect.left + client.left;
        origin.y += parent->rect.top + client.top;
    }
    return origin;
}

POINT ClientOriginOnScreen(const Window& window)
{
    POINT origin = WindowOriginOnScreen(window);
    if (window.parent) {
        const RECT client = window.ClientInWindow();
        origin.x += client.left;
        origin.y += client.top;
    }
    return origin;
}

HWND TopLevelOf(HWND hwnd)
{
    const HWND desktop = DesktopRecord().handle;
    const Window* window = FindWindowRecord(hwnd);
    if (!window || hwnd == desktop)
        return nullptr;
    // Stops at the window whose parent is the desktop. If a parent link leads to no record, the
    // highest window reached is the answer.
    while (window->parent && window->parent != desktop) {
        const Window* parent = FindWindowRecord(window->parent);
        if (!parent)
            break;
        window = parent;
    }
    return window->handle;
}

// Looks only at WS_VISIBLE along the chain: a minimised window, or one wholly covered by others,
// still counts as shown.
bool IsShownOnScreen(const Window& window)
{
    const Window* current = &window;
    while (current) {
        if (!(current->style & WS_VISIBLE))
            return false;
        current = FindWindowRecord(current->parent);
    }
    return true;
}

void DestroyAllWindows()
{
    // A procedure may make new windows while others go; a few passes catch those.
    for (int pass = 0; pass < 4; ++pass) {
        // A copy, because DestroyWindow edits the desktop's list. Owned windows may already have
        // gone with their owner by the time their turn comes; their handles then find nothing and
        // the call just fails.
        const std::vector<HWND> topLevel = DesktopRecord().children;
        if (topLevel.empty())
            break;
        for (HWND hwnd : topLevel)
            (void)DestroyWindow(hwnd);
    }
}

}

using plat::FindWindowRecord;
using plat::Window;

// Checks the arguments, enters the record in the table, and only then sends WM_NCCREATE,
// WM_CREATE, WM_SIZE and WM_MOVE, showing the window last. The procedure may destroy the window at
// any of these, so the table is asked after each step and the handle is returned only if the
// window outlived them all.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID params)
{
    plat::WindowClass* windowClass = plat::FindWindowClass(className);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        // className may be an atom carried in the pointer's value, which must not be read as text.
        plat::Log("CreateWindowExA: class %s is not registered", IS_INTRESOURCE(className) ? "(atom)" : className);
        return nullptr;
    }
    Window& desktop = plat::DesktopRecord();
    const bool child = (style & WS_CHILD) != 0;
    Window* parentWindow = FindWindowRecord(parent);
    // A window being destroyed takes no new children: the destruction has already listed the
    // windows it frees, and a child it missed would outlive its parent.
    if ((parent && !parentWindow) || (child && parentWindow && parentWindow->destroying)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // A child must have a parent to live in; a top-level window may go without one, as the
    // parameter then only names its owner.
    if (child && !parentWindow) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }

    const HWND hwnd = plat::NewHandle<HWND>(plat::HandleKind::Window);
    if (!hwnd) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        plat::Log("CreateWindowExA: the process has used up its window handles");
        return nullptr;
    }
    auto record = std::make_unique<Window>();
    Window& window = *record;
    window.handle = hwnd;
    window.windowClass = windowClass;
    window.proc = windowClass->info.lpfnWndProc;
    // WS_VISIBLE is held back so that the final ShowWindow sees a hidden window, sends
    // WM_SHOWWINDOW and marks it for painting. The creation structure below still carries the
    // style as the caller gave it.
    window.style = style & ~WS_VISIBLE;
    window.exStyle = exStyle;
    window.instance = instance;
    if (child) {
        window.parent = parent;
        // For a child the menu argument carries its control id, the number GetDlgItem looks for.
        window.id = static_cast<LONG_PTR>(reinterpret_cast<std::uintptr_t>(menu));
    } else {
        window.parent = desktop.handle;
        // The owner is the top-level window around the given parent, so passing a control makes
        // the window that holds it the owner. Passing the desktop gives no owner.
        window.owner = parent ? plat::TopLevelOf(parent) : nullptr;
    }
    // CW_USEDEFAULT places a top-level window at the screen's origin and sizes it to the screen.
    if (x == CW_USEDEFAULT) {
        x = 0;
        y = 0;
    }
    // A default width replaces the height as well, whatever was passed for it. A child gets an
    // empty size instead of the screen's.
    if (width == CW_USEDEFAULT) {
        width = child ? 0 : plat::GetScreen().Width();
        height = child ? 0 : plat::GetScreen().Height();
    }
    // Negative sizes count as zero here, while the creation structure passes them on as they were
    // given.
    window.rect = RECT { x, y, x + std::max(width, 0), y + std::max(height, 0) };
    window.normalRect = window.rect;
    const int extraBytes = std::max(windowClass->info.cbWndExtra, 0);
    // One slot for each 4 bytes, rounded up: 8 extra bytes give (8 + 3) / 4 = 2 slots, reached by
    // the byte offsets 0 and 4. A slot holds a whole pointer, so a value stored at offset 0 does
    // not run into the one at offset 4.
    window.extra.assign((static_cast<std::size_t>(extraBytes) + 3) / 4, 0);
    ++windowClass->windowCount;

    // The record has to be in the table before the first message, since everything from here on
    // finds it by handle. Moving the unique_ptr does not move the record, so the window reference
    // stays good.
    plat::Table().windows.emplace(plat::KeyOf(hwnd), std::move(record));
    plat::PlaceInZOrder(window, HWND_TOP);

    // Both creation messages get this same structure. The window's place and style have been
    // stored by now, and changes a procedure makes to the structure are not read back.
    CREATESTRUCTA create {};
    create.lpCreateParams = params;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cx = width;
    create.cy = height;
    create.x = x;
    create.y = y;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;

    // A zero answer refuses the window. It is freed directly, with WM_NCDESTROY but no WM_DESTROY,
    // as it had not got as far as WM_CREATE.
    if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        if (FindWindowRecord(hwnd))
            plat::FreeBottomUp(hwnd);
        plat::Log("CreateWindowExA: WM_NCCREATE refused the window");
        return nullptr;
    }
    if (!FindWindowRecord(hwnd))
        return nullptr;
    // By now the procedure may have made children or owned windows, so a refusal here takes the
    // full route through DestroyWindow.
    if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        (void)DestroyWindow(hwnd);
        return nullptr;
    }
    if (!FindWindowRecord(hwnd))
        return nullptr;
    plat::SendSizeAndMove(hwnd, SIZE_RESTORED);
    if ((style & WS_VISIBLE) && FindWindowRecord(hwnd))
        ShowWindow(hwnd, SW_SHOW);
    return FindWindowRecord(hwnd) ? hwnd : nullptr;
}

// Marks the subtree, destroys owned windows, hides the window, gives up its holds and timers, then
// sends WM_DESTROY downwards and frees the records upwards. The order lets each procedure hear
// WM_DESTROY while the records of its children still exist.
BOOL DestroyWindow(HWND hwnd)
{
    Window* window = plat::FindWindowOrFail(hwnd);
    if (!window || hwnd == plat::DesktopRecord().handle) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A procedure that calls this again from its own WM_DESTROY, or for a child of a window
    // already going, gets TRUE and no second round; the outer call finishes the work.
    if (window->destroying)
        return TRUE;
    // The marks are set before any message goes out. CreateWindowExA and SetParent check them, so
    // procedures running later cannot add windows to the subtree or move them out of it. Nothing
    // is sent between the collecting and the marking, so every lookup in the loop succeeds.
    std::vector<HWND> subtree;
    plat::CollectSubtree(hwnd, subtree);
    for (HWND h : subtree)
        FindWindowRecord(h)->destroying = true;

    // Owned windows go first, as their owner is still whole.
    if (!window->IsChildStyle()) {
        // Only direct ownership is tested: each nested call deals with the windows its own window
        // owns. The list is copied because those calls shorten it.
        const std::vector<HWND> topLevel = plat::DesktopRecord().children;
        for (HWND other : topLevel) {
            const Window* candidate = FindWindowRecord(other);
            if (candidate && candidate->owner == hwnd)
                (void)DestroyWindow(other);
        }
    }
    // The nested calls ran other procedures, so the record is looked up again before it is
    // touched.
    window = FindWindowRecord(hwnd);
    if (!window)
        return TRUE;
    if (window->style & WS_VISIBLE) {
        // Visibility goes before ExposeArea is called, which needs the window to have stopped
        // covering the area.
        window->style &= ~WS_VISIBLE;
        plat::WindowLayoutChanged();
        if (plat::Window* parent = FindWindowRecord(window->parent); parent && plat::IsShownOnScreen(*parent))
            plat::ExposeArea(window->parent, window->rect);
    }
    // Every window of the subtree lets go of focus, capture, activation and timers before the
    // first WM_DESTROY, not only the one named by the caller.
    for (HWND h : subtree) {
        plat::ReleaseWindowHolds(h, true);
        plat::KillWindowTimers(h);
    }
    plat::SendDestroyTopDown(hwnd);
    plat::FreeBottomUp(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    return FindWindowRecord(hwnd) != nullptr;
}

HWND GetParent(HWND hwnd)
{
    const Window* window = plat::FindWindowOrFail(hwnd);
    if (!window)
        return nullptr;
    // The style decides, not the tree: a child answers its parent and a popup its owner. Another
    // top-level window answers null even when it has an owner, which GetWindow with GW_OWNER still
    // reports.
    if (window->IsChildStyle())
        return window->parent;
    return (window->style & WS_POPUP) ? window->owner : nullptr;
}

HWND SetParent(HWND child, HWND newParent)
{
    Window* window = FindWindowRecord(child);
    // A null new parent means the desktop. The styles are left as they are, so WS_CHILD does not
    // follow the move.
    Window* parent = newParent ? FindWindowRecord(newParent) : &plat::DesktopRecord();
    // A window being destroyed stays in the tree that is going, so it goes with it, and takes no
    // new children, which it could leave behind with a parent that is gone.
    if (!window || !parent || window == &plat::DesktopRecord() || window->destroying || parent->destroying
        || plat::IsInTree(child, parent->handle)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    const HWND old = window->parent;
    const bool wasVisible = (window->style & WS_VISIBLE) != 0;
    if (wasVisible)
        plat::ExposeArea(old, window->rect);
    // Unlink has to run while window->parent still names the old parent, and placing needs the new
    // one. rect keeps its numbers and from here on counts from the new parent's client area.
    plat::Unlink(*window);
    window->parent = parent->handle;
    plat::PlaceInZOrder(*window, HWND_TOP);
    if (wasVisible)
        plat::InvalidateShown(child);
    // The desktop as former parent is reported as null, so it is not handed out as though it were
    // an ordinary parent.
    return old == plat::DesktopRecord().handle ? nullptr : old;
}

HWND GetWindow(HWND hwnd, UINT relation)
{
    const Window* window = plat::FindWindowOrFail(hwnd);
    if (!window)
        return nullptr;
    if (relation == GW_OWNER)
        return window->owner;
    if (relation == GW_CHILD)
        return window->children.empty() ? nullptr : window->children.front();
    const Window* parent = FindWindowRecord(window->parent);
    if (!parent)
        return nullptr;
    const auto& siblings = parent->children;
    const auto self = std::find(siblings.begin(), siblings.end(), hwnd);
    switch (relation) {
    // The window itself is in its parent's list, so there is a first and a last entry to return.
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    // Next means one step further down the z-order and previous one step up, as the list runs from
    // the top; either end answers null.
    case GW_HWNDNEXT:
        return (self == siblings.end() || self + 1 == siblings.end()) ? nullptr : *(self + 1);
    case GW_HWNDPREV:
        return (self == siblings.end() || self == siblings.begin()) ? nullptr : *(self - 1);
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd)
{
    // Null asks for the topmost top-level window. A window without children answers null as a bad
    // handle does, but leaves the last error alone.
    const Window* window = hwnd ? plat::FindWindowOrFail(hwnd) : &plat::DesktopRecord();
    return (window && !window->children.empty()) ? window->children.front() : nullptr;
}

BOOL IsChild(HWND parent, HWND hwnd)
{
    const Window* window = FindWindowRecord(hwnd);
    // Climbs only while WS_CHILD is set, so it stops at the first top-level window and ownership
    // does not count. A button in a panel in a dialog is a child of both, and no window is a child
    // of itself.
    while (window && window->IsChildStyle()) {
        if (window->parent == parent)
            return parent != nullptr;
        window = FindWindowRecord(window->parent);
    }
    return FALSE;
}

HWND GetDlgItem(HWND dialog, int id)
{
    const Window* window = plat::FindWindowOrFail(dialog);
    if (!window)
        return nullptr;
    // Looks at direct children only. When two share an id, the one higher in the z-order is found.
    for (HWND child : window->children) {
        const Window* c = FindWindowRecord(child);
        if (c && c->id == id)
            return child;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd)
{
    const Window* window = plat::FindWindowOrFail(hwnd);
    return window ? static_cast<int>(window->id) : 0;
}

HWND GetDesktopWindow()
{
    return plat::DesktopRecord().handle;
}

// A null class or title matches anything, and the topmost match wins. Hidden windows are found
// too, while those being destroyed are passed over. Titles are compared with the stored text, so
// no message is sent.
HWND FindWindowA(LPCSTR className, LPCSTR windowName)
{
    const plat::WindowClass* wanted = nullptr;
    if (className) {
        // No window can have an unregistered class, so the search ends at once.
        wanted = plat::FindWindowClass(className);
        if (!wanted)
            return nullptr;
    }
    for (HWND hwnd : plat::DesktopRecord().children) {
        const Window* window = FindWindowRecord(hwnd);
        if (!window || window->destroying)
            continue;
        if (wanted && window->windowClass != wanted)
            continue;
        if (windowName && !plat::EqualsIgnoringAsciiCase(window->text, windowName))
            continue;
        return hwnd;
    }
    return nullptr;
}

// A disabled top-level window is still hit and shields what lies behind it, unlike disabled
// children, which DeepestChildAt skips. The desktop answers where nothing else does.
HWND WindowFromPoint(POINT screenPoint)
{
    const Window& desktop = plat::DesktopRecord();
    for (HWND hwnd : desktop.children) {
        const Window* window = FindWindowRecord(hwnd);
        if (window && (window->style & WS_VISIBLE) && plat::CoversPoint(*window, screenPoint))
            return plat::DeepestChildAt(hwnd, screenPoint);
    }
    return desktop.handle;
}

// Looks one level down and, unlike WindowFromPoint, also finds hidden and disabled children. A
// point outside the client area gives null; one that no child covers gives the parent itself.
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint)
{
    const Window* window = plat::FindWindowOrFail(parent);
    if (!window || !plat::RectContains(window->ClientRect(), clientPoint))
        return nullptr;
    for (HWND child : window->children) {
        const Window* c = FindWindowRecord(child);
        if (c && plat::CoversPoint(*c, clientPoint))
            return child;
    }
    return parent;
}

// Changes z-order, place and visibility in the record first, then marks what needs repainting, and
// only then sends messages. Procedures thus see the finished state, and none of them can pull the
// record away halfway through the changes.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    Window* window = plat::FindWindowOrFail(hwnd);
    if (!window || hwnd == plat::DesktopRecord().handle) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const RECT oldRect = window->rect;
    const bool wasShown = plat::IsShownOnScreen(*window);
    bool restacked = false;
    // Siblings that lay below the window and now lie above it: they show where it lies.
    std::vector<HWND> risen;
    if (!(flags & SWP_NOZORDER)) {
        // WS_EX_TOPMOST is set before the window is placed, because the flag decides which group
        // it joins. For a child HWND_TOPMOST means just the top of its siblings.
        if (insertAfter == HWND_TOPMOST && !window->IsChildStyle())
            window->exStyle |= WS_EX_TOPMOST;
        else if (insertAfter == HWND_NOTOPMOST)
            window->exStyle &= ~WS_EX_TOPMOST;
        // Naming the window itself keeps its place. Without this test it would jump to the top of
        // its group, as placing takes it out before looking for insertAfter.
        if (insertAfter != hwnd) {
            // The old order has to be a copy: after below refers to the same list once it has been
            // rearranged.
            const std::vector<HWND> before = FindWindowRecord(window->parent)->children;
            plat::PlaceInZOrder(*window, insertAfter);
            const std::vector<HWND>& after = FindWindowRecord(window->parent)->children;
            restacked = before != after;
            if (restacked)
                plat::CollectRisenSiblings(before, after, hwnd, risen);
        }
    }
    // Moving keeps the old size and sizing keeps the corner reached so far. From 10, 10, 110, 60 a
    // move to 20, 30 gives 20, 30, 120, 80, and a size of 200 by 80 then gives 20, 30, 220, 110.
    RECT newRect = oldRect;
    if (!(flags & SWP_NOMOVE))
        newRect = RECT { x, y, x + (oldRect.right - oldRect.left), y + (oldRect.bottom - oldRect.top) };
    if (!(flags & SWP_NOSIZE)) {
        newRect.right = newRect.left + std::max(cx, 0);
        newRect.bottom = newRect.top + std::max(cy, 0);
    }
    const bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
    const bool sized = (newRect.right - newRect.left) != (oldRect.right - oldRect.left)
        || (newRect.bottom - newRect.top) != (oldRect.bottom - oldRect.top);
    window->rect = newRect;
    // While the window is minimised or maximised normalRect stays put, so restoring goes back to
    // the rectangle it had before.
    if (!(window->style & (WS_MINIMIZE | WS_MAXIMIZE)))
        window->normalRect = newRect;
    if (flags & SWP_SHOWWINDOW)
        window->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW)
        window->style &= ~WS_VISIBLE;
    plat::WindowLayoutChanged();
    const bool isShown = plat::IsShownOnScreen(*window);
    if (!(flags & SWP_NOREDRAW)) {
        // The old rectangle is exposed once the record holds the new place and style, so the
        // window no longer hides what was beneath it.
        if (wasShown && (moved || sized || !isShown))
            plat::ExposeArea(window->parent, oldRect);
        else if (wasShown)
            for (HWND sibling : risen)
                if (const Window* above = FindWindowRecord(sibling); above && (above->style & WS_VISIBLE))
                    plat::ExposeArea(window->parent, plat::IntersectRects(oldRect, above->rect));
        if (isShown && (moved || sized || !wasShown || restacked))
            plat::InvalidateShown(hwnd);
    }
    if (wasShown && !isShown) {
        // Capture, focus and activation notices may destroy the window; the move has been made.
        plat::ReleaseWindowHolds(hwnd, false);
        window = FindWindowRecord(hwnd);
        if (!window)
            return TRUE;
    }
    if (moved || sized) {
        const WPARAM kind = (window->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        // Saved before WM_SIZE, whose handler may destroy the window; WM_MOVE then needs only the
        // handle.
        const LPARAM place = plat::ClientPlaceParam(*window);
        if (sized)
            SendMessageA(hwnd, WM_SIZE, kind, plat::ClientSizeParam(*window));
        if (moved && FindWindowRecord(hwnd))
            SendMessageA(hwnd, WM_MOVE, 0, place);
    }
    // Activation comes last, on a fresh lookup. It happens on any call without SWP_NOACTIVATE,
    // even a plain move, but only for a top-level window that shows.
    window = FindWindowRecord(hwnd);
    if (window && !(flags & SWP_NOACTIVATE) && !window->IsChildStyle() && plat::IsShownOnScreen(*window))
        plat::ActivateWindow(hwnd, WA_ACTIVE);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    // The null insertAfter has no effect, as SWP_NOZORDER skips the stacking step.
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd)
{
    // Without SWP_NOACTIVATE this also activates a top-level window that shows; a child only rises
    // among its siblings.
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    const Window* window = FindWindowRecord(hwnd);
    if (!window || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Right and bottom lie just past the last pixel: a window at left 100 and 200 wide reports
    // 300.
    const POINT origin = plat::WindowOriginOnScreen(*window);
    *rect = RECT { origin.x, origin.y, origin.x + window->Width(), origin.y + window->Height() };
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    const Window* window = FindWindowRecord(hwnd);
    if (!window || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = window->ClientRect();
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point)
{
    const Window* window = plat::FindWindowOrFail(hwnd);
    // A null point fails without touching the last error; only a bad handle sets it.
    if (!window || !point)
        return FALSE;
    const POINT origin = plat::ClientOriginOnScreen(*window);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point)
{
    const Window* window = plat::FindWindowOrFail(hwnd);
    if (!window || !point)
        return FALSE;
    // The exact reverse of ClientToScreen, so converting a point there and back gives the same
    // point while the window stays put.
    const POINT origin = plat::ClientOriginOnScreen(*window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    // A null window on either side stands for the screen, whose origin these zeros are.
    POINT fromOrigin { 0, 0 };
    POINT toOrigin { 0, 0 };
    if (from) {
        const Window* window = FindWindowRecord(from);
        if (!window) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        fromOrigin = plat::ClientOriginOnScreen(*window);
    }
    if (to) {
        const Window* window = FindWindowRecord(to);
        if (!window) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        toOrigin = plat::ClientOriginOnScreen(*window);
    }
    // One offset serves all points. From a client origin at 104, 74 to one at 100, 50 it is 4, 24,
    // so the point 10, 10 becomes 14, 34.
    const LONG dx = fromOrigin.x - toOrigin.x;
    const LONG dy = fromOrigin.y - toOrigin.y;
    // Null points are allowed; the caller then gets just the offset from the return value.
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // An offset of 0, 0 returns the same zero as a failure, so the error is cleared to let callers
    // tell them apart.
    SetLastError(ERROR_SUCCESS);
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu)
{
    return AdjustWindowRectEx(rect, style, menu, 0);
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD)
{
    if (!rect)
        return FALSE;
    // Windows here have no menu bar; a captioned one has its frame and caption.
    const RECT insets = plat::NonClientInsets(style);
    // Grows a client rectangle outwards to the window that would hold it. With insets of 4 at the
    // sides and bottom and 24 at the top, 0, 0, 640, 480 becomes -4, -24, 644, 484.
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement)
{
    const Window* window = plat::FindWindowOrFail(hwnd);
    if (!window || !placement)
        return FALSE;
    placement->flags = 0;
    // The tests run in order of weight: a hidden window reports SW_HIDE even when it is also
    // minimised or maximised.
    placement->showCmd = !(window->style & WS_VISIBLE) ? SW_HIDE
        : (window->style & WS_MINIMIZE)                ? SW_SHOWMINIMIZED
        : (window->style & WS_MAXIMIZE)                ? SW_SHOWMAXIMIZED
                                                       : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT { -1, -1 };
    placement->ptMaxPosition = POINT { -1, -1 };
    // The rectangle the window returns to when restored, not the one it fills while maximised.
    placement->rcNormalPosition = window->normalRect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement)
{
    Window* window = plat::FindWindowOrFail(hwnd);
    if (!window || !placement)
        return FALSE;
    const RECT& rc = placement->rcNormalPosition;
    // Stored in every case, so that a minimised or maximised window uses it at its next restore;
    // one in its normal state is moved there at once below.
    window->normalRect = rc;
    if (!(window->style & (WS_MINIMIZE | WS_MAXIMIZE)))
        (void)SetWindowPos(hwnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // Runs last, so a command that restores the window already finds the new normalRect.
    ShowWindow(hwnd, static_cast<int>(placement->showCmd));
    return TRUE;
}

// The result tells whether the window was visible before, not whether the call worked: showing a
// hidden window returns FALSE.
BOOL ShowWindow(HWND hwnd, int command)
{
    Window* window = plat::FindWindowOrFail(hwnd);
    if (!window || hwnd == plat::DesktopRecord().handle) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Two questions: wasVisible is the window's own bit and drives WM_SHOWWINDOW and the result,
    // while wasShown also asks the ancestors and drives repainting.
    const bool wasVisible = (window->style & WS_VISIBLE) != 0;
    const bool wasShown = plat::IsShownOnScreen(*window);
    if (command == SW_HIDE) {
        if (!wasVisible)
            return FALSE;
        SendMessageA(hwnd, WM_SHOWWINDOW, FALSE, 0);
        window = FindWindowRecord(hwnd);
        if (!window)
            return TRUE;
        // The window hears WM_SHOWWINDOW while still visible. The bit is then cleared before
        // ExposeArea, so that the window no longer counts as covering its area.
        window->style &= ~WS_VISIBLE;
        plat::WindowLayoutChanged();
        if (wasShown)
            plat::ExposeArea(window->parent, window->rect);
        // Comes last because giving up focus or activation can run procedures that destroy the
        // window; the record is not touched again.
        plat::ReleaseWindowHolds(hwnd, false);
        return TRUE;
    }

    const RECT oldRect = window->rect;
    const bool wasMinimised = (window->style & WS_MINIMIZE) != 0;
    WPARAM sizeKind = SIZE_RESTORED;
    bool resized = false;
    switch (command) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        if (!(window->style & WS_MINIMIZE)) {
            // Minimising changes the style and leaves rect alone. WS_MAXIMIZE is dropped, so a
            // window minimised while maximised comes back at its normal size.
            window->style = (window->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
            sizeKind = SIZE_MINIMIZED;
            resized = true;
        }
        break;
    case SW_SHOWMAXIMIZED:
        if (!(window->style & WS_MAXIMIZE)) {
            // The window may narrow its maximised size and place (WM_GETMINMAXINFO); by default
            // it fills its parent's client area, or the screen.
            const RECT area = window->IsChildStyle() ? plat::ParentClientRect(*window)
                                                     : RECT { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
            // The procedure edits this structure in place. Only the maximum size and position are
            // read back; the track size is there for it to look at.
            MINMAXINFO limits {};
            limits.ptMaxSize = POINT { area.right - area.left, area.bottom - area.top };
            limits.ptMaxPosition = POINT { area.left, area.top };
            limits.ptMaxTrackSize = POINT { GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
            SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
            window = FindWindowRecord(hwnd);
            if (!window)
                return wasVisible;
            // normalRect is left as it was, which is what lets a later restore undo the
            // maximising.
            window->style = (window->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
            const POINT at = limits.ptMaxPosition;
            window->rect = RECT { at.x, at.y, at.x + std::max<LONG>(limits.ptMaxSize.x, 0), at.y + std::max<LONG>(limits.ptMaxSize.y, 0) };
            sizeKind = SIZE_MAXIMIZED;
            resized = true;
        }
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        if (window->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
            window->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
            window->rect = window->normalRect;
            resized = true;
        }
        break;
    // The remaining commands, SW_SHOW among them, leave the size and the minimised or maximised
    // state alone.
    default:
        break;
    }
    if (!wasVisible) {
        // Sent only on a change from hidden to visible, and before the bit is set, so the
        // procedure can prepare while nothing shows yet.
        SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
        window = FindWindowRecord(hwnd);
        if (!window)
            return FALSE;
        window->style |= WS_VISIBLE;
    }
    plat::WindowLayoutChanged();
    if (wasShown && resized)
        plat::ExposeArea(window->parent, oldRect);
    // A minimised window has nothing of its own to paint, so only its old area is exposed.
    if ((!wasShown || resized) && !(window->style & WS_MINIMIZE))
        plat::InvalidateShown(hwnd);
    if (resized) {
        const bool minimized = sizeKind == SIZE_MINIMIZED;
        // A minimised window reports a client size of zero, though its stored rectangle still has
        // its old size.
        SendMessageA(hwnd, WM_SIZE, sizeKind, minimized ? 0 : plat::ClientSizeParam(*window));
    }
    window = FindWindowRecord(hwnd);
    if (!window)
        return wasVisible;
    if (!window->IsChildStyle()) {
        // Read before the calls below change the activation; both the release after minimising and
        // the second WM_ACTIVATE depend on the earlier answer.
        const bool wasActive = GetActiveWindow() == hwnd;
        if (plat::IsActivatingShow(command))
            plat::ActivateWindow(hwnd, WA_ACTIVE);
        else if ((command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE) && wasActive)
            plat::ReleaseWindowHolds(hwnd, false);
        // A WM_SIZE or activation handler may have restored the window in the meantime, so the
        // present state is checked as well as the command.
        if (sizeKind == SIZE_MINIMIZED && IsIconic(hwnd))
            plat::MinimiseHostWhenNothingShows();
        // A window activated while minimised was told so by WM_ACTIVATE and kept no focus. Restored,
        // it takes the keyboard unless a child of it has it, and hears WM_ACTIVATE again, now as a
        // window that shows, so a procedure that ignores a minimised activation sets its focus.
        if (wasMinimised && wasActive && !IsIconic(hwnd) && GetActiveWindow() == hwnd) {
            const HWND focus = GetFocus();
            if (focus != hwnd && !IsChild(hwnd, focus))
                SetFocus(hwnd);
            // SetFocus runs procedures that may activate another window, so the activation is
            // checked once more.
            if (GetActiveWindow() == hwnd)
                SendMessageA(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
        }
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd)
{
    const Window* window = FindWindowRecord(hwnd);
    // Ancestors count: a child with WS_VISIBLE inside a hidden window answers FALSE.
    return window && plat::IsShownOnScreen(*window);
}

BOOL IsIconic(HWND hwnd)
{
    const Window* window = FindWindowRecord(hwnd);
    return window && (window->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd)
{
    const Window* window = FindWindowRecord(hwnd);
    return window && (window->style & WS_MAXIMIZE);
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    Window* window = plat::FindWindowOrFail(hwnd);
    if (!window)
        return FALSE;
    const bool wasDisabled = (window->style & WS_DISABLED) != 0;
    // Asking for the state the window already has sends no WM_ENABLE. With enable nonzero and the
    // window enabled, both sides are false and the call returns at once.
    if (wasDisabled == !enable)
        return wasDisabled;
    if (enable) {
        window->style &= ~WS_DISABLED;
    } else {
        // The style changes before focus and capture are given up, so procedures that hear of it
        // find the window already disabled.
        window->style |= WS_DISABLED;
        // Focus is taken from any descendant too, since a disabled window should not receive keys
        // through its children; capture is released only when the window itself holds it.
        if (GetFocus() == hwnd || IsChild(hwnd, GetFocus()))
            SetFocus(nullptr);
        if (GetCapture() == hwnd)
            ReleaseCapture();
    }
    // Losing focus or capture may have led a procedure to destroy the window.
    if (FindWindowRecord(hwnd))
        SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    const Window* window = FindWindowRecord(hwnd);
    return window && !(window->style & WS_DISABLED);
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text)
{
    if (!plat::FindWindowOrFail(hwnd))
        return FALSE;
    // The text goes through the procedure, which may keep or change it in its own way; the
    // record's text is not written here.
    return static_cast<BOOL>(SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return 0;
    // Emptied first, so the caller has a terminated string even when the window is missing or its
    // procedure writes nothing.
    buffer[0] = '\0';
    if (!FindWindowRecord(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(bufferSize), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd)
{
    if (!plat::FindWindowOrFail(hwnd))
        return 0;
    return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index)
{
    const Window* window = FindWindowRecord(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (index >= 0) {
        const int cbWndExtra = window->windowClass ? window->windowClass->info.cbWndExtra : 0;
        // Offsets step by 4 and must leave room for 4 bytes: with 8 extra bytes 0 and 4 pass,
        // while 2 and 8 are refused. A window without a class, such as the desktop, has a limit of
        // -4 and so refuses them all.
        if (index % 4 != 0 || index > cbWndExtra - 4) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        return window->extra[static_cast<std::size_t>(index / 4)];
    }
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_HWNDPARENT:
        // A top-level window reports its owner whatever its style, where GetParent does so only
        // for WS_POPUP.
        return reinterpret_cast<LONG_PTR>(window->IsChildStyle() ? window->parent : window->owner);
    case GWL_STYLE:
        // Going through LONG extends the sign, as a 32-bit style read into a wider type would be:
        // 0x80000000 comes back as a negative number.
        return static_cast<LONG_PTR>(static_cast<LONG>(window->style));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(static_cast<LONG>(window->exStyle));
    case GWLP_USERDATA:
        return window->userData;
    case GWLP_ID:
        return window->id;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value)
{
    Window* window = FindWindowRecord(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR* slot = nullptr;
    if (index >= 0) {
        const int cbWndExtra = window->windowClass ? window->windowClass->info.cbWndExtra : 0;
        if (index % 4 != 0 || index > cbWndExtra - 4) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        slot = &window->extra[static_cast<std::size_t>(index / 4)];
    }
    // Read through the getter before anything is written, so both functions agree on how each
    // value is presented.
    const LONG_PTR old = GetWindowLongPtrA(hwnd, index);
    if (slot) {
        *slot = value;
        return old;
    }
    switch (index) {
    case GWLP_WNDPROC:
        // Takes effect from the next message. The old procedure is returned so that the new one
        // can pass on what it does not handle.
        window->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_HINSTANCE:
        window->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWLP_HWNDPARENT:
        // For a child this changes nothing; SetParent is the way to move it. For a top-level
        // window the value is turned into its top-level ancestor, as at creation.
        if (!window->IsChildStyle())
            window->owner = plat::TopLevelOf(reinterpret_cast<HWND>(value));
        break;
    case GWL_STYLE:
        // Replaces the whole style without messages, repainting or activation; only the layout
        // count moves, so visible regions are worked out again.
        window->style = static_cast<DWORD>(value);
        plat::WindowLayoutChanged();
        break;
    case GWL_EXSTYLE:
        // Changing WS_EX_TOPMOST here does not restack the window; the flag counts the next time
        // it is placed.
        window->exStyle = static_cast<DWORD>(value);
        plat::WindowLayoutChanged();
        break;
    case GWLP_USERDATA:
        window->userData = value;
        break;
    case GWLP_ID:
        window->id = value;
        break;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return old;
}

LONG GetWindowLongA(HWND hwnd, int index)
{
    // Keeps the low 32 bits, enough for styles and ids; a pointer needs the LONG_PTR call where
    // pointers are wider.
    return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value)
{
    return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}
