// Window menus. A system menu belongs to its window for the run; its handle, like every handle of
// the layer, is never reused, so a menu asked for after its window went names nothing. Alt+Space
// shows the menu as a popup window of the layer and runs it modally until an item is chosen (with
// the arrows and Enter, a click, or the item's access key) or the menu is dismissed.
#include "platform/win32/Menu.h"

#include "platform/core/layer/AsciiCase.h"
#include "platform/core/user/ControlDrawing.h"
#include "platform/core/user/DialogManager.h"
#include "platform/core/layer/Handles.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/user/NonClient.h"
#include "platform/core/user/SystemMenu.h"
#include "platform/core/user/WindowState.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/User.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace plat {

struct MenuState {
    struct Item {
        UINT flags;
        UINT_PTR id;
        std::string text;
    };
    struct Menu {
        HMENU handle;
        HWND owner;
        std::vector<Item> items;
    };
    // The menu shown while its loop runs; one at a time. Items carry MF_GRAYED as shown.
    struct Popup {
        HWND window = nullptr;
        std::vector<Item> items;
        int selected = -1;
        int itemHeight = 0;
    };
    std::vector<Menu> menus;
    Popup popup;
    bool popupClassRegistered = false;
};

void StateDeleter::operator()(MenuState* state) const { delete state; }

StatePtr<MenuState> MakeMenuState() { return StatePtr<MenuState>(new MenuState); }

namespace {

MenuState& Menus() { return *Layer().menus; }

MenuState::Menu* FindMenu(HMENU handle)
{
    if (handle == nullptr)
        return nullptr;
    for (MenuState::Menu& menu : Menus().menus)
        if (menu.handle == handle)
            return &menu;
    return nullptr;
}

std::vector<MenuState::Item> StandardSystemItems(HWND hwnd)
{
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    std::vector<MenuState::Item> items { { MF_STRING, SC_RESTORE, "&Restore" }, { MF_STRING, SC_MOVE, "&Move" } };
    if ((style & WS_THICKFRAME) != 0)
        items.push_back({ MF_STRING, SC_SIZE, "&Size" });
    if ((style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0) {
        items.push_back({ MF_STRING, SC_MINIMIZE, "Mi&nimize" });
        items.push_back({ MF_STRING, SC_MAXIMIZE, "Ma&ximize" });
    }
    items.push_back({ MF_SEPARATOR, 0, "" });
    items.push_back({ MF_STRING, SC_CLOSE, "&Close\tAlt+F4" });
    return items;
}

const MenuState::Item* FindItem(const MenuState::Menu& menu, UINT item, UINT flags)
{
    if ((flags & MF_BYPOSITION) != 0)
        return item < menu.items.size() ? &menu.items[item] : nullptr;
    for (const MenuState::Item& entry : menu.items)
        if ((entry.flags & MF_SEPARATOR) == 0 && entry.id == item)
            return &entry;
    return nullptr;
}

}

}

HMENU GetSystemMenu(HWND hwnd, BOOL revert)
{
    if (!IsWindow(hwnd))
        return nullptr;
    std::vector<plat::MenuState::Menu>& menus = plat::Menus().menus;
    auto found = std::find_if(menus.begin(), menus.end(), [&](const plat::MenuState::Menu& menu) { return menu.owner == hwnd; });
    if (found == menus.end()) {
        const auto handle = plat::NewHandle<HMENU>(plat::HandleKind::User);
        if (handle == nullptr)
            return nullptr;
        menus.push_back({ handle, hwnd, plat::StandardSystemItems(hwnd) });
        found = menus.end() - 1;
    } else if (revert) {
        found->items = plat::StandardSystemItems(hwnd);
    }
    return revert ? nullptr : found->handle;
}

BOOL AppendMenuA(HMENU handle, UINT flags, UINT_PTR id, LPCSTR text)
{
    plat::MenuState::Menu* menu = plat::FindMenu(handle);
    if (menu == nullptr)
        return FALSE;
    const bool separator = (flags & MF_SEPARATOR) != 0;
    menu->items.push_back({ flags, separator ? 0 : id, separator || text == nullptr ? "" : text });
    return TRUE;
}

int GetMenuItemCount(HMENU handle)
{
    const plat::MenuState::Menu* menu = plat::FindMenu(handle);
    return menu != nullptr ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU handle, int position)
{
    const plat::MenuState::Menu* menu = plat::FindMenu(handle);
    if (menu == nullptr || position < 0)
        return static_cast<UINT>(-1);
    const plat::MenuState::Item* item = plat::FindItem(*menu, static_cast<UINT>(position), MF_BYPOSITION);
    if (item == nullptr || (item->flags & MF_SEPARATOR) != 0)
        return static_cast<UINT>(-1);
    return static_cast<UINT>(item->id);
}

int GetMenuStringA(HMENU handle, UINT item, LPSTR buffer, int size, UINT flags)
{
    const plat::MenuState::Menu* menu = plat::FindMenu(handle);
    const plat::MenuState::Item* entry = menu != nullptr ? plat::FindItem(*menu, item, flags) : nullptr;
    if (entry == nullptr)
        return 0;
    const int length = static_cast<int>(entry->text.size());
    if (buffer == nullptr || size <= 0)
        return length;
    const int copied = std::min(length, size - 1);
    std::memcpy(buffer, entry->text.data(), static_cast<std::size_t>(copied));
    buffer[copied] = '\0';
    return copied;
}

namespace plat {
namespace {

constexpr const char* PopupClassName = "#32768";
// The raised edge and a pixel of face inside it.
constexpr int PopupBorder = 3;
constexpr int SeparatorHeight = 8;
// Room left of the label, where a check mark would go, and right of the shortcut.
constexpr int LabelInset = 18;
constexpr int ShortcutInset = 12;
constexpr int ShortcutGap = 24;

bool IsSeparator(const MenuState::Item& item) { return (item.flags & MF_SEPARATOR) != 0; }

bool IsGreyed(const MenuState::Item& item) { return (item.flags & (MF_GRAYED | MF_DISABLED)) != 0; }

// The standard commands the window's present state does not allow are greyed; Close is greyed
// while the window's class has CS_NOCLOSE.
bool StandardItemGreyed(HWND hwnd, UINT_PTR id)
{
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    const bool iconic = IsIconic(hwnd) != FALSE;
    const bool zoomed = IsZoomed(hwnd) != FALSE;
    switch (id) {
    case SC_RESTORE: return !iconic && !zoomed;
    case SC_MOVE: return zoomed;
    case SC_SIZE: return iconic || zoomed || (style & WS_THICKFRAME) == 0;
    case SC_MINIMIZE: return iconic || (style & WS_MINIMIZEBOX) == 0;
    case SC_MAXIMIZE: return zoomed || (style & WS_MAXIMIZEBOX) == 0;
    case SC_CLOSE: return (GetClassLongA(hwnd, GCL_STYLE) & CS_NOCLOSE) != 0;
    default: return false;
    }
}

std::string_view LabelOf(const MenuState::Item& item) { return std::string_view(item.text).substr(0, item.text.find('\t')); }

std::string_view ShortcutOf(const MenuState::Item& item)
{
    const std::size_t tab = item.text.find('\t');
    return tab == std::string::npos ? std::string_view() : std::string_view(item.text).substr(tab + 1);
}

int RowHeight(const MenuState::Popup& popup, std::size_t index)
{
    return IsSeparator(popup.items[index]) ? SeparatorHeight : popup.itemHeight;
}

RECT ItemRect(const MenuState::Popup& popup, std::size_t index)
{
    RECT client {};
    GetClientRect(popup.window, &client);
    int top = PopupBorder;
    for (std::size_t i = 0; i < index && top < client.bottom; ++i)
        top += RowHeight(popup, i);
    return RECT { PopupBorder, top, client.right - PopupBorder, top + RowHeight(popup, index) };
}

// The item under a point of the popup's client area; -1 for none (separators included).
int HitItem(const MenuState::Popup& popup, POINT point)
{
    for (std::size_t i = 0; i < popup.items.size(); ++i) {
        const RECT rc = ItemRect(popup, i);
        if (!IsSeparator(popup.items[i]) && RectContains(rc, point))
            return static_cast<int>(i);
    }
    return -1;
}

void PaintPopup(HDC hdc, const MenuState::Popup& popup)
{
    RECT client {};
    GetClientRect(popup.window, &client);
    FillSolid(hdc, client, GetSysColor(COLOR_BTNFACE));
    DrawEdge3d(hdc, client, Edge::Raised);
    HGDIOBJ oldFont = SelectObject(hdc, DefaultDialogFont());
    SetBkMode(hdc, TRANSPARENT);
    const TextLayout left { TextAlign::Left, false, true };
    const TextLayout right { TextAlign::Right, false, true };
    for (std::size_t i = 0; i < popup.items.size(); ++i) {
        const MenuState::Item& item = popup.items[i];
        const RECT rc = ItemRect(popup, i);
        if (IsSeparator(item)) {
            const int middle = (rc.top + rc.bottom) / 2 - 1;
            FillSolid(hdc, RECT { rc.left + 1, middle, rc.right - 1, middle + 1 }, GetSysColor(COLOR_BTNSHADOW));
            FillSolid(hdc, RECT { rc.left + 1, middle + 1, rc.right - 1, middle + 2 }, GetSysColor(COLOR_BTNHIGHLIGHT));
            continue;
        }
        const bool selected = static_cast<int>(i) == popup.selected;
        if (selected)
            FillSolid(hdc, rc, GetSysColor(COLOR_HIGHLIGHT));
        const int textTop = rc.top + 2;
        const RECT labelRect { rc.left + LabelInset, textTop, rc.right - ShortcutInset, rc.bottom };
        auto drawText = [&](COLORREF colour, int offset) {
            SetTextColor(hdc, colour);
            const RECT shifted { labelRect.left + offset, labelRect.top + offset, labelRect.right + offset, labelRect.bottom + offset };
            DrawTextInRect(hdc, LabelOf(item), shifted, left);
            DrawTextInRect(hdc, ShortcutOf(item), shifted, right);
        };
        if (IsGreyed(item)) {
            // Greyed text is etched into the face: a light copy one pixel down and right.
            if (!selected)
                drawText(GetSysColor(COLOR_BTNHIGHLIGHT), 1);
            drawText(GetSysColor(COLOR_GRAYTEXT), 0);
        } else {
            drawText(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT), 0);
        }
    }
    SelectObject(hdc, oldFont);
}

LRESULT CALLBACK PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_ERASEBKGND:
        return 1;
    case WM_CAPTURECHANGED:
        // Losing the capture (the program losing the activation, or another window taking the
        // mouse) ends the menu; the posted message wakes its loop to see that.
        if (Menus().popup.window == hwnd)
            PostMessageA(hwnd, WM_CANCELMODE, 0, 0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC hdc = BeginPaint(hwnd, &paint);
        const MenuState::Popup& popup = Menus().popup;
        if (hdc != nullptr && popup.window == hwnd)
            PaintPopup(hdc, popup);
        EndPaint(hwnd, &paint);
        return 0;
    }
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

bool EnsurePopupClass()
{
    MenuState& state = Menus();
    if (state.popupClassRegistered)
        return true;
    WNDCLASSA wc {};
    wc.lpfnWndProc = PopupProc;
    wc.lpszClassName = PopupClassName;
    state.popupClassRegistered = RegisterClassA(&wc) != 0;
    return state.popupClassRegistered;
}

// Sizes the rows and the popup to the items' text.
SIZE LayOutPopup(MenuState::Popup& popup)
{
    HDC hdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, DefaultDialogFont());
    const TextLayout layout { TextAlign::Left, false, true };
    int labelWidth = 0;
    int shortcutWidth = 0;
    int textHeight = 0;
    for (const MenuState::Item& item : popup.items) {
        if (IsSeparator(item))
            continue;
        const SIZE label = MeasureText(hdc, LabelOf(item), 10000, layout);
        const SIZE shortcut = MeasureText(hdc, ShortcutOf(item), 10000, layout);
        labelWidth = std::max<int>(labelWidth, label.cx);
        shortcutWidth = std::max<int>(shortcutWidth, shortcut.cx);
        textHeight = std::max<int>(textHeight, std::max(label.cy, shortcut.cy));
    }
    SelectObject(hdc, old);
    DeleteDC(hdc);
    // The menu is never larger than the screen, whatever texts the program appended: rows past
    // its foot are cut off, and no sum of row heights can overflow.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    popup.itemHeight = std::min(std::max(textHeight, 8) + 4, screenHeight);
    int height = 2 * PopupBorder;
    for (std::size_t i = 0; i < popup.items.size() && height < screenHeight; ++i)
        height += RowHeight(popup, i);
    labelWidth = std::min(labelWidth, screenWidth);
    shortcutWidth = std::min(shortcutWidth, screenWidth);
    const int width = 2 * PopupBorder + LabelInset + labelWidth + (shortcutWidth > 0 ? ShortcutGap + shortcutWidth : 0) + ShortcutInset;
    return SIZE { std::min(width, screenWidth), std::min(height, screenHeight) };
}

// The next item from the selection that is not a separator, wrapping round; the selection
// itself when there is none.
int NextSelectable(const MenuState::Popup& popup, int step)
{
    const int count = static_cast<int>(popup.items.size());
    int index = popup.selected < 0 && step < 0 ? 0 : popup.selected;
    for (int tried = 0; tried < count; ++tried) {
        index = (index + step + count) % count;
        if (!IsSeparator(popup.items[static_cast<std::size_t>(index)]))
            return index;
    }
    return popup.selected;
}

void Select(int index)
{
    MenuState::Popup& popup = Menus().popup;
    if (index == popup.selected)
        return;
    popup.selected = index;
    InvalidateRect(popup.window, nullptr, FALSE);
    UpdateWindow(popup.window);
}

enum class LoopStep { Continue, Dismiss, Choose, Close };

// The item's access key: the character its label's prefix marks, in upper case; 0 for none.
char AccessKeyOf(const MenuState::Item& item) { return MnemonicOf(LabelOf(item)); }

// A typed character chooses the one item whose access key it is; where several share it, each
// press selects the next of them, and Enter chooses. A greyed item is selected, not chosen.
LoopStep ChooseByAccessKey(char typed)
{
    MenuState::Popup& popup = Menus().popup;
    const char key = AsciiToUpper(typed);
    const int count = static_cast<int>(popup.items.size());
    int next = -1;
    int matches = 0;
    for (int step = 1; step <= count; ++step) {
        const int index = ((popup.selected < 0 ? -1 : popup.selected) + step + count) % count;
        const MenuState::Item& item = popup.items[static_cast<std::size_t>(index)];
        if (key == 0 || IsSeparator(item) || AccessKeyOf(item) != key)
            continue;
        if (next < 0)
            next = index;
        ++matches;
    }
    if (next < 0)
        return LoopStep::Continue;
    Select(next);
    if (matches == 1 && !IsGreyed(popup.items[static_cast<std::size_t>(next)]))
        return LoopStep::Choose;
    return LoopStep::Continue;
}

LoopStep HandleKey(const MSG& msg)
{
    MenuState::Popup& popup = Menus().popup;
    if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR)
        return ChooseByAccessKey(static_cast<char>(msg.wParam));
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return LoopStep::Continue;
    switch (static_cast<int>(msg.wParam)) {
    case VK_ESCAPE:
    case VK_MENU:
        return LoopStep::Dismiss;
    case VK_UP:
    case VK_DOWN:
        Select(NextSelectable(popup, static_cast<int>(msg.wParam) == VK_UP ? -1 : 1));
        return LoopStep::Continue;
    case VK_RETURN:
        if (popup.selected >= 0 && !IsGreyed(popup.items[static_cast<std::size_t>(popup.selected)]))
            return LoopStep::Choose;
        return LoopStep::Continue;
    default:
        // A key that types a character comes back as WM_CHAR, which the loop takes next.
        TranslateMessage(&msg);
        return LoopStep::Continue;
    }
}

// How the menu was opened: by a press on its owner's system-menu box (at the time the press was
// made) or from the keyboard.
struct Opening {
    HWND owner = nullptr;
    bool byPress = false;
    DWORD pressTime = 0;
};

// A second left press on the owner's system-menu box within the double-click time of the press
// that opened the menu is a double click on the box.
bool IsSecondPressOnBox(const MSG& msg, const Opening& opening)
{
    const bool left = msg.message == WM_LBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN || msg.message == WM_NCLBUTTONDBLCLK;
    if (!opening.byPress || !left || msg.time - opening.pressTime > GetDoubleClickTime())
        return false;
    const Window* window = FindWindowRecord(opening.owner);
    return window != nullptr && HitTestWindow(*window, msg.pt) == HTSYSMENU;
}

LoopStep HandleMouse(const MSG& msg, const Opening& opening)
{
    const MenuState::Popup& popup = Menus().popup;
    RECT onScreen {};
    GetWindowRect(popup.window, &onScreen);
    const bool inside = RectContains(onScreen, msg.pt);
    POINT client = msg.pt;
    ScreenToClient(popup.window, &client);
    const int hit = inside ? HitItem(popup, client) : -1;
    switch (msg.message) {
    case WM_MOUSEMOVE:
        if (hit >= 0)
            Select(hit);
        return LoopStep::Continue;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    // A press routed before the menu took the capture comes as a non-client message.
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        if (!inside && IsSecondPressOnBox(msg, opening))
            return LoopStep::Close;
        if (!inside)
            return LoopStep::Dismiss;
        if (hit >= 0)
            Select(hit);
        return LoopStep::Continue;
    case WM_LBUTTONUP:
        if (hit >= 0 && !IsGreyed(popup.items[static_cast<std::size_t>(hit)])) {
            Select(hit);
            return LoopStep::Choose;
        }
        return LoopStep::Continue;
    default:
        return LoopStep::Continue;
    }
}

}

UINT_PTR TrackSystemMenu(HWND hwnd, MenuOpening opening)
{
    MenuState& state = Menus();
    if (state.popup.window != nullptr || !IsWindow(hwnd) || !EnsurePopupClass())
        return 0;
    const Opening opened { hwnd, opening == MenuOpening::Mouse, static_cast<DWORD>(GetMessageTime()) };
    HMENU handle = GetSystemMenu(hwnd, FALSE);
    const MenuState::Menu* menu = FindMenu(handle);
    if (menu == nullptr || menu->items.empty())
        return 0;
    MenuState::Popup popup;
    popup.items = menu->items;
    for (MenuState::Item& item : popup.items)
        if (!IsSeparator(item) && StandardItemGreyed(hwnd, item.id))
            item.flags |= MF_GRAYED;
    // Opened from the keyboard, the menu starts on its first item.
    popup.selected = opening == MenuOpening::Keyboard ? NextSelectable(popup, 1) : -1;
    const SIZE size = LayOutPopup(popup);
    RECT owner {};
    GetWindowRect(hwnd, &owner);
    POINT at { owner.left, owner.top };
    if (const Window* window = FindWindowRecord(hwnd)) {
        const CaptionParts parts = LayOutCaption(*window);
        if (!IsEmptyRect(parts.bar))
            at = POINT { owner.left + parts.bar.left, owner.top + parts.bar.bottom };
    }
    const int x = std::max(0, std::min<int>(at.x, GetSystemMetrics(SM_CXSCREEN) - size.cx));
    const int y = std::max(0, std::min<int>(at.y, GetSystemMetrics(SM_CYSCREEN) - size.cy));
    const HWND active = GetActiveWindow();
    HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, PopupClassName, "", WS_POPUP, x, y, size.cx, size.cy, hwnd, nullptr,
        nullptr, nullptr);
    if (window == nullptr)
        return 0;
    popup.window = window;
    Menus().popup = std::move(popup);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    SetCapture(window);

    LoopStep step = LoopStep::Continue;
    MSG msg {};
    while (step == LoopStep::Continue) {
        if (!IsWindow(hwnd) || !IsWindow(window) || GetActiveWindow() != active || GetCapture() != window)
            break;
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // WM_QUIT ends the menu and stays for the caller's loop.
            if (got == 0)
                PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST)
            step = HandleKey(msg);
        else if ((msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) || msg.message == WM_NCLBUTTONDOWN || msg.message == WM_NCLBUTTONDBLCLK)
            step = HandleMouse(msg, opened);
        else
            DispatchMessageA(&msg);
    }

    MenuState::Popup& shown = Menus().popup;
    UINT_PTR chosen = step == LoopStep::Choose ? shown.items[static_cast<std::size_t>(shown.selected)].id : 0;
    // A double click on the system-menu box closes the window, unless its Close is greyed.
    if (step == LoopStep::Close) {
        const auto close = std::find_if(shown.items.begin(), shown.items.end(), [](const MenuState::Item& item) {
            return !IsSeparator(item) && item.id == SC_CLOSE;
        });
        if (close == shown.items.end() || !IsGreyed(*close))
            chosen = SC_CLOSE;
    }
    shown = MenuState::Popup {};
    if (GetCapture() == window)
        ReleaseCapture();
    if (IsWindow(window))
        DestroyWindow(window);
    if (chosen != 0 && IsWindow(hwnd))
        PostMessageA(hwnd, WM_SYSCOMMAND, chosen, 0);
    return chosen;
}

}
