// Window menus. A system menu belongs to its window for the run; its handle, like every handle of
// the layer, is never reused, so a menu asked for after its window went names nothing.
#include "platform/win32/Menu.h"

#include "platform/core/Handles.h"
#include "platform/core/LayerState.h"
#include "platform/win32/User.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace plat {

// Keeps a list of menus, each tied to an owner window and holding its items in display order.
// GetSystemMenu makes a window's entry on first request, filled from the window's style, and hands
// out its handle. The other calls find the menu by that handle, then add to its items or read them
// by position or id. They work on pointers into these vectors, which hold only until the next
// insertion, so none is kept between calls.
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
    std::vector<Menu> menus;
};

// Deletes here, where MenuState is a complete type.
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

// The list follows the style at the time of the call: six entries with both the minimize and
// maximize boxes, four with neither. A later style change shows only after a revert.
std::vector<MenuState::Item> StandardSystemItems(HWND hwnd)
{
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    std::vector<MenuState::Item> items { { MF_STRING, SC_RESTORE, "&Restore" }, { MF_STRING, SC_MOVE, "&Move" } };
    if ((style & WS_MINIMIZEBOX) != 0)
        items.push_back({ MF_STRING, SC_MINIMIZE, "Mi&nimize" });
    if ((style & WS_MAXIMIZEBOX) != 0)
        items.push_back({ MF_STRING, SC_MAXIMIZE, "Ma&ximize" });
    items.push_back({ MF_SEPARATOR, 0, "" });
    items.push_back({ MF_STRING, SC_CLOSE, "&Close\tAlt+F4" });
    return items;
}

// By position, separators count as entries and an index past the end gives null. By id they are
// skipped, because their stored id of 0 could otherwise match a search for 0.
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
        // push_back may move the vector's storage, which would leave the earlier iterator
        // dangling.
        found = menus.end() - 1;
    } else if (revert) {
        // Reverting throws away whatever AppendMenuA added but keeps the handle, so a copy the
        // caller holds still works.
        found->items = plat::StandardSystemItems(hwnd);
    }
    // A revert answers null even though the menu exists; a second call without it fetches the
    // handle.
    return revert ? nullptr : found->handle;
}

BOOL AppendMenuA(HMENU handle, UINT flags, UINT_PTR id, LPCSTR text)
{
    plat::MenuState::Menu* menu = plat::FindMenu(handle);
    if (menu == nullptr)
        return FALSE;
    const bool separator = (flags & MF_SEPARATOR) != 0;
    // A separator drops the id and text it was given, and a null text is stored as empty, since
    // std::string cannot be built from null.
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
    // Negative positions are turned away before the cast to UINT would make them huge.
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
    // Without a buffer the answer is the full length, not counting the terminator, so a caller can
    // size one first.
    if (buffer == nullptr || size <= 0)
        return length;
    // One byte is kept for the terminator: "&Move" into a buffer of 4 copies "&Mo" and returns 3.
    const int copied = std::min(length, size - 1);
    std::memcpy(buffer, entry->text.data(), static_cast<std::size_t>(copied));
    buffer[copied] = '\0';
    return copied;
}
