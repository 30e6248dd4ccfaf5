// The panel actions on an engine brought up on a generated store: resizing a panel with its window
// and the frame strips it repaints, setting a property of the owner's panel and what it notes on the
// debug output while debug traces are on, showing and hiding the position marker, and copies run after their owner's page,
// their panel or the marker have gone.
#include "actions/PanelActions.h"
#include "engine/Factories.h"
#include "engine/TypeRegistry.h"
#include "foundation/ZQCBinaryStream.h"
#include "platform/core/layer/Log.h"
#include "platform/core/layer/Platform.h"
#include "platform/testing/LayerHooks.h"
#include "tests/support/PageBench.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zqtest {
// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace panel_actions_tests {
namespace {

constexpr int kTemplate = 7;
constexpr int kPanel = 2;
constexpr int kBorder = 3;

std::vector<int> Edges(const ZQCRect& rect) { return { rect.m_Left, rect.m_Top, rect.m_Right, rect.m_Bottom }; }

class PanelActions : public PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        zq::writers::TemplateLibrarySpec library;
        library.width = 600;
        library.height = 400;
        library.startPages = { 10 };
        library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = kTemplate, .width = 600, .height = 400, .frameWidth = kBorder,
            .panels = { { .kind = zq::panel::Display.Get(), .id = kPanel, .width = 580, .height = 370, .x = 10, .y = 20 } } } };
        Records records(11);
        records[10] = PageRecord(kTemplate, { { .record = PanelRecord(kPanel, {}) } });
        ASSERT_TRUE(Bring(library, records)) << Log();
        OpenFirstPage();
        // Object 1 holds the actions; object 2 is the marker.
        const ProbeSpec specs[] = { { .id = 1, .rect = { 0, 0, 10, 10 } }, { .id = 2, .rect = { 50, 60, 70, 75 } } };
        for (const ProbeSpec& spec : specs) {
            auto* probe = new ProbeObject(spec);
            probe->Attach(Panel(), ProbeObject::Kind);
            ASSERT_TRUE(Panel()->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(probe)));
        }
        TakeEvents();
    }
    ZQCPanel* Panel() { return PanelOf(kPanel); }
    ZQCDisplayObject* Object(std::int32_t id) { return Panel() != nullptr ? Panel()->FindObjectById(id) : nullptr; }
    // A copy as the scheduler would run it, made from an action owned by object 1.
    template <class Action>
    std::unique_ptr<Action> CopyOwned(Action& action)
    {
        action.SetOwner(Object(1));
        return std::unique_ptr<Action>(static_cast<Action*>(CopyAction(action.GetId(), &action).release()));
    }
    void ClosePage() { (void)m_Real->RemoveOpenPage(m_Real->GetFirstOpenPage()); }
};

TEST_F(PanelActions, ResizePanelGrowsThePanelFromItsCornerAndRepaintsTheFrameStrips)
{
    ZQCResizePanelAction resize;
    (void)resize.SetParameters(10, kPanel, 300, 150, nullptr);
    ASSERT_TRUE(resize.Execute());
    EXPECT_EQ(Edges(Panel()->GetRect()), (std::vector<int> { 10, 20, 310, 170 }));
    RECT window {};
    GetWindowRect(m_Frame, &window);
    EXPECT_EQ(window.right - window.left, 300);
    EXPECT_EQ(window.bottom - window.top, 150);

    struct Case { const char* name; std::int32_t page, panel, width, height; };
    const Case refused[] = {
        { "a page that is not open", 11, kPanel, 10, 10 }, { "a panel the page lacks", 10, 9, 10, 10 },
        { "a negative width", 10, kPanel, -1, 10 }, { "a negative height", 10, kPanel, 10, -4 },
    };
    for (const Case& c : refused) {
        ZQCResizePanelAction other;
        (void)other.SetParameters(c.page, c.panel, c.width, c.height, nullptr);
        EXPECT_FALSE(other.Execute()) << c.name;
        EXPECT_EQ(Edges(Panel()->GetRect()), (std::vector<int> { 10, 20, 310, 170 })) << c.name;
    }
}

TEST_F(PanelActions, SetPanelPropertySetsTheOwnersPanelAndFailsOnARefusal)
{
    plat::CaptureLog(true);
    // The notes reach the log only while the run asks for debug traces.
    plat::SetDebugTraces(true);
    struct Case { const char* name; std::int32_t property, type, number; const char* text; bool result; const char* note; };
    const Case cases[] = {
        { "a truth property", 22, 2, 1, "", true, "debug: Setting Panel Bool" },
        { "an integer property", 6, 1, 4, "", true, "debug: Setting Panel Int" },
        { "the name cannot be set", 23, 3, 0, "other", false, "debug: Setting Panel String" },
        { "another value type", 22, 4, 0, "", false, nullptr },
    };
    for (const Case& c : cases) {
        ZQCSetPanelPropertyAction set;
        set.m_PropertyId = c.property;
        set.m_ValueType = c.type;
        set.m_IntValue = c.number;
        set.m_BoolValue = c.number != 0;
        set.m_TextValue = c.text;
        std::unique_ptr<ZQCSetPanelPropertyAction> copy = CopyOwned(set);
        EXPECT_EQ(static_cast<bool>(copy->Execute()), c.result) << c.name;
        const std::vector<std::string> log = plat::TakeCapturedLog();
        if (c.note != nullptr)
            EXPECT_EQ(log, (std::vector<std::string> { c.note, "debug: Finished Action processing" })) << c.name;
        else
            EXPECT_TRUE(log.empty()) << c.name;
    }
    EXPECT_TRUE(Panel()->GetPageCloseIfClicked());
    plat::SetDebugTraces(false);
    ZQCSetPanelPropertyAction quiet;
    quiet.m_PropertyId = 22;
    quiet.m_ValueType = 2;
    quiet.m_BoolValue = true;
    EXPECT_TRUE(CopyOwned(quiet)->Execute());
    EXPECT_TRUE(plat::TakeCapturedLog().empty()) << "without debug traces the action notes nothing";

    // The stored form: a type outside 1 to 3 fails the read.
    const std::uint8_t typeFour[] = { 0, 22, 0, 4, 0, 1 };
    ZQCBinaryReader reader(typeFour, static_cast<std::int32_t>(sizeof typeFour));
    ZQCSetPanelPropertyAction read;
    EXPECT_FALSE(read.ReadFromStore(reader, nullptr));
    plat::CaptureLog(false);
}

TEST_F(PanelActions, ShowPositionPlacesTheMarkerAndHidePositionHidesItWhileItIsThere)
{
    ZQCHidePositionAction hide;
    EXPECT_TRUE(hide.Execute()) << "nothing shown yet";
    struct Case { const char* name; std::int32_t side; std::int16_t left; };
    for (const Case& c : { Case { "left side", 0, 132 }, Case { "right side", 1, 419 } }) {
        ZQCShowPositionAction show;
        show.m_ObjectId = 2;
        show.m_RightSide = c.side;
        show.m_PageId = 10;
        Object(2)->SetVisible(false);
        ASSERT_TRUE(CopyOwned(show)->Execute()) << c.name;
        EXPECT_TRUE(Object(2)->IsVisible()) << c.name;
        EXPECT_EQ(Object(2)->GetRect().m_Left, c.left) << c.name;
        EXPECT_EQ(Object(2)->GetRect().m_Top, 300) << c.name;
        EXPECT_TRUE(hide.Execute()) << c.name;
        EXPECT_FALSE(Object(2)->IsVisible()) << c.name;
    }
    ZQCShowPositionAction missing;
    missing.m_ObjectId = 9;
    EXPECT_TRUE(CopyOwned(missing)->Execute()) << "no such object: nothing done";
}

// Copies made while their owner's page was open run after it closed, and HidePosition after the
// marker's page closed: each finds nothing and touches nothing.
TEST_F(PanelActions, CopiesAndHidePositionAfterTheirPageHasGoneTouchNothing)
{
    ZQCShowPositionAction show;
    show.m_ObjectId = 2;
    ASSERT_TRUE(CopyOwned(show)->Execute());
    ZQCSetPanelPropertyAction set;
    set.m_PropertyId = 22;
    set.m_ValueType = 2;
    ZQCMoveSmallNavLocatorAction move;
    move.m_ObjectId = 2;
    ZQCResizePanelAction resize;
    (void)resize.SetParameters(10, kPanel, 50, 50, Object(1));
    std::unique_ptr<ZQCAction> copies[] = { CopyOwned(show), CopyOwned(set), CopyOwned(move), CopyOwned(resize) };
    ClosePage();
    ASSERT_EQ(m_Real->GetFirstOpenPage(), nullptr);
    const bool expected[] = { true, false, true, false };
    for (std::size_t i = 0; i < std::size(copies); ++i)
        EXPECT_EQ(static_cast<bool>(copies[i]->Execute()), expected[i]) << ActionKeyword(copies[i]->GetId());
    ZQCHidePositionAction hide;
    EXPECT_TRUE(hide.Execute());
}

// An owner that shares its id with an object before it in the panel is still told apart from it:
// copies made from its actions run for it while its page is open and for nobody once it has closed.
TEST_F(PanelActions, AnOwnerWhoseIdAnotherObjectSharesIsFoundAgainOnlyWhileItsPageIsOpen)
{
    auto* twin = new ProbeObject({ .id = 1, .rect = { 20, 0, 30, 10 } });
    twin->Attach(Panel(), ProbeObject::Kind);
    ASSERT_TRUE(Panel()->GetObjects().InsertBefore(nullptr, std::unique_ptr<ZQCDisplayObject>(twin)));
    ASSERT_NE(Object(1), twin) << "the id finds the object before it";

    ZQCShowPositionAction show;
    show.m_ObjectId = 2;
    show.SetOwner(twin);
    std::unique_ptr<ZQCAction> open(CopyAction(show.GetId(), &show));
    Object(2)->SetVisible(false);
    ASSERT_TRUE(open->Execute());
    EXPECT_TRUE(Object(2)->IsVisible()) << "the owner is found while its page is open";

    ZQCSetPanelPropertyAction set;
    set.m_PropertyId = 22;
    set.m_ValueType = 2;
    set.SetOwner(twin);
    std::unique_ptr<ZQCAction> copies[] = { std::unique_ptr<ZQCAction>(CopyAction(show.GetId(), &show)),
        std::unique_ptr<ZQCAction>(CopyAction(set.GetId(), &set)) };
    ClosePage();
    ASSERT_EQ(m_Real->GetFirstOpenPage(), nullptr);
    const bool expected[] = { true, false };
    for (std::size_t i = 0; i < std::size(copies); ++i)
        EXPECT_EQ(static_cast<bool>(copies[i]->Execute()), expected[i]) << ActionKeyword(copies[i]->GetId());
}

// An object whose memory is always the same block: one made after another has gone takes the
// other's place.
class SamePlaceObject : public ProbeObject {
public:
    using ProbeObject::ProbeObject;
    static void* operator new(std::size_t size);
    static void operator delete(void*) { }
};

alignas(SamePlaceObject) std::byte g_SamePlace[sizeof(SamePlaceObject)];

void* SamePlaceObject::operator new(std::size_t size)
{
    EXPECT_LE(size, sizeof g_SamePlace);
    return g_SamePlace;
}

// An owner that has gone, and another object of its id made in its place: copies made from the
// owner's actions run for nobody, not for the newcomer.
TEST_F(PanelActions, ACopyWhoseOwnerHasGoneDoesNotActForAnObjectMadeInItsPlace)
{
    const auto place = [this] {
        auto* object = new SamePlaceObject({ .id = 5, .rect = { 20, 0, 30, 10 } });
        object->Attach(Panel(), ProbeObject::Kind);
        EXPECT_TRUE(Panel()->GetObjects().InsertBefore(nullptr, std::unique_ptr<ZQCDisplayObject>(object)));
        return object;
    };
    ZQCShowPositionAction show;
    show.m_ObjectId = 2;
    show.SetOwner(place());
    std::unique_ptr<ZQCAction> copy(CopyAction(show.GetId(), &show));
    show.SetOwner(nullptr);
    // Outside a dispatch the owner is freed at once.
    ASSERT_TRUE(Panel()->GetObjects().Remove(Object(5)));
    place();
    Object(2)->SetVisible(false);
    EXPECT_TRUE(copy->Execute());
    EXPECT_FALSE(Object(2)->IsVisible()) << "the copy acted for the object made in its owner's place";
}

TEST_F(PanelActions, StoredFormsReadAndWriteBack)
{
    ZQCShowNavigatorAction show;
    EXPECT_TRUE(show.m_Show) << "shown after construction";
    const std::uint8_t hidden[] = { 0, 0 };
    ZQCBinaryReader reader(hidden, 2);
    ASSERT_TRUE(show.ReadFromStore(reader, nullptr));
    EXPECT_FALSE(show.m_Show);
    EXPECT_TRUE(show.Execute()) << "no navigation palette open";

    const std::uint8_t resizeRecord[] = { 0, 0, 0, 10, 0, 2, 0xFF, 0xFF, 0, 30 };
    ZQCResizePanelAction resize;
    ZQCBinaryReader resizeReader(resizeRecord, static_cast<std::int32_t>(sizeof resizeRecord));
    ASSERT_TRUE(resize.ReadFromStore(resizeReader, Object(1)));
    EXPECT_EQ(resize.m_Width, -1);
    EXPECT_EQ(resize.m_Target, Object(1));
    EXPECT_EQ(resize.GetOwner(), nullptr);
    ZQCBinaryReader cut(resizeRecord, 9);
    EXPECT_FALSE(resize.ReadFromStore(cut, nullptr));
}

}
}
}
