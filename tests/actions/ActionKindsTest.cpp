// What the action kinds take over when they are copied, and which other actions the wave and PICS
// actions wait for.
#include "actions/ActionKinds.h"
#include "actions/BitmapActions.h"
#include "actions/LaunchActions.h"
#include "actions/LinkActions.h"
#include "actions/MessageActions.h"
#include "actions/PageActions.h"
#include "actions/PanelActions.h"
#include "actions/PicsActions.h"
#include "actions/TourActions.h"
#include "actions/WaveActions.h"
#include "actions/ZoomActions.h"
#include "engine/Factories.h"
#include "engine/ZQCEventObject.h"
#include "engine/ZQCPageLocation.h"
#include "foundation/ZQCBinaryStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Checks the factory's copies of actions, the requests that wave and PICS actions accept, and the
// loading of a stored action list. The copy tests set up a source action, pass it with a kind id
// to CopyAction and examine the result, both its own values and the part that comes from the
// action base class. How much of the base is taken differs from kind to kind, so each kind's
// expectation is spelled out. The last two tests ask AcceptsRequest about several resource types
// and read a sequence from bytes in memory.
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
    // A failed pointer cast gives null, and the ASSERT ends the test here instead of letting the
    // lines below dereference it.
    ASSERT_NE(linkCopy, nullptr);
    EXPECT_TRUE(linkCopy->GetTarget().SamePages(target));
    EXPECT_EQ(linkCopy->GetTargetIndex(), 3);
    EXPECT_EQ(linkCopy->GetOwner(), nullptr) << "nothing of the base";

    ZQCResetResourcesAction reset;
    reset.SetOwner(&owner);
    std::unique_ptr<ZQCAction> resetCopy(CopyAction(zq::act::ResetResources, &reset));
    // The source had its owner set just above, so a null owner in the copy shows that the base was
    // left out, not that there was nothing to take.
    EXPECT_EQ(resetCopy->GetOwner(), nullptr) << "a ResetResources copy is as constructed";

    ZQCStopWaveAction stop;
    stop.SetOwner(&owner);
    std::unique_ptr<ZQCAction> stopCopy(CopyAction(zq::act::STOPWAVE, &stop));
    // The opposite of the ResetResources case above with the same set-up: whether the owner is
    // taken depends on the kind asked for.
    EXPECT_EQ(stopCopy->GetOwner(), &owner) << "STOPWAVE copies the base";

    ZQCFSOpenPageAction open;
    (void)open.SetParameters(12, 3, &owner);
    open.m_SiteName = "index";
    std::unique_ptr<ZQCAction> openCopy(CopyAction(zq::act::FSOPENPAGE, &open));
    auto* fsCopy = dynamic_cast<ZQCFSOpenPageAction*>(openCopy.get());
    ASSERT_NE(fsCopy, nullptr);
    EXPECT_EQ(fsCopy->m_PageId, 12);
    EXPECT_EQ(fsCopy->m_OpenTransition, 3);
    EXPECT_TRUE(fsCopy->m_SiteName == "index");
    // This compares the two addresses, not the characters. The line above has shown that the texts
    // are equal, so together they prove a separate buffer holding the same text.
    EXPECT_NE(fsCopy->m_SiteName.GetText(), open.m_SiteName.GetText()) << "the copy owns its own text";
    EXPECT_EQ(fsCopy->GetOwner(), nullptr) << "page-open copies take nothing of the base";
}

// Each kind made with values other than its constructor's, copied through the factory: the copy
// has every stored value, as much of the base as the kind takes, and none of the running state.
TEST(ActionKinds, ACopyHasEveryStoredValueOfItsSource)
{
    enum class Base { Whole, Nothing };
    // One row of the table. The id is both what CopyAction is asked for and what the copy must
    // report; make builds a fresh source, and check looks at the kind's own values, while the loop
    // below checks the base part for every row. The name goes into each message, since a failure
    // inside a shared loop would not tell which row it came from.
    struct Case {
        const char* name;
        ZQCTypeId id;
        Base base;
        std::function<std::unique_ptr<ZQCAction>()> make;
        std::function<void(const ZQCAction& copy, const char* name)> check;
    };
    // Stands before the table because the ResizePanel row captures it by reference, and it has to
    // outlive that row's use in the loop.
    ZQCEventObject holder;
    const Case cases[] = {
        { "Delay keeps its seconds, not the wait under way", zq::act::Delay, Base::Whole,
            [] {
                auto delay = std::make_unique<ZQCDelayAction>();
                delay->SetSeconds(7);
                // These two are the running state. They are set to non-zero values so that the
                // zeros expected in the copy prove that they were not carried over, while the 7
                // seconds were.
                delay->m_LastTick = 1234;
                delay->m_Remaining = 5000;
                return delay;
            },
            [](const ZQCAction& copy, const char* name) {
                // A cast to a reference throws std::bad_cast when the copy is of another class, so
                // a wrong type fails the test without a separate check.
                const auto& delay = dynamic_cast<const ZQCDelayAction&>(copy);
                EXPECT_EQ(delay.m_Seconds, 7) << name;
                EXPECT_EQ(static_cast<std::uint32_t>(delay.m_LastTick), 0u) << name;
                EXPECT_EQ(static_cast<std::uint32_t>(delay.m_Remaining), 0u) << name;
            } },
        { "Tour keeps its codes, command, name and play flag", zq::act::Tour, Base::Whole,
            [] {
                auto tour = std::make_unique<ZQCTourAction>();
                for (int i = 0; i < ZQCTourAction::kCommandCount; ++i)
                    tour->m_Codes[i] = 100 + i;
                tour->m_Command = 103;
                tour->m_Name = "walk";
                tour->m_PlayFlag = false;
                return tour;
            },
            [](const ZQCAction& copy, const char* name) {
                const auto& tour = dynamic_cast<const ZQCTourAction&>(copy);
                for (int i = 0; i < ZQCTourAction::kCommandCount; ++i)
                    EXPECT_EQ(tour.m_Codes[i], 100 + i) << name;
                EXPECT_EQ(tour.m_Command, 103) << name;
                EXPECT_TRUE(tour.m_Name == "walk") << name;
                EXPECT_FALSE(tour.m_PlayFlag) << name;
            } },
        { "LocateTorvoApp keeps its name and six values", zq::act::LocateTorvoApp, Base::Whole,
            [] {
                auto locate = std::make_unique<ZQCLocateTorvoAppAction>();
                locate->m_AppName = "viewer";
                // The six numbers all differ, so a copy that swaps two fields, such as the missing
                // page (3) and the present kind (4), fails.
                locate->m_MissingKind = 1;
                locate->m_MissingValue = 2;
                locate->m_MissingPage = 3;
                locate->m_PresentKind = 4;
                locate->m_PresentValue = 5;
                locate->m_PresentPage = 6;
                return locate;
            },
            [](const ZQCAction& copy, const char* name) {
                const auto& locate = dynamic_cast<const ZQCLocateTorvoAppAction&>(copy);
                EXPECT_TRUE(locate.m_AppName == "viewer") << name;
                EXPECT_EQ(locate.m_MissingKind, 1) << name;
                EXPECT_EQ(locate.m_MissingValue, 2) << name;
                EXPECT_EQ(locate.m_MissingPage, 3) << name;
                EXPECT_EQ(locate.m_PresentKind, 4) << name;
                EXPECT_EQ(locate.m_PresentValue, 5) << name;
                EXPECT_EQ(locate.m_PresentPage, 6) << name;
            } },
        { "ZOOM keeps its five parameters", zq::act::ZOOM, Base::Whole,
            [] {
                auto zoom = std::make_unique<ZQCZoomAction>();
                (void)zoom->SetParameters(40, ZQCPoint(11, 12), 320, 240, nullptr, true);
                return zoom;
            },
            [](const ZQCAction& copy, const char* name) {
                const auto& zoom = dynamic_cast<const ZQCZoomAction&>(copy);
                EXPECT_EQ(zoom.m_PageId, 40) << name;
                EXPECT_EQ(zoom.m_Point.m_X, 11) << name;
                EXPECT_EQ(zoom.m_Point.m_Y, 12) << name;
                EXPECT_EQ(zoom.m_RefWidth, 320) << name;
                EXPECT_EQ(zoom.m_RefHeight, 240) << name;
                EXPECT_TRUE(zoom.m_Direct) << name;
            } },
        { "ResizePanel keeps its sizes but not the object that held it", zq::act::ResizePanel, Base::Whole,
            [&holder] {
                auto resize = std::make_unique<ZQCResizePanelAction>();
                (void)resize->SetParameters(8, 2, 300, 200, &holder);
                return resize;
            },
            [](const ZQCAction& copy, const char* name) {
                const auto& resize = dynamic_cast<const ZQCResizePanelAction&>(copy);
                EXPECT_EQ(resize.m_PageId, 8) << name;
                EXPECT_EQ(resize.m_PanelId, 2) << name;
                EXPECT_EQ(resize.m_Width, 300) << name;
                EXPECT_EQ(resize.m_Height, 200) << name;
                // The holder is still alive at this point, so null means that the copy took no
                // target, not that the target has gone.
                EXPECT_EQ(static_cast<ZQCEventObject*>(resize.m_Target), nullptr) << name;
            } },
        { "CHANGEPAGE keeps its page and transition, nothing of the base", zq::act::CHANGEPAGE, Base::Nothing,
            [] {
                auto change = std::make_unique<ZQCChangePageAction>();
                (void)change->SetParameters(21, 4, nullptr);
                return change;
            },
            [](const ZQCAction& copy, const char* name) {
                const auto& change = dynamic_cast<const ZQCChangePageAction&>(copy);
                EXPECT_EQ(change.m_PageId, 21) << name;
                EXPECT_EQ(change.m_Transition, 4) << name;
            } },
        { "a plain page-change action is copied as CHANGEPAGE with its page and transition", zq::act::CHANGEPAGE, Base::Nothing,
            [] {
                // The source here is a ZQCPageChangeAction, not the ZQCChangePageAction that the
                // copy is expected to be: the id given to CopyAction decides the class of the
                // result, and the page and transition still come across.
                auto change = std::make_unique<ZQCPageChangeAction>();
                (void)change->SetParameters(22, 5, nullptr);
                return change;
            },
            [](const ZQCAction& copy, const char* name) {
                const auto* change = dynamic_cast<const ZQCChangePageAction*>(&copy);
                // The ASSERT leaves only this lambda, not the test, so the null pointer is not
                // used below and the loop goes on with the next row.
                ASSERT_NE(change, nullptr) << name;
                EXPECT_EQ(change->m_PageId, 22) << name;
                EXPECT_EQ(change->m_Transition, 5) << name;
            } },
        { "CacheBitmap keeps its object, load flag and target, nothing of the base", zq::act::CacheBitmap, Base::Nothing,
            [] {
                auto cache = std::make_unique<ZQCCacheBitmapAction>();
                cache->m_ObjectId = -16;
                cache->m_Load = true;
                return cache;
            },
            [](const ZQCAction& copy, const char* name) {
                const auto& cache = dynamic_cast<const ZQCCacheBitmapAction&>(copy);
                // The id is negative, so the sign has to survive the copy as well as the number.
                EXPECT_EQ(cache.m_ObjectId, -16) << name;
                EXPECT_TRUE(cache.m_Load) << name;
            } },
    };
    ZQCEventObject owner;
    for (const Case& c : cases) {
        std::unique_ptr<ZQCAction> source = c.make();
        // Owner, folder flag and blocking flag are all moved away from what a newly made action
        // has, so each of the three can show whether the base was copied.
        source->SetOwner(&owner);
        source->SetOwnerFolder(false);
        source->ClearBlockingIfIdle();
        std::unique_ptr<ZQCAction> copy(CopyAction(c.id, source.get()));
        ASSERT_NE(copy, nullptr) << c.name;
        EXPECT_EQ(copy->GetId(), c.id) << c.name;
        // The result of CopyAction counts as an action in its own right and does not report itself
        // as a copy.
        EXPECT_FALSE(copy->IsCopy()) << c.name;
        const bool whole = c.base == Base::Whole;
        // For a Whole row such as Delay the copy must match the source: the owner set, folder flag
        // false, blocking false. For a Nothing row such as CHANGEPAGE it must look newly
        // constructed: no owner, folder flag true, blocking true.
        EXPECT_EQ(copy->GetOwner(), whole ? &owner : nullptr) << c.name;
        EXPECT_EQ(copy->UsesOwnerFolder(), ZQCBool(!whole)) << c.name;
        EXPECT_EQ(copy->IsBlocking(), ZQCBool(!whole)) << c.name;
        c.check(*copy, c.name);
    }
}

TEST(ActionKinds, WaveAndPicsActionsWaitForWaveAndPicsActionsOnly)
{
    // The waits column holds the answer expected from the wave and the PICS action alike; the Back
    // action has no column because it refuses every row.
    struct Case { const char* name; ZQCTypeId resource; bool waits; };
    const Case cases[] = {
        { "video", VIDEO_RES, false }, { "no resource", NULL_RES, false },
        { "PICS", PICS_RES, true }, { "wave", WAVE_RES, true },
    };
    ZQCPlayWaveAction wave;
    ZQCPlayLDPicsAction pics;
    ZQCBackAction back;
    for (const Case& c : cases) {
        // The requested kind stays PLAYVIDEO in all four rows and only the resource varies, so the
        // answer must follow the resource: with VIDEO_RES it is false, with WAVE_RES true,
        // although the kind is the same.
        EXPECT_EQ(static_cast<bool>(wave.AcceptsRequest(zq::act::PLAYVIDEO, c.resource)), c.waits) << c.name;
        EXPECT_EQ(static_cast<bool>(pics.AcceptsRequest(zq::act::PLAYVIDEO, c.resource)), c.waits) << c.name;
        // Asked with PLAYWAVE, so that Back is seen to refuse even a wave action that comes with a
        // wave resource.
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
    // Five kinds without data and the closing CLOSEPAGE make six; the ASSERT also guards the
    // access to index 5 below.
    ASSERT_EQ(sequence.GetCount(), 6);
    auto* close = dynamic_cast<ZQCClosePageAction*>(sequence.GetAt(5));
    ASSERT_NE(close, nullptr);
    // This is what proves that the five kinds before it read nothing past their ids. Had one of
    // them taken extra bytes, the reader would be out of step and the last action would not come
    // out as a CLOSEPAGE with page 12.
    EXPECT_EQ(close->GetTarget(), 12);
}

}
