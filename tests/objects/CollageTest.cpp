// The collage: fitting its rectangle to whole cells, the list layout's steps and spans, scrolling
// and keeping the selection in view, a cell count that shrinks, its record with hostile handler
// parts and names, selection and auto-scroll with the mouse, its background against the title's
// transparent colour, its drawing, and handlers or a group that destroy it from inside its calls.
#include "engine/DeferredFrees.h"
#include "foundation/ZQCKeyMessage.h"
#include "graphics/GraphicsHost.h"
#include "objects/HandlerRegistry.h"
#include "objects/ObjectsState.h"
#include "objects/ZQCCollage.h"
#include "platform/core/layer/Screen.h"
#include "tests/support/CollageTestData.h"
#include "tests/support/Golden.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zqtest {
namespace {

// A group that notes the collage's notices and runs its hook, once, on the first of them; like a
// group collage it unlinks itself when it goes and forgets the collage that goes first.
class NoticeGroup : public ZQCDisplayObject {
public:
    ~NoticeGroup() override
    {
        // The pointer is null once the collage has sent its gone notice, so this unlinks only a
        // collage that still exists. Whichever of the two goes first clears the other's pointer,
        // and neither is left calling into a dead object.
        if (collage != nullptr)
            collage->SetLinkedObject(nullptr);
    }
    // Each notice is kept as "code:value", so code 4 with value 0 reads "4:0"; the text and the
    // flag are ignored. Recording comes before the hook, because the hook may take this group away
    // with the page. For the same reason nothing after the hook's run touches a member.
    std::int32_t OnNotify(std::int32_t code, const ZQCString*, std::int32_t value, ZQCBool) override
    {
        notices.push_back(std::to_string(code) + ":" + std::to_string(value));
        if (code == ZQCCollage::GoneNotice)
            collage = nullptr;
        if (hook) {
            // The hook is moved to a local and the member cleared before the call. That makes it
            // run once, keeps the callable alive while it runs, and lets it arm a new hook for the
            // next notice. Clearing the member after the call would wipe such a new hook out.
            std::function<void()> run = std::move(hook);
            hook = nullptr;
            run();
        }
        return 0;
    }
    // Hands over the notices so far and leaves the list empty, so the next comparison sees only
    // what came after this call.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(notices);
        return taken;
    }

    std::vector<std::string> notices;
    std::function<void()> hook;
    // Not owned. MakeList sets it together with the collage's link to this group, and the gone
    // notice clears it.
    ZQCCollage* collage { nullptr };
};

using Notices = std::vector<std::string>;

// The fixture builds its collages from records, as a read would, rather than by setting members.
// The panel then owns them, and the tests work with raw pointers that hold only until the collage
// is removed or its page closes.
class Collages : public ObjectBench {
protected:
    void SetUp() override
    {
        ObjectBench::SetUp();
        // A record names its data handler, so the name must be registered before the first
        // MakeCollage, or the read fails as it does for an unknown handler.
        m_Registration = std::make_unique<ZQCDataHandlerRegistration>(zq::ObjectsFloor().dataHandlers, TestListData::Name, TestListData::Create);
    }
    void TearDown() override
    {
        ObjectBench::TearDown();
        // The registration goes after the bench is taken down, so the handler's name stays known
        // for as long as the bench's objects may exist.
        m_Registration.reset();
    }

    // A collage read from the record into the page's panel and opened; null when the read fails.
    ZQCCollage* MakeCollage(const CollageRecordSpec& spec)
    {
        const std::vector<std::uint8_t> bytes = CollageRecord(spec);
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        auto* collage = new ZQCCollage;
        // Until the insertion below, this function owns the collage, so a failed read has to
        // delete it here.
        if (!collage->ReadFromStore(reader, PanelOf(1), zq::obj::Collage)) {
            delete collage;
            return nullptr;
        }
        // Ownership passes to the panel's object list; the pointer returned is only a view of it.
        // These checks are EXPECT and not ASSERT because a fatal GoogleTest assertion can't be
        // used in a function that returns a value.
        EXPECT_TRUE(PanelOf(1)->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(collage)));
        EXPECT_TRUE(collage->Open());
        return collage;
    }
    // A list of the items at the cell size in the rectangle, with a group listening.
    ZQCCollage* MakeList(const ZQCRect& rect, int items, int cellSize = 10, std::vector<int> ends = {})
    {
        // With no ends given each item takes one cell, so 20 items make 20 cells. With ends, each
        // number is the cell just past its item.
        ZQCCollage* collage = MakeCollage({ .base = { .rect = rect }, .items = items, .cellSize = cellSize, .ends = std::move(ends) });
        if (collage == nullptr)
            return nullptr;
        // The member follows the list made last. After a second MakeList in a test,
        // m_Group->Take() reads the second list's notices and no longer the first's.
        m_Group = new NoticeGroup;
        // A small rectangle in a corner, clear of the lists and of the points the tests press, so
        // the group takes no mouse input meant for a collage.
        m_Group->GetRect() = ZQCRect(390, 290, 399, 299);
        Place(m_Group, zq::obj::Bitmap);
        // The link has to run both ways: the collage needs the group to send its notices, and the
        // group needs the collage to unlink itself when it goes first.
        collage->SetLinkedObject(m_Group);
        m_Group->collage = collage;
        return collage;
    }
    // The cast is unchecked and holds only for a collage whose record names TestListData.
    static TestListData& Data(ZQCCollage* collage) { return *static_cast<TestListData*>(collage->GetDataHandler()); }

    // Every engine timer ticks once, whoever owns it, as long as the window it runs on lives.
    void TickAll()
    {
        if (!IsWindow(m_Real->GetMainWindow()))
            return;
        // The owner of each slot is looked up just before its tick, not gathered beforehand, so a
        // timer ended by an earlier slot's tick is passed over.
        for (std::uint16_t slot = 0; slot < 15; ++slot)
            if (!m_GoneSlots[slot] && m_Real->Timers().OwnerOf(slot) != nullptr)
                m_Real->DispatchTimer(ZQCMessageInfo(slot, 0));
    }
    // Closing the bench's only page takes the engine's window, and the timers on it, with it; its
    // slots keep their owners until the engine goes, as at the program's exit, and no tick can come
    // for them.
    void NoteGoneWindow()
    {
        if (IsWindow(m_Real->GetMainWindow()))
            return;
        // A flag once set stays set for the rest of the test, even after a new page opens, because
        // the old owner may still be entered in that slot. A slot without an owner at this moment
        // stays unflagged and serves the next case's collage.
        for (std::uint16_t slot = 0; slot < 15; ++slot)
            m_GoneSlots[slot] = m_GoneSlots[slot] || m_Real->Timers().OwnerOf(slot) != nullptr;
    }
    // The page is tested first because without it there is no panel to ask. The object may already
    // be destroyed, so it is not dereferenced here, just handed on to be looked up.
    bool Alive(const ZQCDisplayObject* object) { return Page(0) != nullptr && PanelOf(1)->GetObjects().Contains(object); }

    // Not owned: the group is placed on the page like any other object, and this pointer isn't
    // cleared when it goes.
    NoticeGroup* m_Group { nullptr };
    bool m_GoneSlots[15] {};
    std::unique_ptr<ZQCDataHandlerRegistration> m_Registration;
};

TEST_F(Collages, TheRectangleShrinksToWholeCellsCentredAlongTheAxis)
{
    struct Case {
        const char* name;
        ZQCRect rect;
        int cellSize;
        bool vertical;
        int visible;
        ZQCRect after;
    };
    // In the first case 100 / 16 gives 6 cells, 96 pixels; the 4 left over are halved, so the top
    // moves from 10 to 12 and the bottom to 108. A height of 15 holds no cell, and half of 15
    // rounds down to 7, so both edges meet at 17. Across, 3 cells of 30 leave 10, which puts the
    // edges at 15 and 105. A negative extent leaves the rectangle as it was.
    const Case cases[] = {
        { "100 high in cells of 16: six, two pixels down", ZQCRect(10, 10, 110, 110), 16, true, 6, ZQCRect(10, 12, 110, 108) },
        { "an exact fit stays", ZQCRect(10, 10, 110, 106), 16, true, 6, ZQCRect(10, 10, 110, 106) },
        { "cell size 1 counts pixels", ZQCRect(10, 10, 110, 110), 1, true, 100, ZQCRect(10, 10, 110, 110) },
        { "cell size 0 counts pixels", ZQCRect(10, 10, 110, 110), 0, true, 100, ZQCRect(10, 10, 110, 110) },
        { "a negative cell size counts pixels", ZQCRect(10, 10, 110, 110), -4, true, 100, ZQCRect(10, 10, 110, 110) },
        { "smaller than a cell: none, shrunk to nothing", ZQCRect(10, 10, 110, 25), 16, true, 0, ZQCRect(10, 17, 110, 17) },
        { "a negative extent shows no cells", ZQCRect(10, 50, 110, 40), 16, true, 0, ZQCRect(10, 50, 110, 40) },
        { "a negative extent with cells of 1", ZQCRect(10, 50, 110, 40), 1, true, 0, ZQCRect(10, 50, 110, 40) },
        { "horizontal cells of 30 across 100", ZQCRect(10, 10, 110, 50), 30, false, 3, ZQCRect(15, 10, 105, 50) },
    };
    for (const Case& c : cases) {
        ZQCCollage* collage = MakeCollage({ .base = { .rect = c.rect }, .items = 3, .cellSize = c.cellSize });
        ASSERT_NE(collage, nullptr) << c.name;
        collage->GetStyleHandler()->SetVertical(c.vertical);
        // Making the collage has already fitted it once, before the axis was set, so the rectangle
        // is put back to the case's own before the call under test. Otherwise the horizontal case
        // would start from a height already cut down.
        collage->GetRect() = c.rect;
        collage->FitRectToCells();
        EXPECT_EQ(collage->GetVisibleCells(), c.visible) << c.name;
        const ZQCRect& r = collage->GetRect();
        EXPECT_TRUE(r.m_Left == c.after.m_Left && r.m_Top == c.after.m_Top && r.m_Right == c.after.m_Right && r.m_Bottom == c.after.m_Bottom)
            << c.name << ": " << r.m_Left << "," << r.m_Top << "," << r.m_Right << "," << r.m_Bottom;
        // The next case then starts without this collage in the panel, and the result confirms
        // that the panel still held it.
        EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(collage));
    }
}

TEST_F(Collages, TheListStepsAndSpansFollowTheItemEnds)
{
    // Items ending at cells 2, 5 and 6: item 0 covers cells 0-1, item 1 cells 2-4, item 2 cell 5.
    ZQCCollage* collage = MakeList(ZQCRect(0, 0, 100, 30), 3, 10, { 2, 5, 6 });
    ASSERT_NE(collage, nullptr);
    ZQCGridLayout& layout = *collage->GetStyleHandler();
    EXPECT_EQ(layout.GetCellCount(), 6) << "the end of the last item";
    EXPECT_EQ(collage->GetVisibleCells(), 3);

    struct Case {
        const char* name;
        // The six calls under test share one signature, so a member pointer lets a single table
        // cover them all. In it -1 means no item, both as argument and as result.
        std::int32_t (ZQCGridLayout::*call)(std::int32_t);
        std::int32_t argument, expected;
    };
    // Given -1, the steps start from outside the list: next enters at the first item, previous at
    // the last. LastVisibleItem takes the cell just past the view. For 5 the last cell seen is 4,
    // which is item 1's; for 3 it is cell 2, the first of item 1, so a part in view is enough.
    const Case cases[] = {
        { "next of none is the first", &ZQCGridLayout::NextItem, -1, 0 },
        { "next of the last is none", &ZQCGridLayout::NextItem, 2, -1 },
        { "next past the end is none", &ZQCGridLayout::NextItem, 7, -1 },
        { "previous of none is the last", &ZQCGridLayout::PreviousItem, -1, 2 },
        { "previous of the first is none", &ZQCGridLayout::PreviousItem, 0, -1 },
        { "previous of 2", &ZQCGridLayout::PreviousItem, 2, 1 },
        { "item 1 starts where item 0 ends", &ZQCGridLayout::ItemStart, 1, 2 },
        { "item 0 starts at 0", &ZQCGridLayout::ItemStart, 0, 0 },
        { "no item has no start", &ZQCGridLayout::ItemStart, -1, -1 },
        { "item 1 ends at 5", &ZQCGridLayout::ItemEnd, 1, 5 },
        { "no item has no end", &ZQCGridLayout::ItemEnd, -1, -1 },
        { "cell 3 shows item 1 first", &ZQCGridLayout::FirstVisibleItem, 3, 1 },
        { "a negative cell shows the first item", &ZQCGridLayout::FirstVisibleItem, -3, 0 },
        { "past the cells nothing", &ZQCGridLayout::FirstVisibleItem, 6, -1 },
        { "before cell 5 item 1 is last, since item 2 starts there", &ZQCGridLayout::LastVisibleItem, 5, 1 },
        { "before cell 4 item 1 is last", &ZQCGridLayout::LastVisibleItem, 4, 1 },
        { "before cell 3, item 1 shows in part", &ZQCGridLayout::LastVisibleItem, 3, 1 },
        { "past the end the last item", &ZQCGridLayout::LastVisibleItem, 9, 2 },
    };
    for (const Case& c : cases)
        EXPECT_EQ((layout.*c.call)(c.argument), c.expected) << c.name;

    // With 6 cells and 3 visible the top may reach 3, so 2 is taken as it is. Item 1 covers cells
    // 2 to 4 and so runs from (2 - 2) * 10 = 0 to (5 - 2) * 10 = 30; item 0 runs from (0 - 2) * 10
    // = -20 to 0.
    collage->ScrollTo(2, &ZQCCollage::NoAction);
    const ZQCRect cell = layout.GetCellRect(collage, 1);
    EXPECT_TRUE(cell.m_Top == 0 && cell.m_Bottom == 30 && cell.m_Left == 0 && cell.m_Right == 100) << "item 1 fills the view from cell 2";
    const ZQCRect above = layout.GetCellRect(collage, 0);
    EXPECT_TRUE(above.m_Top == -20 && above.m_Bottom == 0) << "cells above the view lie above the collage";
    EXPECT_TRUE(layout.GetCellRect(collage, -1).IsEmpty());
    // A point finds its item by its row plus the top cell: 25 is row 2, cell 4, item 1, and 31 is
    // row 3, cell 5, item 2.
    EXPECT_EQ(collage->ItemAtPoint(ZQCPoint(50, 25)), 1);
    EXPECT_EQ(collage->ItemAtPoint(ZQCPoint(50, 31)), 2) << "a point below the view finds the item of the cell there";

    ZQCCollage* empty = MakeList(ZQCRect(0, 100, 100, 130), 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetCellCount(), 0) << "a handler without items leaves no cells";
    EXPECT_EQ(empty->ItemAtPoint(ZQCPoint(50, 110)), -1);
    // In a list with items the same call gives 0, so a caller can't take the first item for
    // granted.
    EXPECT_EQ(empty->GetStyleHandler()->NextItem(-1), -1);
    EXPECT_EQ(empty->GetStyleHandler()->PreviousItem(-1), -1);
}

TEST_F(Collages, ScrollingHoldsTheTopInRangeAndKeepsTheSelectionInView)
{
    ZQCCollage* collage = MakeList(ZQCRect(0, 0, 100, 60), 20);
    ASSERT_NE(collage, nullptr);
    ASSERT_EQ(collage->GetVisibleCells(), 6);
    struct Case {
        const char* name;
        std::int32_t position;
        std::int32_t top;
        bool notice;
    };
    // 20 cells with 6 visible put the last top at 14. The cases share one collage and depend on
    // their order, each starting from the top the one before left. The position is brought into
    // range before it is compared: 15 becomes 14, which is already the top, so no notice is sent.
    const Case cases[] = {
        { "a position in range", 5, 5, true },
        { "the same position again changes nothing", 5, 5, false },
        { "a negative position scrolls to 0", -5, 0, true },
        { "past the end scrolls to cells - visible", 99, 14, true },
        { "the end again changes nothing", 15, 14, false },
    };
    for (const Case& c : cases) {
        collage->ScrollTo(c.position, &ZQCCollage::NoAction);
        EXPECT_EQ(collage->GetTopCell(), c.top) << c.name;
        EXPECT_EQ(m_Group->Take(), c.notice ? Notices { "4:0" } : Notices {}) << c.name;
    }

    // Keeping the selection visible scrolls just enough either way.
    collage->ScrollTo(0, &ZQCCollage::NoAction);
    // From top 0 the view ends at cell 5, so item 9 needs a top of 9 - 5 = 4. Item 2 then lies
    // above the view, and the top goes back just as far as 2.
    collage->ForEachItemDefault(9, &ZQCCollage::KeepSelectionVisible);
    EXPECT_EQ(collage->GetTopCell(), 4) << "item 9 at the bottom";
    collage->ForEachItemDefault(2, &ZQCCollage::KeepSelectionVisible);
    EXPECT_EQ(collage->GetTopCell(), 2) << "item 2 at the top";
    // With the top at 2, item 5 is already in view, yet this call brings it to the top all the
    // same, where KeepSelectionVisible would have nothing to do.
    collage->ForEachItemDefault(5, &ZQCCollage::ScrollSelectionToTop);
    EXPECT_EQ(collage->GetTopCell(), 5);
    m_Group->Take();

    ZQCCollage* fits = MakeList(ZQCRect(200, 0, 300, 60), 4);
    ASSERT_NE(fits, nullptr);
    Data(fits).drawn.clear();
    // Four items fit into six cells, so the top can't leave 0. Redraw is passed here, unlike
    // above, so that the empty list of drawn items proves the follow-up isn't run when nothing
    // moves.
    fits->ScrollTo(2, &ZQCCollage::Redraw);
    EXPECT_EQ(fits->GetTopCell(), 0);
    EXPECT_TRUE(Data(fits).drawn.empty()) << "a collage whose items fit does not even draw";
    EXPECT_TRUE(m_Group->Take().empty());

    // An item longer than the view shows its first cell at the top.
    ZQCCollage* tall = MakeList(ZQCRect(0, 100, 100, 130), 3, 10, { 1, 9, 10 });
    ASSERT_NE(tall, nullptr);
    // Item 1 covers cells 1 to 8 and the view holds three. Lining up its end would put the top at
    // 9 - 3 = 6 and hide its start, so the start wins and the top is 1.
    tall->ForEachItemDefault(1, &ZQCCollage::KeepSelectionVisible);
    EXPECT_EQ(tall->GetTopCell(), 1);
}

TEST_F(Collages, AShrinkingCellCountBringsTheTopAndSelectionBackIntoRange)
{
    ZQCCollage* collage = MakeList(ZQCRect(0, 0, 100, 60), 20);
    ASSERT_NE(collage, nullptr);
    collage->ForEachItemDefault(15, &ZQCCollage::KeepSelectionVisible);
    ASSERT_EQ(collage->GetTopCell(), 10);
    m_Group->Take();
    // Cleared once for both of the next two shrinks, so the check for no repaint further down
    // speaks for the two together.
    Data(collage).drawn.clear();

    // Twelve cells with 6 visible allow a top of 12 - 6 = 6, so the top of 10 comes down to it,
    // and selection 15 becomes 11, the last item left. The single notice is the scroll's: moving
    // the selection back into range sends none of its own.
    Data(collage).Shrink(*collage, 12);
    EXPECT_EQ(collage->GetCellCount(), 12);
    EXPECT_EQ(collage->GetTopCell(), 6) << "the last full view";
    EXPECT_EQ(collage->GetSelectedItem(), 11) << "the last item";
    EXPECT_EQ(m_Group->Take(), Notices { "4:0" });

    Data(collage).Shrink(*collage, 4);
    EXPECT_EQ(collage->GetTopCell(), 0) << "everything fits: back to the top";
    EXPECT_FALSE(collage->CanScroll());
    EXPECT_EQ(collage->GetSelectedItem(), 3);
    EXPECT_TRUE(Data(collage).drawn.empty()) << "without a repaint";

    // With no items left there is no last one to fall back on, so the selection becomes none.
    Data(collage).Shrink(*collage, 0);
    EXPECT_EQ(collage->GetSelectedItem(), -1);
    EXPECT_EQ(collage->ItemAtPoint(ZQCPoint(50, 5)), -1);
}

TEST_F(Collages, TheRecordFailsOnEveryFaultOfItsOwnOrItsHandlers)
{
    const CollageRecordSpec good { .base = { .rect = ZQCRect(0, 0, 100, 60) }, .colour = { 1, 2, 3 }, .reserved = 77, .items = 5 };
    const std::vector<std::uint8_t> bytes = CollageRecord(good);
    const std::size_t base = BaseRecord(good.base).size();
    // The cuts start where the base part ends and go up to one byte short of the whole, so they
    // meet every field of the collage and its handlers. Each try uses a new collage, which also
    // takes a half-read one through its destructor.
    for (std::size_t cut = base; cut < bytes.size(); ++cut) {
        ZQCCollage collage;
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(cut));
        EXPECT_FALSE(collage.ReadFromStore(reader, PanelOf(1), zq::obj::Collage)) << "cut at " << cut;
    }
    {
        ZQCCollage collage;
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        ASSERT_TRUE(collage.ReadFromStore(reader, PanelOf(1), zq::obj::Collage));
        EXPECT_EQ(reader.Tell(), static_cast<std::int32_t>(bytes.size())) << "the whole record, the handler's part included";
        EXPECT_TRUE(collage.GetBackColour() == ZQCColour(1, 2, 3));
        EXPECT_EQ(collage.GetReserved(), 77);
        ASSERT_NE(dynamic_cast<ZQCListLayout*>(collage.GetStyleHandler()), nullptr);
        ASSERT_NE(dynamic_cast<TestListData*>(collage.GetDataHandler()), nullptr);
    }

    struct Case {
        const char* name;
        CollageRecordSpec spec;
    };
    const std::string longName(600, 'x');
    // Each case spoils one thing in an otherwise default record, so a failure points to that
    // fault. The over-long names are 600 characters against the limit of 512, and "Regular" is a
    // name that a layout may have but a data handler may not.
    const Case cases[] = {
        { "an unknown data handler", { .dataName = "NoSuchData" } },
        { "an unknown layout", { .styleName = "NoSuchLayout" } },
        { "a data handler name over 512 bytes", { .dataName = longName } },
        { "a layout name over 512 bytes", { .styleName = longName } },
        { "a layout's name is no data handler's", { .dataName = "Regular" } },
        { "a handler that refuses its part", { .refuse = true } },
        { "a handler part cut short", { .handlerPart = std::vector<std::uint8_t> { 0, 5 } } },
        { "a hostile count of item ends", { .handlerPart = std::vector<std::uint8_t> { 0, 5, 0, 16, 0, 0, 0x7F, 0xFF, 0, 1 } } },
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> record = CollageRecord(c.spec);
        ZQCCollage collage;
        ZQCBinaryReader reader(record.data(), static_cast<std::int32_t>(record.size()));
        EXPECT_FALSE(collage.ReadFromStore(reader, PanelOf(1), zq::obj::Collage)) << c.name;
    }
    // Each of these names gives the same list layout, "regular" in small letters included. The
    // cast checks which class was made, as a successful read alone wouldn't tell.
    for (const char* name : { "regular", "GlobeRegular", "KFRegular", "MapRegular", "TourRegular" }) {
        const std::vector<std::uint8_t> record = CollageRecord({ .styleName = name });
        ZQCCollage collage;
        ZQCBinaryReader reader(record.data(), static_cast<std::int32_t>(record.size()));
        EXPECT_TRUE(collage.ReadFromStore(reader, PanelOf(1), zq::obj::Collage)) << name;
        EXPECT_NE(dynamic_cast<ZQCListLayout*>(collage.GetStyleHandler()), nullptr) << name;
    }
}

TEST_F(Collages, TheMouseSelectsOnlyChangesAndDragsWhileItHoldsTheCapture)
{
    ZQCCollage* collage = MakeList(ZQCRect(0, 0, 100, 60), 20);
    ASSERT_NE(collage, nullptr);
    TestListData& data = Data(collage);
    Press(ZQCPoint(50, 25));
    EXPECT_EQ(collage->GetSelectedItem(), 2);
    EXPECT_EQ(PanelOf(1)->GetCaptureObject(), collage);
    EXPECT_TRUE(collage->IsAutoScrolling());
    // The value of a selection notice, code 3, tells what made the selection and not which item it
    // is: 3 is a press, 5 a drag and 6 an auto-scroll step.
    EXPECT_EQ(m_Group->Take(), Notices { "3:3" });
    Move(ZQCPoint(50, 45));
    EXPECT_EQ(collage->GetSelectedItem(), 4);
    EXPECT_EQ(m_Group->Take(), Notices { "3:5" });
    Release(ZQCPoint(50, 45));
    EXPECT_EQ(PanelOf(1)->GetCaptureObject(), nullptr);
    EXPECT_FALSE(collage->IsAutoScrolling());
    EXPECT_EQ(TimersOf(collage), 0);
    EXPECT_TRUE(m_Group->Take().empty()) << "the release on the selected item changes nothing";
    // The two fours mean different things: one is item 4, the other the code of a release. The
    // handler is asked even when the selection stays the same, while the group hears only of
    // changes.
    EXPECT_EQ(data.selections.back(), std::make_pair(4, 4)) << "though the handler is asked with the release's code";

    Move(ZQCPoint(50, 15));
    EXPECT_EQ(collage->GetSelectedItem(), 4) << "no drag without the capture";

    data.drawn.clear();
    Press(ZQCPoint(50, 45));
    Release(ZQCPoint(50, 45));
    EXPECT_TRUE(m_Group->Take().empty()) << "clicking the selected item again";
    EXPECT_TRUE(data.drawn.empty()) << "and no repaint, the view did not move";

    // Below the items nothing is hit: no capture, no timer.
    ZQCCollage* shortList = MakeList(ZQCRect(200, 0, 300, 60), 2);
    ASSERT_NE(shortList, nullptr);
    // Two items end at 20, so a press at 50 is inside the collage but on no item. From here
    // m_Group is the short list's group.
    Press(ZQCPoint(250, 50));
    EXPECT_EQ(shortList->GetSelectedItem(), -1);
    EXPECT_EQ(PanelOf(1)->GetCaptureObject(), nullptr);
    EXPECT_FALSE(shortList->IsAutoScrolling());
    Release(ZQCPoint(250, 50));

    // Disabled, a press is taken and does nothing.
    collage->Disable(false);
    Press(ZQCPoint(50, 5));
    EXPECT_EQ(collage->GetSelectedItem(), 4);
    EXPECT_FALSE(collage->IsAutoScrolling());
    Release(ZQCPoint(50, 5));
    collage->Enable(false);

    // A double click activates the selection, or asks about no item at all.
    ASSERT_TRUE(collage->OnDoubleClick(ZQCPoint(50, 5)));
    EXPECT_FALSE(collage->OnDoubleClick(ZQCPoint(150, 5))) << "outside";
    EXPECT_TRUE(shortList->OnDoubleClick(ZQCPoint(250, 5)));
    // Both double clicks were made at height 5, over item 0, so it is the selection that is
    // activated and not the item under the pointer: 4 in the first list, none in the second. The
    // click outside added no entry.
    EXPECT_EQ(data.activated, std::vector<int> { 4 });
    EXPECT_EQ(Data(shortList).activated, std::vector<int> { -1 });
    EXPECT_FALSE(collage->OnKey(ZQCKeyMessage(0x100, 0x28, 0))) << "keys are the group's";
}

TEST_F(Collages, HoldingTheButtonBeyondTheListScrollsFasterEveryTenTicksAndRestartsTheOtherWay)
{
    // 600 cells keep the end of the list far away; the 32 ticks below move 74 cells in all, so no
    // step is cut short by the range.
    ZQCCollage* collage = MakeList(ZQCRect(0, 0, 100, 100), 600);
    ASSERT_NE(collage, nullptr);
    Press(ZQCPoint(50, 5));
    PointAt(ZQCPoint(50, 130));
    std::vector<std::int32_t> steps;
    std::int32_t last = collage->GetTopCell();
    for (int tick = 0; tick < 32; ++tick) {
        Tick(collage);
        steps.push_back(collage->GetTopCell() - last);
        last = collage->GetTopCell();
    }
    // The first nine steps are 1, because the speed goes up on the tenth tick and not after it.
    // Ten steps of 2 and ten of 3 follow, then 5. Together they make 9 + 20 + 30 + 15 = 74, so the
    // selection stands at item 83.
    const std::vector<std::int32_t> expected = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 5, 5, 5 };
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(collage->GetSelectedItem(), collage->GetTopCell() + 9) << "the last visible item follows the pointer";
    EXPECT_EQ(m_Group->notices.back(), "3:6");

    PointAt(ZQCPoint(50, 40));
    Tick(collage);
    EXPECT_EQ(collage->GetTopCell(), last) << "inside the rectangle nothing moves";
    PointAt(ZQCPoint(50, -20));
    // The last steps downwards were of 5 cells, so a single cell shows that the speed was not
    // carried over. Going up, the selection follows the first visible item instead of the last.
    Tick(collage);
    EXPECT_EQ(collage->GetTopCell(), last - 1) << "the other way starts again at one cell";
    EXPECT_EQ(collage->GetSelectedItem(), last - 1);

    // The point lies outside the collage, which still gets the release because it holds the
    // panel's capture.
    Release(ZQCPoint(50, -20));
    EXPECT_FALSE(collage->IsAutoScrolling());
    EXPECT_EQ(TimersOf(collage), 0);
}

TEST_F(Collages, AReleaseThatWentElsewhereEndsTheAutoScrollOnTheNextTick)
{
    ZQCCollage* collage = MakeList(ZQCRect(0, 0, 100, 100), 600);
    ASSERT_NE(collage, nullptr);
    Press(ZQCPoint(50, 5));
    PointAt(ZQCPoint(50, 130));
    Tick(collage);
    ASSERT_EQ(collage->GetTopCell(), 1);
    m_Group->Take();
    // The button comes up over another window: the collage never hears the release.
    HoldLeftButton(false);
    // The pointer is still below the list, so this tick would scroll and select if it didn't look
    // at the button first.
    Tick(collage);
    EXPECT_FALSE(collage->IsAutoScrolling());
    EXPECT_EQ(TimersOf(collage), 0);
    EXPECT_EQ(PanelOf(1)->GetCaptureObject(), nullptr);
    EXPECT_EQ(collage->GetTopCell(), 1) << "no scroll";
    EXPECT_TRUE(m_Group->Take().empty()) << "and no selection step";

    // The capture taken away from the panel stops it at once.
    Press(ZQCPoint(50, 5));
    ASSERT_TRUE(collage->IsAutoScrolling());
    // No tick comes between this call and the checks, so losing the capture must itself stop the
    // timer.
    PanelOf(1)->LoseCaptureObject();
    EXPECT_FALSE(collage->IsAutoScrolling());
    EXPECT_EQ(TimersOf(collage), 0);
}

TEST_F(Collages, TheBackgroundIsLeftOutOnlyForTheTransparentColourOfAnUnflaggedEntry)
{
    const BYTE transparent = zq::GetTransparentIndex();
    struct Case {
        const char* name;
        BYTE flags;
        ZQCColour back;
        bool filled;
    };
    const ZQCColour green(0, 200, 0);
    const Case cases[] = {
        { "the transparent colour is left out", 0, green, false },
        { "another colour is filled", 0, ZQCColour(200, 0, 0), true },
        { "with flags the comparison is black: the transparent colour is filled", PC_NOCOLLAPSE, green, true },
        { "with flags a black collage is left out", PC_NOCOLLAPSE, ZQCColour(0, 0, 0), false },
    };
    for (const Case& c : cases) {
        // The colour of the transparent entry is the same in each case and just its flags change.
        // An entry with flags is compared as black, so green no longer matches it and a black
        // collage does.
        PALETTEENTRY entry { 0, 200, 0, c.flags };
        ASSERT_EQ(SetPaletteEntries(m_Real->Palettes().GetCurrent(), transparent, 1, &entry), 1u);
        ZQCCollage* collage = MakeCollage({ .base = { .rect = ZQCRect(0, 0, 100, 60) },
            .colour = { c.back.m_Red, c.back.m_Green, c.back.m_Blue }, .items = 2, .cellSize = 10 });
        ASSERT_NE(collage, nullptr);
        ZQCSlate* slate = PanelOf(1)->CreateSlate();
        ASSERT_NE(slate, nullptr);
        // A mark under the collage shows whether its background covered it.
        slate->FillRect(ZQCRect(0, 0, 100, 60), ZQCColour(250, 250, 250));
        // The two items end at 20, so nothing but the background can change the pixel at 50. The
        // pixel at 5 lies on item 0 and shows that the items are drawn whether or not the
        // background is.
        const BYTE mark = ShownAt(ZQCPoint(50, 50));
        ASSERT_TRUE(collage->Paint(slate, collage->GetRect()));
        (void)PanelOf(1)->ReleaseSlate(slate);
        EXPECT_EQ(ShownAt(ZQCPoint(50, 50)) != mark, c.filled) << c.name;
        EXPECT_NE(ShownAt(ZQCPoint(50, 5)), mark) << c.name << ": the items are drawn either way";
        EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(collage));
    }
}

// The screenshot suite, which the golden update script runs by its name.
class CollageGolden : public Collages { };

TEST_F(CollageGolden, AListWithASelectionDrawsItsVisibleCells)
{
    ZQCCollage* collage = MakeCollage({ .base = { .rect = ZQCRect(40, 30, 200, 130) }, .colour = { 160, 160, 160 }, .items = 12, .cellSize = 16 });
    ASSERT_NE(collage, nullptr);
    ASSERT_EQ(collage->GetVisibleCells(), 6);
    // The selection at 7 needs a top of 7 - 5 = 2, so the picture covers a scrolled list with the
    // selection in its last row.
    collage->ForEachItemDefault(7, &ZQCCollage::KeepSelectionVisible);
    ASSERT_EQ(collage->GetTopCell(), 2);
    Data(collage).drawn.clear();
    EXPECT_TRUE(PanelOf(1)->Paint(nullptr, nullptr, true));
    EXPECT_EQ(Data(collage).drawn, (std::vector<int> { 2, 3, 4, 5, 6, 7 })) << "only the visible items";
    // The rectangle is 100 high and holds 6 cells of 16, so it was moved down 2 pixels, from 30 to
    // 32. Row 5 is then item 7, the selected one, and row 4 its neighbour; the extra 8 reaches the
    // middle of a cell.
    EXPECT_NE(ShownAt(ZQCPoint(100, 32 + 5 * 16 + 8)), ShownAt(ZQCPoint(100, 32 + 4 * 16 + 8))) << "the selection stands out";

    zq::test::TempDirectory scratch;
    const std::string path = scratch.At("screen.png");
    ASSERT_TRUE(plat::WriteScreenPng(path.c_str()));
    EXPECT_EQ(zq::test::CompareWithGolden(path, "collage-list-selection.png"), "");
}

TEST_F(Collages, HandlersAndGroupsThatDestroyTheCollageLeaveNothingBehind)
{
    // Arming and stepping are kept apart so that only the step runs inside the dispatch scope and
    // everything before it is plain set-up.
    struct Case {
        const char* name;
        // Arms the hostile handler on the collage; the step makes the call that meets it.
        std::function<void(ZQCCollage*)> arm;
        std::function<void(ZQCCollage*)> step;
    };
    const auto removeCollage = [this](ZQCCollage* collage) { (void)PanelOf(1)->GetObjects().Remove(collage); };
    const auto closePage = [this] { (void)m_Real->RemoveOpenPage(Page(0)); };
    // Leaves an auto-scroll running with the pointer below the list, so the next tick scrolls and
    // selects. A hook has to be armed after this, since the press sends a selection notice of its
    // own that would use the hook up.
    const auto holdBelow = [this] {
        Press(ZQCPoint(50, 5));
        PointAt(ZQCPoint(50, 130));
        m_Group->Take();
    };
    const Case cases[] = {
        { "an activation that closes the page", [closePage](ZQCCollage* collage) { Data(collage).hook = closePage; },
            [this](ZQCCollage*) { (void)Page(0)->OnMouseDoubleClick(ZQCPoint(50, 5)); } },
        { "a group that removes the collage on the selection notice",
            [this, removeCollage](ZQCCollage* collage) { m_Group->hook = [collage, removeCollage] { removeCollage(collage); }; },
            [this](ZQCCollage*) { Press(ZQCPoint(50, 25)); } },
        { "a group that closes the page on a drag's notice",
            [this, closePage](ZQCCollage*) {
                // The press comes before the hook is armed, or its own selection notice would set
                // the hook off and the drag would never be reached.
                Press(ZQCPoint(50, 5));
                m_Group->hook = closePage;
            },
            [this](ZQCCollage*) { Move(ZQCPoint(50, 35)); } },
        { "a group that removes the collage on an auto-scroll's scroll notice",
            [this, holdBelow, removeCollage](ZQCCollage* collage) {
                holdBelow();
                m_Group->hook = [collage, removeCollage] { removeCollage(collage); };
            },
            [this](ZQCCollage*) { TickAll(); } },
        { "a group that closes the page on an auto-scroll's selection notice",
            [this, holdBelow, closePage](ZQCCollage*) {
                holdBelow();
                // One tick sends its scroll notice first and its selection notice second. The hook
                // run by the first arms the real one for the second, so the page closes at the
                // later of the two points.
                m_Group->hook = [this, closePage] {
                    m_Group->hook = closePage;
                };
            },
            [this](ZQCCollage*) { TickAll(); } },
        { "an auto-scroll tick after the page closed",
            [holdBelow, closePage](ZQCCollage*) {
                holdBelow();
                closePage();
            },
            [this](ZQCCollage*) { TickAll(); } },
        { "a point test of a press that closes the page", [closePage](ZQCCollage* collage) { Data(collage).pointHook = closePage; },
            [this](ZQCCollage*) { Press(ZQCPoint(50, 25)); } },
        { "a point test of a drag that removes the collage",
            [this, removeCollage](ZQCCollage* collage) {
                // As with the notices, the press tests its point too, so the hook is armed only
                // once the press is over.
                Press(ZQCPoint(50, 5));
                Data(collage).pointHook = [collage, removeCollage] { removeCollage(collage); };
            },
            [this](ZQCCollage*) { Move(ZQCPoint(50, 35)); } },
        { "a point test of an auto-scroll that closes the page",
            [holdBelow, closePage](ZQCCollage* collage) {
                holdBelow();
                Data(collage).pointHook = closePage;
            },
            [this](ZQCCollage*) { TickAll(); } },
        { "a draw that closes the page", [closePage](ZQCCollage* collage) { Data(collage).hook = closePage; },
            [this](ZQCCollage*) { (void)PanelOf(1)->Paint(nullptr, nullptr, true); } },
        { "a draw that removes the collage",
            [removeCollage](ZQCCollage* collage) { Data(collage).hook = [collage, removeCollage] { removeCollage(collage); }; },
            [this](ZQCCollage*) { (void)PanelOf(1)->Paint(nullptr, nullptr, true); } },
        { "a group that removes the collage when a shrinking count scrolls it back to the top",
            [this, removeCollage](ZQCCollage* collage) {
                // Item 20 puts the top at 20 - 5 = 15. Shrinking to 3 items makes everything fit
                // and scrolls back to 0, and that scroll's notice removes the collage while the
                // shrink is still under way.
                collage->ForEachItemDefault(20, &ZQCCollage::KeepSelectionVisible);
                m_Group->Take();
                m_Group->hook = [collage, removeCollage] { removeCollage(collage); };
            },
            [](ZQCCollage* collage) { Data(collage).Shrink(*collage, 3); } },
    };
    for (const Case& c : cases) {
        // A case before may have closed the page, and a new list needs a panel to go into.
        if (Page(0) == nullptr)
            ReopenPage();
        ZQCCollage* collage = MakeList(ZQCRect(0, 0, 100, 60), 30);
        ASSERT_NE(collage, nullptr) << c.name;
        c.arm(collage);
        {
            // Each step is one dispatch, as the message loop's are.
            zq::DispatchScope dispatch;
            c.step(collage);
        }
        // From here on the pointer may lead to a destroyed collage, so it serves as an address to
        // look for and must not be dereferenced.
        EXPECT_FALSE(Alive(collage)) << c.name;
        // This has to come before the owners are checked. When the step closed the page, the slots
        // still name the old collage, and without the flags the check below would take that for a
        // timer left running.
        NoteGoneWindow();
        for (std::uint16_t slot = 0; slot < 15; ++slot) {
            if (!m_GoneSlots[slot]) {
                EXPECT_NE(m_Real->Timers().OwnerOf(slot), static_cast<ZQCEngineObject*>(collage)) << c.name;
            }
        }
        // One more round of ticks: a timer still set for the destroyed collage would be run here,
        // inside the case that left it.
        TickAll();
        // Several cases press without a release, and a button still held would carry over into the
        // next case.
        HoldLeftButton(false);
        // Where only the collage was removed, its group is still in the panel and has to go before
        // the next case makes another.
        if (Page(0) != nullptr)
            PanelOf(1)->GetObjects().RemoveAll();
    }
}

}
}
