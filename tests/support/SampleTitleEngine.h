// The program's engine with the title's own object, started on a copy of the built sample in a
// frame window that steps the engine's scheduler, for tests that read the sample's pages and the
// title's state in one process.
#pragma once

#include "engine/ZQCEngine.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Language.h"
#include "foundation/ProgramDirectory.h"
#include "platform/win32/User.h"
#include "tests/support/EngineTestSupport.h"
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

        m_Real = new ZQCEngine;
        m_Real->SetMainWindow(m_Frame);
        m_Real->SetNamesFromStore(true);
        m_Real->SetTitleObject(new ZQCTitleApp);
        ASSERT_TRUE(m_Real->Initialise()) << m_Folder.Read("error.log");
    }
    void TearDown() override
    {
        delete m_Real;
        m_Real = nullptr;
        if (m_Frame != nullptr)
            DestroyWindow(m_Frame);
        FreeTypeTables();
    }

    ZQCTitleApp* Title() const { return dynamic_cast<ZQCTitleApp*>(m_Real->GetTitleObject()); }

    zq::test::ProgramFolder m_Folder;
    HWND m_Frame { nullptr };
    ZQCEngine* m_Real { nullptr };
};

}
