// The drawing floor's state: its life, finding the running one, and the font cache, DC pool and
// scratch slate made on first use.
#include "graphics/GraphicsState.h"

#include "graphics/DrawBackend.h"
#include "graphics/ZQCFont.h"
#include "graphics/ZQCOffscreenSlate.h"

namespace zq {

GraphicsState::GraphicsState() = default;

GraphicsState::~GraphicsState()
{
    // In the order the handles depend on each other, while the state still runs: the slate's DC
    // goes back to the pool, the pool's DCs go before the fonts they may have selected.
    scratchSlate.reset();
    dcPool.reset();
    fontCache.reset();
    host = nullptr;
}

GraphicsState& Graphics()
{
    return RunningSlot<GraphicsState>::Get();
}

ZQCFontCache& GetFontCache()
{
    GraphicsState& state = Graphics();
    if (state.fontCache == nullptr)
        state.fontCache = std::make_unique<ZQCFontCache>();
    return *state.fontCache;
}

ZQCDCPool& GetDCPool()
{
    GraphicsState& state = Graphics();
    if (state.dcPool == nullptr)
        state.dcPool = std::make_unique<ZQCDCPool>();
    return *state.dcPool;
}

}

ZQCSlate* GetScratchSlate()
{
    zq::GraphicsState& state = zq::Graphics();
    if (state.scratchSlate == nullptr)
        state.scratchSlate = std::make_unique<ZQCOffscreenSlate>(8, 8);
    return state.scratchSlate.get();
}
