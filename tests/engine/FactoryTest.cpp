// The factories over every id of every family: what each id makes, the ids shared by one class,
// the bounds, the ids action constructors leave, and what copies of actions take over.
#include "engine/ActionFactory.h"
#include "engine/ActionKinds.h"
#include "engine/Factories.h"
#include "engine/KeywordClasses.h"
#include "engine/TypeRegistry.h"
#include "tests/support/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace zqtest {
namespace {

using Factories = EngineTest;

TEST_F(Factories, EveryIdInsideAFamilyMakesAnObjectAndTheBoundsMakeNone)
{
    for (int id = 1; id < zq::obj::LAST_OBJ.Get(); ++id)
        EXPECT_NE(std::unique_ptr<ZQCDisplayObject>(CreateDisplayObject(id)), nullptr) << ObjectKindKeyword(id);
    for (int id = 1; id < zq::panel::LAST_PANEL.Get(); ++id)
        EXPECT_NE(std::unique_ptr<ZQCPanel>(CreatePanel(id)), nullptr) << PanelKindKeyword(id);
    for (int id = 1; id < zq::page::LAST_PAGE.Get(); ++id)
        EXPECT_NE(std::unique_ptr<ZQCPage>(CreatePage(id)), nullptr) << PageKindKeyword(id);
    for (int id = 1; id < LAST_RES.Get(); ++id) {
        std::unique_ptr<ZQCMedia> media(CreateResource(id));
        ASSERT_NE(media, nullptr) << id;
        EXPECT_EQ(media->GetKind().Get(), id) << "a resource records its own kind";
    }
    for (int id : { -1, 0, static_cast<int>(zq::obj::LAST_OBJ.Get()) })
        EXPECT_EQ(CreateDisplayObject(id), nullptr) << id;
    for (int id : { -1, 0, static_cast<int>(zq::panel::LAST_PANEL.Get()) })
        EXPECT_EQ(CreatePanel(id), nullptr) << id;
    for (int id : { -1, 0, static_cast<int>(zq::page::LAST_PAGE.Get()) })
        EXPECT_EQ(CreatePage(id), nullptr) << id;
    for (int id : { -1, 0, static_cast<int>(LAST_RES.Get()) })
        EXPECT_EQ(CreateResource(id), nullptr) << id;
    EXPECT_NE(std::unique_ptr<ZQCPageContents>(NewPageContents()), nullptr);
}

TEST_F(Factories, KindsSharingAClassDifferOnlyInTheKindTheyRecord)
{
    struct Case { ZQCTypeId first, second; };
    const Case shared[] = {
        { zq::obj::SpriteObject, zq::obj::NavSpriteObject }, { zq::obj::TextBox, zq::obj::WordBox },
        { zq::obj::RollOverHotspot, zq::obj::FixedHotspot }, { zq::obj::Hotspot, zq::obj::AmbientHotspot },
        { zq::obj::SmallNavHotspot, zq::obj::Hotspot3D },
    };
    for (const Case& c : shared) {
        std::unique_ptr<ZQCDisplayObject> first(CreateDisplayObject(c.first.Get()));
        std::unique_ptr<ZQCDisplayObject> second(CreateDisplayObject(c.second.Get()));
        const ZQCDisplayObject& firstObject = *first;
        const ZQCDisplayObject& secondObject = *second;
        EXPECT_EQ(typeid(firstObject), typeid(secondObject)) << ObjectKindKeyword(c.second);
        ZQCBinaryReader empty(nullptr, 0);
        first->ReadFromStore(empty, c.first);
        second->ReadFromStore(empty, c.second);
        EXPECT_EQ(first->GetKindId(), c.first);
        EXPECT_EQ(second->GetKindId(), c.second);
    }
    std::unique_ptr<ZQCPage> popup(CreatePage(zq::page::POPUP_PAGE));
    std::unique_ptr<ZQCPage> palette(CreatePage(zq::page::PALETTE_PAGE));
    const ZQCPage& popupPage = *popup;
    const ZQCPage& palettePage = *palette;
    EXPECT_EQ(typeid(popupPage), typeid(palettePage));
    EXPECT_TRUE(std::unique_ptr<ZQCPage>(CreatePage(zq::page::BASE_PAGE))->TakesFocus());
    EXPECT_FALSE(std::unique_ptr<ZQCPage>(CreatePage(zq::page::CHILD_PAGE))->TakesFocus());
}

TEST_F(Factories, ActionsCarryTheirOwnIdExceptTheKindsTheCallerStamps)
{
    for (int id = 1; id < zq::act::LAST_ACT.Get(); ++id) {
        std::unique_ptr<ZQCAction> made(CreateAction(id));
        ASSERT_NE(made, nullptr) << ActionKeyword(id);
        int expected = id;
        if (id == zq::act::PLAYLDPICS.Get())
            expected = zq::act::PLAYPICS.Get();
        else if (id == zq::act::LoadEnv.Get() || id == zq::act::UnloadEnv.Get() || id == zq::act::Habitat.Get())
            expected = zq::act::NULL_ACT.Get();
        EXPECT_EQ(made->GetId().Get(), expected) << ActionKeyword(id);
        EXPECT_EQ(std::unique_ptr<ZQCAction>(CreateActionById(id))->GetId().Get(), id) << ActionKeyword(id);
    }
    EXPECT_EQ(CreateAction(zq::act::NULL_ACT), nullptr);
    EXPECT_EQ(CreateAction(zq::act::LAST_ACT), nullptr);
    EXPECT_EQ(CreateAction(64), nullptr);
    std::unique_ptr<ZQCAction> media(CreateAction(zq::act::PLAYLDPICS));
    EXPECT_EQ(media->GetResourceKind(), PICS_RES);
}

TEST_F(Factories, EveryCopyCarriesItsSourcesIdAndAnUnknownIdIsRefused)
{
    for (int id = 1; id < zq::act::LAST_ACT.Get(); ++id) {
        std::unique_ptr<ZQCAction> source(CreateActionById(id));
        std::unique_ptr<ZQCAction> copy(CopyAction(id, source.get()));
        ASSERT_NE(copy, nullptr) << ActionKeyword(id);
        EXPECT_EQ(copy->GetId().Get(), id) << ActionKeyword(id);
        const ZQCAction& copied = *copy;
        const ZQCAction& original = *source;
        EXPECT_EQ(typeid(copied), typeid(original)) << ActionKeyword(id);
    }
    std::unique_ptr<ZQCAction> source(CreateActionById(zq::act::Back));
    EXPECT_EQ(CopyAction(zq::act::LAST_ACT, source.get()), nullptr);
}

TEST_F(Factories, CopiesTakeOverWhatTheirKindCopies)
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
    open.m_Text = "index";
    std::unique_ptr<ZQCAction> openCopy(CopyAction(zq::act::FSOPENPAGE, &open));
    auto* fsCopy = dynamic_cast<ZQCFSOpenPageAction*>(openCopy.get());
    ASSERT_NE(fsCopy, nullptr);
    EXPECT_EQ(fsCopy->m_PageId, 12);
    EXPECT_EQ(fsCopy->m_Value, 3);
    EXPECT_TRUE(fsCopy->m_Text == "index");
    EXPECT_NE(fsCopy->m_Text.GetText(), open.m_Text.GetText()) << "the copy owns its own text";
    EXPECT_EQ(fsCopy->GetOwner(), nullptr) << "page-open copies take nothing of the base";
}

TEST_F(Factories, WaveAndPicsActionsWaitForWaveAndPicsActionsOnly)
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

TEST_F(Factories, ScrollingSpritePanelScrollsUnlessItsViewHoldsTheContent)
{
    ZQCScrollingLoopingSpritePanel panel;
    panel.SetContentSize(ZQCSize(200, 100), ZQCSize(200, 100));
    EXPECT_FALSE(panel.CanScroll());
    panel.SetContentSize(ZQCSize(200, 100), ZQCSize(201, 100));
    EXPECT_TRUE(panel.CanScroll());
}

}
}
