// The pages floor's test bench: the engine brought up on a page store the test describes, in the
// engine tests' frame window (shown, so that painting reaches the screen), with the probe object
// kind registered.
#pragma once

#include "foundation/ErrorReporting.h"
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
        ASSERT_TRUE(zq::Kinds().RegisterDisplayObject(ProbeObject::Kind, ProbeObject::Make));
        ShowWindow(m_Frame, SW_SHOW);
    }
    void TearDown() override
    {
        ProbeObject::s_Hook = nullptr;
        delete m_Real;
        m_Real = nullptr;
        EngineTest::TearDown();
    }

    // Writes the store (the library's templates, one record per page id, the name "page") with the
    // settings and brings the engine up on it; its first page is the library's start page.
    bool Bring(const zq::test::TemplateLibrarySpec& library, const Records& records, const std::string& settings = "LogErrors=1\n")
    {
        m_Folder.ReadSettings(settings);
        zq::test::PageStoreSpec spec = zq::test::CurrentStoreHead();
        spec.names = { "page" };
        spec.templateBlock = zq::test::WriteTemplateLibrary(library);
        spec.records = records;
        const std::vector<std::uint8_t> bytes = zq::test::WritePageStore(spec);
        m_Folder.Write("3D Vexalith.png", std::string(bytes.begin(), bytes.end()));
        m_Real = new ZQCEngine;
        m_Real->SetMainWindow(m_Frame);
        m_Real->SetNamesFromStore(true);
        m_Real->SetTitleObject(new QuietTitle);
        return static_cast<bool>(m_Real->Initialise());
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
