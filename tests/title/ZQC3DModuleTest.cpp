// The 3D module: it is taken only from the program directory, its start and the DirectX test give
// their messages, a run turns the module's reports into cursor and information-screen calls
// through the hotspot table, and messages dispatched by a run may end it, leave 3D mode or quit.
#include "platform/testing/DeviceScripts.h"
#include "title/ZQC3DActions.h"
#include "title/ZQC3DModule.h"

#include "foundation/ErrorReporting.h"
#include "foundation/ZQCBinaryStream.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/win32/DirectDraw.h"
#include "platform/win32/Module.h"
#include "platform/win32/ModuleLayer.h"
#include "platform/win32/User.h"
#include "tools/writers/HabitatWriter.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/StartableTitle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// The mapping is static, so no module is started here. Results 0 and 2 give message 0, 3 gives
// 622, and 4, 7 and 9 share 623. Results 10 and -1 fall to 624 together with 1.
TEST(Module3D, StartResultsMapToTheirMessages)
{
    struct Case {
        int result;
        std::int32_t message;
    };
    const Case cases[] = { { 0, 0 }, { 2, 0 }, { 1, 624 }, { 3, 622 }, { 4, 623 }, { 7, 623 }, { 9, 623 }, { 10, 624 }, { -1, 624 } };
    for (const Case& c : cases)
        EXPECT_EQ(ZQC3DModule::MessageForStartResult(c.result), c.message) << "result " << c.result;
}

// Works through two states of one program folder: first without the module file, where starting
// fails with a message box, then with it, where starting succeeds without one.
TEST(Module3D, LoadsOnlyFromTheProgramDirectory)
{
    if (*zq::test::Built3DModule == '\0')
        GTEST_SKIP() << "the build did not say where the 3D module is";
    zq::test::ProgramFolder folder;
    SetMainStarted();

    {
        // The inner scope ends this failed module before the one that is expected to start is
        // made.
        ZQC3DModule module;
        EXPECT_FALSE(module.Initialise("C:\\data"));
        // Taking the boxes also empties the record, so the check at the end of the test sees what
        // the second module showed and not this failure.
        const std::vector<plat::ShownMessageBox> shown = plat::TakeShownMessageBoxes();
        ASSERT_EQ(shown.size(), 1u);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix check and leaves the rest of the message free to change.
        EXPECT_EQ(shown[0].text.rfind("The 3D environment failed to initialise.", 0), 0u) << shown[0].text;
        EXPECT_EQ(shown[0].caption, "3D Vexaworld");
    }
    // A bare name is never searched for, whatever folders the host would look in.
    EXPECT_EQ(LoadLibraryA(k3DModuleFileName), nullptr);

    // The copy has to wait until here, because the failure checked above depends on the folder not
    // holding the module.
    std::filesystem::copy_file(zq::test::Built3DModule, folder.Host(k3DModuleFileName));
    ZQC3DModule module;
    EXPECT_TRUE(module.Initialise("C:\\data"));
    EXPECT_TRUE(module.IsInitialised());
    EXPECT_FALSE(module.IsRunning());
    EXPECT_TRUE(module.Initialise("C:\\data")) << "once started it stays started";
    EXPECT_TRUE(plat::TakeShownMessageBoxes().empty());
}


// A started module in a program folder of its own.
class Module3DRun : public testing::Test {
protected:
    // Puts the module file into the test's own folder before the body runs. A skip raised here
    // also keeps the body from running, so the tests of this fixture need no such check
    // themselves.
    void SetUp() override
    {
        if (*zq::test::Built3DModule == '\0')
            GTEST_SKIP() << "the build did not say where the 3D module is";
        SetMainStarted();
        std::filesystem::copy_file(zq::test::Built3DModule, m_Folder.Host(k3DModuleFileName));
    }

    // Starts the module and forgets the calls of its start.
    void Start()
    {
        // A failed assertion returns from this helper only, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(m_Module.Initialise("C:\\data"));
        // With the calls of the start dropped, a test can compare the recorded list with exactly
        // what its run should make.
        plat::Take3DModuleCalls();
    }

    // Runs environment 1 over the screen with the table and the scripted reports.
    ZQCBool Run(const std::vector<plat::Module3DReport>& reports, std::int32_t environment = 1)
    {
        // The reports must be scripted before the run begins, since RunEnvironment does not return
        // until the run is over.
        plat::Script3DModuleReports(reports);
        return m_Module.RunEnvironment(nullptr, RECT { 0, 0, 640, 480 }, environment, static_cast<std::int32_t>(m_Table.size()),
            m_Table.data());
    }

    // Members are destroyed in reverse order of declaration, so with the folder declared first the
    // module is gone before the folder it was loaded from.
    zq::test::ProgramFolder m_Folder;
    ZQC3DModule m_Module;
    std::vector<ZQC3DHotspot> m_Table;
};

// Crosses the two things that decide a start: the outcome of the DirectX test and the module's own
// answer. A fresh module is made for each pair, as a started one would stay started.
TEST_F(Module3DRun, StartAnswersAndTheDirectXTestGiveTheirMessages)
{
    struct Case {
        const char* name;
        plat::DirectDrawProbe probe;
        int answer;
        const char* message; // the start of the box's text; null for a start without a box
    };
    // The last two rows script answer 0, which starts in the first row, so their messages can only
    // come from the DirectX test.
    const Case cases[] = {
        { "answer 0 starts", plat::DirectDrawProbe::Succeeds, 0, nullptr },
        { "answer 2 starts", plat::DirectDrawProbe::Succeeds, 2, nullptr },
        { "answer 1 fails", plat::DirectDrawProbe::Succeeds, 1, "The 3D environment failed to initialise." },
        { "answer 3 lacks DirectX", plat::DirectDrawProbe::Succeeds, 3, "DirectX 7 or later could not be found." },
        { "answer 7 has an old DirectX", plat::DirectDrawProbe::Succeeds, 7, "This product requires DirectX 7" },
        { "no display library", plat::DirectDrawProbe::NoLibrary, 0, "DirectX 7 or later could not be found." },
        { "the display object is not made", plat::DirectDrawProbe::CreateFails, 0, "This product requires DirectX 7" },
    };
    for (const Case& c : cases) {
        plat::ScriptDirectDrawProbe(c.probe);
        plat::Script3DModuleStart(c.answer);
        // The previous case's module was destroyed after its records had been taken, so anything
        // its end added is thrown away before this case starts.
        plat::TakeShownMessageBoxes();
        plat::Take3DModuleCalls();
        {
            ZQC3DModule module;
            EXPECT_EQ(static_cast<bool>(module.Initialise("C:\\data")), c.message == nullptr) << c.name;
            const std::vector<plat::ShownMessageBox> shown = plat::TakeShownMessageBoxes();
            const std::vector<std::string> calls = plat::Take3DModuleCalls();
            // Compares whole lines, arguments included, but says nothing about the order of the
            // calls.
            const auto called = [&](const std::string& line) { return std::find(calls.begin(), calls.end(), line) != calls.end(); };
            if (c.message == nullptr) {
                EXPECT_TRUE(shown.empty()) << c.name;
                EXPECT_TRUE(called("VEXA_SetMouseHotspot 15 15")) << c.name;
                EXPECT_TRUE(called("VEXA_SetScreenGrabPath C:\\ScreenShots")) << c.name;
                EXPECT_FALSE(called("VEXA_Close")) << c.name;
            } else {
                ASSERT_EQ(shown.size(), 1u) << c.name;
                EXPECT_EQ(shown[0].text.rfind(c.message, 0), 0u) << c.name << ": " << shown[0].text;
                EXPECT_EQ(shown[0].caption, "3D Vexaworld") << c.name;
                // A module that refused its start is closed; one the DirectX test kept out never started.
                EXPECT_EQ(called("VEXA_Close"), c.probe == plat::DirectDrawProbe::Succeeds) << c.name;
            }
        }
        EXPECT_EQ(plat::DirectDrawObjectsHeld(), 0) << c.name << ": the test's display object is released";
    }
}

TEST_F(Module3DRun, ReportsBecomeCursorAndInformationScreenCallsThroughTheFirstMatchingHotspot)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // Two overlapping ranges: the earlier one wins for both hover and click.
    m_Table = { { 10, 20, "fern", 1, 2, 3, 4 }, { 15, 30, "rock", 5, 6, 7, 8 }, { -2, -2, "help", 9, 10, 11, 12 } };
    // Point 15 lies in both 10-20 and 15-30, and its click loads fern, the earlier entry. Point 25
    // lies only in the second range and loads rock. Hovering at 50 hits nothing and restores the
    // normal cursor, and the click at -1 makes no call. Report 4 opens the entry numbered -2
    // although it carries 99.
    ASSERT_TRUE(Run({ { 0, 15 }, { 0, 50 }, { 3, 25 }, { 2, 15 }, { 2, -1 }, { 2, 25 }, { 4, 99 }, { 1, -1 } }));
    const std::vector<std::string> expected = {
        "VEXA_SelectFullScreenMode 640 480",
        "VEXA_LoadEnvironment 1 C:\\data",
        "VEXA_HighlightCursor",
        "VEXA_NormalCursor",
        "VEXA_HighlightCursor",
        "VEXA_SetCloseRect 1 2 3 4",
        "VEXA_LoadInfoScreen fern",
        "VEXA_SetCloseRect 5 6 7 8",
        "VEXA_LoadInfoScreen rock",
        "VEXA_SetCloseRect 9 10 11 12",
        "VEXA_LoadInfoScreen help",
        "VEXA_UnloadEnvironment",
    };
    // Comparing the complete list also checks the order, such as the close rectangle being set
    // before its screen is loaded, and that no further call was made.
    EXPECT_EQ(plat::Take3DModuleCalls(), expected);
    EXPECT_FALSE(m_Module.IsRunning());
    EXPECT_FALSE(m_Module.IsIn3D()) << "a run that entered 3D mode itself leaves it";
}

TEST_F(Module3DRun, ModeLastsFromEnterToLeaveAndAnEnvironmentThatDoesNotLoadEndsTheRun)
{
    ZQC3DModule notStarted;
    EXPECT_FALSE(notStarted.Enter());
    EXPECT_FALSE(notStarted.RunEnvironment(nullptr, RECT { 0, 0, 640, 480 }, 1, 0, nullptr));

    ASSERT_NO_FATAL_FAILURE(Start());
    // Entering before the run makes the mode belong to the caller, so the run finds it already on
    // and must not switch it off.
    ASSERT_TRUE(m_Module.Enter());
    ASSERT_TRUE(Run({ { 0, -1 } }));
    EXPECT_TRUE(m_Module.IsIn3D()) << "LoadEnv's mode outlasts the run";
    EXPECT_TRUE(Run({}, 99)) << "an environment the module has not still answers true";
    // This list covers both runs since the start: environment 1 accounts for the single unload and
    // 99 for none.
    const std::vector<std::string> calls = plat::Take3DModuleCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "VEXA_UnloadEnvironment"), 1) << "only a loaded environment is unloaded";
    m_Module.Leave();
    EXPECT_FALSE(m_Module.IsIn3D());

    // The mode is off again by now, so this run has to enter it itself and must leave it even
    // though the environment did not load.
    ASSERT_TRUE(Run({}, 99));
    EXPECT_FALSE(m_Module.IsIn3D());
}

// A window whose handler does something hostile to the run when the run's loop dispatches a message.
struct HostileRun {
    // Carries the module and the chosen action to the window procedure through the message's
    // lParam.
    ZQC3DModule* module;
    int what;
};

LRESULT CALLBACK HostileProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_USER + 7)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    // The pointer refers to a local of the posting test, which is still alive because the message
    // is dispatched inside its call to Run.
    auto* hostile = reinterpret_cast<HostileRun*>(lParam);
    switch (hostile->what) {
    case 0: // UnloadEnv, run straight from a handler
        hostile->module->Leave();
        break;
    case 1: // the program is quit
        // The run's own loop can take this quit off the queue, so the run must post it again with
        // the same code, 7, for the loop outside to see it.
        PostQuitMessage(7);
        break;
    case 2: // the main window closes, which stops the module and quits
        hostile->module->StopRunning();
        DestroyWindow(hwnd);
        PostQuitMessage(0);
        break;
    default:
        break;
    }
    return 0;
}

// Each handler acts in the middle of RunEnvironment, so the run has to notice the changed state
// once the dispatch returns, then unload and finish normally.
TEST_F(Module3DRun, MessagesDispatchedByTheRunMayEndItLeaveTheModeOrQuit)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    WNDCLASSA windowClass {};
    windowClass.lpfnWndProc = HostileProc;
    windowClass.lpszClassName = "Hostile3D";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    m_Table = { { 0, 100, "everything", 0, 0, 10, 10 } };

    struct Case {
        const char* name;
        int what;
        bool enterFirst;
        // The exit code expected to be waiting after the run. An empty value means no quit may be
        // left, which differs from a quit with code 0.
        std::optional<WPARAM> quit;
    };
    const Case cases[] = {
        { "UnloadEnv ends the run and leaves LoadEnv's mode", 0, true, std::nullopt },
        { "a quit ends the run and is posted again", 1, false, 7 },
        { "the main window's end stops the run and its quit comes back", 2, false, 0 },
    };
    for (const Case& c : cases) {
        HWND window = CreateWindowExA(0, "Hostile3D", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        if (c.enterFirst) {
            ASSERT_TRUE(m_Module.Enter());
        }
        HostileRun hostile { &m_Module, c.what };
        // Posting only queues the message, so the handler runs when the loop inside Run dispatches
        // it and not before.
        PostMessageA(window, WM_USER + 7, 0, reinterpret_cast<LPARAM>(&hostile));
        // Far more reports than the run takes: only the handler ends it.
        ASSERT_TRUE(Run(std::vector<plat::Module3DReport>(1000, plat::Module3DReport { 0, 5 }))) << c.name;
        EXPECT_FALSE(m_Module.IsRunning()) << c.name;
        EXPECT_FALSE(m_Module.IsIn3D()) << c.name;
        const std::vector<std::string> calls = plat::Take3DModuleCalls();
        ASSERT_FALSE(calls.empty()) << c.name;
        EXPECT_EQ(calls.back(), "VEXA_UnloadEnvironment") << c.name;
        MSG message;
        // Removing the quit matters as much as finding it: left in the queue, it would end the
        // second run below and disturb the next case.
        const bool quit = PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        EXPECT_EQ(quit, c.quit.has_value()) << c.name;
        if (quit && c.quit) {
            EXPECT_EQ(message.wParam, *c.quit) << c.name;
        }
        // In the third case the handler has already destroyed the window.
        if (IsWindow(window))
            DestroyWindow(window);
        // A second run afterwards starts as any other.
        ASSERT_TRUE(Run({ { 0, 5 } })) << c.name;
        // Drops the second run's calls so that the next case examines only its own.
        plat::Take3DModuleCalls();
    }
}

TEST(Habitat3DAction, ReadsItsTableAndRefusesCountsItCannotHold)
{
    using zq::writers::HabitatActionSpec;
    const zq::writers::Hotspot3DSpec fern { 10, 11, "fern", 400, 20, 440, 60 };
    struct Case {
        const char* name;
        // The number after the hotspot list, where given, is the count written to the data in
        // place of the real one, which lets a row claim 3 records while storing 1.
        HabitatActionSpec spec;
        bool cut; // the last byte is missing
        bool read;
    };
    const Case cases[] = {
        { "two records", { 2, 10, 20, 300, 200, { fern, { -2, -2, "help", 0, 0, 1, 1 } } }, false, true },
        { "no records", { 1, 0, 0, 640, 480, {} }, false, true },
        { "a negative count", { 1, 0, 0, 640, 480, { fern }, -1 }, false, false },
        { "an absurd count", { 1, 0, 0, 640, 480, { fern }, 2'000'000'000 }, false, false },
        { "one more than the most", { 1, 0, 0, 640, 480, { fern }, ZQCHabitatAction::kMostHotspots + 1 }, false, false },
        { "more records counted than stored", { 1, 0, 0, 640, 480, { fern }, 3 }, false, false },
        { "a record cut short", { 1, 0, 0, 640, 480, { fern } }, true, false },
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = zq::writers::WriteHabitatParameters(c.spec);
        if (c.cut)
            bytes.pop_back();
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        ZQCHabitatAction action;
        EXPECT_EQ(static_cast<bool>(action.ReadFromStore(reader, nullptr)), c.read) << c.name;
        if (!c.read)
            continue;
        ASSERT_EQ(action.GetHotspots().size(), c.spec.hotspots.size()) << c.name;
        for (std::size_t i = 0; i < c.spec.hotspots.size(); ++i) {
            const ZQC3DHotspot& got = action.GetHotspots()[i];
            EXPECT_EQ(got.low, c.spec.hotspots[i].low) << c.name;
            EXPECT_EQ(got.high, c.spec.hotspots[i].high) << c.name;
            EXPECT_EQ(std::string(got.name.CStr()), c.spec.hotspots[i].screen) << c.name;
            EXPECT_EQ(got.bottom, c.spec.hotspots[i].bottom) << c.name;
        }
        // The copy firing schedules runs the same table.
        ZQCHabitatAction copy(action);
        EXPECT_EQ(copy.GetEnvironment(), c.spec.environment) << c.name;
        ASSERT_EQ(copy.GetHotspots().size(), action.GetHotspots().size()) << c.name;
        for (std::size_t i = 0; i < copy.GetHotspots().size(); ++i)
            EXPECT_EQ(std::string(copy.GetHotspots()[i].name.CStr()), std::string(action.GetHotspots()[i].name.CStr())) << c.name;
        const RECT rect = copy.GetRunRect();
        // The stored width and height become edges: for the first row, right is 10 + 300 = 310 and
        // bottom is 20 + 200 = 220.
        EXPECT_EQ(rect.right, c.spec.x + c.spec.width) << c.name;
        EXPECT_EQ(rect.bottom, c.spec.y + c.spec.height) << c.name;
    }

    // A rectangle past the 32-bit range stops at its end.
    const std::vector<std::uint8_t> bytes = zq::writers::WriteHabitatParameters({ 1, 2'000'000'000, 5, 2'000'000'000, 10, {} });
    ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ZQCHabitatAction action;
    ASSERT_TRUE(action.ReadFromStore(reader, nullptr));
    // 2,000,000,000 + 2,000,000,000 is 4,000,000,000, beyond the largest 32-bit value, so the edge
    // is held at 2,147,483,647 and does not wrap to a negative number. The bottom edge, 5 + 10 =
    // 15, is unaffected.
    EXPECT_EQ(action.GetRunRect().right, 2'147'483'647);
    EXPECT_EQ(action.GetRunRect().bottom, 15);
}

}
