// What the action kinds take over when they are copied, and which other actions the wave and PICS
// actions wait for.
#include "actions/ActionKinds.h"
#include "actions/LinkActions.h"
#include "actions/PageActions.h"
#include "actions/PanelActions.h"
#include "actions/PicsActions.h"
#include "actions/WaveActions.h"
#include "engine/Factories.h"
#include "engine/ZQCEventObject.h"
#include "engine/ZQCPageLocation.h"
#include "foundation/ZQCBinaryStream.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ActionKinds, CopiesTakeOverWhatTheirKindCopies)
{
    ZQCEventObject owner;
    ZQCLinkAction link;
    link.SetOwner(&owner);
    ZQCPageLocation target;
    const std::int32_t pages[] = { 4, 9 };
    const std::int32_t values[] = { 0, 2 };
    ASSERT_TRUE(target.SetPath(pages, values, 2, 1, true));
    ASSERT_TRUE(link.SetTarget(target, 3));
    std::unique_ptr<ZQCAction> copy(CopyAction(zq::act::Link, &link));
    auto* linkCopy = dynamic_cast<ZQCLinkAction*>(copy.get());
    ASSERT_NE(linkCopy, nullptr);
    EXPECT_TRUE(linkCopy->GetTarget().SamePages(target));
    EXPECT_EQ(linkCopy->GetTargetIndex(), 3);
    EXPECT_EQ(linkCopy->GetOwner(), nullptr) << "nothing of the base";

    ZQCResetResourcesAction reset;
    reset.SetOwner(&owner);
    std::unique_ptr<ZQCAction> resetCopy(CopyAction(zq::act::ResetResources, &reset));
    EXPECT_EQ(resetCopy->GetOwner(), nullptr) << "a ResetResources copy is as constructed";

    ZQCStopWaveAction stop;
    stop.SetOwner(&owner);
    std::unique_ptr<ZQCAction> stopCopy(CopyAction(zq::act::STOPWAVE, &stop));
    EXPECT_EQ(stopCopy->GetOwner(), &owner) << "STOPWAVE copies the base";

    ZQCFSOpenPageAction open;
    open.SetParameters(12, 3, &owner);
    open.m_SiteName = "index";
    std::unique_ptr<ZQCAction> openCopy(CopyAction(zq::act::FSOPENPAGE, &open));
    auto* fsCopy = dynamic_cast<ZQCFSOpenPageAction*>(openCopy.get());
    ASSERT_NE(fsCopy, nullptr);
    EXPECT_EQ(fsCopy->m_PageId, 12);
    EXPECT_EQ(fsCopy->m_OpenTransition, 3);
    EXPECT_TRUE(fsCopy->m_SiteName == "index");
    EXPECT_NE(fsCopy->m_SiteName.GetText(), open.m_SiteName.GetText()) << "the copy owns its own text";
    EXPECT_EQ(fsCopy->GetOwner(), nullptr) << "page-open copies take nothing of the base";
}

TEST(ActionKinds, WaveAndPicsActionsWaitForWaveAndPicsActionsOnly)
{
    struct Case { const char* name; ZQCTypeId resource; bool waits; };
    const Case cases[] = {
        { "video", VIDEO_RES, false }, { "no resource", NULL_RES, false },
        { "PICS", PICS_RES, true }, { "wave", WAVE_RES, true },
    };
    ZQCPlayWaveAction wave;
    ZQCPlayLDPicsAction pics;
    ZQCBackAction back;
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<bool>(wave.AcceptsRequest(zq::act::PLAYVIDEO, c.resource)), c.waits) << c.name;
        EXPECT_EQ(static_cast<bool>(pics.AcceptsRequest(zq::act::PLAYVIDEO, c.resource)), c.waits) << c.name;
        EXPECT_FALSE(back.AcceptsRequest(zq::act::PLAYWAVE, c.resource)) << c.name;
    }
}

TEST(ActionKinds, ListsOfKindsThatStoreNothingLoad)
{
    // NULL, Back, Quit, CloseChild, SaveUser: ids only; then a CLOSEPAGE with its page id.
    const std::uint8_t list[] = { 0, 6, 0, 27, 0, 22, 0, 62, 0, 53, 0, 54, 0, 7, 0, 0, 0, 12 };
    ZQCBinaryReader reader(list, static_cast<std::int32_t>(sizeof list));
    ZQCEventObject owner;
    ZQCActionSequence sequence;
    ASSERT_TRUE(sequence.ReadFromStore(reader, &owner));
    ASSERT_EQ(sequence.GetCount(), 6);
    auto* close = dynamic_cast<ZQCClosePageAction*>(sequence.GetAt(5));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetTarget(), 12);
}

}
