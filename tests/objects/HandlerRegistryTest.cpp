// The named handler registries: names found in any letter case, a name registered twice keeping
// its first factory until its last registration goes, and registrations that end with their
// holders.
#include "objects/HandlerRegistry.h"
#include "tests/support/FailingAllocations.h"

#include <gtest/gtest.h>

#include <memory>

namespace zqtest {
namespace {

// Exercises the style and data handler registries through two factories that both return null, so
// the tests tell them apart by address and never call them. Names go in through Add or a scoped
// registration, and Find shows which factory a name yields at each step. Every test builds its own
// registry, so no entries carry over between them.
std::unique_ptr<ZQCObject> MakeFirst() { return nullptr; }
std::unique_ptr<ZQCObject> MakeSecond() { return nullptr; }

TEST(HandlerRegistry, NamesAreFoundInAnyLetterCase)
{
    ZQCStyleHandlerRegistry registry;
    ASSERT_TRUE(registry.Add("Regular", MakeFirst));
    ASSERT_TRUE(registry.Add("MapRegular", MakeSecond));
    EXPECT_EQ(registry.Find("regular"), &MakeFirst);
    EXPECT_EQ(registry.Find("MAPREGULAR"), &MakeSecond);
    // A mere prefix of "Regular" must not match: the whole name is compared.
    EXPECT_EQ(registry.Find("Regula"), nullptr);
    EXPECT_FALSE(registry.Remove("Missing"));
}

TEST(HandlerRegistry, ANameRegisteredTwiceKeepsItsFirstFactoryUntilBothGo)
{
    ZQCDataHandlerRegistry registry;
    ASSERT_TRUE(registry.Add("GlobeData", MakeFirst));
    ASSERT_TRUE(registry.Add("globedata", MakeSecond));
    EXPECT_EQ(registry.Find("GlobeData"), &MakeFirst);
    ASSERT_TRUE(registry.Add("KFData", MakeSecond));
    // Two adds need two removes, in whatever letter case: the first leaves one registration, the
    // second empties the name, and a third returns false.
    EXPECT_TRUE(registry.Remove("GLOBEDATA"));
    EXPECT_EQ(registry.Find("GlobeData"), &MakeFirst) << "one registration is left";
    EXPECT_TRUE(registry.Remove("GlobeData"));
    EXPECT_EQ(registry.Find("GlobeData"), nullptr);
    EXPECT_EQ(registry.Find("KFData"), &MakeSecond) << "the other entries stay linked";
    EXPECT_FALSE(registry.Remove("GlobeData"));
}

TEST(HandlerRegistry, ARegistrationLastsAsLongAsItsHolder)
{
    ZQCDataHandlerRegistry registry;
    {
        // The registry is declared outside this block, so it outlives both holders and can be
        // queried after they end.
        ZQCDataHandlerRegistration main(registry, "Main", MakeFirst);
        ZQCDataHandlerRegistration video(registry, "Video", MakeSecond);
        EXPECT_EQ(registry.Find("main"), &MakeFirst);
        EXPECT_EQ(registry.Find("video"), &MakeSecond);
    }
    EXPECT_EQ(registry.Find("Main"), nullptr);
    EXPECT_EQ(registry.FindEntry("Video"), nullptr);
}

TEST(HandlerRegistry, ARegistrationWhoseEntryCouldNotBeMadeTakesNoOtherRegistrationAway)
{
    ZQCDataHandlerRegistry registry;
    // The holder's copy of the name is made; the registry's entry is not.
    FailNothrowAllocationsAfter(1, 1);
    // Held by pointer so it can end before the later registration does; as a plain local it would
    // be destroyed after it.
    auto failed = std::make_unique<ZQCDataHandlerRegistration>(registry, "Main", MakeFirst);
    FailNextNothrowAllocations(0);
    ASSERT_EQ(registry.FindEntry("Main"), nullptr);
    ZQCDataHandlerRegistration later(registry, "Main", MakeSecond);
    failed.reset();
    EXPECT_EQ(registry.Find("Main"), &MakeSecond) << "the later registration holds its name until it ends";
}

}
}
