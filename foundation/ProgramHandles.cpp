// The module instance start-up gives, and the main window asked of the engine.
#include "foundation/ProgramHandles.h"

#include "foundation/EngineHooks.h"

namespace {

HINSTANCE s_Instance = nullptr;

}

void SetInstanceHandle(HINSTANCE instance)
{
    s_Instance = instance;
}

HINSTANCE GetInstanceHandle()
{
    return s_Instance;
}

HWND GetMainWindow()
{
    return zq::GetEngineMainWindow();
}
