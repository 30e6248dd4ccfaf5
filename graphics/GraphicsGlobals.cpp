// The font cache and scratch slate of the whole run, and their release in dependency order.
#include "graphics/GraphicsGlobals.h"

#include "graphics/DrawBackend.h"
#include "graphics/ZQCFont.h"
#include "graphics/ZQCOffscreenSlate.h"

namespace {

ZQCFontCache* g_FontCache = nullptr;
ZQCOffscreenSlate* g_ScratchSlate = nullptr;

}

namespace zq {

ZQCFontCache& GetFontCache()
{
    if (g_FontCache == nullptr)
        g_FontCache = new ZQCFontCache;
    return *g_FontCache;
}

void ReleaseGraphicsGlobals()
{
    delete g_ScratchSlate;
    g_ScratchSlate = nullptr;
    ReleaseDCPool();
    delete g_FontCache;
    g_FontCache = nullptr;
}

}

ZQCSlate* GetScratchSlate()
{
    if (g_ScratchSlate == nullptr)
        g_ScratchSlate = new ZQCOffscreenSlate(8, 8);
    return g_ScratchSlate;
}
