// Live presentation: a program busy in its own loop (a fade that spins on the clock, a sleep) still
// shows every frame, host input is collected meanwhile without running a window procedure, a
// present never re-enters itself or runs off the interface thread, and a headless run can keep
// every frame it shows.
#include "platform/testing/LayerHooks.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WindowTestSupport.h"

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/layer/Backend.h"
#include "platform/core/layer/Log.h"
#include "platform/core/layer/Rect.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/core/kernel/Clock.h"
#include "platform/core/layer/Presentation.h"
#include "platform/core/layer/Screen.h"
#include "platform/core/user/WindowInput.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Multimedia.h"
#include "platform/win32/User.h"
#include "platform/win32/MessageBox.h"
#include "tools/driver/IndexedPng.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using zqtest::PlatformTest;

// Spins on timeGetTime until the wait has passed, as the program's busy waits do; never looks at
// the queue.
void BusyWait(DWORD waitMs)
{
    const DWORD begin = timeGetTime();
    while (timeGetTime() - begin < waitMs) {
    }
}

class LivePresentation : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        plat::SetClockSpinStep(1);
    }
};

TEST_F(LivePresentation, AFadeThatNeverLooksAtTheQueuePresentsEveryStep)
{
    // One reserved entry, realised on the screen and drawn, then faded by AnimatePalette alone.
    LOGPALETTE single {};
    single.palVersion = 0x300;
    single.palNumEntries = 1;
    single.palPalEntry[0] = PALETTEENTRY { 255, 255, 255, PC_RESERVED };
    HPALETTE palette = CreatePalette(&single);
    ASSERT_NE(palette, nullptr);
    HDC dc = GetDC(nullptr);
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    HBRUSH brush = CreateSolidBrush(PALETTEINDEX(0));
    const RECT rc { 0, 0, 64, 64 };
    FillRect(dc, &rc, brush);
    BusyWait(plat::FrameIntervalMs);
    const unsigned before = plat::HeadlessPresentedFrames();
    ASSERT_EQ(before, 1u) << "the drawing shows before the fade starts";

    constexpr int Steps = 100;
    for (int step = 0; step < Steps; ++step) {
        const BYTE level = static_cast<BYTE>(250 - step * 2);
        const PALETTEENTRY faded { level, level, level, PC_RESERVED };
        ASSERT_TRUE(AnimatePalette(palette, 0, 1, &faded));
        BusyWait(plat::FrameIntervalMs);
    }
    EXPECT_EQ(plat::HeadlessPresentedFrames() - before, static_cast<unsigned>(Steps));

    DeleteObject(brush);
    ReleaseDC(nullptr, dc);
    DeleteObject(palette);
}

TEST_F(LivePresentation, ClockReadsPresentAtMostOnceAFrameAndOnlyWhatIsDirty)
{
    const RECT rc { 0, 0, 8, 8 };
    plat::MarkScreenDirty(rc);
    (void)timeGetTime();
    EXPECT_EQ(plat::HeadlessPresentedFrames(), 1u) << "a frame interval has passed since the start";

    plat::MarkScreenDirty(rc);
    for (DWORD read = 1; read < plat::FrameIntervalMs - 1; ++read)
        (void)timeGetTime();
    EXPECT_EQ(plat::HeadlessPresentedFrames(), 1u) << "drawn again within the same frame";
    BusyWait(plat::FrameIntervalMs);
    EXPECT_EQ(plat::HeadlessPresentedFrames(), 2u) << "the next frame shows it";

    BusyWait(plat::FrameIntervalMs * 10);
    EXPECT_EQ(plat::HeadlessPresentedFrames(), 2u) << "nothing drawn, nothing presented";
}

TEST_F(LivePresentation, SleepPresentsWhatWasDrawnOnEitherClock)
{
    for (const plat::ClockKind kind : { plat::ClockKind::Virtual, plat::ClockKind::Real }) {
        plat::SelectClock(kind);
        const unsigned before = plat::HeadlessPresentedFrames();
        plat::MarkScreenDirty(RECT { 0, 0, 8, 8 });
        Sleep(plat::FrameIntervalMs + 4);
        EXPECT_EQ(plat::HeadlessPresentedFrames() - before, 1u) << (kind == plat::ClockKind::Real ? "real" : "virtual");
    }
    plat::SelectClock(plat::ClockKind::Virtual);
}

TEST_F(LivePresentation, ClockReadsOffTheInterfaceThreadNeverPresent)
{
    plat::MarkScreenDirty(RECT { 0, 0, 8, 8 });
    std::thread audio([] {
        for (int i = 0; i < 100; ++i)
            (void)timeGetTime();
    });
    audio.join();
    EXPECT_EQ(plat::HeadlessPresentedFrames(), 0u);
    (void)timeGetTime();
    EXPECT_EQ(plat::HeadlessPresentedFrames(), 1u);
}

// A loop that takes its quit at once, before any wait, still shows what it drew last: the run
// ends with the screen as the user saw it.
TEST_F(LivePresentation, TakingTheQuitPresentsWhatWasDrawn)
{
    struct Case {
        const char* name;
        bool peek;
    };
    const Case cases[] = { { "GetMessage", false }, { "PeekMessage", true } };
    for (const Case& c : cases) {
        const unsigned before = plat::HeadlessPresentedFrames();
        plat::MarkScreenDirty(RECT { 0, 0, 8, 8 });
        PostQuitMessage(3);
        MSG msg {};
        if (c.peek)
            ASSERT_EQ(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE), TRUE) << c.name;
        else
            ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0) << c.name;
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT)) << c.name;
        EXPECT_EQ(msg.wParam, 3u) << c.name;
        EXPECT_EQ(plat::HeadlessPresentedFrames() - before, 1u) << c.name;
    }
}

// A back end whose host holds one button press, and which reads the clock inside Present and
// PollInput, as a windowing library may. It records how deeply the core entered it.
class BusyHostBackend final : public plat::Backend {
public:
    BusyHostBackend() { s_Live = this; }
    ~BusyHostBackend() override { s_Live = nullptr; }

    void Present(const plat::Surface8&, const RGBQUAD (&)[256], const RECT&) override
    {
        Enter();
        ++m_Presents;
        (void)timeGetTime();
        Leave();
    }
    void PollInput(std::vector<plat::InputEvent>& events) override
    {
        Enter();
        ++m_Polls;
        (void)GetTickCount();
        if (m_PressWaiting) {
            plat::InputEvent press;
            press.kind = plat::InputEvent::Kind::ButtonDown;
            press.point = POINT { 5, 5 };
            events.push_back(press);
            m_PressWaiting = false;
        }
        Leave();
    }
    bool WaitForInput(DWORD) override { return false; }
    void Wake() override { }

    static inline BusyHostBackend* s_Live = nullptr;
    int m_Presents = 0;
    int m_Polls = 0;
    int m_DeepestEntry = 0;
    bool m_PressWaiting = true;

private:
    void Enter() { m_DeepestEntry = std::max(m_DeepestEntry, ++m_Depth); }
    void Leave() { --m_Depth; }

    int m_Depth = 0;
};

const plat::BackendRegistration s_BusyHostRegistration {
    "test-busy-host", -100, [] { return true; }, [](const plat::Options&) -> std::unique_ptr<plat::Backend> { return std::make_unique<BusyHostBackend>(); }
};

class BusyHost : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        plat::Options options;
        options.backend = "test-busy-host";
        options.clock = plat::ClockKind::Virtual;
        ASSERT_TRUE(plat::Initialise(options));
        ASSERT_NE(BusyHostBackend::s_Live, nullptr);
        plat::SetClock(100000);
        // Every read inside the back end makes another frame due.
        plat::SetClockSpinStep(plat::FrameIntervalMs);
        WNDCLASSA wc {};
        wc.lpfnWndProc = zqtest::RecordingProc;
        wc.lpszClassName = "ZqBusyHost";
        ASSERT_NE(RegisterClassA(&wc), 0);
    }
};

TEST_F(BusyHost, ClockReadsCollectHostInputWithoutRunningAWindowProcedure)
{
    const HWND hwnd = CreateWindowExA(0, "ZqBusyHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    zqtest::g_RecordEverything = true;
    zqtest::g_Received.clear();

    (void)timeGetTime();
    EXPECT_GE(BusyHostBackend::s_Live->m_Polls, 1) << "the host was looked at";
    EXPECT_TRUE(plat::HasPendingInput()) << "its press waits to be routed";
    EXPECT_TRUE(zqtest::g_Received.empty()) << "no message went to a window from a clock read";

    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, hwnd);
}

TEST_F(BusyHost, AClockReadInsideTheBackEndDoesNotEnterItAgain)
{
    plat::MarkScreenDirty(RECT { 0, 0, 8, 8 });
    (void)timeGetTime();
    plat::MarkScreenDirty(RECT { 0, 0, 8, 8 });
    plat::PresentNow();
    EXPECT_EQ(BusyHostBackend::s_Live->m_Presents, 2);
    EXPECT_EQ(BusyHostBackend::s_Live->m_DeepestEntry, 1);
}

// A back end on a display of a given refresh rate that notes when each present came and the
// screen's first pixel it showed.
class PacedBackend final : public plat::Backend {
public:
    PacedBackend() { s_Live = this; }
    ~PacedBackend() override { s_Live = nullptr; }

    void Present(const plat::Surface8& screen, const RGBQUAD (&)[256], const RECT&) override
    {
        m_Times.push_back(plat::ClockNow());
        m_FirstPixels.push_back(screen.Row(0)[0]);
    }
    int RefreshRate() const override { return s_Rate; }
    void PollInput(std::vector<plat::InputEvent>&) override { }
    bool WaitForInput(DWORD) override { return false; }
    void Wake() override { }

    static inline PacedBackend* s_Live = nullptr;
    static inline int s_Rate = 0;
    std::vector<std::uint32_t> m_Times;
    std::vector<BYTE> m_FirstPixels;
};

const plat::BackendRegistration s_PacedRegistration {
    "test-paced", -100, [] { return true; }, [](const plat::Options&) -> std::unique_ptr<plat::Backend> { return std::make_unique<PacedBackend>(); }
};

class PacedPresents : public PlatformTest {
protected:
    // Starts the layer on the paced back end at that refresh rate, on the virtual clock, which
    // every look at an empty queue moves on by a millisecond.
    void StartAt(int rate)
    {
        PacedBackend::s_Rate = rate;
        plat::Options options;
        options.backend = "test-paced";
        options.clock = plat::ClockKind::Virtual;
        ASSERT_TRUE(plat::Initialise(options));
        ASSERT_NE(PacedBackend::s_Live, nullptr);
        plat::SetClock(100000);
        plat::SetClockSpinStep(1);
    }
};

// A loop that draws on every pass and polls the queue between them, as a page of moving sprites
// does, is shown once a refresh of the display, and at every refresh; a back end without a display
// is shown every pass.
TEST_F(PacedPresents, ALoopThatDrawsEveryPassIsShownOnceARefresh)
{
    struct Case {
        int rate;
        std::uint32_t intervalMs;
    };
    const Case cases[] = { { 0, 1 }, { 50, 20 }, { 60, 17 }, { 144, 7 } };
    for (const Case& c : cases) {
        StartAt(c.rate);
        const std::uint32_t start = plat::ClockNow();
        MSG msg;
        while (plat::ClockNow() - start < 1000) {
            plat::MarkScreenDirty(RECT { 0, 0, 8, 8 });
            ASSERT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        }
        const std::vector<std::uint32_t>& times = PacedBackend::s_Live->m_Times;
        ASSERT_FALSE(times.empty()) << c.rate << " Hz";
        EXPECT_EQ(times.size(), 1000 / c.intervalMs + (1000 % c.intervalMs != 0 ? 1 : 0)) << c.rate << " Hz";
        for (std::size_t i = 1; i < times.size(); ++i)
            ASSERT_EQ(times[i] - times[i - 1], c.intervalMs) << c.rate << " Hz, present " << i;
    }
}

// What is drawn just after a present is not lost when the program then waits for a message: the
// wait ends at the next refresh, which shows it, and goes on to the timer it waited for.
TEST_F(PacedPresents, ADrawingMadeBetweenRefreshesShowsAtTheNext)
{
    StartAt(50);
    plat::GetScreen().Row(0)[0] = 1;
    plat::MarkScreenDirty(RECT { 0, 0, 1, 1 });
    MSG msg;
    ASSERT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    ASSERT_EQ(PacedBackend::s_Live->m_Times.size(), 1u);
    const std::uint32_t shown = PacedBackend::s_Live->m_Times[0];

    plat::GetScreen().Row(0)[0] = 2;
    plat::MarkScreenDirty(RECT { 0, 0, 1, 1 });
    ASSERT_NE(SetTimer(nullptr, 0, 500, nullptr), 0u);
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    ASSERT_EQ(PacedBackend::s_Live->m_Times.size(), 2u);
    EXPECT_EQ(PacedBackend::s_Live->m_Times[1] - shown, 20u);
    EXPECT_EQ(PacedBackend::s_Live->m_FirstPixels, (std::vector<BYTE> { 1, 2 }));
}

}

namespace {

// A back end that shows the screen as a host window does: each present copies only the dirty
// rectangle it is given into the host's copy, which keeps everything else from before.
class MirrorBackend final : public plat::Backend {
public:
    MirrorBackend() { s_Live = this; }
    ~MirrorBackend() override { s_Live = nullptr; }

    void Present(const plat::Surface8& screen, const RGBQUAD (&)[256], const RECT& dirty) override
    {
        if (m_Width != screen.Width() || m_Height != screen.Height()) {
            m_Width = screen.Width();
            m_Height = screen.Height();
            m_Shown.assign(static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height), 0);
        }
        const RECT area = plat::IntersectRects(dirty, screen.Bounds());
        for (int y = area.top; y < area.bottom; ++y)
            std::copy_n(screen.Row(y) + area.left, area.right - area.left, m_Shown.begin() + static_cast<std::ptrdiff_t>(y * m_Width + area.left));
    }
    void PollInput(std::vector<plat::InputEvent>&) override { }
    bool WaitForInput(DWORD) override { return false; }
    void Wake() override { }

    // How many pixels of the screen the host does not show as they are, once what is dirty has
    // been presented.
    int Unshown() const
    {
        plat::PresentNow();
        const plat::Surface8& screen = plat::GetScreen();
        int count = 0;
        for (int y = 0; y < m_Height; ++y)
            for (int x = 0; x < m_Width; ++x)
                count += screen.Row(y)[x] != m_Shown[static_cast<std::size_t>(y * m_Width + x)] ? 1 : 0;
        return count;
    }

    static inline MirrorBackend* s_Live = nullptr;

private:
    int m_Width = 0;
    int m_Height = 0;
    std::vector<BYTE> m_Shown;
};

const plat::BackendRegistration s_MirrorRegistration {
    "test-mirror", -100, [] { return true; }, [](const plat::Options&) -> std::unique_ptr<plat::Backend> { return std::make_unique<MirrorBackend>(); }
};

class MirroredHost : public testing::Test {
protected:
    void SetUp() override
    {
        plat::Options options;
        options.backend = "test-mirror";
        options.clock = plat::ClockKind::Virtual;
        ASSERT_TRUE(plat::Initialise(options));
        ASSERT_NE(MirrorBackend::s_Live, nullptr);
        plat::SetClockSpinStep(0);
        plat::SetClock(100000);
    }
    void TearDown() override
    {
        plat::SetDialogShownHook(nullptr);
        zqtest::RestartLayer();
    }
};

// A box shown and painted inside its modal loop reaches the host: everything painted is marked
// for the next present, also when a press lands on the frame beside the box while it waits (the
// second press of a double click), and when the box goes.
TEST_F(MirroredHost, ABoxShownInsideItsModalLoopReachesTheHostWholly)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "ZqMirroredFrame";
    ASSERT_NE(RegisterClassA(&wc), 0);
    const HWND frame = CreateWindowExA(0, "ZqMirroredFrame", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
        GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    UpdateWindow(frame);
    EXPECT_EQ(MirrorBackend::s_Live->Unshown(), 0) << "the frame";

    struct Seen {
        int shown = -1;
        int afterPress = -1;
        bool boxOnTop = false;
    } seen;
    plat::SetDialogShownHook([&](HWND box) {
        seen.shown = MirrorBackend::s_Live->Unshown();
        POINT beside { 10, 100 };
        for (const auto kind : { plat::InputEvent::Kind::MouseMove, plat::InputEvent::Kind::ButtonDown, plat::InputEvent::Kind::ButtonUp })
            plat::InjectInput(plat::InputEvent { .kind = kind, .point = beside });
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        seen.afterPress = MirrorBackend::s_Live->Unshown();
        seen.boxOnTop = GetTopWindow(nullptr) == box && GetActiveWindow() == box;
    });
    plat::ScriptMessageBoxAnswers({ IDOK });
    EXPECT_EQ(MessageBoxA(nullptr, "Shall the owl call?", "frame", MB_OK | MB_TASKMODAL), IDOK);
    EXPECT_EQ(seen.shown, 0) << "the box as it showed";
    EXPECT_EQ(seen.afterPress, 0) << "after a press on the frame beside it";
    EXPECT_TRUE(seen.boxOnTop);
    EXPECT_EQ(MirrorBackend::s_Live->Unshown(), 0) << "the box gone";
    DestroyWindow(frame);
}

}

// A run that names a frames folder (by option or by ZQ_FRAMES_DIR) finds every frame the back end
// was shown there, numbered in order, as indexed PNGs of the screen through the palette of that
// moment; a folder that cannot be made costs one log line and the run goes on.
class HeadlessFrames : public testing::Test {
protected:
    // Leaves the fresh headless platform every test starts on.
    void TearDown() override { zqtest::RestartLayer(); }
};

TEST_F(HeadlessFrames, EveryPresentedFrameIsSavedInOrder)
{
    struct Case {
        const char* name;
        bool byOption;
    };
    for (const Case c : { Case { "by option", true }, Case { "by environment", false } }) {
        zq::test::TempDirectory scratch;
        const std::string folder = scratch.At("frames/of/run");
        zq::test::EnvironmentOverride environment("ZQ_FRAMES_DIR", c.byOption ? nullptr : folder.c_str());
        plat::Options options;
        options.backend = "headless";
        options.clock = plat::ClockKind::Virtual;
        if (c.byOption)
            options.framesFolder = folder;
        ASSERT_TRUE(plat::Initialise(options)) << c.name;
        HDC dc = GetDC(nullptr);
        const RECT square { 10, 10, 20, 20 };
        FillRect(dc, &square, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        plat::PresentNow();
        FillRect(dc, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        plat::PresentNow();
        ReleaseDC(nullptr, dc);
        EXPECT_EQ(plat::HeadlessPresentedFrames(), 2u) << c.name;

        const std::optional<zq::driver::IndexedImage> first = zq::driver::ReadIndexedPng(folder + "/frame-000001.png");
        const std::optional<zq::driver::IndexedImage> second = zq::driver::ReadIndexedPng(folder + "/frame-000002.png");
        ASSERT_TRUE(first && second) << c.name;
        EXPECT_FALSE(std::filesystem::exists(folder + "/frame-000003.png")) << c.name;
        EXPECT_EQ(first->width, plat::DefaultScreenWidth) << c.name;
        EXPECT_EQ(first->height, plat::DefaultScreenHeight) << c.name;
        const std::array<std::uint8_t, 3> white { 255, 255, 255 };
        const std::array<std::uint8_t, 3> black { 0, 0, 0 };
        EXPECT_EQ(first->palette.at(first->At(15, 15)), white) << c.name;
        EXPECT_EQ(second->palette.at(second->At(15, 15)), black) << c.name << ": the second frame shows the second drawing";
    }
}

TEST_F(HeadlessFrames, KeptFramesHoldWhatWasPresentedUpToTheLimit)
{
    plat::HeadlessBackend* backend = plat::RunningHeadlessBackend();
    ASSERT_NE(backend, nullptr);
    HDC dc = GetDC(nullptr);
    const RECT square { 10, 10, 20, 20 };
    const auto present = [&](int stock) {
        FillRect(dc, &square, static_cast<HBRUSH>(GetStockObject(stock)));
        plat::PresentNow();
    };
    present(GRAY_BRUSH);
    EXPECT_TRUE(backend->GetKeptFrames().empty()) << "nothing is kept unasked";
    backend->KeepFrames(2);
    present(WHITE_BRUSH);
    present(BLACK_BRUSH);
    present(WHITE_BRUSH);
    ReleaseDC(nullptr, dc);
    const std::vector<plat::KeptFrame>& frames = backend->GetKeptFrames();
    ASSERT_EQ(frames.size(), 2u) << "the frames past the limit are not kept";
    const auto colourAt = [](const plat::KeptFrame& frame) { return frame.palette[frame.screen.Row(15)[15]].rgbRed; };
    EXPECT_EQ(colourAt(frames[0]), 255);
    EXPECT_EQ(colourAt(frames[1]), 0);
    backend->KeepFrames(0);
    EXPECT_TRUE(backend->GetKeptFrames().empty());
}

TEST_F(HeadlessFrames, AFolderThatCannotBeMadeLeavesTheRunGoing)
{
    zq::test::TempDirectory scratch;
    std::ofstream(scratch.At("taken")) << "a file, not a folder";
    plat::Options options;
    options.backend = "headless";
    options.clock = plat::ClockKind::Virtual;
    options.framesFolder = scratch.At("taken/frames");
    ASSERT_TRUE(plat::Initialise(options));
    plat::CaptureLog(true);
    plat::MarkScreenDirty(RECT { 0, 0, 8, 8 });
    plat::PresentNow();
    plat::MarkScreenDirty(RECT { 0, 0, 8, 8 });
    plat::PresentNow();
    const std::vector<std::string> log = plat::TakeCapturedLog();
    plat::CaptureLog(false);
    EXPECT_EQ(plat::HeadlessPresentedFrames(), 2u);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("cannot make the folder"), std::string::npos) << log[0];
}
