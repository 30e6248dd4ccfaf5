// The pages floor's test bench: the engine brought up on a page store the test describes, in the
// engine tests' frame window (shown, so that painting reaches the screen), with the probe object
// kind registered where no floor serves its id.
#pragma once

#include "foundation/ErrorReporting.h"
#include "platform/core/user/MessageQueue.h"
#include "platform/core/user/WindowInput.h"
#include "platform/win32/Gdi.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/PageTestSupport.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zqtest {

class PageBench : public EngineTest {
protected:
    using Records = std::vector<std::optional<std::vector<std::uint8_t>>>;

    void SetUp() override
    {
        EngineTest::SetUp();
        delete m_Engine;
        m_Engine = nullptr;
        SetMainStarted();
        g_ObjectEvents.clear();
        // Where the display objects' floor serves the probe's id with its own kind, stored probe
        // records are that kind's; tests there place probe objects themselves.
        if (zq::Kinds().FindDisplayObject(ProbeObject::Kind.Get()) == nullptr) {
            ASSERT_TRUE(zq::Kinds().RegisterDisplayObject(ProbeObject::Kind, ProbeObject::Make));
        }
        ShowWindow(m_Frame, SW_SHOW);
    }
    // The left button's state as GetKeyState reports it, set at once.
    static void HoldLeftButton(bool down)
    {
        plat::ApplyKeyStateChange(plat::KeyStateChange { true, VK_LBUTTON, static_cast<BYTE>(down ? 0x80 : 0), 0 });
    }

    void TearDown() override
    {
        ProbeObject::s_Hook = nullptr;
        delete m_Real;
        m_Real = nullptr;
        EngineTest::TearDown();
    }

    // Writes the store (the library's templates, one record per page id, the names, offsets the
    // test forces) with the settings and brings the engine up on it; its first page is the
    // library's start page.
    bool Bring(const zq::writers::TemplateLibrarySpec& library, const Records& records, const std::string& settings = "LogErrors=1\n",
        const std::vector<std::pair<std::size_t, std::int64_t>>& rawOffsets = {}, const std::vector<std::string>& names = { "page" },
        ZQCTitleAppBase* title = nullptr)
    {
        m_Folder.ReadSettings(settings);
        zq::writers::PageStoreSpec spec = zq::test::CurrentStoreHead();
        spec.names = names;
        spec.templateBlock = zq::writers::WriteTemplateLibrary(library);
        spec.records = records;
        spec.rawOffsets = rawOffsets;
        const std::vector<std::uint8_t> bytes = zq::writers::WritePageStore(spec);
        m_Folder.Write("3D Vexalith.png", std::string(bytes.begin(), bytes.end()));
        m_Real = new ZQCEngine;
        m_Real->SetMainWindow(m_Frame);
        m_Real->Store().SetNamesFromStore(true);
        m_Real->SetTitleObject(title != nullptr ? title : new QuietTitle);
        if (!m_Real->Initialise())
            return false;
        // The engine's palette realised in the frame window as the program's frame window has it:
        // the title's entries kept apart, so that the screen's indices are the palette's.
        HDC dc = GetDC(m_Frame);
        PALETTEENTRY entries[256] {};
        const UINT count = GetPaletteEntries(m_Real->Palettes().GetCurrent(), 0, 256, entries);
        for (UINT i = 10; i < count && i < 246; ++i)
            entries[i].peFlags = PC_NOCOLLAPSE;
        SetPaletteEntries(m_Real->Palettes().GetCurrent(), 0, count, entries);
        HPALETTE previous = SelectPalette(dc, m_Real->Palettes().GetCurrent(), FALSE);
        RealizePalette(dc);
        SelectPalette(dc, previous, TRUE);
        ReleaseDC(m_Frame, dc);
        return true;
    }

    // The open window of the page id, or null.
    ZQCPage* Page(std::int32_t pageId) { return zq::AsPage(m_Real->FindOpenPage(pageId)); }
    // The panel of the definition id on the first page, or null.
    ZQCPanel* PanelOf(std::int32_t definitionId)
    {
        ZQCPage* first = zq::AsPage(m_Real->GetFirstOpenPage());
        return first != nullptr ? first->FindPanel(definitionId) : nullptr;
    }
    // Opens the first page as the message loop would (its posted open message dispatched).
    void OpenFirstPage()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE))
            DispatchMessageA(&message);
    }
    std::string Log() { return m_Folder.Read("error.log"); }
    std::vector<std::string> TakeEvents()
    {
        std::vector<std::string> events;
        events.swap(g_ObjectEvents);
        return events;
    }

    zq::test::ProgramFolder m_Folder;
    ZQCEngine* m_Real { nullptr };
};

}
