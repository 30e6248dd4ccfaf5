// The installed graphics host and the answers given without one.
#include "graphics/GraphicsHost.h"

#include "foundation/EngineHooks.h"
#include "foundation/Settings.h"
#include "graphics/GraphicsState.h"

namespace zq {

// Keeps one borrowed host pointer in the graphics state and forwards the drawing code's questions
// to it. The pointer is read anew at each call, so installing or removing a host takes effect at
// once. Since the pointer lives in Graphics(), a graphics state must be running even for the
// answers given without a host.
void InstallGraphicsHost(GraphicsHost* host)
{
    Graphics().host = host;
}

GraphicsHost* GetGraphicsHost()
{
    return Graphics().host;
}

HPALETTE GetCurrentPalette()
{
    GraphicsHost* host = Graphics().host;
    return host != nullptr ? host->GetCurrentPalette() : GetEnginePalette();
}

BYTE GetTransparentIndex()
{
    GraphicsHost* host = Graphics().host;
    return host != nullptr ? host->GetTransparentIndex() : 0;
}

ZQCBool GetWinGFlag()
{
    GraphicsHost* host = Graphics().host;
    return host != nullptr ? host->GetWinGFlag() : ZQCBool(false);
}

ZQCStyleTable* GetTitleStyleTable()
{
    GraphicsHost* host = Graphics().host;
    return host != nullptr ? host->GetStyleTable() : nullptr;
}

std::unique_ptr<ZQCItemStreamBase> OpenStoreItem(const char* name)
{
    GraphicsHost* host = Graphics().host;
    // A null name gives null here and does not reach the host.
    return host != nullptr && name != nullptr ? host->OpenStoreItem(name) : nullptr;
}

}

ZQCBool IsWinGInUse()
{
    return zq::GetWinGFlag() && TestSwitch() == 0;
}
