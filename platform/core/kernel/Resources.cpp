// The program's resources served from the registered table: strings, typed binary resources,
// and the icon and cursor handles the windows use.
#include "platform/core/layer/AsciiCase.h"
#include "platform/core/kernel/ResourceTable.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Resources.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

namespace plat {
namespace {

const ResourceTable* s_Table = nullptr;

IconRecord s_StockIcons[] = {
    { false, 32512, nullptr }, { false, 32513, nullptr }, { false, 32514, nullptr },
    { false, 32515, nullptr }, { false, 32516, nullptr }, { false, 32517, nullptr },
};
IconRecord s_StockCursors[] = {
    { true, 32512, nullptr }, { true, 32513, nullptr }, { true, 32514, nullptr }, { true, 32515, nullptr },
    { true, 32516, nullptr }, { true, 32640, nullptr }, { true, 32641, nullptr }, { true, 32642, nullptr },
    { true, 32643, nullptr }, { true, 32644, nullptr }, { true, 32645, nullptr }, { true, 32646, nullptr },
    { true, 32648, nullptr }, { true, 32649, nullptr }, { true, 32650, nullptr },
};
// One record per loaded program icon or cursor; map nodes keep their addresses, which are the
// handles given out.
std::map<const ResourceEntry*, IconRecord> s_ProgramIcons;

// Whether a key of the table matches a name or type as a caller gives it: an integer id, a
// "#123" text standing for the id, or a name compared without regard to letter case.
bool KeyMatches(const ResourceKey& key, LPCSTR query)
{
    if (IS_INTRESOURCE(query))
        return key.name == nullptr && key.id != 0 && key.id == static_cast<WORD>(reinterpret_cast<ULONG_PTR>(query));
    if (query[0] == '#') {
        if (key.name != nullptr || query[1] == '\0')
            return false;
        unsigned long id = 0;
        for (const char* p = query + 1; *p != '\0'; ++p) {
            if (*p < '0' || *p > '9')
                return false;
            id = id * 10 + static_cast<unsigned long>(*p - '0');
            if (id > 0xFFFF)
                return false;
        }
        return key.id == id;
    }
    if (key.name == nullptr)
        return false;
    const char* a = key.name;
    const char* b = query;
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (*a != AsciiToUpper(*b))
            return false;
    return *a == *b;
}

// The entry behind a handle that FindResourceA or LoadResource gave out, or null.
const ResourceEntry* EntryOfHandle(const void* handle)
{
    if (s_Table == nullptr || handle == nullptr || s_Table->entryCount == 0)
        return nullptr;
    const ResourceEntry* entry = static_cast<const ResourceEntry*>(handle);
    const std::less<const ResourceEntry*> before;
    if (before(entry, s_Table->entries) || !before(entry, s_Table->entries + s_Table->entryCount))
        return nullptr;
    return entry;
}

const IconRecord* FindStock(IconRecord* records, std::size_t count, LPCSTR name)
{
    if (!IS_INTRESOURCE(name))
        return nullptr;
    const WORD id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    for (std::size_t i = 0; i < count; ++i)
        if (records[i].stockId == id)
            return &records[i];
    return nullptr;
}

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
        const ResourceEntry* entry = reinterpret_cast<const ResourceEntry*>(found);
        record = &s_ProgramIcons.try_emplace(entry, IconRecord { isCursor, 0, entry }).first->second;
    }
    return reinterpret_cast<HICON>(const_cast<IconRecord*>(record));
}

BOOL DestroyIconOrCursor(const void* handle)
{
    if (FindIconRecord(handle) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

}

void SetModuleResources(const ResourceTable* table)
{
    s_Table = table;
    s_ProgramIcons.clear();
}

const ResourceTable* ModuleResources() { return s_Table; }

const ResourceString* FindResourceString(const ResourceTable& table, std::uint32_t id)
{
    const ResourceString* end = table.strings + table.stringCount;
    const ResourceString* found = std::lower_bound(table.strings, end, id,
        [](const ResourceString& row, std::uint32_t wanted) { return row.id < wanted; });
    return (found != end && found->id == id) ? found : nullptr;
}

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
    for (const auto& [entry, record] : s_ProgramIcons)
        if (&record == handle)
            return &record;
    return nullptr;
}

}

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
    const std::size_t copied = std::min<std::size_t>(row->length, static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, row->text, copied);
    buffer[copied] = '\0';
    return static_cast<int>(copied);
}

HRSRC FindResourceA(HMODULE, LPCSTR name, LPCSTR type)
{
    const plat::ResourceTable* table = plat::ModuleResources();
    if (table == nullptr || name == nullptr || type == nullptr) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    bool typeFound = false;
    for (std::size_t i = 0; i < table->entryCount; ++i) {
        const plat::ResourceEntry& entry = table->entries[i];
        if (!plat::KeyMatches(entry.type, type))
            continue;
        typeFound = true;
        if (plat::KeyMatches(entry.name, name))
            return reinterpret_cast<HRSRC>(const_cast<plat::ResourceEntry*>(&entry));
    }
    SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource)
{
    const plat::ResourceEntry* entry = plat::EntryOfHandle(resource);
    if (entry == nullptr) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return const_cast<plat::ResourceEntry*>(entry);
}

LPVOID LockResource(HGLOBAL resourceData)
{
    const plat::ResourceEntry* entry = plat::EntryOfHandle(resourceData);
    return entry == nullptr ? nullptr : const_cast<std::uint8_t*>(entry->data);
}

DWORD SizeofResource(HMODULE, HRSRC resource)
{
    const plat::ResourceEntry* entry = plat::EntryOfHandle(resource);
    return entry == nullptr ? 0 : entry->size;
}

BOOL FreeResource(HGLOBAL) { return FALSE; }

HICON LoadIconA(HINSTANCE instance, LPCSTR name) { return plat::LoadIconOrCursor(instance, name, false); }

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) { return plat::LoadIconOrCursor(instance, name, true); }

BOOL DestroyIcon(HICON icon) { return plat::DestroyIconOrCursor(icon); }

BOOL DestroyCursor(HCURSOR cursor) { return plat::DestroyIconOrCursor(cursor); }
