// The drawing floor's part of the program state: the installed graphics host, the recommended row
// order, the font cache, the memory-DC pool and the scratch slate, in one object that start-up
// makes and shutdown destroys, so nothing of a run outlives it and a second run starts afresh.
#pragma once

#include "foundation/RunningSlot.h"

#include <memory>

class ZQCDCPool;
class ZQCFontCache;
class ZQCOffscreenSlate;

namespace zq {

class GraphicsHost;

class GraphicsState {
public:
    // Becomes the running graphics state; one runs at a time. The cache, the pool and the scratch
    // slate are made on first use.
    GraphicsState();
    // Destroys the scratch slate (its DC goes back to the pool), then the pool with its DCs, then
    // the font cache with its fonts, each once, while the platform layer still runs.
    ~GraphicsState();
    GraphicsState(const GraphicsState&) = delete;
    GraphicsState& operator=(const GraphicsState&) = delete;

    // The engine's host while one is installed; not owned.
    GraphicsHost* host { nullptr };
    // -1 top-down, +1 bottom-up: the row order WinGRecommendDIBFormat recommends.
    int recommendedOrientation { -1 };
    std::unique_ptr<ZQCFontCache> fontCache;
    std::unique_ptr<ZQCDCPool> dcPool;
    std::unique_ptr<ZQCOffscreenSlate> scratchSlate;

private:
    RunningSlot<GraphicsState> m_Running { this };
};

// The running graphics state. Drawing while none runs is a fault of the caller and stops the run.
GraphicsState& Graphics();

}
