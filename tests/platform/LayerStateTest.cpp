// What the program tells a run of the layer, or does in it, belongs to that run: a later run in
// the same process starts from the defaults, whatever the earlier one set.
#include "platform/core/kernel/FileSystem.h"
#include "platform/core/kernel/ResourceTable.h"
#include "platform/core/layer/Platform.h"
#include "platform/core/user/IconHandles.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Files.h"
#include "platform/win32/Memory.h"
#include "platform/win32/Process.h"
#include "platform/win32/Resources.h"
#include "platform/win32/User.h"
#include "resources/ProgramResources.h"
#include "resources/ResourceIds.h"
#include "tests/support/LayerRestart.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Starts the layer bare, as a program would before it names its module and resources.
bool StartBareRun()
{
    plat::Shutdown();
    plat::Options options;
    options.backend = "headless";
    options.clock = plat::ClockKind::Virtual;
    return plat::Initialise(options);
}

TEST(LayerState, NothingARunWasToldReachesTheNext)
{
    zq::test::TempDirectory folder;
    folder.Write("program/readme.txt", "x");
    struct Case {
        const char* name;
        // Runs in the first run; may remember what it made in the case's slot.
        std::function<void(const void*& made)> change;
        // Checks the second, bare run.
        std::function<void(const void* made)> check;
    };
    const Case cases[] = {
        { "the program's drive and folder",
            [&](const void*&) {
                ASSERT_TRUE(plat::SetProgramFolder('E', folder.At("program")));
                ASSERT_EQ(plat::ProgramDrive(), 'E');
            },
            [](const void*) {
                EXPECT_EQ(plat::ProgramDrive(), 'C');
                EXPECT_EQ(plat::DriveRoot('E'), std::nullopt);
                EXPECT_EQ(plat::DriveRoot('C'), std::nullopt);
                EXPECT_EQ(GetFileAttributesA("E:\\readme.txt"), INVALID_FILE_ATTRIBUTES);
            } },
        { "the resource table",
            [](const void*&) { ASSERT_EQ(plat::ModuleResources(), &zq::ProgramResources()); },
            [](const void*) {
                EXPECT_EQ(plat::ModuleResources(), nullptr);
                char text[16] = "unchanged";
                EXPECT_EQ(LoadStringA(nullptr, 1200, text, sizeof text), 0);
                EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
            } },
        { "a program cursor",
            [](const void*& made) {
                HCURSOR hand = LoadCursorA(plat::ProgramInstance(), MAKEINTRESOURCE(zq::ids::HandCursor));
                ASSERT_NE(hand, nullptr);
                ASSERT_NE(plat::FindIconRecord(hand), nullptr);
                made = hand;
            },
            [](const void* made) {
                // The new run has loaded no program cursor, so the value names nothing.
                EXPECT_EQ(plat::FindIconRecord(made), nullptr);
                SetLastError(ERROR_SUCCESS);
                EXPECT_EQ(DestroyCursor(static_cast<HCURSOR>(const_cast<void*>(made))), FALSE);
                EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
            } },
        { "the last error",
            [](const void*&) { SetLastError(ERROR_ACCESS_DENIED); },
            [](const void*) { EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(zq::test::RestartLayer());
        const void* made = nullptr;
        c.change(made);
        ASSERT_TRUE(StartBareRun());
        c.check(made);
    }
    ASSERT_TRUE(zq::test::RestartLayer());
}

// Handle values are the one thing a run does not start afresh: they count on over the process,
// so a handle kept from an earlier run can never name an object of a later one.
TEST(LayerState, HandlesOfAnEarlierRunNeverComeBack)
{
    const HGLOBAL first = GlobalAlloc(GMEM_MOVEABLE, 4);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(zq::test::RestartLayer());
    const HGLOBAL second = GlobalAlloc(GMEM_MOVEABLE, 8);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(GlobalSize(first), 0u) << "the first run's block is gone with its run";
    EXPECT_EQ(GlobalSize(second), 8u);
    EXPECT_EQ(GlobalFree(second), nullptr);
}

}
