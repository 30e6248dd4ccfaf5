// The low-memory guard: the start-up memory check, the emergency reserve, the new-handler and
// the one-box-at-a-time rule of the low-memory reports.
#include "tests/support/ProgramFolder.h"

#include "foundation/ErrorReporting.h"
#include "foundation/LowMemory.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/win32/Memory.h"
#include "platform/win32/MessageBox.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace {

using zq::test::FakeEngine;
using zq::test::ProgramFolder;

constexpr DWORDLONG kOneGiB = 1024ull * 1024 * 1024;

class LowMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMainStarted();
        plat::SetReportedPhysicalMemory(kOneGiB);
    }
    void TearDown() override
    {
        plat::SetReportedPhysicalMemory(0);
    }

    ProgramFolder folder;
};

TEST_F(LowMemory, MinimumOfZeroNeverWarns)
{
    folder.ReadSettings("MinimumkRAM=0\n");
    CheckMinimumMemory();
    EXPECT_TRUE(plat::TakeShownMessageBoxes().empty());
}

TEST_F(LowMemory, TooLittleMemoryWarnsWithTotalKiBAndRetryMeasuresAgain)
{
    folder.ReadSettings("MinimumkRAM=2000000\n");
    plat::ScriptMessageBoxAnswers({ IDRETRY, IDIGNORE });
    CheckMinimumMemory();
    const std::vector<plat::ShownMessageBox> shown = plat::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "[1093]: Your system has 1048576k of free memory. For best performance, this application "
                             "really needs at least 2000000k of memory.\n\nPlease close some applications, or "
                             "reconfigure your system to use less memory and try again.");
    EXPECT_EQ(shown[0].type, MB_ABORTRETRYIGNORE | MB_DEFBUTTON2 | MB_ICONEXCLAMATION | MB_TASKMODAL);

    // Exactly the minimum is enough.
    folder.ReadSettings("MinimumkRAM=1048576\n");
    CheckMinimumMemory();
    EXPECT_TRUE(plat::TakeShownMessageBoxes().empty());
}

TEST_F(LowMemory, HugeMemoryIsHeldToTheLargestInteger)
{
    folder.ReadSettings("MinimumkRAM=2147483647\n");
    plat::SetReportedPhysicalMemory(8ull * 1024 * 1024 * 1024 * 1024);
    CheckMinimumMemory();
    EXPECT_TRUE(plat::TakeShownMessageBoxes().empty());
}

TEST_F(LowMemory, ReportShowsOneBoxAtATime)
{
    folder.ReadSettings("");
    FakeEngine engine;
    int nested = -1;
    // The engine is asked for a refresh just before the box appears, as painting behind it would.
    engine.onRefresh = [&] { nested = ReportLowMemory(); };
    EXPECT_EQ(ReportLowMemory(), IDOK);
    EXPECT_EQ(nested, 0);
    const std::vector<plat::ShownMessageBox> shown = plat::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text.rfind("[1063]: This operation failed", 0), 0u);

    // Once the box is closed the next report shows again.
    engine.onRefresh = nullptr;
    EXPECT_EQ(ReportLowMemory(), IDOK);
    EXPECT_EQ(plat::TakeShownMessageBoxes().size(), 1u);
}

TEST_F(LowMemory, OutOfMemoryAsksRetryOrCancelAndIsNotReentered)
{
    folder.ReadSettings("");
    FakeEngine engine;
    int nested = -1;
    engine.onRefresh = [&] { nested = OnOutOfMemory(64); };
    plat::ScriptMessageBoxAnswers({ IDRETRY });
    EXPECT_NE(OnOutOfMemory(64), 0);
    EXPECT_EQ(nested, 0) << "a failure behind the box lets that allocation fail";
    std::vector<plat::ShownMessageBox> shown = plat::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].type, MB_RETRYCANCEL | MB_ICONEXCLAMATION | MB_TASKMODAL);

    engine.onRefresh = nullptr;
    plat::ScriptMessageBoxAnswers({ IDCANCEL });
    EXPECT_EQ(OnOutOfMemory(64), 0);
    EXPECT_EQ(plat::TakeShownMessageBoxes().size(), 1u);
}

TEST_F(LowMemory, BoxLeftByAFailedAllocationStillLetsTheNextFailureAsk)
{
    folder.ReadSettings("");
    FakeEngine engine;
    // An allocation behind the box fails for good and leaves through bad_alloc.
    engine.onRefresh = [] { throw std::bad_alloc(); };
    EXPECT_THROW(OnOutOfMemory(64), std::bad_alloc);
    EXPECT_THROW(ReportLowMemory(), std::bad_alloc);

    engine.onRefresh = nullptr;
    plat::ScriptMessageBoxAnswers({ IDRETRY, IDOK });
    EXPECT_NE(OnOutOfMemory(64), 0);
    EXPECT_EQ(ReportLowMemory(), IDOK);
    EXPECT_EQ(plat::TakeShownMessageBoxes().size(), 2u);
}

// The reserve is taken once per run, so its whole life is one test.
TEST_F(LowMemory, ReserveIsReleasedBeforeTheBoxAndTheHandlerRetriesOrFails)
{
    folder.ReadSettings("");
    InstallLowMemoryHandler();
    EXPECT_TRUE(zq::HoldsMemoryReserve());
    std::new_handler handler = std::get_new_handler();
    ASSERT_NE(handler, nullptr);

    FakeEngine engine;
    bool heldWhileAsking = true;
    engine.onRefresh = [&] { heldWhileAsking = zq::HoldsMemoryReserve(); };
    plat::ScriptMessageBoxAnswers({ IDRETRY });
    handler(); // Retry: returns, so operator new tries again.
    EXPECT_FALSE(heldWhileAsking);
    EXPECT_FALSE(zq::HoldsMemoryReserve());

    // A second failure has nothing to release but still asks; Cancel makes the allocation fail.
    plat::ScriptMessageBoxAnswers({ IDCANCEL });
    bool failed = false;
    try {
        handler();
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(plat::TakeShownMessageBoxes().size(), 2u);

    // Never taken again.
    InstallLowMemoryHandler();
    EXPECT_FALSE(zq::HoldsMemoryReserve());
    zq::RemoveLowMemoryHandler();
    EXPECT_NE(std::get_new_handler(), handler);
    FreeMemoryReserve();
}

}
