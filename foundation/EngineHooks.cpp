// The slot that holds the engine's hooks, and the calls that answer "no engine" when it is empty.
#include "foundation/EngineHooks.h"

namespace zq {

namespace {
EngineHooks* s_Hooks = nullptr;
}

void InstallEngineHooks(EngineHooks* hooks)
{
    s_Hooks = hooks;
}

EngineHooks* GetEngineHooks()
{
    return s_Hooks;
}

bool EngineExists()
{
    return s_Hooks != nullptr;
}

void RequestEngineRefresh()
{
    if (s_Hooks)
        s_Hooks->RequestRefresh();
}

HWND GetEngineMainWindow()
{
    return s_Hooks ? s_Hooks->GetMainWindow() : nullptr;
}

HPALETTE GetEnginePalette()
{
    return s_Hooks ? s_Hooks->GetCurrentPalette() : nullptr;
}

void ForEachOpenPageWindow(void (*visit)(HWND window, void* context), void* context)
{
    if (s_Hooks && visit)
        s_Hooks->ForEachOpenPageWindow(visit, context);
}

HWND GetFirstOpenPageWindow()
{
    return s_Hooks ? s_Hooks->GetFirstOpenPageWindow() : nullptr;
}

void SetTemplateLibraryDirectory(const char* directory)
{
    if (s_Hooks && directory)
        s_Hooks->SetTemplateDirectory(directory);
}

}
