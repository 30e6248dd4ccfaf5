// The installed graphics host and the answers given without one.
#include "graphics/GraphicsHost.h"

#include "foundation/EngineHooks.h"
#include "foundation/Settings.h"

namespace {

zq::GraphicsHost* g_Host = nullptr;

}

namespace zq {

void InstallGraphicsHost(GraphicsHost* host)
{
    g_Host = host;
}

GraphicsHost* GetGraphicsHost()
{
    return g_Host;
}

HPALETTE GetCurrentPalette()
{
    return g_Host != nullptr ? g_Host->GetCurrentPalette() : GetEnginePalette();
}

BYTE GetTransparentIndex()
{
    return g_Host != nullptr ? g_Host->GetTransparentIndex() : 0;
}

ZQCBool GetWinGFlag()
{
    return g_Host != nullptr ? g_Host->GetWinGFlag() : ZQCBool(false);
}

ZQCStyleTable* GetTitleStyleTable()
{
    return g_Host != nullptr ? g_Host->GetStyleTable() : nullptr;
}

}

ZQCBool IsWinGInUse()
{
    return zq::GetWinGFlag() && TestSwitch() == 0;
}
