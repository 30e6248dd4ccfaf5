// VERIFY stops the run with the expression, file and line; using the layer outside a run is such a
// stop, not undefined behaviour.
#include "platform/core/layer/Platform.h"
#include "platform/core/layer/Verify.h"
#include "platform/win32/Multimedia.h"

#include <gtest/gtest.h>

namespace {

TEST(VerifyDeathTest, BrokenInvariantStopsTheRunNamingTheExpressionAndPlace)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int items = 3;
    VERIFY(items == 3);
    EXPECT_DEATH(VERIFY(items == 4), R"(VERIFY\(items == 4\) failed at .*VerifyTest\.cpp:[0-9]+)");
}

TEST(VerifyDeathTest, TheLayerUsedOutsideARunStopsTheRun)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            plat::Shutdown();
            (void)timeGetTime();
        },
        R"(VERIFY\(s_Layer\) failed)");
}

}
