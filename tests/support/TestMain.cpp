// The main of every test program: each test starts on a fresh headless platform driven by the
// virtual clock, with the program's own resources registered, and fresh states of the program's
// floors; after it the floors and then the platform are shut down, so no window, timer, queued
// message or program state leaks from one test into the next. Text is set with the project's own
// font set (tests/support/fonts.conf), also in the programs a test starts, so metrics do not
// depend on the fonts the host has. The program's locks, in-process and in the programs a test
// starts, go to a folder of the test program's own ($XDG_RUNTIME_DIR), never to the user's, where a
// copy of the program the user runs holds its lock.
#include "platform/core/layer/Platform.h"
#include "platform/testing/LayerHooks.h"
#include "platform/win32/Process.h"
#include "tests/support/FloorStates.h"
#include "tools/harness/HeadlessLayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace {

class FreshRunPerTest : public testing::EmptyTestEventListener {
public:
    // Each run names the test program's own path as its module.
    explicit FreshRunPerTest(std::string modulePath)
        : m_ModulePath(std::move(modulePath))
    {
        s_Current = this;
    }
    ~FreshRunPerTest() override { s_Current = nullptr; }

    void OnTestStart(const testing::TestInfo&) override
    {
        zq::harness::StartHeadlessLayer();
        plat::SetModulePath(m_ModulePath);
        m_Floors = zq::test::MakeFloorStates();
    }

    void OnTestEnd(const testing::TestInfo&) override
    {
        m_Floors.reset();
        plat::Shutdown();
    }

    void RestartFloors()
    {
        m_Floors.reset();
        m_Floors = zq::test::MakeFloorStates();
    }

    const std::string& ModulePath() const { return m_ModulePath; }

    static FreshRunPerTest* s_Current;

private:
    std::string m_ModulePath;
    std::unique_ptr<zq::test::FloorStates> m_Floors;
};

FreshRunPerTest* FreshRunPerTest::s_Current = nullptr;

}

namespace zq::test {

void RestartFloors()
{
    if (FreshRunPerTest::s_Current == nullptr)
        std::abort();
    FreshRunPerTest::s_Current->RestartFloors();
}

const std::string& TestProgramPath()
{
    if (FreshRunPerTest::s_Current == nullptr)
        std::abort();
    return FreshRunPerTest::s_Current->ModulePath();
}

}

int main(int argc, char** argv)
{
    setenv("FONTCONFIG_FILE", ZQ_FONTCONFIG_FILE, 1);
    char runtime[] = "/tmp/zq-test-runtime-XXXXXX";
    if (mkdtemp(runtime) == nullptr) {
        std::fprintf(stderr, "cannot make a runtime folder for the test program's locks\n");
        return 1;
    }
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    testing::InitGoogleTest(&argc, argv);
    // The log's lines the tests keep, for the whole run, before any layer starts.
    plat::LogCapture logCapture;
    plat::InstallLogCapture(&logCapture);
    std::error_code ignored;
    testing::UnitTest::GetInstance()->listeners().Append(new FreshRunPerTest(std::filesystem::absolute(argv[0], ignored).string()));
    const int result = RUN_ALL_TESTS();
    plat::InstallLogCapture(nullptr);
    std::filesystem::remove_all(runtime, ignored);
    return result;
}
