// The bench of the frame window tests: a plain engine, "ZQTorvo"-like windows that run the frame
// procedure with main-window objects, page windows that record what reaches them, and a
// generated page store for the tests that need the template library.
#pragma once

#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Language.h"
#include "foundation/ZQCKeyMessage.h"
#include "foundation/ZQCVersionInfo.h"
#include "platform/core/kernel/Clock.h"
#include "platform/win32/User.h"
#include "shell/FrameWindow.h"
#include "shell/ZQCWindowHandle.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/StartableTitle.h"
#include "tools/writers/StoreWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zqtest {

// What reached the recording pages and objects, as "name event" texts.
inline std::vector<std::string> g_FrameEvents;

inline std::string PointText(const ZQCPoint& point)
{
    return std::to_string(point.m_X) + "," + std::to_string(point.m_Y);
}

// A page window that records its mouse, key, frame and open calls. A test may give it a hook that
// runs on each mouse press, release or key (a hostile one closes the page).
class ProbePage : public ZQCPage {
public:
    ProbePage(std::string name, HWND window) : m_Name(std::move(name)) { m_Hwnd = window; }

    ZQCBool Create() override { return true; }
    ZQCBool OnMouseDown(const ZQCPoint& point) override { return Note("down " + PointText(point)); }
    ZQCBool OnMouseUp(const ZQCPoint& point) override { return Note("up " + PointText(point)); }
    ZQCBool OnMouseDoubleClick(const ZQCPoint& point) override { return Note("dblclk " + PointText(point)); }
    ZQCBool OnMouseMove(const ZQCPoint& point) override { return Note("move " + PointText(point)); }
    ZQCBool OnMouseLeave() override { return Note("leave"); }
    ZQCBool OnKey(const ZQCKeyMessage& key) override
    {
        return Note("key " + std::to_string(key.m_KeyCode) + (key.m_AfterInterim ? " after-interim" : ""));
    }
    ZQCBool DrawFrame() override
    {
        ++m_FrameDraws;
        return true;
    }
    int HitTestFrame(POINT) override { return m_Hit; }
    ZQCBool Open() override { return Note("open"); }
    ZQCBool TakesFocus() override { return m_TakesFocus; }
    ZQCBool AskPanelAtPoint(const ZQCPoint&) override { return m_AcceptsPoint; }

    ZQCBool Note(const std::string& event)
    {
        g_FrameEvents.push_back(m_Name + " " + event);
        if (m_Hook)
            m_Hook(*this);
        return true;
    }

    std::string m_Name;
    int m_Hit { 0 };
    bool m_TakesFocus { true };
    bool m_AcceptsPoint { true };
    int m_FrameDraws { 0 };
    std::function<void(ProbePage&)> m_Hook;
};

class FrameTest : public ::testing::Test {
protected:
    static constexpr const char* FrameClass = "ZqFrameProc";

    void SetUp() override
    {
        g_FrameEvents.clear();
        NumberTypeIds();
        plat::SetClockSpinStep(0);
        plat::SetClock(100000);
        WNDCLASSA wc {};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = WindowProcedure();
        wc.cbWndExtra = sizeof(LONG_PTR);
        wc.lpszClassName = FrameClass;
        ASSERT_NE(RegisterClassA(&wc), 0);
        m_Engine = new ZQCEngine;
        m_Frame = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
        ASSERT_NE(m_Frame, nullptr);
        m_Engine->SetMainWindow(m_Frame);
    }

    void TearDown() override
    {
        delete m_Engine;
        m_Engine = nullptr;
        // The windows' objects go with them.
        for (HWND window : m_Windows)
            if (IsWindow(window))
                DestroyWindow(window);
        if (IsWindow(m_Frame))
            DestroyWindow(m_Frame);
        FreeTypeTables();
    }

    // The procedure the test windows run; the title's guard tests put theirs in front.
    virtual WNDPROC WindowProcedure() { return FrameWndProc; }

    HWND MakeWindow(DWORD style, int x, int y, int width, int height, HWND parent = nullptr)
    {
        return CreateWindowExA(0, FrameClass, "", style, x, y, width, height, parent, nullptr, nullptr, CreateMainWindowObject().release());
    }

    // An open page window shown in the window.
    ProbePage* AddPage(const std::string& name, HWND window)
    {
        auto made = std::make_unique<ProbePage>(name, window);
        ProbePage* page = made.get();
        return m_Engine->AddOpenPage(std::move(made)) ? page : nullptr;
    }

    // A child-page window over the frame, with its page.
    ProbePage* AddChildPage(const std::string& name, int x = 20, int y = 20)
    {
        HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, x, y, 80, 60);
        m_Windows.push_back(window);
        return AddPage(name, window);
    }

    // Posts the message at the clock's time and dispatches everything queued for the test's
    // windows, as the program's loop would; the message time is the posting time.
    static void Deliver(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        PostMessageA(window, message, wParam, lParam);
        Pump();
    }
    static void Pump()
    {
        MSG message;
        for (int limit = 0; limit < 100 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++limit) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

    ZQCEngine* m_Engine { nullptr };
    HWND m_Frame { nullptr };
    std::vector<HWND> m_Windows;
};

// A title object for the engine; the tour state is the test's to set.
class TestTitle : public ZQCTitleAppBase {
public:
    ZQCBool Initialise() override { return true; }
    ZQCBool LoadFromStore(ZQCBinaryReader&) override { return true; }
};

// The frame bench on a generated page store: pages 0 and 1 are base pages of template 7 (a page
// of 200 by 150 whose template has a frame of 4 pixels); the quit page is the test's choice.
class FrameStoreTest : public FrameTest {
protected:
    static constexpr int kTemplate = 7;
    static constexpr int kFrameWidth = 4;

    bool LoadStore(std::optional<std::int32_t> quitPage)
    {
        SetMainStarted();
        m_Folder.ReadSettings("LogErrors=1\n");
        zq::writers::PageStoreSpec spec = zq::test::CurrentStoreHead();
        spec.names = { "home" };
        zq::writers::TemplateLibrarySpec library;
        library.width = 200;
        library.height = 150;
        library.limit = quitPage;
        library.startPages = { 0 };
        library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = kTemplate, .frameWidth = kFrameWidth } };
        spec.templateBlock = zq::writers::WriteTemplateLibrary(library);
        zq::writers::BigEndianBytes record;
        record.Be16(zq::page::BASE_PAGE.Get()).Be16(kTemplate).Be16(0).Be16(0).Be16(0).Be16(0).Be16(0).Be16(0).Be32(0).Be16(0);
        spec.records = { record.Get(), record.Get() };
        const std::vector<std::uint8_t> bytes = zq::writers::WritePageStore(spec);
        m_Folder.Write("3D Vexalith.png", std::string(bytes.begin(), bytes.end()));
        m_Engine->Store().SetNamesFromStore(true);
        return static_cast<bool>(m_Engine->LoadPageStore());
    }

    // A page window showing the stored page.
    ProbePage* AddStoredPage(const std::string& name, HWND window, std::int32_t pageId)
    {
        auto* contents = new ZQCPageContents;
        if (!contents->Load(pageId)) {
            delete contents;
            return nullptr;
        }
        ProbePage* page = AddPage(name, window);
        (void)page->Attach(contents);
        return page;
    }

    zq::test::ProgramFolder m_Folder;
};

}
