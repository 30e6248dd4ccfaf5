// The drawing floor standing on its own for the decoder benchmarks: a headless platform layer on
// the virtual clock with the program's resources, the foundation's and the drawing floor's states,
// a graphics host whose palette is a grey ramp, and an item stream over bytes held in memory, as
// the packed resource store serves the loaders their pictures.
#pragma once

#include "foundation/FileAccess.h"
#include "foundation/FoundationState.h"
#include "graphics/GraphicsHost.h"
#include "graphics/GraphicsState.h"
#include "platform/core/kernel/ResourceTable.h"
#include "platform/core/layer/Platform.h"
#include "platform/win32/Gdi.h"
#include "resources/ProgramResources.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace zq::bench {

class GreyHost : public GraphicsHost {
public:
    GreyHost()
    {
        std::vector<unsigned char> block(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
        auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
        palette->palVersion = 0x300;
        palette->palNumEntries = 256;
        for (int i = 0; i < 256; ++i)
            palette->palPalEntry[i] = PALETTEENTRY { static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0 };
        m_Palette = CreatePalette(palette);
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
class DrawingFloor {
public:
    DrawingFloor()
    {
        plat::Options options;
        options.backend = "headless";
        options.clock = plat::ClockKind::Virtual;
        if (!plat::Initialise(options))
            std::abort();
        plat::SetModuleResources(&zq::ProgramResources());
        m_Foundation = std::make_unique<FoundationState>();
        m_Graphics = std::make_unique<GraphicsState>();
        m_Host = std::make_unique<GreyHost>();
        InstallGraphicsHost(m_Host.get());
    }
    ~DrawingFloor()
    {
        InstallGraphicsHost(nullptr);
        m_Host.reset();
        m_Graphics.reset();
        m_Foundation.reset();
        plat::Shutdown();
    }
    DrawingFloor(const DrawingFloor&) = delete;
    DrawingFloor& operator=(const DrawingFloor&) = delete;

private:
    std::unique_ptr<FoundationState> m_Foundation;
    std::unique_ptr<GraphicsState> m_Graphics;
    std::unique_ptr<GreyHost> m_Host;
};

// A picture file held in memory, read as a store item.
class MemoryItemStream : public ZQCItemStreamBase {
public:
    explicit MemoryItemStream(const std::vector<std::uint8_t>& bytes) : m_Bytes(bytes) { }

    std::int32_t Read(void* buffer, std::int32_t count) override
    {
        if (count <= 0 || m_Position >= Size())
            return 0;
        const std::int32_t copied = std::min(count, Size() - m_Position);
        std::copy_n(m_Bytes.begin() + m_Position, copied, static_cast<std::uint8_t*>(buffer));
        m_Position += copied;
        return copied;
    }
    std::int32_t Seek(std::int32_t offset, int origin) override
    {
        const std::int64_t base = origin == FILE_BEGIN ? 0 : origin == FILE_CURRENT ? m_Position : Size();
        if (base + offset < 0 || base + offset > Size())
            return -1;
        m_Position = static_cast<std::int32_t>(base + offset);
        return m_Position;
    }

private:
    std::int32_t Size() const { return static_cast<std::int32_t>(std::min<std::size_t>(m_Bytes.size(), 0x7FFFFFFF)); }

    const std::vector<std::uint8_t>& m_Bytes;
    std::int32_t m_Position { 0 };
};

}
