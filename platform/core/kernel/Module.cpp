// Libraries: the built-in "VERSION.DLL" and "DDRAW.DLL" by their bare names, and libraries of the
// program's own loaded from a full path on a mapped drive. A bare name other than the built-in
// modules' is never searched for, so no folder of anyone's choosing is consulted.
#include "platform/core/kernel/FileSystem.h"
#include "platform/core/kernel/ModuleState.h"
#include "platform/core/layer/Handles.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/layer/Log.h"
#include "platform/core/version/VersionModule.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Module.h"
#include "platform/win32/Resources.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <vector>

namespace plat {

ModuleState::ModuleState()
    : layer(MakeModuleLayer())
{
}

ModuleState::~ModuleState()
{
    for (const Loaded& module : loaded)
        dlclose(module.library);
}

ModuleState& Modules() { return *Layer().modules; }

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
    // A library of the program's own that asks for the layer's table gets it before it is used.
    using Attach = void (*)(const ZQModuleLayer*);
    if (const auto attach = reinterpret_cast<Attach>(dlsym(library, kModuleLayerEntry)))
        attach(&Modules().layer);
    return handle;
}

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

}
}

HMODULE LoadLibraryA(LPCSTR fileName)
{
    // Only the bare name: a folder part could point the call at a file of anyone's choosing.
    if (fileName != nullptr && (plat::EqualsNoCase(fileName, "VERSION.DLL") || plat::EqualsNoCase(fileName, "VERSION")))
        return plat::VersionModule();
    // The display library is the layer's own stand-in, never a file.
    if (fileName != nullptr && (plat::EqualsNoCase(fileName, "DDRAW.DLL") || plat::EqualsNoCase(fileName, "DDRAW"))) {
        if (!plat::Modules().directDrawLoads) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
        return plat::DirectDrawModule();
    }
    if (fileName != nullptr && plat::IsFullDrivePath(fileName))
        return plat::LoadFromFile(fileName);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    if (module == plat::VersionModule() && procName != nullptr && !IS_INTRESOURCE(procName))
        if (FARPROC proc = plat::VersionModuleProc(procName))
            return proc;
    if (module == plat::DirectDrawModule() && procName != nullptr && !IS_INTRESOURCE(procName)) {
        if (FARPROC proc = plat::DirectDrawModuleProc(procName))
            return proc;
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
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
    if (module == plat::VersionModule() || module == plat::DirectDrawModule())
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
