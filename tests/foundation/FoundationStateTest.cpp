// The foundation's state belongs to one run: a second run made after the first finds nothing the
// first left, whatever it set.
#include "foundation/EngineHooks.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Language.h"
#include "foundation/LowMemory.h"
#include "foundation/ProgramDirectory.h"
#include "foundation/ProgramHandles.h"
#include "foundation/Settings.h"
#include "tests/support/FloorStates.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

// Serves as a recognizable address: it is installed before the run's own handler and has to be
// back in place after the restart.
void NoHandler() { }

TEST(FoundationState, NothingOfARunReachesTheNext)
{
    zq::test::ProgramFolder folder;
    // Each setting has a trace that is looked for after the restart: the two switches, the data
    // directory, and the language that Country=FR selects.
    folder.ReadSettings("Developer=1\nLogErrors=1\nCountry=FR\nData=C:\\data\n");
    SetMainStarted();
    SelectLanguage();
    // 1036 is the Windows id for French. Checking it first makes the later 0 meaningful, since it
    // shows that there was a language to lose.
    ASSERT_EQ(GetLanguageId(), 1036);
    const std::string directory = GetProgramDirectory();
    // Set before InstallLowMemoryHandler, so that the run's handler goes on top of it and has this
    // one to give back.
    std::set_new_handler(NoHandler);
    InstallLowMemoryHandler();
    ASSERT_TRUE(zq::HoldsMemoryReserve());
    zq::test::FakeEngine engine;
    // A made-up value that is stored and compared but not used as a handle.
    SetInstanceHandle(reinterpret_cast<HINSTANCE>(0x1000));

    zq::test::RestartFloors();

    EXPECT_FALSE(IsDeveloperMode());
    EXPECT_FALSE(IsErrorLoggingOn());
    EXPECT_TRUE(GetDataDirectory().IsEmpty());
    EXPECT_FALSE(IsMainStarted()) << "reports of the new run wait for its entry";
    EXPECT_EQ(GetLanguageId(), 0);
    EXPECT_EQ(CharToUpper(0xE9), 0xE9) << "no case table before the language is chosen";
    EXPECT_FALSE(zq::HoldsMemoryReserve());
    EXPECT_EQ(std::get_new_handler(), NoHandler) << "the run's handler went with it";
    EXPECT_EQ(zq::GetEngineHooks(), nullptr);
    EXPECT_EQ(GetInstanceHandle(), nullptr);
    EXPECT_EQ(GetProgramDirectory(), directory) << "built afresh from the module path";
    // Cleared before the test ends: operator new calls its handler again and again until memory is
    // found, so one that does nothing would loop forever on a failed allocation.
    std::set_new_handler(nullptr);
    // The second run takes its reserve again.
    InstallLowMemoryHandler();
    EXPECT_TRUE(zq::HoldsMemoryReserve());
}

}
