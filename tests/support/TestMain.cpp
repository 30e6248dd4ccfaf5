// The main of every test program: each test starts on a fresh headless platform driven by the
// virtual clock, with the program's own resources registered, and the platform is shut down
// after it, so no window, timer or queued message leaks from one test into the next.
#include "platform/core/layer/Platform.h"
#include "platform/core/kernel/ResourceTable.h"
#include "platform/win32/Process.h"
#include "resources/ProgramResources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

class FreshPlatformPerTest : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        plat::Options options;
        options.backend = "headless";
        options.clock = plat::ClockKind::Virtual;
        if (!plat::Initialise(options))
            std::abort();
    }

    void OnTestEnd(const testing::TestInfo&) override
    {
        plat::Shutdown();
    }
};

}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    plat::SetModuleResources(&zq::ProgramResources());
    std::error_code ignored;
    plat::SetModulePath(std::filesystem::absolute(argv[0], ignored).string());
    testing::UnitTest::GetInstance()->listeners().Append(new FreshPlatformPerTest);
    return RUN_ALL_TESTS();
}
