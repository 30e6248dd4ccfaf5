// The kinds of the linked program as start-up registers them: every id of the keyword tables is
// served by exactly one floor, every id makes an object and the bounds make none, and actions and
// their copies carry the ids the factories give them.
#include "actions/ActionKinds.h"
#include "engine/Factories.h"
#include "engine/KindRegistry.h"
#include "engine/TypeRegistry.h"
#include "media/MediaList.h"
#include "engine/ZQCAction.h"
#include "pages/ZQCPage.h"
#include "media/MediaKinds.h"
#include "objects/ObjectKinds.h"
#include "pages/PageKinds.h"
#include "pages/ZQCDisplayObject.h"
#include "script/ScriptKinds.h"
#include "title/TitleKinds.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Collects which floors serve each id by asking the separate registries the same question, then
// compares the count with what the id's place in its family calls for.
TEST(ProgramKinds, EveryIdOfTheKeywordTablesIsRegisteredByExactlyOneFloor)
{
    struct Floor { const char* name; void (*registration)(zq::KindRegistry&); };
    // The order matters only in that registries are filled in the same order, so index i names the
    // same floor in both lists when a failure is reported.
    const Floor floors[] = {
        { "media", RegisterMediaKinds }, { "pages", RegisterPageKinds }, { "objects", RegisterObjectKinds },
        { "actions", RegisterActionKinds }, { "script", RegisterScriptKinds }, { "title", RegisterTitleKinds },
    };
    // Each floor registers into a registry of its own, so an id two floors serve shows as two.
    std::vector<std::unique_ptr<zq::KindRegistry>> registries;
    for (const Floor& floor : floors) {
        registries.push_back(std::make_unique<zq::KindRegistry>());
        floor.registration(*registries.back());
    }
    // One row per keyword table: serves hides the family's own Find call behind a common
    // signature, and a non-null result counts as served.
    struct Family {
        const char* name;
        int last;
        std::function<bool(const zq::KindRegistry&, int)> serves;
    };
    // Each LAST value is an exclusive upper bound, one past the highest id that a floor must
    // serve.
    const Family families[] = {
        { "action", zq::act::LAST_ACT.Get(), [](const zq::KindRegistry& r, int id) { return r.FindAction(id) != nullptr; } },
        { "object", zq::obj::LAST_OBJ.Get(), [](const zq::KindRegistry& r, int id) { return r.FindDisplayObject(id) != nullptr; } },
        { "panel", zq::panel::LAST_PANEL.Get(), [](const zq::KindRegistry& r, int id) { return r.FindPanel(id) != nullptr; } },
        { "page", zq::page::LAST_PAGE.Get(), [](const zq::KindRegistry& r, int id) { return r.FindPage(id) != nullptr; } },
        { "media", LAST_RES.Get(), [](const zq::KindRegistry& r, int id) { return r.FindMedia(id) != nullptr; } },
    };
    for (const Family& family : families) {
        // The loop takes in 0 and last themselves, so a floor that registers something at a bound
        // fails too.
        for (int id = 0; id <= family.last; ++id) {
            std::string servedBy;
            int count = 0;
            for (std::size_t i = 0; i < registries.size(); ++i) {
                if (family.serves(*registries[i], id)) {
                    ++count;
                    servedBy += std::string(" ") + floors[i].name;
                }
            }
            // With a last of 5, ids 1 to 4 must each count 1, while 0 and 5 must count 0.
            const bool bound = id == 0 || id == family.last;
            EXPECT_EQ(count, bound ? 0 : 1) << family.name << " " << id << " served by" << servedBy;
        }
    }
}

// The factories hand back raw pointers that the caller owns; wrapping each in a unique_ptr
// destroys the object as soon as it has been checked.
TEST(ProgramKinds, EveryIdInsideAFamilyMakesAnObjectAndTheBoundsMakeNone)
{
    for (int id = 1; id < zq::obj::LAST_OBJ.Get(); ++id)
        EXPECT_NE(std::unique_ptr<ZQCDisplayObject>(zq::CreateDisplayObject(id)), nullptr) << ObjectKindKeyword(id);
    for (int id = 1; id < zq::panel::LAST_PANEL.Get(); ++id)
        EXPECT_NE(std::unique_ptr<zq::PanelBase>(CreatePanel(id)), nullptr) << PanelKindKeyword(id);
    for (int id = 1; id < zq::page::LAST_PAGE.Get(); ++id)
        EXPECT_NE(std::unique_ptr<zq::PageWindowBase>(CreatePage(id)), nullptr) << PageKindKeyword(id);
    // A null here must stop the test, since the next check reads the kind through the pointer; the
    // loops above only compare and can go on to the next id.
    for (int id = 1; id < LAST_RES.Get(); ++id) {
        std::unique_ptr<ZQCMedia> media(CreateResource(id));
        ASSERT_NE(media, nullptr) << id;
        EXPECT_EQ(media->GetKind().Get(), id) << "a resource records its own kind";
    }
    // The cast makes all three elements int, which the braced list needs for its type to be
    // deduced. The -1 covers ids below the lower bound.
    for (int id : { -1, 0, static_cast<int>(zq::obj::LAST_OBJ.Get()) })
        EXPECT_EQ(zq::CreateDisplayObject(id), nullptr) << id;
    for (int id : { -1, 0, static_cast<int>(zq::panel::LAST_PANEL.Get()) })
        EXPECT_EQ(CreatePanel(id), nullptr) << id;
    for (int id : { -1, 0, static_cast<int>(zq::page::LAST_PAGE.Get()) })
        EXPECT_EQ(CreatePage(id), nullptr) << id;
    for (int id : { -1, 0, static_cast<int>(LAST_RES.Get()) })
        EXPECT_EQ(CreateResource(id), nullptr) << id;
}

// Compares the two ways to make an action: CreateAction leaves the id the object was built with,
// while CreateActionById must always yield the id asked for.
TEST(ProgramKinds, ActionsCarryTheirOwnIdExceptTheKindsTheCallerStamps)
{
    for (int id = 1; id < zq::act::LAST_ACT.Get(); ++id) {
        std::unique_ptr<ZQCAction> made(CreateAction(id));
        ASSERT_NE(made, nullptr) << ActionKeyword(id);
        int expected = id;
        // PLAYLDPICS is the one exception: CreateAction returns an action that says PLAYPICS, and
        // only CreateActionById makes it say PLAYLDPICS.
        if (id == zq::act::PLAYLDPICS.Get())
            expected = zq::act::PLAYPICS.Get();
        EXPECT_EQ(made->GetId().Get(), expected) << ActionKeyword(id);
        EXPECT_EQ(std::unique_ptr<ZQCAction>(CreateActionById(id))->GetId().Get(), id) << ActionKeyword(id);
    }
    EXPECT_EQ(CreateAction(zq::act::NULL_ACT), nullptr);
    EXPECT_EQ(CreateAction(zq::act::LAST_ACT), nullptr);
    EXPECT_EQ(CreateAction(64), nullptr);
    // Even without its own id, the action made for PLAYLDPICS must already name pictures as its
    // resource kind.
    std::unique_ptr<ZQCAction> media(CreateAction(zq::act::PLAYLDPICS));
    EXPECT_EQ(media->GetResourceKind(), PICS_RES);
}

TEST(ProgramKinds, EveryCopyCarriesItsSourcesIdAndAnUnknownIdIsRefused)
{
    // The source comes from CreateActionById so that it carries the requested id even for
    // PLAYLDPICS, where CreateAction would give another.
    for (int id = 1; id < zq::act::LAST_ACT.Get(); ++id) {
        std::unique_ptr<ZQCAction> source(CreateActionById(id));
        std::unique_ptr<ZQCAction> copy(CopyAction(id, source.get()));
        ASSERT_NE(copy, nullptr) << ActionKeyword(id);
        EXPECT_EQ(copy->GetId().Get(), id) << ActionKeyword(id);
        // typeid gives the dynamic type only for an object expression of a polymorphic class, not
        // for a pointer, hence the references. A copy with the right id but built as another class
        // fails here.
        const ZQCAction& copied = *copy;
        const ZQCAction& original = *source;
        EXPECT_EQ(typeid(copied), typeid(original)) << ActionKeyword(id);
    }
    // The source is a real action, so the null result comes from the id LAST_ACT and not from a
    // missing source.
    std::unique_ptr<ZQCAction> source(CreateActionById(zq::act::Back));
    EXPECT_EQ(CopyAction(zq::act::LAST_ACT, source.get()), nullptr);
}

}
