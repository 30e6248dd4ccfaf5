// The program's start-up chain and exit path on a generated title: the start-page option, what
// the user sees and what survives when a step fails, a box or dialog of a failing start shown over
// a screen with nothing left of the one before it, the splash and start bitmap, the About item,
// the frame window's palette, and the ends of "ZQTorvo" windows during the run and at shutdown.
#include "engine/TypeRegistry.h"
#include "engine/ZQCAction.h"
#include "engine/ZQCBinding.h"
#include "engine/ZQCEngine.h"
#include "foundation/ErrorReporting.h"
#include "foundation/LowMemory.h"
#include "pages/PageKinds.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/core/layer/Screen.h"
#include "platform/testing/DeviceScripts.h"
#include "platform/testing/LayerHooks.h"
#include "platform/win32/DirectDraw.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Menu.h"
#include "platform/win32/ModuleLayer.h"
#include "platform/win32/Multimedia.h"
#include "platform/win32/Resources.h"
#include "platform/win32/User.h"
#include "platform/win32/Wave.h"
#include "shell/FrameWindow.h"
#include "shell/Startup.h"
#include "shell/ZQCApp.h"
#include "shell/ZQCTorvoApp.h"
#include "shell/ZQCWindowClass.h"
#include "tests/support/FloorStates.h"
#include "tests/support/FreshPaint.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/StartableTitle.h"
#include "title/ZQCTitleApp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(StartPage, ReadFromTheCommandLine)
{
    struct Case {
        const char* name;
        const char* commandLine;
        std::int32_t page;
        const char* lineAfter;
    };
    const Case cases[] = {
        { "written in capitals", "/START=12", 12, "/start=12" },
        { "blanks after the sign are skipped", "/start= \t7", 7, "/start= \t7" },
        { "a slash ends the number and stays in the line", "/start=5/x", 5, "/start=5/x" },
        { "a backslash ends the number", "x /start=9\\y", 9, "x /start=9\\y" },
        { "letters after the digits end it", "/start=14abc", 14, "/start=14abc" },
        { "letters only", "/start=abc", 1, "/start=abc" },
        { "zero", "/start=0", 1, "/start=0" },
        { "no option", "/other=3", 1, "/other=3" },
        { "empty line", "", 1, "" },
        { "a sign and digits", "/start=-3", -3, "/start=-3" },
        { "largest 32-bit number", "/start=2147483647", 2147483647, "/start=2147483647" },
        { "smallest 32-bit number", "/start=-2147483648", -2147483647 - 1, "/start=-2147483648" },
        { "one past the largest", "/start=2147483648", 1, "/start=2147483648" },
        { "far too many digits", "/start=99999999999999999999999", 1, "/start=99999999999999999999999" },
        { "the first option counts", "/start=4 /start=8", 4, "/start=4 /start=8" },
    };
    for (const Case& c : cases) {
        std::vector<char> line(c.commandLine, c.commandLine + std::strlen(c.commandLine) + 1);
        EXPECT_EQ(ReadStartPage(line.data()), c.page) << c.name;
        EXPECT_STREQ(line.data(), c.lineAfter) << c.name;
    }
}

// Records the on_close events the engine fires.
class CloseRecorder : public ZQCEngineObject {
public:
    void PreNotify(ZQCBinding*, ZQCObject*) override { ++m_Closes; }
    int m_Closes { 0 };
};

// A page window with a real window, so that windows made inside it have a page as parent.
class WindowedPage : public ZQCBasePage {
public:
    explicit WindowedPage(HWND window) { m_Hwnd = window; }
};

// The program's own application object run step by step on a program folder holding a title it
// can start on.
class Startup : public testing::Test {
protected:
    void SetUp() override
    {
        SetMainStarted();
        m_Folder.Write("3D Vexalith.ini", "[Directory]\nLogErrors=1\n");
        if (!zq::test::PutStartableTitle(m_Folder.Host("")))
            GTEST_SKIP() << "the build did not say where the 3D module is";
    }
    void TearDown() override { EndRun(); }

    // The exit path, then what the process's end would take away: windows left by a start-up
    // that failed after the frame was made, the classes and the program state, which starts
    // afresh with the application object registered again.
    void EndRun()
    {
        GetApp()->ExitInstance();
        while (HWND window = FindWindowA(FrameWindowClassName, nullptr))
            DestroyWindow(window);
        GetWindowClassList().ForEach([](const ZQCWindowClass& descriptor) { UnregisterWindowClass(descriptor); });
        m_App.reset();
        zq::test::RestartFloors();
        m_App = std::make_unique<ZQCTorvoApp>(0);
        SetMainStarted();
    }

    ZQCBool Start(const char* commandLine = "")
    {
        m_CommandLine.assign(commandLine, commandLine + std::strlen(commandLine) + 1);
        const ZQCStartupInfo startup { nullptr, nullptr, m_CommandLine.data() };
        return GetApp()->InitInstance(startup);
    }

    std::string Log() { return m_Folder.Read("error.log"); }

    // The program's application object, as its entry makes it.
    std::unique_ptr<ZQCTorvoApp> m_App { std::make_unique<ZQCTorvoApp>(0) };
    zq::test::ProgramFolder m_Folder;
    std::vector<char> m_CommandLine;
};

TEST_F(Startup, ShowsTheSplashThenTheFrameWithTheAboutItemAfterTheThreeSecondWait)
{
    struct Case {
        const char* name;
        const char* commandLine;
        bool waits;
    };
    const Case cases[] = {
        { "first page: splash, start bitmap and the wait", "", true },
        { "a later page: no splash, so no start bitmap and no wait", "/start=2", false },
    };
    for (const Case& c : cases) {
        HCURSOR before = LoadCursorA(nullptr, IDC_ARROW);
        SetCursor(before);
        const DWORD start = GetTickCount();
        ASSERT_TRUE(Start(c.commandLine)) << c.name << "\n" << Log();
        const DWORD elapsed = GetTickCount() - start;
        if (c.waits)
            EXPECT_GE(elapsed, 3000u) << c.name;
        else
            EXPECT_LT(elapsed, 3000u) << c.name;

        ZQCEngine* engine = GetEngine();
        ASSERT_NE(engine, nullptr) << c.name;
        HWND frame = engine->GetMainWindow();
        EXPECT_TRUE(IsWindowVisible(frame)) << c.name;
        EXPECT_EQ(engine->GetSplashWindow(), nullptr) << c.name;
        EXPECT_FALSE(engine->IsRefreshSuspended()) << c.name;
        EXPECT_EQ(GetCursor(), before) << c.name << ": the cursor from before start-up is back";

        HMENU menu = GetSystemMenu(frame, FALSE);
        const int count = GetMenuItemCount(menu);
        ASSERT_GE(count, 2) << c.name;
        EXPECT_EQ(GetMenuItemID(menu, count - 2), static_cast<UINT>(-1)) << c.name << ": a separator";
        EXPECT_EQ(GetMenuItemID(menu, count - 1), kAboutCommandId) << c.name;
        char text[64] {};
        GetMenuStringA(menu, kAboutCommandId, text, sizeof text, MF_BYCOMMAND);
        EXPECT_STREQ(text, "&About ...") << c.name;

        EndRun();
        EXPECT_EQ(GetEngine(), nullptr) << c.name;
    }
}

TEST_F(Startup, EngineShowsTheSplashPictureWhileTheFrameWindowStaysHidden)
{
    ASSERT_TRUE(ShowWaitCursor());
    const ZQCStartupInfo startup {};
    ASSERT_TRUE(InitEngine(startup));
    ASSERT_TRUE(RegisterWindowClasses(startup));
    ZQCEngine* engine = GetEngine();
    engine->SetTitleObject(new ZQCTitleApp);
    ASSERT_TRUE(engine->Initialise()) << Log();

    HWND splash = engine->GetSplashWindow();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(IsWindowVisible(splash));
    EXPECT_FALSE(IsWindowVisible(engine->GetMainWindow()));
    RECT rc {};
    GetWindowRect(splash, &rc);
    EXPECT_EQ(rc.right - rc.left, 400);
    EXPECT_EQ(rc.bottom - rc.top, 240);
    EXPECT_EQ(rc.left, (GetSystemMetrics(SM_CXSCREEN) - 400) / 2) << "centred";
    EXPECT_EQ(rc.top, (GetSystemMetrics(SM_CYSCREEN) - 240) / 2) << "centred";
    // The picture's sky, not the class's white background, is on the screen.
    HDC screen = GetDC(nullptr);
    const COLORREF sky = GetPixel(screen, rc.left + 5, rc.top + 5);
    ReleaseDC(nullptr, screen);
    EXPECT_NE(sky, RGB(255, 255, 255));
}

TEST_F(Startup, EachFailingStepShowsItsMessageAndLeavesTheEngineAsTheExitPathExpects)
{
    struct Case {
        const char* name;
        void (*arrange)(zq::test::ProgramFolder& folder);
        const char* shownText;
        bool engineRemains;
    };
    const Case cases[] = {
        { "sound driver missing",
            [](zq::test::ProgramFolder&) { plat::ScriptWaveOutOpenResults({ MMSYSERR_NODRIVER }); },
            "The sound driver is missing", true },
        { "3D module missing",
            [](zq::test::ProgramFolder& folder) { std::filesystem::remove(folder.Host(k3DModuleFileName)); },
            "The 3D environment failed to initialise", false },
        { "3D module refuses its start",
            [](zq::test::ProgramFolder&) { plat::Script3DModuleStart(5); }, "This product requires DirectX 7", false },
        { "page store missing",
            [](zq::test::ProgramFolder& folder) { std::filesystem::remove(folder.Host("3D Vexalith.png")); },
            nullptr, false },
        // Last: the layer keeps the display library missing for the rest of the run.
        { "DirectDraw missing",
            [](zq::test::ProgramFolder&) { plat::ScriptDirectDrawProbe(plat::DirectDrawProbe::NoLibrary); },
            "DirectX 7 or later could not be found", false },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(zq::test::PutStartableTitle(m_Folder.Host("")));
        c.arrange(m_Folder);
        plat::TakeShownMessageBoxes();
        EXPECT_FALSE(Start()) << c.name;
        const std::vector<plat::ShownMessageBox> shown = plat::TakeShownMessageBoxes();
        if (c.shownText != nullptr) {
            ASSERT_EQ(shown.size(), 1u) << c.name;
            EXPECT_NE(shown[0].text.find(c.shownText), std::string::npos) << c.name << ": " << shown[0].text;
        }
        EXPECT_EQ(GetEngine() != nullptr, c.engineRemains) << c.name;
        if (!c.engineRemains) {
            EXPECT_TRUE(TypeTablesExist()) << c.name << ": released only by the exit path of an engine";
        }
        // The exit path copes either way.
        EndRun();
        EXPECT_EQ(GetEngine(), nullptr) << c.name;
    }
}

TEST_F(Startup, EachBoxAndDialogOfAFailingStartShowsOverAScreenRepaintedWhereTheOneBeforeWas)
{
    struct Case {
        const char* name;
        const char* settings;
        bool storeMissing;
        std::vector<int> answers;
        std::size_t shown;
    };
    const Case cases[] = {
        { "a missing page store: the file is not found, then it cannot be opened", "[Directory]\nLogErrors=1\n", true, {}, 2 },
        { "a missing data directory: the question, the drive dialog cancelled, the question again",
            "[Directory]\nData=C:\\missing\nLogErrors=1\n", false, { IDYES, IDNO }, 3 },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(zq::test::PutStartableTitle(m_Folder.Host("")));
        m_Folder.Write("3D Vexalith.ini", c.settings);
        if (c.storeMissing)
            std::filesystem::remove(m_Folder.Host("3D Vexalith.png"));
        plat::ResetDialogScript();
        for (const int answer : c.answers)
            plat::ScriptMessageBoxAnswers({ answer });
        std::vector<std::string> differences;
        plat::SetDialogShownHook([&](HWND) { differences.push_back(zqtest::ScreenDifferenceFromFreshPaint()); });
        EXPECT_FALSE(Start()) << c.name;
        plat::SetDialogShownHook(nullptr);
        EXPECT_EQ(differences, std::vector<std::string>(c.shown, "")) << c.name;
        EndRun();
    }
}

TEST_F(Startup, FrameWindowPaletteFitsTheDisplay)
{
    struct Case {
        const char* name;
        int bitsPerPixel;
        bool endsFromSystem;
    };
    const Case cases[] = {
        { "8 bits a pixel: the ends are the system's colours", 8, true },
        { "a display without a palette: the ends are the palette's own", 24, false },
    };
    for (const Case& c : cases) {
        plat::SetDisplayBitsPerPixel(c.bitsPerPixel);
        ASSERT_TRUE(RegisterWindowClasses(ZQCStartupInfo {}));
        // Every entry a colour of its own with flags that must change in the middle only.
        std::vector<BYTE> block(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
        auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
        logical->palVersion = 0x300;
        logical->palNumEntries = 256;
        for (int i = 0; i < 256; ++i)
            logical->palPalEntry[i] = PALETTEENTRY { static_cast<BYTE>(i), 7, static_cast<BYTE>(255 - i), PC_RESERVED };
        HPALETTE palette = CreatePalette(logical);
        auto* engine = new ZQCEngine;
        engine->Palettes().Select(palette, true);

        HWND frame = CreateMainWindow("frame", 100, 80);
        ASSERT_NE(frame, nullptr) << c.name;
        EXPECT_FALSE(IsWindowVisible(frame)) << c.name;
        PALETTEENTRY entries[256] {};
        ASSERT_EQ(GetPaletteEntries(palette, 0, 256, entries), 256u) << c.name;
        HDC screen = GetDC(nullptr);
        PALETTEENTRY system[256] {};
        GetSystemPaletteEntries(screen, 0, 256, system);
        ReleaseDC(nullptr, screen);
        for (int i : { 0, 9, 246, 255 }) {
            const PALETTEENTRY expected = c.endsFromSystem ? system[i] : PALETTEENTRY { static_cast<BYTE>(i), 7, static_cast<BYTE>(255 - i), PC_RESERVED };
            EXPECT_EQ(entries[i].peRed, expected.peRed) << c.name << " entry " << i;
            EXPECT_EQ(entries[i].peBlue, expected.peBlue) << c.name << " entry " << i;
            EXPECT_EQ(entries[i].peFlags, expected.peFlags) << c.name << " entry " << i;
        }
        for (int i : { 10, 128, 245 }) {
            EXPECT_EQ(entries[i].peRed, i) << c.name << " entry " << i;
            EXPECT_EQ(entries[i].peFlags, PC_NOCOLLAPSE) << c.name << " entry " << i;
        }
        DestroyWindow(frame);
        delete engine;
        GetWindowClassList().ForEach([](const ZQCWindowClass& descriptor) { UnregisterWindowClass(descriptor); });
    }
    plat::SetDisplayBitsPerPixel(8);
}

TEST_F(Startup, ChildWindowEndsFireOnCloseDuringTheRunButNotWhileTheEngineIsDeleted)
{
    ASSERT_TRUE(Start()) << Log();
    ZQCEngine* engine = GetEngine();
    HWND frame = engine->GetMainWindow();
    CloseRecorder recorder;
    BindEventPre(&recorder, zq::evt::on_close, 0, nullptr);

    // A page window inside the frame, with a child-page window of its own.
    ZQCWindowSpec pageSpec;
    pageSpec.m_Width = 50;
    pageSpec.m_Height = 40;
    pageSpec.m_Style = WS_CHILD;
    pageSpec.m_Parent = frame;
    HWND pageWindow = CreateWindowOfClass(FrameWindowClassName, pageSpec);
    ASSERT_NE(pageWindow, nullptr);
    auto* page = new WindowedPage(pageWindow);
    ASSERT_TRUE(engine->AddOpenPage(std::unique_ptr<zq::PageWindowBase>(page)));
    ZQCWindowSpec childSpec = pageSpec;
    childSpec.m_Parent = pageWindow;
    HWND child = CreateWindowOfClass(FrameWindowClassName, childSpec);
    ASSERT_NE(child, nullptr);

    engine->SetCurrentPage(nullptr);
    DestroyWindow(child);
    EXPECT_EQ(engine->Pages().GetCurrentPage(), page);
    EXPECT_EQ(recorder.m_Closes, 1);

    // The engine's end removes the page, whose window then goes with another child; the caret
    // and the events are no longer used for it. The frame's end still ends the loop.
    HWND lateChild = CreateWindowOfClass(FrameWindowClassName, childSpec);
    ASSERT_NE(lateChild, nullptr);
    struct ClosingTitle : ZQCTitleApp {
        ~ClosingTitle() override { DestroyWindow(m_Window); }
        HWND m_Window { nullptr };
    };
    auto* title = new ClosingTitle;
    title->m_Window = lateChild;
    engine->SetTitleObject(title);
    ShutdownEngine();
    EXPECT_FALSE(IsWindow(lateChild));
    EXPECT_EQ(recorder.m_Closes, 1);
    EXPECT_EQ(GetEngine(), nullptr);
    EXPECT_FALSE(IsShuttingDown());
    // The main window went with the base page; its end still posts the quit message.
    EXPECT_FALSE(IsWindow(frame));
    MSG message;
    EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));

    // Without an engine a window's end is nothing to the program.
    DestroyWindow(pageWindow);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST_F(Startup, FrameWindowEndPostsQuitAndClearsTheModuleRunningMark)
{
    ASSERT_TRUE(Start()) << Log();
    HWND frame = GetEngine()->GetMainWindow();
    DestroyWindow(frame);
    EXPECT_EQ(GetEngine()->GetMainWindow(), nullptr);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_FALSE(dynamic_cast<ZQCTitleApp*>(GetEngine()->GetTitleObject())->Get3DModule().IsRunning());
    EXPECT_TRUE(dynamic_cast<ZQCTitleApp*>(GetEngine()->GetTitleObject())->Get3DModule().IsInitialised());
}

TEST(ExitPath, FlushesTheSchedulerDeletesTheEngineAndReleasesTheGlobals)
{
    InstallLowMemoryHandler();
    ASSERT_TRUE(zq::HoldsMemoryReserve());
    NumberTypeIds();
    // The engine belongs to the exit path from here on.
    ASSERT_TRUE(MakeEngine());
    // Firing schedules a copy, which the flush ends unrun: the leak check sees it deleted.
    std::unique_ptr<ZQCAction> action(CreateActionById(zq::act::Back));
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->Fire());

    ShutdownEngine();
    EXPECT_EQ(GetEngine(), nullptr);
    EXPECT_FALSE(TypeTablesExist());
    EXPECT_FALSE(zq::HoldsMemoryReserve());

    // Without an engine the exit path leaves everything alone.
    NumberTypeIds();
    ShutdownEngine();
    EXPECT_TRUE(TypeTablesExist());
}

}
