// The run's clipboard: who holds it open, and the handle of each format it owns.
#include "platform/core/layer/Backend.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/layer/Log.h"
#include "platform/win32/Clipboard.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Memory.h"
#include "platform/win32/User.h"

#include <map>
#include <set>
#include <string>

namespace plat {

// The map outlives open and close: CloseClipboard resets only the first two members, so the next
// opener finds the data still there.
struct ClipboardState {
    bool open = false;
    HWND openedBy = nullptr;
    // The handles the clipboard owns, by format. The run's memory and GDI tables free whatever is
    // left when the run ends.
    std::map<UINT, HANDLE> data;
    // Counts down by one for each OpenClipboard call it makes fail; at 0 opening works normally.
    int refusedOpens = 0;
    std::set<UINT> refusedFormats;
};

void StateDeleter::operator()(ClipboardState* state) const { delete state; }
StatePtr<ClipboardState> MakeClipboardState() { return StatePtr<ClipboardState>(new ClipboardState); }

namespace {

ClipboardState& Clipboard()
{
    return *Layer().clipboard;
}

// GlobalFlags answers GMEM_INVALID_HANDLE for a handle that is no memory block. A block of size 0
// is turned down as well.
bool IsBlock(HANDLE data)
{
    return (GlobalFlags(data) & GMEM_INVALID_HANDLE) == 0 && GlobalSize(data) != 0;
}

// Whether the handle is of the kind the format holds.
bool FitsFormat(UINT format, HANDLE data)
{
    switch (format) {
    case CF_TEXT:
    case CF_DIB:
        return IsBlock(data);
    case CF_PALETTE:
        return GetObjectType(data) == OBJ_PAL;
    case CF_BITMAP:
        return GetObjectType(data) == OBJ_BITMAP;
    default:
        return IsBlock(data);
    }
}

// Must split the formats as FitsFormat does: palettes and bitmaps are GDI objects, and every other
// format is a global memory block.
void Release(UINT format, HANDLE data)
{
    if (format == CF_PALETTE || format == CF_BITMAP)
        DeleteObject(data);
    else
        GlobalFree(data);
}

// The text of a CF_TEXT block up to its first zero byte, never past the block.
std::string TextOf(HANDLE data)
{
    const SIZE_T size = GlobalSize(data);
    const auto* bytes = static_cast<const char*>(GlobalLock(data));
    if (bytes == nullptr)
        return {};
    // The size bounds the scan because a block need not end in a zero byte: three bytes "abc" with
    // no terminator give length 3.
    SIZE_T length = 0;
    while (length < size && bytes[length] != '\0')
        ++length;
    // The text is copied while the block is locked, as the pointer is only good until
    // GlobalUnlock.
    std::string text(bytes, length);
    GlobalUnlock(data);
    return text;
}

}

void RefuseClipboardOpens(int count)
{
    Clipboard().refusedOpens = count > 0 ? count : 0;
}

// Refused formats add up from call to call; format 0 clears them all.
void RefuseClipboardFormat(UINT format)
{
    if (format == 0)
        Clipboard().refusedFormats.clear();
    else
        Clipboard().refusedFormats.insert(format);
}

}

BOOL OpenClipboard(HWND owner)
{
    plat::ClipboardState& clipboard = plat::Clipboard();
    // Refusal comes before the check of who holds the clipboard, so it stops the present holder
    // too. With a count of 2, two calls fail and the third goes on.
    if (clipboard.refusedOpens > 0) {
        --clipboard.refusedOpens;
        plat::Log("OpenClipboard: another program holds the clipboard");
        return FALSE;
    }
    // The same owner may open again. Opens are not counted, so a single CloseClipboard ends them
    // all.
    if (clipboard.open && clipboard.openedBy != owner)
        return FALSE;
    clipboard.open = true;
    clipboard.openedBy = owner;
    return TRUE;
}

BOOL CloseClipboard()
{
    plat::ClipboardState& clipboard = plat::Clipboard();
    if (!clipboard.open)
        return FALSE;
    clipboard.open = false;
    clipboard.openedBy = nullptr;
    return TRUE;
}

BOOL EmptyClipboard()
{
    plat::ClipboardState& clipboard = plat::Clipboard();
    if (!clipboard.open)
        return FALSE;
    // Handles that callers got earlier from GetClipboardData are dead after this.
    for (const auto& entry : clipboard.data)
        plat::Release(entry.first, entry.second);
    clipboard.data.clear();
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    plat::ClipboardState& clipboard = plat::Clipboard();
    // When this function answers null, the handle was neither stored nor freed and still belongs
    // to the caller.
    if (!clipboard.open || data == nullptr || !plat::FitsFormat(format, data))
        return nullptr;
    if (clipboard.refusedFormats.count(format) != 0) {
        plat::Log("SetClipboardData: format %u refused", format);
        return nullptr;
    }
    // Setting the handle already held must not free it, or the map would keep a dead handle.
    if (auto held = clipboard.data.find(format); held != clipboard.data.end() && held->second != data)
        plat::Release(format, held->second);
    clipboard.data[format] = data;
    if (format == CF_TEXT)
        if (plat::Backend* backend = plat::CurrentBackend())
            backend->SetDesktopText(plat::TextOf(data));
    return data;
}

// The clipboard still owns the handle it answers, so the caller must not free it.
HANDLE GetClipboardData(UINT format)
{
    plat::ClipboardState& clipboard = plat::Clipboard();
    const auto held = clipboard.data.find(format);
    return held != clipboard.data.end() ? held->second : nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    return plat::Clipboard().data.count(format) != 0 ? TRUE : FALSE;
}
