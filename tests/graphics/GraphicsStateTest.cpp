// The drawing floor's state belongs to one run: its host, row order, DC pool, fonts and scratch
// slate end with it, each handle deleted once, and a second run starts without them.
#include "graphics/DrawBackend.h"
#include "graphics/GraphicsHost.h"
#include "graphics/ZQCFont.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "graphics/ZQCSlate.h"
#include "tests/support/FloorStates.h"
#include "tests/support/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace zqtest {
namespace {

using GraphicsState = GraphicsTest;

TEST_F(GraphicsState, APoolDcGoesBackToThePoolWhateverTheWinGFlagSaysAndIsDeletedOnceAtTheEnd)
{
    host.wing = true;
    zq::GetDCPool().Create(2);
    std::optional<ZQCOffscreenSlate> slate(std::in_place, 8, 8);
    HDC pooled = slate->GetDC();
    ASSERT_EQ(GetObjectType(pooled), OBJ_MEMDC);
    // The engine that gave the flag is gone before the slate: its DC still belongs to the pool.
    host.wing = false;
    slate.reset();
    EXPECT_EQ(GetObjectType(pooled), OBJ_MEMDC) << "the pool deletes its own DCs";
    host.wing = true;
    ZQCOffscreenSlate again(8, 8);
    EXPECT_EQ(again.GetDC(), pooled) << "and hands it out again";
}

TEST_F(GraphicsState, NothingOfARunReachesTheNext)
{
    host.wing = true;
    zq::SetRecommendedDibOrientation(1);
    zq::GetDCPool().Create(4);
    HDC scratch = GetScratchSlate()->GetDC();
    ASSERT_EQ(GetObjectType(scratch), OBJ_MEMDC);
    const HFONT font = zq::GetFontCache().GetDefaultFont()->GetHandle();
    ASSERT_EQ(GetObjectType(font), OBJ_FONT);
    // At the end of a run the engine and its host are gone first.
    host.wing = false;
    zq::InstallGraphicsHost(nullptr);

    zq::test::RestartFloors();

    EXPECT_EQ(GetObjectType(scratch), 0u) << "the scratch slate's DC went with the pool";
    EXPECT_EQ(GetObjectType(font), 0u) << "the fonts went with the cache";
    EXPECT_EQ(zq::GetGraphicsHost(), nullptr);
    EXPECT_EQ(zq::GetDCPool().GetCount(), 0) << "a new run makes its pool afresh";
    BITMAPINFO recommended {};
    ASSERT_TRUE(WinGRecommendDIBFormat(&recommended));
    EXPECT_EQ(recommended.bmiHeader.biHeight, -1) << "top-down again";
    EXPECT_NE(GetScratchSlate()->GetDC(), scratch);
}

}
}
