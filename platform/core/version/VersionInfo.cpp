// The built-in "VERSION.DLL": its handle, its functions by name, and the three functions over the
// program's compiled-in version block.
#include "platform/core/version/VersionModule.h"

#include "platform/core/kernel/ResourceTable.h"
#include "platform/core/layer/AsciiCase.h"
#include "platform/core/version/VersionBlock.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Process.h"
#include "platform/win32/Resources.h"

#include <cstring>

namespace plat {
namespace {

// The module's handle is the address of this object; it is never dereferenced.
const char s_VersionModule = 0;

// The program's version block: the first RT_VERSION resource of the registered table, for the
// program's own module file name only; no other file is read.
const ResourceEntry* FindVersionEntry(LPCSTR fileName)
{
    // The extra byte beyond MAX_PATH leaves room for a longest name and its NUL. A result that
    // fills the buffer is taken as a cut-off name and matches nothing.
    char ownName[MAX_PATH + 1];
    const DWORD length = GetModuleFileNameA(nullptr, ownName, sizeof ownName);
    // The names are compared whole, so a bare file name does not match when the module's name is a
    // full path.
    if (fileName == nullptr || length == 0 || length >= sizeof ownName || !EqualsIgnoringAsciiCase(fileName, ownName)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    const ResourceTable* table = ModuleResources();
    if (table == nullptr) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    // The id counts only when the type has no name. The first match wins, so a second version
    // resource is ignored.
    for (std::size_t i = 0; i < table->entryCount; ++i)
        if (table->entries[i].type.name == nullptr && table->entries[i].type.id == 16)
            return &table->entries[i];
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

}

HMODULE VersionModule() { return reinterpret_cast<HMODULE>(const_cast<char*>(&s_VersionModule)); }

// The name must be a readable string, since strcmp reads it, and letter case counts.
FARPROC VersionModuleProc(LPCSTR name)
{
    if (std::strcmp(name, "GetFileVersionInfoSizeA") == 0)
        return reinterpret_cast<FARPROC>(&GetFileVersionInfoSizeA);
    if (std::strcmp(name, "GetFileVersionInfoA") == 0)
        return reinterpret_cast<FARPROC>(&GetFileVersionInfoA);
    if (std::strcmp(name, "VerQueryValueA") == 0)
        return reinterpret_cast<FARPROC>(&VerQueryValueA);
    return nullptr;
}

}

DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle)
{
    // Cleared before the lookup, so the caller finds 0 here on failure too.
    if (handle != nullptr)
        *handle = 0;
    const plat::ResourceEntry* entry = plat::FindVersionEntry(fileName);
    // 0 stands for failure, and FindVersionEntry has already set the last error.
    return entry == nullptr ? 0 : entry->size;
}

// The unnamed second parameter, the handle, is ignored.
BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD, DWORD length, LPVOID data)
{
    const plat::ResourceEntry* entry = plat::FindVersionEntry(fileName);
    if (entry == nullptr)
        return FALSE;
    // Nothing is copied in part: for an entry of 600 bytes, a length of 600 passes and 599 fails.
    if (data == nullptr || length < entry->size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(data, entry->data, entry->size);
    return TRUE;
}

BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length)
{
    const void* value = nullptr;
    std::uint32_t valueLength = 0;
    // There is no size parameter here, so the block's own length field is the bound on the reads.
    if (!plat::QueryVersionBlock(static_cast<const std::uint8_t*>(block), subBlock, &value, &valueLength)) {
        if (buffer != nullptr)
            *buffer = nullptr;
        if (length != nullptr)
            *length = 0;
        return FALSE;
    }
    // The value points into the caller's block and lasts only as long as that memory does.
    if (buffer != nullptr)
        *buffer = const_cast<void*>(value);
    if (length != nullptr)
        *length = valueLength;
    return TRUE;
}
