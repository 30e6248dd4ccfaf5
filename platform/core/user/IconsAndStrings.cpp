// Strings, icons and cursors from the program's resources: LoadStringA over the registered
// table's string table, and the handles of stock and program icons and cursors.
#include "platform/core/user/IconHandles.h"

#include "platform/core/layer/LayerState.h"
#include "platform/core/layer/Platform.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Resources.h"
#include "platform/win32/User.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace plat {

// One record per program icon or cursor the run loaded; map nodes keep their addresses, which are
// the handles given out.
struct IconState {
    // Keyed by the resource entry, so loading the same icon twice finds the first record and
    // answers the same handle.
    std::map<const ResourceEntry*, IconRecord> programIcons;
};

// Deleting needs the complete type, which is why the deleter is defined here, below IconState,
// instead of beside its declaration.
void StateDeleter::operator()(IconState* state) const { delete state; }
StatePtr<IconState> MakeIconState() { return StatePtr<IconState>(new IconState); }

namespace {

// The stock records never change; their addresses are the stock handles.
const IconRecord s_StockIcons[] = {
    { false, 32512, nullptr }, { false, 32513, nullptr }, { false, 32514, nullptr },
    { false, 32515, nullptr }, { false, 32516, nullptr }, { false, 32517, nullptr },
};
// Some ids occur in both tables, such as 32512, so icon and cursor need records of their own: the
// record's address, not the id, identifies the handle.
const IconRecord s_StockCursors[] = {
    { true, 32512, nullptr }, { true, 32513, nullptr }, { true, 32514, nullptr }, { true, 32515, nullptr },
    { true, 32516, nullptr }, { true, 32640, nullptr }, { true, 32641, nullptr }, { true, 32642, nullptr },
    { true, 32643, nullptr }, { true, 32644, nullptr }, { true, 32645, nullptr }, { true, 32646, nullptr },
    { true, 32648, nullptr }, { true, 32649, nullptr }, { true, 32650, nullptr },
};
// Reads through the layer's state, so that state has to exist; FindIconRecord checks IsInitialised
// first.
std::map<const ResourceEntry*, IconRecord>& ProgramIcons() { return Layer().icons->programIcons; }

// Finds a stock record by an integer id packed into the name pointer. A real string name answers
// null without being read.
const IconRecord* FindStock(const IconRecord* records, std::size_t count, LPCSTR name)
{
    if (!IS_INTRESOURCE(name))
        return nullptr;
    const WORD id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    for (std::size_t i = 0; i < count; ++i)
        if (records[i].stockId == id)
            return &records[i];
    return nullptr;
}

// A null instance asks for a stock icon or cursor; otherwise the name is looked up among the
// program's icon or cursor groups. A null record becomes a null handle.
HICON LoadIconOrCursor(HINSTANCE instance, LPCSTR name, bool isCursor)
{
    const IconRecord* record = nullptr;
    if (instance == nullptr) {
        record = isCursor ? FindStock(s_StockCursors, std::size(s_StockCursors), name)
                          : FindStock(s_StockIcons, std::size(s_StockIcons), name);
        if (record == nullptr)
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    } else {
        HRSRC found = FindResourceA(instance, name, isCursor ? RT_GROUP_CURSOR : RT_GROUP_ICON);
        if (found == nullptr)
            return nullptr;
        // Relies on FindResourceA giving out the address of the ResourceEntry as its HRSRC.
        const ResourceEntry* entry = reinterpret_cast<const ResourceEntry*>(found);
        // try_emplace leaves an existing record alone, so handles given out earlier keep their
        // address and contents.
        record = &ProgramIcons().try_emplace(entry, IconRecord { isCursor, 0, entry }).first->second;
    }
    return reinterpret_cast<HICON>(const_cast<IconRecord*>(record));
}

// Checks the handle and frees nothing, since repeated loads share one record. The handle is still
// recognised afterwards.
BOOL DestroyIconOrCursor(const void* handle)
{
    if (FindIconRecord(handle) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

}

// Handles of program icons given out before this call dangle afterwards, and FindIconRecord no
// longer finds them. Stock handles are unaffected.
void ForgetProgramIcons() { ProgramIcons().clear(); }

// Compares addresses without reading through the handle, so an arbitrary value can be passed in.
// Stock records are tried first because they need no layer state.
const IconRecord* FindIconRecord(const void* handle)
{
    if (handle == nullptr)
        return nullptr;
    for (const IconRecord& record : s_StockIcons)
        if (&record == handle)
            return &record;
    for (const IconRecord& record : s_StockCursors)
        if (&record == handle)
            return &record;
    if (!IsInitialised())
        return nullptr;
    for (const auto& [entry, record] : ProgramIcons())
        if (&record == handle)
            return &record;
    return nullptr;
}

}

// Answers the number of characters copied, without the terminator. The instance is ignored, as
// strings come from the one registered table.
int LoadStringA(HINSTANCE, UINT id, LPSTR buffer, int size)
{
    if (buffer == nullptr || size < 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const plat::ResourceString* row = plat::ModuleResources() ? plat::FindResourceString(*plat::ModuleResources(), id) : nullptr;
    if (row == nullptr) {
        buffer[0] = '\0';
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    // One place is kept for the terminator: a size of 5 and a string of 10 characters copy 4 and
    // answer 4. The copy goes by the row's length, not by a terminator in its text.
    const std::size_t copied = std::min<std::size_t>(row->length, static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, row->text, copied);
    buffer[copied] = '\0';
    return static_cast<int>(copied);
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) { return plat::LoadIconOrCursor(instance, name, false); }

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) { return plat::LoadIconOrCursor(instance, name, true); }

// Icon and cursor handles are checked alike, so either function accepts both kinds.
BOOL DestroyIcon(HICON icon) { return plat::DestroyIconOrCursor(icon); }

BOOL DestroyCursor(HCURSOR cursor) { return plat::DestroyIconOrCursor(cursor); }
