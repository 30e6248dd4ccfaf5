// The program's resources served from the registered table: typed binary resources found by
// type and name, loaded and locked.
#include "platform/core/kernel/ResourceTable.h"

#include "platform/core/layer/AsciiCase.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/layer/Platform.h"
#include "platform/core/user/IconHandles.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Resources.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace plat {

// The table the run's program instance serves its resources from; none until the run is told.
struct ResourceState {
    const ResourceTable* table = nullptr;
};

void StateDeleter::operator()(ResourceState* state) const { delete state; }
StatePtr<ResourceState> MakeResourceState() { return StatePtr<ResourceState>(new ResourceState); }

namespace {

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
    const ResourceTable* table = ModuleResources();
    if (table == nullptr || handle == nullptr || table->entryCount == 0)
        return nullptr;
    const ResourceEntry* entry = static_cast<const ResourceEntry*>(handle);
    const std::less<const ResourceEntry*> before;
    if (before(entry, table->entries) || !before(entry, table->entries + table->entryCount))
        return nullptr;
    return entry;
}

}

void SetModuleResources(const ResourceTable* table)
{
    Layer().resources->table = table;
    ForgetProgramIcons();
}

const ResourceTable* ModuleResources() { return IsInitialised() ? Layer().resources->table : nullptr; }

const ResourceString* FindResourceString(const ResourceTable& table, std::uint32_t id)
{
    const ResourceString* end = table.strings + table.stringCount;
    const ResourceString* found = std::lower_bound(table.strings, end, id,
        [](const ResourceString& row, std::uint32_t wanted) { return row.id < wanted; });
    return (found != end && found->id == id) ? found : nullptr;
}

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
