// The module instance start-up gives, and the main window asked of the engine.
#include "foundation/ProgramHandles.h"

#include "foundation/EngineHooks.h"
#include "foundation/FoundationState.h"

void SetInstanceHandle(HINSTANCE instance)
{
    zq::Foundation().instance = instance;
}

HINSTANCE GetInstanceHandle()
{
    return zq::Foundation().instance;
}

HWND GetMainWindow()
{
    return zq::GetEngineMainWindow();
}
