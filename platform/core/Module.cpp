// The built-in "VERSION.DLL" and its three functions over the program's compiled-in version block.
// Nothing is ever loaded from a file: any other library name fails.
#include "platform/core/ResourceTable.h"
#include "platform/core/VersionBlock.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Module.h"
#include "platform/win32/Process.h"
#include "platform/win32/Resources.h"

#include <cstring>

namespace plat {
namespace {

// The built-in module's handle is the address of this object; it is never dereferenced.
char s_VersionModule;

HMODULE VersionModule() { return reinterpret_cast<HMODULE>(&s_VersionModule); }

bool EqualsNoCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        const char x = (*a >= 'a' && *a <= 'z') ? static_cast<char>(*a - 'a' + 'A') : *a;
        const char y = (*b >= 'a' && *b <= 'z') ? static_cast<char>(*b - 'a' + 'A') : *b;
        if (x != y)
            return false;
    }
    return *a == *b;
}

// The program's version block: the first RT_VERSION resource of the registered table, for the
// program's own module file name only; no other file is read.
const ResourceEntry* FindVersionEntry(LPCSTR fileName)
{
    char ownName[MAX_PATH + 1];
    const DWORD length = GetModuleFileNameA(nullptr, ownName, sizeof ownName);
    if (fileName == nullptr || length == 0 || length >= sizeof ownName || !EqualsNoCase(fileName, ownName)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    const ResourceTable* table = ModuleResources();
    if (table == nullptr) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    for (std::size_t i = 0; i < table->entryCount; ++i)
        if (table->entries[i].type.name == nullptr && table->entries[i].type.id == 16)
            return &table->entries[i];
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

}
}

HMODULE LoadLibraryA(LPCSTR fileName)
{
    // Only the bare name: a folder part could point the call at a file of anyone's choosing.
    if (fileName != nullptr && (plat::EqualsNoCase(fileName, "VERSION.DLL") || plat::EqualsNoCase(fileName, "VERSION")))
        return plat::VersionModule();
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    if (module == plat::VersionModule() && procName != nullptr && !IS_INTRESOURCE(procName)) {
        if (std::strcmp(procName, "GetFileVersionInfoSizeA") == 0)
            return reinterpret_cast<FARPROC>(&GetFileVersionInfoSizeA);
        if (std::strcmp(procName, "GetFileVersionInfoA") == 0)
            return reinterpret_cast<FARPROC>(&GetFileVersionInfoA);
        if (std::strcmp(procName, "VerQueryValueA") == 0)
            return reinterpret_cast<FARPROC>(&VerQueryValueA);
    }
    SetLastError(module == plat::VersionModule() ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_HANDLE);
    return nullptr;
}

BOOL FreeLibrary(HMODULE module)
{
    if (module == plat::VersionModule())
        return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle)
{
    if (handle != nullptr)
        *handle = 0;
    const plat::ResourceEntry* entry = plat::FindVersionEntry(fileName);
    return entry == nullptr ? 0 : entry->size;
}

BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD, DWORD length, LPVOID data)
{
    const plat::ResourceEntry* entry = plat::FindVersionEntry(fileName);
    if (entry == nullptr)
        return FALSE;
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
    if (!plat::QueryVersionBlock(static_cast<const std::uint8_t*>(block), subBlock, &value, &valueLength)) {
        if (buffer != nullptr)
            *buffer = nullptr;
        if (length != nullptr)
            *length = 0;
        return FALSE;
    }
    if (buffer != nullptr)
        *buffer = const_cast<void*>(value);
    if (length != nullptr)
        *length = valueLength;
    return TRUE;
}
