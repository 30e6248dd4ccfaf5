// The timing, message-pumping and screen helpers on a headless platform with the virtual clock
// (the waits of the effects also on the real clock, where they sleep): the close requests that
// pumping swallows, the quit that it must not, the step-message filter,
// twips at the screen resolutions, and the upward calls to an engine stand-in.
#include "foundation/EngineHooks.h"
#include "foundation/SystemHelpers.h"
#include "platform/core/kernel/Clock.h"
#include "platform/core/layer/Screen.h"
#include "platform/testing/LayerHooks.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Multimedia.h"
#include "platform/win32/Process.h"
#include "platform/win32/User.h"
#include "tests/support/ThreadCpuTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the test window procedure received, in order.
std::vector<std::string> g_Received;

// Handled messages return 0 without reaching DefWindowProcA, so a test sees exactly what was
// delivered and the default handling cannot add effects of its own. What a record holds depends on
// the message: a paint carries the window's tag, a close or destroy just its name, and the rest
// their number and wParam.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint validates the update region. Without it the window would stay due for
        // painting, and the tests that expect nothing more after one paint would fail.
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        g_Received.push_back("paint " + std::to_string(GetWindowLongPtrA(hwnd, GWLP_USERDATA)));
        return 0;
    }
    // DefWindowProcA would answer WM_CLOSE by destroying the window. Recording it instead keeps
    // the window alive and leaves no "destroy" entry behind the "close".
    case WM_CLOSE:
        g_Received.push_back("close");
        return 0;
    case WM_DESTROY:
        g_Received.push_back("destroy");
        return 0;
    // Number and wParam together tell apart several messages of one kind: MM_WOM_DONE posted with
    // wParam 2 is recorded as its number followed by ":2".
    case WM_NCLBUTTONDBLCLK:
    case WM_SYSCOMMAND:
    case MM_WOM_DONE:
    case WM_USER + 1:
        g_Received.push_back(std::to_string(message) + ":" + std::to_string(wParam));
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// A stand-in for the engine: a main window, a palette and a list of open page windows.
class EngineStandIn : public zq::EngineHooks {
public:
    void RequestRefresh() override { }
    HWND GetMainWindow() override { return m_MainWindow; }
    HPALETTE GetCurrentPalette() override { return m_Palette; }
    // Visits in the order of m_Pages and hands null entries on as well, so the caller's visitor
    // has to cope with a null window.
    void ForEachOpenPageWindow(void (*visit)(HWND, void*), void* context) override
    {
        for (HWND window : m_Pages)
            visit(window, context);
    }
    HWND GetFirstOpenPageWindow() override { return m_Pages.empty() ? nullptr : m_Pages.front(); }
    void SetTemplateDirectory(const char*) override { }

    HWND m_MainWindow { nullptr };
    HPALETTE m_Palette { nullptr };
    std::vector<HWND> m_Pages;
};

class SystemHelpers : public testing::Test {
protected:
    // g_Received is a global shared by the tests, so each one must start with it empty. A failed
    // class registration ends the test here, before a window is needed.
    void SetUp() override
    {
        WNDCLASSA windowClass {};
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.hInstance = plat::ProgramInstance();
        windowClass.lpszClassName = "HelperTest";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        g_Received.clear();
    }

    void TearDown() override
    {
        zq::InstallEngineHooks(nullptr);
        plat::SetExitHook({});
        plat::SetLogPixels(96);
    }

    // WS_POPUP without a border gives a client area as large as the window, which the screen
    // rectangle test relies on. The tag is kept in the user data, where RecordingProc reads it for
    // its paint records.
    HWND MakeWindow(int x, int y, int width, int height, LONG_PTR tag = 0)
    {
        HWND window = CreateWindowExA(0, "HelperTest", "", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr,
            plat::ProgramInstance(), nullptr);
        SetWindowLongPtrA(window, GWLP_USERDATA, tag);
        // A new visible window is due for a first paint. Validating it here means that a paint
        // recorded later comes from what the test itself does.
        ValidateRect(window, nullptr);
        return window;
    }

    // Removes what is left in the queue without dispatching it, so RecordingProc records nothing
    // for these messages. The identifiers come back in the order of removal.
    static std::vector<UINT> DrainQueue()
    {
        std::vector<UINT> left;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            left.push_back(msg.message);
        return left;
    }
};

}

TEST_F(SystemHelpers, BusyWaitSpinsTheWholeWaitAcrossTheClockWrap)
{
    plat::SetClock(1000);
    BusyWait(0);
    EXPECT_LE(plat::ClockNow() - 1000u, 2u) << "a wait of 0 reads the clock twice and returns";

    // The clock starts 16 ms before it wraps. After 40 ms it reads 24, and the unsigned difference
    // 24 - 0xFFFFFFF0 is again 40; a wait that compared against an end time computed in advance
    // could stop too early.
    plat::SetClock(0xFFFFFFF0u);
    BusyWait(40);
    const std::uint32_t elapsed = plat::ClockNow() - 0xFFFFFFF0u;
    EXPECT_GE(elapsed, 40u);
    EXPECT_LT(elapsed, 45u);
}

// On the real clock the waits of the effects sleep: each lasts until the clock has moved its
// milliseconds on, a wait from a start already passed ends at once, and the thread uses next to
// no processor time meanwhile.
TEST_F(SystemHelpers, WaitsSleepOnTheRealClockForTheirWholeTime)
{
    plat::SelectClock(plat::ClockKind::Real);
    struct Case {
        const char* name;
        // Milliseconds the start lies in the past, and the wait from it.
        DWORD startedAgo;
        DWORD wait;
    };
    const Case cases[] = {
        { "a pause of 150 ms", 0, 150 },
        { "a step of an effect, waited for 60 times", 0, 1 },
        { "the rest of a wait begun 50 ms ago", 50, 120 },
        { "a wait already over", 300, 100 },
    };
    for (const Case& c : cases) {
        // A single wait of 1 ms is too short to judge, so that row repeats it 60 times and
        // measures the sum.
        const int rounds = c.wait == 1 ? 60 : 1;
        const double cpuBefore = zq::test::ThreadCpuMilliseconds();
        const DWORD before = timeGetTime();
        DWORD end = before;
        for (int round = 0; round < rounds; ++round) {
            // Only the repeated row goes through BusyWait. The others use WaitUntilElapsed, which
            // counts from a given start, so time already passed shortens the wait.
            if (c.startedAgo == 0 && rounds > 1)
                BusyWait(c.wait);
            else
                end = WaitUntilElapsed(before - c.startedAgo, c.wait);
        }
        const DWORD took = timeGetTime() - before;
        const double cpu = zq::test::ThreadCpuMilliseconds() - cpuBefore;
        // The shortest time the row may take: 150 for the pause, 60 * 1 = 60 for the steps, 120 -
        // 50 = 70 for the wait already begun. A start at least as old as the wait gives 0, and
        // testing that first keeps the unsigned subtraction from wrapping.
        const DWORD least = c.startedAgo >= c.wait ? 0 : rounds * c.wait - c.startedAgo;
        EXPECT_GE(took, least) << c.name;
        // In the repeated row end still holds the starting time, since BusyWait does not set it,
        // so the check applies to single waits only.
        if (rounds == 1) {
            EXPECT_GE(end - (before - c.startedAgo), c.wait) << c.name << ": the answer is the clock at the end";
        }
        // A spin would use the whole time; a sleep next to none of it, however late a loaded
        // machine wakes the thread.
        EXPECT_LT(cpu, 0.25 * took + 5.0) << c.name;
    }
}

TEST_F(SystemHelpers, PumpingSwallowsCloseRequestsOnly)
{
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        // Whether RecordingProc should receive the message. Either way, one call must take it off
        // the queue.
        bool dispatched;
    };
    // The system uses the low four bits of a WM_SYSCOMMAND parameter itself, so SC_CLOSE | 2 is
    // still a close and must be recognised after masking. The caption and SC_MINIMIZE rows show
    // that the filter looks at wParam and not at the message number alone.
    const Case cases[] = {
        { "WM_CLOSE", WM_CLOSE, 0, false },
        { "WM_DESTROY", WM_DESTROY, 0, false },
        { "double click on the system menu", WM_NCLBUTTONDBLCLK, static_cast<WPARAM>(HTSYSMENU), false },
        { "double click on the caption", WM_NCLBUTTONDBLCLK, static_cast<WPARAM>(HTCAPTION), true },
        { "SC_CLOSE", WM_SYSCOMMAND, SC_CLOSE, false },
        { "SC_CLOSE with the low bits set", WM_SYSCOMMAND, SC_CLOSE | 2, false },
        { "SC_MINIMIZE", WM_SYSCOMMAND, SC_MINIMIZE, true },
        { "a message of the program", WM_USER + 1, 9, true },
    };
    HWND window = MakeWindow(0, 0, 50, 50);
    for (const Case& c : cases) {
        g_Received.clear();
        PostMessageA(window, c.message, c.wParam, 0);
        DispatchOneMessageUnlessClosing();
        EXPECT_EQ(g_Received.size(), c.dispatched ? 1u : 0u) << c.name;
        EXPECT_TRUE(DrainQueue().empty()) << c.name << ": the message is removed either way";
    }
}

TEST_F(SystemHelpers, PumpingDropsTheCloseThenPaints)
{
    HWND window = MakeWindow(0, 0, 50, 50, 1);
    // The posted close is retrieved ahead of the paint, because WM_PAINT is produced only when no
    // posted message is waiting.
    PostMessageA(window, WM_CLOSE, 0, 0);
    InvalidateRect(window, nullptr, FALSE);
    // The swallowed close uses up this call: it does not go on to the paint, which is why a second
    // call is needed.
    DispatchOneMessageUnlessClosing();
    EXPECT_TRUE(g_Received.empty());
    DispatchOneMessageUnlessClosing();
    EXPECT_EQ(g_Received, std::vector<std::string> { "paint 1" });
    DispatchOneMessageUnlessClosing();
    EXPECT_EQ(g_Received.size(), 1u) << "nothing pending: returns at once";
}

// A nested pump that consumed WM_QUIT would leave the outer message loop running for ever. The
// quit must therefore be back in the queue afterwards, with its exit code 7 still in wParam.
TEST_F(SystemHelpers, PumpingPostsTheQuitAgain)
{
    PostQuitMessage(7);
    DispatchOneMessageUnlessClosing();
    MSG msg {};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(SystemHelpers, StepMessagesAreDispatchedAndOthersLeft)
{
    // The two kinds alternate, so the filter has to reach past a message it leaves alone. One call
    // dispatches both step messages in posting order and keeps the two others queued.
    HWND window = MakeWindow(0, 0, 50, 50);
    PostMessageA(window, WM_USER + 1, 1, 0);
    PostMessageA(window, MM_WOM_DONE, 2, 0);
    PostMessageA(window, WM_USER + 1, 3, 0);
    PostMessageA(window, MM_WOM_DONE, 4, 0);
    DispatchPendingStepMessages();
    const std::string step = std::to_string(MM_WOM_DONE);
    EXPECT_EQ(g_Received, (std::vector<std::string> { step + ":2", step + ":4" }));
    EXPECT_EQ(DrainQueue(), (std::vector<UINT> { WM_USER + 1, WM_USER + 1 }));
}

// A twip is 1/1440 inch. At 96 and 120 dpi the conversion still counts 72, so 240 twips give 240 *
// 72 / 1440 = 12 pixels; at 144 dpi the real resolution counts and gives 24. Negative lengths keep
// their sign: -200 gives -10.
TEST_F(SystemHelpers, TwipsCountOrdinaryScreensAs72Dpi)
{
    struct Case {
        int dpi;
        std::int32_t twips;
        std::int32_t pixels;
    };
    const Case cases[] = {
        { 96, 240, 12 }, { 120, 240, 12 }, { 72, 240, 12 }, { 144, 240, 24 }, { 96, -200, -10 },
    };
    for (const Case& c : cases) {
        plat::SetLogPixels(c.dpi);
        // With a null DC the function has to find the screen's resolution itself; the second check
        // passes a DC of the caller. Both ways must agree.
        EXPECT_EQ(TwipsToPixels(c.twips, nullptr), c.pixels) << c.dpi << " dpi, screen borrowed";
        HDC dc = GetScreenDC();
        EXPECT_EQ(TwipsToPixels(c.twips, dc), c.pixels) << c.dpi << " dpi, caller's DC";
        EXPECT_TRUE(static_cast<bool>(ReleaseScreenDC(dc)));
    }
}

TEST_F(SystemHelpers, ScreenDcIsReleasedOnlyOnce)
{
    HDC dc = GetScreenDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(static_cast<bool>(ReleaseScreenDC(dc)));
    EXPECT_FALSE(static_cast<bool>(ReleaseScreenDC(dc)));
    EXPECT_FALSE(static_cast<bool>(ReleaseScreenDC(nullptr)));
}

TEST_F(SystemHelpers, NearestColourComesFromTheEnginePalette)
{
    const ZQCColour colour(250, 10, 10);
    // Without a DC there is nothing to match against, so the colour comes back as it was.
    const ZQCColour unchanged = NearestPaletteColour(nullptr, colour);
    EXPECT_EQ(unchanged.m_Red, 250);
    EXPECT_EQ(unchanged.m_Green, 10);

    HDC dc = GetScreenDC();
    const ZQCColour noEngine = NearestPaletteColour(dc, colour);
    EXPECT_EQ(noEngine.m_Red, 250) << "without an engine the colour is kept";

    // LOGPALETTE declares room for one entry only. The extra array lies directly behind it, so the
    // two entries are contiguous as CreatePalette expects for a count of 2.
    struct {
        LOGPALETTE head;
        PALETTEENTRY more[1];
    } palette {};
    palette.head.palVersion = 0x300;
    palette.head.palNumEntries = 2;
    palette.head.palPalEntry[0] = PALETTEENTRY { 0, 0, 255, 0 };
    palette.more[0] = PALETTEENTRY { 255, 0, 0, 0 };
    EngineStandIn engine;
    engine.m_Palette = CreatePalette(&palette.head);
    zq::InstallEngineHooks(&engine);
    // The palette holds only pure blue and pure red, so 250, 10, 10 must snap to 255, 0, 0.
    const ZQCColour nearest = NearestPaletteColour(dc, colour);
    EXPECT_EQ(nearest.m_Red, 255);
    EXPECT_EQ(nearest.m_Green, 0);
    EXPECT_EQ(nearest.m_Blue, 0);
    // The hooks go first, so that nothing can ask the engine for a palette that has been deleted.
    zq::InstallEngineHooks(nullptr);
    (void)ReleaseScreenDC(dc);
    DeleteObject(engine.m_Palette);
}

TEST_F(SystemHelpers, FillRectSolidLeavesOutRightAndBottom)
{
    HDC dc = GetScreenDC();
    // Columns and rows 10 to 19 are filled, while 20 is already outside. The probes beyond the
    // right and bottom edges sit at the middle of each side, so a fill one pixel too large would
    // show.
    FillRectSolid(dc, ZQCRect(10, 10, 20, 20), ZQCColour(255, 255, 255));
    const COLORREF white = RGB(255, 255, 255);
    EXPECT_EQ(GetPixel(dc, 10, 10), white);
    EXPECT_EQ(GetPixel(dc, 15, 15), white);
    EXPECT_EQ(GetPixel(dc, 19, 19), white);
    EXPECT_NE(GetPixel(dc, 20, 15), white);
    EXPECT_NE(GetPixel(dc, 15, 20), white);
    EXPECT_NE(GetPixel(dc, 9, 10), white);
    (void)ReleaseScreenDC(dc);
}

TEST_F(SystemHelpers, RepaintAllWindowsPaintsEveryPageInListOrder)
{
    EngineStandIn engine;
    // The tags run against the list order, so "paint 2" before "paint 1" proves that the list
    // decides. The null entry in between must be skipped.
    engine.m_Pages = { MakeWindow(0, 0, 40, 40, 2), nullptr, MakeWindow(50, 0, 40, 40, 1) };
    zq::InstallEngineHooks(&engine);
    // The windows were validated when made, so the call has to invalidate them itself, and it must
    // paint them before it returns.
    RepaintAllWindows();
    EXPECT_EQ(g_Received, (std::vector<std::string> { "paint 2", "paint 1" }));
    EXPECT_TRUE(DrainQueue().empty()) << "nothing is left to paint";
}

TEST_F(SystemHelpers, MainClientRectIsTheFirstPageOnScreen)
{
    // Starts with arbitrary values to show that the rectangle is cleared when no engine is
    // installed, not left as it was.
    RECT rect { 1, 2, 3, 4 };
    GetMainClientRectOnScreen(rect);
    EXPECT_TRUE(rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0) << "no page: empty";

    EngineStandIn engine;
    // The first page spans 50 + 100 = 150 and 60 + 80 = 140 on the screen. The second page must
    // have no influence.
    engine.m_Pages = { MakeWindow(50, 60, 100, 80), MakeWindow(0, 0, 10, 10) };
    zq::InstallEngineHooks(&engine);
    GetMainClientRectOnScreen(rect);
    EXPECT_EQ(rect.left, 50);
    EXPECT_EQ(rect.top, 60);
    EXPECT_EQ(rect.right, 150);
    EXPECT_EQ(rect.bottom, 140);
}

TEST_F(SystemHelpers, QuitClosesTheMainWindowThenExitsWithZero)
{
    std::vector<UINT> exits;
    // The hook stands in for ending the process, so QuitApplication returns and the test goes on.
    // It also writes to g_Received, which puts the exit in one sequence with the window's
    // messages.
    plat::SetExitHook([&](UINT code) {
        exits.push_back(code);
        g_Received.push_back("exit");
    });
    QuitApplication();
    EXPECT_EQ(exits, std::vector<UINT> { 0 }) << "no main window: exits at once";

    g_Received.clear();
    EngineStandIn engine;
    engine.m_MainWindow = MakeWindow(0, 0, 30, 30);
    zq::InstallEngineHooks(&engine);
    QuitApplication();
    // The close has to be delivered before the exit. One merely posted would never be handled, as
    // no message loop runs in between.
    EXPECT_EQ(g_Received, (std::vector<std::string> { "close", "exit" }));
}
