// The slot that holds the engine's hooks, and the calls that answer "no engine" when it is empty.
#include "foundation/EngineHooks.h"

#include "foundation/FoundationState.h"

namespace zq {

namespace {

// Returns a reference to the slot itself, so InstallEngineHooks can assign through it and the
// other calls here read its current value.
EngineHooks*& Hooks()
{
    return Foundation().engineHooks;
}

}

void InstallEngineHooks(EngineHooks* hooks)
{
    // Overwrites the slot without deleting the earlier object, which stays its owner's to destroy.
    Hooks() = hooks;
}

EngineHooks* GetEngineHooks()
{
    return Hooks();
}

bool EngineExists()
{
    return Hooks() != nullptr;
}

void RequestEngineRefresh()
{
    // The slot is read once into a local, so the test and the call use the same pointer.
    if (EngineHooks* hooks = Hooks())
        hooks->RequestRefresh();
}

HWND GetEngineMainWindow()
{
    EngineHooks* hooks = Hooks();
    return hooks ? hooks->GetMainWindow() : nullptr;
}

HPALETTE GetEnginePalette()
{
    EngineHooks* hooks = Hooks();
    return hooks ? hooks->GetCurrentPalette() : nullptr;
}

void ForEachOpenPageWindow(void (*visit)(HWND window, void* context), void* context)
{
    // A null visit is dropped here, so the engine is never handed a null callback.
    if (EngineHooks* hooks = Hooks(); hooks && visit)
        hooks->ForEachOpenPageWindow(visit, context);
}

HWND GetFirstOpenPageWindow()
{
    EngineHooks* hooks = Hooks();
    return hooks ? hooks->GetFirstOpenPageWindow() : nullptr;
}

void SetTemplateLibraryDirectory(const char* directory)
{
    if (EngineHooks* hooks = Hooks(); hooks && directory)
        hooks->SetTemplateDirectory(directory);
}

}
