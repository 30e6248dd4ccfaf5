// The program's engine with the title's own object, started on a copy of the built sample in a
// frame window that steps the engine's scheduler, for tests that read the sample's pages and the
// title's state in one process; Restart ends the run and starts another on the same folder.
#pragma once

#include "actions/PageActions.h"
#include "engine/ZQCEngine.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Language.h"
#include "foundation/ProgramDirectory.h"
#include "foundation/Settings.h"
#include "media/MediaList.h"
#include "platform/win32/User.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ProgramFolder.h"
#include "title/ZQCTitleApp.h"

#include <gtest/gtest.h>

namespace zqtest {

class SampleTitleEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        NumberTypeIds();
        WNDCLASSA wc {};
        wc.lpfnWndProc = EngineFrameProc;
        wc.lpszClassName = "ZqSampleFrame";
        ASSERT_NE(RegisterClassA(&wc), 0);
        m_Frame = CreateWindowExA(0, "ZqSampleFrame", "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_Frame, nullptr);
        ASSERT_TRUE(m_Folder.InstallSample());
        SetMainStarted();
        ReadStartupSettings();
        SelectLanguage();
        ASSERT_NO_FATAL_FAILURE(Start());
    }
    void TearDown() override
    {
        delete m_Real;
        m_Real = nullptr;
        if (m_Frame != nullptr)
            DestroyWindow(m_Frame);
        FreeTypeTables();
    }

    // Brings a new engine and title object up on the folder.
    void Start()
    {
        m_Real = new ZQCEngine;
        m_Real->SetMainWindow(m_Frame);
        m_Real->Store().SetNamesFromStore(true);
        m_Real->SetTitleObject(new ZQCTitleApp);
        ASSERT_TRUE(m_Real->Initialise()) << m_Folder.Read("error.log");
    }
    // Ends the run, which saves what the title keeps, and starts the next one.
    void Restart()
    {
        delete m_Real;
        m_Real = nullptr;
        ASSERT_NO_FATAL_FAILURE(Start());
    }

    ZQCTitleApp* Title() const { return dynamic_cast<ZQCTitleApp*>(m_Real->GetTitleObject()); }

    // Changes to the page as a page action would and runs 200 ms; the media that hold the
    // scheduler (a page's opening sound) are stopped before and after.
    void ChangeToPage(std::int32_t page)
    {
        (void)StopAllMedia(false);
        ZQCPageChangeAction change;
        (void)change.SetParameters(page, 0, nullptr);
        ASSERT_TRUE(change.Fire()) << page;
        RunFor(200);
        (void)StopAllMedia(false);
        ASSERT_NE(m_Real->FindOpenPage(page), nullptr) << page << ": " << m_Folder.Read("error.log");
    }
    // Runs the messages, the scheduler and the timers for that much clock time.
    void RunFor(std::uint32_t ms)
    {
        (void)PumpUntil(m_Frame, [] { return false; }, ms);
    }

    zq::test::ProgramFolder m_Folder;
    HWND m_Frame { nullptr };
    ZQCEngine* m_Real { nullptr };
};

}
