// A headless program run of its own for a benchmark: the platform layer on the virtual clock, a
// scratch program folder as drive C:, the floors up to the pages with their kinds and states, a
// frame window and an engine brought up on a page store the benchmark writes.
#pragma once

#include "bench/ScratchFolder.h"
#include "engine/EngineState.h"
#include "engine/KindRegistry.h"
#include "engine/PageBases.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/FoundationState.h"
#include "foundation/Language.h"
#include "foundation/Settings.h"
#include "foundation/ZQCVersionInfo.h"
#include "graphics/GraphicsState.h"
#include "media/MediaKinds.h"
#include "media/MediaState.h"
#include "pages/PageKinds.h"
#include "pages/PagesState.h"
#include "pages/ZQCPage.h"
#include "platform/core/kernel/FileSystem.h"
#include "platform/core/kernel/ResourceTable.h"
#include "platform/core/layer/Platform.h"
#include "platform/win32/Process.h"
#include "platform/win32/User.h"
#include "resources/ProgramResources.h"
#include "tools/writers/PictureWriters.h"
#include "tools/writers/StoreWriter.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace zq::bench {

using Records = std::vector<std::optional<std::vector<std::uint8_t>>>;

inline constexpr const char* FrameClass = "ZqBenchFrame";

// The title object of a bench run: nothing to start and nothing in the title data block.
class QuietTitle : public ZQCTitleAppBase {
public:
    ZQCBool Initialise() override { return true; }
    ZQCBool LoadFromStore(ZQCBinaryReader&) override { return true; }
};

// The frame window's part the engine needs: WM_USER steps the scheduler, WM_USER + 1 opens a page
// window the engine still holds.
inline LRESULT CALLBACK BenchFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER) {
        RunSchedulerMessage(lParam);
        return 1;
    }
    if (message == WM_USER + 1) {
        ZQCEngine* engine = GetEngine();
        auto* page = reinterpret_cast<zq::PageWindowBase*>(lParam);
        if (engine != nullptr && engine->ContainsPage(page))
            (void)page->Open();
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// An 8-bit bottom-up BMP with a grey-ramp colour table whose pixel (x, y) is pixel(x, y).
template <class Pixel>
std::vector<std::uint8_t> GreyRampBmp(int width, int height, Pixel pixel)
{
    const int stride = (width + 3) / 4 * 4;
    std::vector<std::uint8_t> dib(40 + 1024 + static_cast<std::size_t>(stride * height), 0);
    const auto put32 = [&dib](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            dib[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    put32(0, 40);
    put32(4, static_cast<std::uint32_t>(width));
    put32(8, static_cast<std::uint32_t>(height));
    dib[12] = 1;
    dib[14] = 8;
    put32(32, 256);
    for (int i = 0; i < 256; ++i)
        dib[40 + static_cast<std::size_t>(i) * 4] = dib[41 + static_cast<std::size_t>(i) * 4] = dib[42 + static_cast<std::size_t>(i) * 4]
            = static_cast<std::uint8_t>(i);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            dib[40 + 1024 + static_cast<std::size_t>(y * stride + x)] = pixel(x, y);
    return zq::writers::BmpFile(dib);
}

// A headless program run of its own for one benchmark: the platform layer on the virtual clock, a
// scratch program folder in the temporary folder as drive C:, the floors up to the pages with
// their kinds and states, and a frame window; all of it gone again when the run ends. A run that
// cannot start its layer or make its folder stops the process, with nothing left behind.
class TitleRun {
public:
    // The settings file's [Directory] section holds the keys given.
    explicit TitleRun(const std::string& directoryKeys = "")
    {
        plat::Options options;
        options.backend = "headless";
        options.clock = plat::ClockKind::Virtual;
        if (!m_Scratch.Made() || !plat::Initialise(options))
            std::abort();
        m_Root = m_Scratch.Path();
        std::filesystem::create_directories(m_Root / "windows");
        plat::SetModuleResources(&zq::ProgramResources());
        plat::SetModulePath((m_Root / "torvo").string(), 'C');
        plat::SetWindowsDirectory((m_Root / "windows").string());
        m_Foundation.emplace();
        m_Graphics.emplace();
        m_Engine.emplace();
        m_Media.emplace();
        m_Pages.emplace();
        RegisterMediaKinds(zq::Kinds());
        RegisterPageKinds(zq::Kinds());
        WriteFile("3D Vexalith.ini", std::string("[Directory]\n") + directoryKeys);
        ReadStartupSettings();
        LoadVersionInfo();
        SelectLanguage();
        NumberTypeIds();
        WNDCLASSA wc {};
        wc.lpfnWndProc = BenchFrameProc;
        wc.lpszClassName = FrameClass;
        RegisterClassA(&wc);
        m_Frame = CreateWindowExA(0, FrameClass, "", WS_OVERLAPPED, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    }

    ~TitleRun()
    {
        StopEngine();
        DestroyWindow(m_Frame);
        FreeTypeTables();
        m_Pages.reset();
        m_Media.reset();
        m_Engine.reset();
        m_Graphics.reset();
        m_Foundation.reset();
        plat::SetWindowsDirectory("");
        plat::Shutdown();
    }

    TitleRun(const TitleRun&) = delete;
    TitleRun& operator=(const TitleRun&) = delete;

    void WriteFile(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(m_Root / name, std::ios::binary) << bytes;
    }
    void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        WriteFile(name, std::string(bytes.begin(), bytes.end()));
    }

    // The page store of the library and the records (one per page id), as the program finds it.
    void WriteStore(const zq::writers::TemplateLibrarySpec& library, const Records& records) const
    {
        zq::writers::PageStoreSpec spec;
        const char* language = GetLanguageCode();
        spec.country = language != nullptr ? language : "";
        spec.version = GetShortVersion();
        spec.names = { "page" };
        spec.templateBlock = zq::writers::WriteTemplateLibrary(library);
        spec.records = records;
        WriteFile("3D Vexalith.png", zq::writers::WritePageStore(spec));
    }

    // Brings an engine up on the store and opens its first page as the message loop would.
    bool StartEngine()
    {
        m_Title = new ZQCEngine;
        m_Title->SetMainWindow(m_Frame);
        m_Title->Store().SetNamesFromStore(true);
        m_Title->SetTitleObject(new QuietTitle);
        if (!m_Title->Initialise())
            return false;
        DispatchPageOpens();
        return true;
    }

    ZQCEngine* GetRunningEngine() const { return m_Title; }
    const std::filesystem::path& GetRoot() const { return m_Root; }

    void StopEngine()
    {
        delete m_Title;
        m_Title = nullptr;
    }

    // Opens the page and its window; false when it does not open.
    bool OpenPage(std::int32_t pageId)
    {
        if (!m_Title->OpenPageById(pageId, 0, false))
            return false;
        DispatchPageOpens();
        return m_Title->FindOpenPage(pageId) != nullptr;
    }

    // Starts the engine on the store and answers the panel of the definition id on page 0 once
    // that page is open; none, with the engine stopped, when the page does not open or lacks it.
    ZQCPanel* StartOnPanel(std::int32_t definitionId)
    {
        if (!StartEngine() || (m_Title->FindOpenPage(0) == nullptr && !OpenPage(0))) {
            StopEngine();
            return nullptr;
        }
        ZQCPanel* panel = zq::AsPage(m_Title->FindOpenPage(0))->FindPanel(definitionId);
        if (panel == nullptr)
            StopEngine();
        return panel;
    }

    void ClosePage(std::int32_t pageId)
    {
        if (zq::PageWindowBase* page = m_Title->FindOpenPage(pageId))
            (void)m_Title->RemoveOpenPage(page);
    }

    static void DispatchPageOpens()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, WM_USER, WM_USER + 1, PM_REMOVE))
            DispatchMessageA(&message);
    }

private:
    // Made first and removed last, once the layer has let go of every file in it.
    ScratchFolder m_Scratch;
    std::filesystem::path m_Root;
    std::optional<zq::FoundationState> m_Foundation;
    std::optional<zq::GraphicsState> m_Graphics;
    std::optional<zq::EngineState> m_Engine;
    std::optional<zq::MediaState> m_Media;
    std::optional<zq::PagesState> m_Pages;
    HWND m_Frame { nullptr };
    ZQCEngine* m_Title { nullptr };
};

}
