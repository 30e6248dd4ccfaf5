// The drawing floor standing on its own, for programs that are not test programs (the fuzz targets
// and the decoder benchmarks): a headless platform layer on the virtual clock with the program's
// resources, the foundation's and the drawing floor's states, and a graphics host whose palette is
// a grey ramp.
#pragma once

#include "foundation/FoundationState.h"
#include "graphics/GraphicsHost.h"
#include "graphics/GraphicsState.h"
#include "platform/core/layer/Platform.h"
#include "platform/win32/Gdi.h"
#include "tools/harness/HeadlessLayer.h"
#include "tools/harness/LogPalette.h"

#include <memory>
#include <vector>

namespace zq::harness {

class GreyHost : public GraphicsHost {
public:
    GreyHost()
    {
        std::vector<PALETTEENTRY> entries;
        for (int i = 0; i < 256; ++i)
            entries.push_back(PALETTEENTRY { static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0 });
        m_Palette = CreatePalette(LogPalette(entries).get());
    }
    ~GreyHost() override { DeleteObject(m_Palette); }
    GreyHost(const GreyHost&) = delete;
    GreyHost& operator=(const GreyHost&) = delete;

    HPALETTE GetCurrentPalette() override { return m_Palette; }
    BYTE GetTransparentIndex() override { return 0; }
    ZQCBool GetWinGFlag() override { return false; }
    ZQCStyleTable* GetStyleTable() override { return nullptr; }
    std::unique_ptr<ZQCItemStreamBase> OpenStoreItem(const char*) override { return nullptr; }

private:
    HPALETTE m_Palette { nullptr };
};

// Starts the layer and the states in order and stops them in reverse; the run stops when the
// layer does not start.
class HeadlessGraphics {
public:
    HeadlessGraphics()
    {
        StartHeadlessLayer();
        m_Foundation = std::make_unique<FoundationState>();
        m_Graphics = std::make_unique<GraphicsState>();
        m_Host = std::make_unique<GreyHost>();
        InstallGraphicsHost(m_Host.get());
    }
    ~HeadlessGraphics()
    {
        InstallGraphicsHost(nullptr);
        m_Host.reset();
        m_Graphics.reset();
        m_Foundation.reset();
        plat::Shutdown();
    }
    HeadlessGraphics(const HeadlessGraphics&) = delete;
    HeadlessGraphics& operator=(const HeadlessGraphics&) = delete;

private:
    std::unique_ptr<FoundationState> m_Foundation;
    std::unique_ptr<GraphicsState> m_Graphics;
    std::unique_ptr<GreyHost> m_Host;
};

}
