// The 3D module's start: the module is taken only from the program directory, its start results
// map to the three messages, and a started module answers true again at once.
#include "title/ZQC3DModule.h"

#include "foundation/ErrorReporting.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/win32/Module.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/StartableTitle.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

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

TEST(Module3D, LoadsOnlyFromTheProgramDirectory)
{
    if (*zq::test::Built3DModule == '\0')
        GTEST_SKIP() << "the build did not say where the 3D module is";
    zq::test::ProgramFolder folder;
    SetMainStarted();

    {
        ZQC3DModule module;
        EXPECT_FALSE(module.Initialise("C:\\data"));
        const std::vector<plat::ShownMessageBox> shown = plat::TakeShownMessageBoxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text.rfind("The 3D environment failed to initialise.", 0), 0u) << shown[0].text;
        EXPECT_EQ(shown[0].caption, "3D Vexaworld");
    }
    // A bare name is never searched for, whatever folders the host would look in.
    EXPECT_EQ(LoadLibraryA(k3DModuleFileName), nullptr);

    std::filesystem::copy_file(zq::test::Built3DModule, folder.Host(k3DModuleFileName));
    ZQC3DModule module;
    EXPECT_TRUE(module.Initialise("C:\\data"));
    EXPECT_TRUE(module.IsInitialised());
    EXPECT_FALSE(module.IsRunning());
    EXPECT_TRUE(module.Initialise("C:\\data")) << "once started it stays started";
    EXPECT_TRUE(plat::TakeShownMessageBoxes().empty());
}

}
