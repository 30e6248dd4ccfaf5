// The built-in "VERSION.DLL" and its three functions over the program's compiled-in version block,
// and libraries of the program's own loaded from a full path on a mapped drive. A bare name other
// than the version module's is never searched for, so no folder of anyone's choosing is consulted.
#include "platform/core/kernel/FileSystem.h"
#include "platform/core/layer/Handles.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/layer/Log.h"
#include "platform/core/kernel/ResourceTable.h"
#include "platform/core/version/VersionBlock.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Module.h"
#include "platform/win32/Process.h"
#include "platform/win32/Resources.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <vector>

namespace plat {

// Libraries loaded from files, each under a handle of the layer's own.
struct ModuleState {
    struct Loaded {
        HMODULE handle;
        void* library;
    };
    std::vector<Loaded> loaded;

    ~ModuleState()
    {
        for (const Loaded& module : loaded)
            dlclose(module.library);
    }
};

void StateDeleter::operator()(ModuleState* state) const { delete state; }

StatePtr<ModuleState> MakeModuleState() { return StatePtr<ModuleState>(new ModuleState); }

namespace {

std::vector<ModuleState::Loaded>& LoadedModules() { return Layer().modules->loaded; }

std::vector<ModuleState::Loaded>::iterator FindLoaded(HMODULE module)
{
    std::vector<ModuleState::Loaded>& loaded = LoadedModules();
    return std::find_if(loaded.begin(), loaded.end(), [&](const ModuleState::Loaded& entry) { return module != nullptr && entry.handle == module; });
}

// "X:\..." names one file on a mapped drive; anything shorter would make the host search for it.
bool IsFullDrivePath(const char* name)
{
    return std::strlen(name) > 3 && name[1] == ':' && (name[2] == '\\' || name[2] == '/')
        && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

HMODULE LoadFromFile(const char* fileName)
{
    const std::optional<std::string> host = ResolvePath(fileName, ResolveFor::Existing);
    if (!host) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    void* library = dlopen(host->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        Log("LoadLibrary: %s does not load: %s", fileName, reason != nullptr ? reason : "unknown reason");
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    const auto handle = NewHandle<HMODULE>(HandleKind::Kernel);
    if (handle == nullptr) {
        dlclose(library);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    LoadedModules().push_back({ handle, library });
    return handle;
}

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
    if (fileName != nullptr && plat::IsFullDrivePath(fileName))
        return plat::LoadFromFile(fileName);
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
    const auto loaded = plat::FindLoaded(module);
    if (loaded != plat::LoadedModules().end() && procName != nullptr && !IS_INTRESOURCE(procName)) {
        if (void* symbol = dlsym(loaded->library, procName))
            return reinterpret_cast<FARPROC>(symbol);
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    SetLastError(module == plat::VersionModule() ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_HANDLE);
    return nullptr;
}

BOOL FreeLibrary(HMODULE module)
{
    if (module == plat::VersionModule())
        return TRUE;
    const auto loaded = plat::FindLoaded(module);
    if (loaded != plat::LoadedModules().end()) {
        dlclose(loaded->library);
        plat::LoadedModules().erase(loaded);
        return TRUE;
    }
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
