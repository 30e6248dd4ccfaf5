// The group collage and the collage button on a page built from a generated store: their records,
// the partners linked by class, typing that selects by name, clicks that fill the edit box, the
// keys that move the selection, the scroll bar kept in step both ways, the auto-scroll while the
// button is held below the list, activation by Enter, double click and the button, and hostile
// handlers that close the page or destroy partners while the group relays their notices.
#include "objects/ZQCGroupCollage.h"
#include "platform/core/layer/Screen.h"
#include "tests/support/Golden.h"
#include "tests/support/GroupCollageBench.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zqtest {
namespace {

// The Windows virtual-key codes for these keys, sent as the key of a WM_KEYDOWN message.
constexpr int kDown = 0x28, kUp = 0x26, kPageDown = 0x22, kPageUp = 0x21, kHome = 0x24, kEnd = 0x23, kLeft = 0x25;

// Helpers over the bench's partners. Each one asks the bench for its partner at every call instead
// of keeping a pointer, so it can be used after the page is reopened or a partner is destroyed. A
// missing partner reads as -2, which stays apart from -1, the answer of a collage with no
// selection.
class GroupCollages : public GroupCollageBench {
protected:
    // Selects the item as a data handler would, keeping it in view.
    void Select(int item)
    {
        // Without a collage this does nothing and reports nothing, so a test that needs the
        // selection has to check it afterwards.
        if (ZQCCollage* collage = Collage())
            collage->ForEachItemDefault(item, &ZQCCollage::KeepSelectionVisible);
    }
    int Selected() { return Collage() != nullptr ? Collage()->GetSelectedItem() : -2; }
    int Top() { return Collage() != nullptr ? Collage()->GetTopCell() : -2; }
    int BarPosition() { return Bar() != nullptr ? Bar()->GetPosition() : -2; }
};

// Every cut inside the group's own fields must be refused; then the whole record is read, put on
// the panel and opened beside the page's first group. The button's record gets the same treatment
// for its last fields.
TEST_F(GroupCollages, TheRecordsReadTheirIdsBehindFlagsAndFailWhenCut)
{
    zq::writers::BigEndianBytes group;
    AppendBaseRecord(group, { .id = 30 });
    // No collage; an edit box 12; a scroll bar 11; two members; a partner 5.
    group.Be16(0).Be16(1).Be16(kBoxId).Be16(2).Be16(kBarId).Be16(2).Be16(kButtonId).Be16(-3).Be16(1).Be16(5);
    const std::vector<std::uint8_t> bytes = group.Get();
    // Cutting starts right behind the base record, so each cut falls in the group's own ten 16-bit
    // values: 20 cuts, from none of those bytes up to one byte short of the whole.
    const std::size_t base = BaseRecord({ .id = 30 }).size();
    for (std::size_t cut = base; cut < bytes.size(); ++cut) {
        // A new group for each cut, so that nothing read by a longer or shorter try can help this
        // one.
        ZQCGroupCollage cutGroup;
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(cut));
        EXPECT_FALSE(cutGroup.ReadFromStore(reader, nullptr, zq::obj::GroupCollage)) << "cut at " << cut;
    }
    // Nobody owns this group until the panel takes it below. The raw pointer stays good afterwards
    // because the panel keeps the object alive.
    auto* read = new ZQCGroupCollage;
    ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_TRUE(read->ReadFromStore(reader, PanelOf(1), zq::obj::GroupCollage));
    // The reader must stop exactly at the end of the record; in a store the next record would
    // otherwise be read from the wrong place.
    EXPECT_EQ(reader.Tell(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_TRUE(PanelOf(1)->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(read)));
    ASSERT_TRUE(read->Open()) << "a group without a collage opens";
    EXPECT_EQ(read->GetCollage(), nullptr);
    EXPECT_EQ(read->GetEditBox(), Box());
    // The bar's flag was written as 2 and not 1, yet the bar is found: a flag other than 1 also
    // announces an id.
    EXPECT_EQ(read->GetScrollBar(), Bar());
    ASSERT_EQ(read->GetMembers().size(), 2U) << "one entry per member id";
    EXPECT_EQ(read->GetMembers()[0], Button());
    EXPECT_EQ(read->GetMembers()[1], nullptr) << "id -3 finds nothing";
    // Both start at a value the bar does not hold, so a call that wrote nothing could not pass for
    // an answer.
    std::int32_t minimum = -1, maximum = -1;
    Bar()->GetRange(minimum, maximum);
    EXPECT_EQ(maximum, 40 - kVisibleCells) << "the bar keeps the range the first group gave it";

    zq::writers::BigEndianBytes button;
    AppendBaseRecord(button, { .id = 31 });
    button.Be16(0).Be16(0).Be16(0).Bool(false).Bool(false).Bool(false).Be32(-9);
    const std::vector<std::uint8_t> buttonBytes = button.Get();
    // Six cuts at the tail: the first two fall in the flags, the last four inside the 32-bit
    // argument.
    for (std::size_t cut = buttonBytes.size() - 6; cut < buttonBytes.size(); ++cut) {
        ZQCCollageButton cutButton;
        ZQCBinaryReader cutReader(buttonBytes.data(), static_cast<std::int32_t>(cut));
        EXPECT_FALSE(cutButton.ReadFromStore(cutReader, nullptr, zq::obj::CollageButton)) << "cut at " << cut;
    }
    ZQCCollageButton whole;
    ZQCBinaryReader wholeReader(buttonBytes.data(), static_cast<std::int32_t>(buttonBytes.size()));
    ASSERT_TRUE(whole.ReadFromStore(wholeReader, nullptr, zq::obj::CollageButton));
    EXPECT_FALSE(whole.IsShown());
    // The negative argument shows that the field is read with its sign.
    EXPECT_EQ(whole.GetActivateArgument(), -9);
}

// The page's own group must end up linked in both directions: it knows its partners, and the
// collage and the button know it. A second group then names real objects in the wrong roles.
TEST_F(GroupCollages, OpeningLinksThePartnersOfTheirRolesAndGivesTheBarTheCells)
{
    ZQCGroupCollage* group = Group();
    EXPECT_EQ(group->GetCollage(), Collage());
    EXPECT_EQ(Collage()->GetLinkedObject(), group);
    EXPECT_EQ(group->GetEditBox(), Box());
    EXPECT_EQ(group->GetScrollBar(), Bar());
    ASSERT_EQ(group->GetMembers().size(), 1U);
    EXPECT_EQ(group->GetMembers()[0], Button());
    EXPECT_EQ(Button()->GetGroup(), group);
    std::int32_t minimum = -1, maximum = -1;
    Bar()->GetRange(minimum, maximum);
    EXPECT_EQ(minimum, 0);
    // The bar's position is the top cell, so its highest value is the last top cell that still
    // fills the view: 40 cells less the 6 shown gives 34.
    EXPECT_EQ(maximum, 40 - kVisibleCells);
    EXPECT_EQ(Bar()->GetPageStep(), 5) << "six cells shown: 5.4 cut to 5";

    // Ids that name objects of other roles link nothing.
    zq::writers::BigEndianBytes record;
    AppendBaseRecord(record, { .id = 31 });
    // Each role gets the id of an object of another kind: the edit box as collage, the collage as
    // edit box, the button as scroll bar and the bar as member. Finding an id is therefore not
    // enough, the class has to fit too.
    record.Be16(1).Be16(kBoxId).Be16(1).Be16(kCollageId).Be16(1).Be16(kButtonId).Be16(1).Be16(kBarId).Be16(0);
    const std::vector<std::uint8_t> bytes = record.Get();
    auto* crossed = new ZQCGroupCollage;
    ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_TRUE(crossed->ReadFromStore(reader, PanelOf(1), zq::obj::GroupCollage));
    ASSERT_TRUE(PanelOf(1)->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(crossed)));
    ASSERT_TRUE(crossed->Open());
    EXPECT_EQ(crossed->GetCollage(), nullptr);
    EXPECT_EQ(crossed->GetEditBox(), nullptr);
    EXPECT_EQ(crossed->GetScrollBar(), nullptr);
    // A member id that links nothing keeps its entry as null, so code that walks the members has
    // to expect null entries.
    ASSERT_EQ(crossed->GetMembers().size(), 1U);
    EXPECT_EQ(crossed->GetMembers()[0], nullptr);
    EXPECT_EQ(Collage()->GetLinkedObject(), group) << "the first group keeps its partners";
}

// The names run in tens by letter: a3 is item 3, c0 is item 20 and c5 is item 25. A typed prefix
// therefore lands on the first item of its ten, and a further digit picks one inside it.
TEST_F(GroupCollages, TypingSelectsTheFirstItemAtOrAfterTheTextAndScrollsItIntoView)
{
    ASSERT_EQ(FocusObject(), Box()) << "the edit box takes the focus when the page opens";
    Type("c");
    EXPECT_EQ(Selected(), 20) << "\"c0\" is the first name at or after \"c\"";
    // With six cells shown, item 20 becomes the last visible cell when the top cell is 15.
    EXPECT_EQ(Top(), 21 - kVisibleCells) << "just enough scrolling to show it";
    EXPECT_EQ(BarPosition(), Top());
    EXPECT_EQ(BoxText(), "c") << "the typed text stays";
    // The button is a member of the group, and members are told of each new selection, whether it
    // comes from typing or from a click.
    EXPECT_EQ(Button()->GetLastSelection(), 20);

    // Added to the c already in the box, this makes the text c5.
    Type("5");
    EXPECT_EQ(Selected(), 25);
    EXPECT_EQ(Top(), 26 - kVisibleCells);
    EXPECT_EQ(BarPosition(), Top());
    EXPECT_EQ(BoxText(), "c5");

    // A caret move changes no text, so the selection stays where the text put it.
    Select(3);
    // The d has to replace the box's text, because selecting item 3 filled the box with that name,
    // selected as a whole. Had it been appended to c5, the text c5d would lead to c6, item 26, and
    // not to 30.
    Type("d");
    ASSERT_EQ(Selected(), 30);
    // Left is not one of the group's selection keys; it only moves the caret in the edit box, and
    // a search must not start from that.
    Key(kLeft);
    EXPECT_EQ(Selected(), 30);
    Type("zz");
    EXPECT_EQ(Selected(), 39) << "a text after every name selects the last item";
}

// The list is scrolled before the click so that cell and item numbers differ. Item 12 in view puts
// the top cell at 7, so a click on cell 2 must select item 9 and not item 2.
TEST_F(GroupCollages, ClickingAnItemPutsItsNameWhollySelectedIntoTheFocusedEditBox)
{
    Select(12);
    // Taking the focus away first makes the later check mean something: only the click can have
    // given it back to the edit box.
    Page(0)->ClearFocusObject();
    ASSERT_EQ(FocusObject(), nullptr);
    const int top = Top();
    Click(OnCell(2));
    EXPECT_EQ(Selected(), top + 2);
    EXPECT_EQ(BoxText(), GroupItemName(top + 2));
    // The names are two characters long, so a caret at 2 and an anchor at 0 span the whole name,
    // and the next typed character replaces it.
    EXPECT_EQ(Box()->GetEditText().GetCaret(), 2);
    EXPECT_EQ(Box()->GetEditText().GetAnchor(), 0) << "the whole name is selected";
    EXPECT_EQ(FocusObject(), Box());
    EXPECT_EQ(Button()->GetLastSelection(), top + 2);
    EXPECT_FALSE(Collage()->IsAutoScrolling()) << "the release ended the press";
}

// Each row selects an item, sends one key and checks the selection, the view, the bar and the edit
// box together. A start of -1 means that nothing is selected beforehand.
TEST_F(GroupCollages, KeysMoveTheSelectionAsTheKeyTableSays)
{
    struct Case {
        const char* name;
        int from;
        int key;
        int selected;
    };
    // The paging keys move by the bar's page step, 5 for six cells, and stop at the ends: from 36
    // the sum 41 becomes 39, and from 3 the result -2 becomes 0.
    const Case cases[] = {
        { "down with no selection does nothing", -1, kDown, -1 },
        { "up with no selection does nothing", -1, kUp, -1 },
        { "Home with no selection selects the first item", -1, kHome, 0 },
        { "End with no selection selects the last item", -1, kEnd, 39 },
        { "down", 3, kDown, 4 },
        { "up", 3, kUp, 2 },
        { "up from the first item stays", 0, kUp, 0 },
        { "down from the last item stays", 39, kDown, 39 },
        { "Page Down moves five items for six cells", 0, kPageDown, 5 },
        { "Page Down near the end goes to the last item", 36, kPageDown, 39 },
        { "Page Down on the last item stays", 39, kPageDown, 39 },
        { "Page Up moves five items back", 10, kPageUp, 5 },
        { "Page Up near the start goes to the first item", 3, kPageUp, 0 },
        { "Page Up on the first item stays", 0, kPageUp, 0 },
        { "Home", 20, kHome, 0 },
        { "End", 20, kEnd, 39 },
    };
    for (const Case& c : cases) {
        // A reopened page has no selection and shows the list from its top, so no row depends on
        // the one before it.
        ASSERT_NO_FATAL_FAILURE(ReopenPage());
        if (c.from >= 0)
            Select(c.from);
        Key(c.key);
        EXPECT_EQ(Selected(), c.selected) << c.name;
        // Rows that end with no selection have no item whose place or name could be checked.
        if (c.selected >= 0) {
            EXPECT_GE(c.selected, Top()) << c.name << ": the selection is in view";
            EXPECT_LT(c.selected, Top() + kVisibleCells) << c.name;
            EXPECT_EQ(BarPosition(), Top()) << c.name << ": the bar follows";
            EXPECT_EQ(BoxText(), GroupItemName(c.selected)) << c.name;
        }
    }
    // Fetched after the loop, so it is the group of the page the last row opened. That row ended
    // on item 39, which the calls below rely on.
    ZQCGroupCollage* group = Group();
    const ZQCKeyMessage tab(WM_CHAR, 9, 0), enter(WM_CHAR, 13, 0), letter(WM_KEYDOWN, 'Q', 0);
    EXPECT_FALSE(group->OnKey(tab)) << "characters other than Enter are the edit box's";
    EXPECT_FALSE(group->OnKey(letter));
    // The key is answered as handled although the selection already stands on the last item and
    // cannot move.
    EXPECT_TRUE(group->OnKey(ZQCKeyMessage(WM_KEYDOWN, kDown, 0))) << "a table key answers true";
    // Cleared here so that the list afterwards holds what Enter alone added.
    Items()->activations.clear();
    EXPECT_TRUE(group->OnKey(enter));
    EXPECT_EQ(Items()->activations, (std::vector<std::pair<int, int>> { { 39, 0 } })) << "Enter activates the selection";
}

// The bar and the top cell must agree whichever of them moves first: a drag moves the bar and
// scrolls the list, while a key or a selection scrolls the list and moves the bar.
TEST_F(GroupCollages, DraggingTheBarScrollsTheCollageAndSelectingMovesTheBar)
{
    const int x = (kBarLeft + kBarRight) / 2;
    // The press has to land on the thumb itself. This point is the thumb's middle while the bar
    // stands at its start, as it does on a freshly opened page.
    const int thumbMiddle = kBarTop + 16 + kThumbHeight / 2;
    Press(ZQCPoint(x, thumbMiddle));
    Drag(ZQCPoint(x, thumbMiddle + 60));
    const int middle = Top();
    // Only the bounds are checked, not an exact cell: the drag must leave the start and stop short
    // of the last top cell, 34.
    EXPECT_GT(middle, 0);
    EXPECT_LT(middle, 40 - kVisibleCells);
    EXPECT_EQ(BarPosition(), middle);
    // The mouse goes 40 below the end of the bar; the position is held at its maximum instead of
    // running past it.
    Drag(ZQCPoint(x, kBarBottom + 40));
    EXPECT_EQ(Top(), 40 - kVisibleCells) << "the end of the bar shows the end of the list";
    Release(ZQCPoint(x, kBarBottom + 40));
    EXPECT_EQ(BarPosition(), 40 - kVisibleCells);
    EXPECT_EQ(FocusObject(), Box()) << "the edit box keeps the focus";

    // The key reaches the group only because the edit box still has the focus after the drag.
    Key(kHome);
    EXPECT_EQ(Top(), 0);
    EXPECT_EQ(BarPosition(), 0);
    Select(17);
    EXPECT_EQ(BarPosition(), Top());
    // Item 17 becomes the last of six visible cells, so the top cell is 12.
    EXPECT_EQ(Top(), 18 - kVisibleCells);
}

// The first shrink changes nothing but the range; the second leaves the top cell, the selection
// and the bar's position all beyond the new end, and each must be pulled back.
TEST_F(GroupCollages, AListThatShrinksNarrowsTheBarsRangeAndBringsTheBarBackIntoIt)
{
    // The number of items and the number of cells are held in two places, so a shrink has to set
    // both.
    const auto shrink = [this](int count) {
        Items()->SetCount(count);
        Collage()->GetStyleHandler()->SetCellCount(count);
    };
    const auto barMaximum = [this] {
        std::int32_t minimum = -1, maximum = -1;
        Bar()->GetRange(minimum, maximum);
        return maximum;
    };
    // Neither the top cell nor the selection moves, yet the bar may not reach past the cells.
    Select(2);
    // Top cell 0 and item 2 are valid for 40 cells and for 20. The bar's maximum, falling from 34
    // to 14, is the one thing that has to change.
    ASSERT_EQ(Top(), 0);
    shrink(20);
    EXPECT_EQ(barMaximum(), 20 - kVisibleCells);
    EXPECT_EQ(BarPosition(), 0);

    Select(19);
    ASSERT_EQ(Top(), 20 - kVisibleCells);
    // The top cell stood at 14 and item 19 was selected. With ten cells the last top cell is 4 and
    // the last item 9.
    shrink(10);
    EXPECT_EQ(Top(), 10 - kVisibleCells);
    EXPECT_EQ(Selected(), 9);
    EXPECT_EQ(barMaximum(), 10 - kVisibleCells);
    EXPECT_EQ(BarPosition(), Top());
}

// Three ways lead to the same notice. Each recorded pair holds the item and the argument that came
// with it.
TEST_F(GroupCollages, ActivationComesFromADoubleClickTheButtonAndEnter)
{
    NamedItems* items = Items();
    // Item 4 fits into the view without scrolling, so cell 1 still shows item 1, and the double
    // click has to move the selection there before it activates.
    Select(4);
    DoubleClick(OnCell(1));
    const ZQCPoint onButton((kButtonRect.m_Left + kButtonRect.m_Right) / 2, (kButtonRect.m_Top + kButtonRect.m_Bottom) / 2);
    Click(onButton);
    Type("\r");
    // The button alone passes its own argument; the double click and Enter pass 0. All three name
    // item 1, which the double click selected.
    EXPECT_EQ(items->activations, (std::vector<std::pair<int, int>> { { 1, 0 }, { 1, kArgument }, { 1, 0 } }));

    items->activations.clear();
    Button()->Disable(true);
    Click(onButton);
    EXPECT_TRUE(items->activations.empty()) << "a disabled button activates nothing";
}

// Disabling the group is passed on to its partners, so a click that lands on the collage itself is
// refused as well, and enabling the group undoes it.
TEST_F(GroupCollages, TheGroupDisablesAndEnablesTheCollageAndTheEditBox)
{
    Group()->Disable(true);
    EXPECT_TRUE(Collage()->TestState(ZQCDisplayObject::Disabled));
    EXPECT_TRUE(Box()->TestState(ZQCDisplayObject::Disabled));
    Click(OnCell(1));
    EXPECT_EQ(Selected(), -1) << "a disabled collage takes no click";
    Group()->Enable(true);
    EXPECT_FALSE(Collage()->TestState(ZQCDisplayObject::Disabled));
    EXPECT_FALSE(Box()->TestState(ZQCDisplayObject::Disabled));
    Click(OnCell(1));
    EXPECT_EQ(Selected(), 1);
}

// The 32 ticks of the test scroll 74 cells in all. The usual 40 items leave room for only 34, and
// the list would stop at its end before the faster steps were seen.
class LongGroupCollages : public GroupCollages {
protected:
    GroupPageSpec Spec() const override { return { .items = 200 }; }
};

TEST_F(LongGroupCollages, HoldingTheButtonBelowTheListScrolls1Then2Then3Then5CellsATick)
{
    Press(OnCell(5));
    ASSERT_TRUE(Collage()->IsAutoScrolling());
    // A point 30 below the bottom edge of the last visible cell: outside the list, with the button
    // still held.
    const ZQCPoint below(kCollageLeft + 40, kCollageTop + kVisibleCells * NamedItems::kCellSize + 30);
    Drag(below);
    std::vector<int> steps;
    // The ticks are sent one by one, so the count of ticks decides the speed and not the time the
    // test takes.
    for (int tick = 0; tick < 32; ++tick) {
        const int before = Top();
        Tick(Collage());
        steps.push_back(Top() - before);
    }
    // Counted from 1, ticks 1 to 9 scroll one cell, 10 to 19 two, 20 to 29 three and 30 to 32
    // five, which makes 32 entries. The speed changes on the 10th, 20th and 30th tick.
    std::vector<int> expected(9, 1);
    expected.insert(expected.end(), 10, 2);
    expected.insert(expected.end(), 10, 3);
    expected.insert(expected.end(), 3, 5);
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(BarPosition(), Top()) << "the bar follows the auto-scroll";
    EXPECT_EQ(Selected(), Top() + kVisibleCells - 1) << "the last cell's item is selected";

    // The button comes up where the collage never hears of it.
    HoldLeftButton(false);
    const int stopped = Top();
    // No release message came, so this tick is where the collage finds the button up. It must stop
    // without scrolling once more and give its timer back.
    Tick(Collage());
    EXPECT_EQ(Top(), stopped);
    EXPECT_FALSE(Collage()->IsAutoScrolling());
    EXPECT_EQ(TimersOf(Collage()), 0);
}

// A page without the button, which leaves the group with no members.
class MemberlessGroupCollages : public GroupCollages {
protected:
    GroupPageSpec Spec() const override { return { .button = false }; }
};

TEST_F(MemberlessGroupCollages, EnterActivatesNothingAndAReleaseOffTheBoxAndBarGoesToTheCollage)
{
    // An item is selected first, so the missing members are the only reason why Enter does
    // nothing.
    Select(2);
    Type("\r");
    EXPECT_TRUE(Items()->activations.empty());
    // A release the group takes itself, on an item: the collage selects it.
    (void)Group()->OnMouseUp(OnCell(4), false);
    EXPECT_EQ(Selected(), 4);
    EXPECT_EQ(BoxText(), GroupItemName(4));
}

TEST_F(GroupCollages, AMemberGoneUnlinksEveryMember)
{
    EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(Button()));
    // The list is emptied, unlike the null entry that stays for an id which was not found on
    // opening.
    EXPECT_TRUE(Group()->GetMembers().empty());
    Select(2);
    Type("\r");
    EXPECT_TRUE(Items()->activations.empty()) << "a group without members activates nothing on Enter";
}

TEST_F(GroupCollages, GoldenTheEditBoxShowsTheNameSelectedWithItsCaretBesideTheList)
{
    // The caret stays shown, so the screen does not depend on the clock.
    SetCaretBlinkTime(0xFFFFFFFF);
    Click(OnCell(3));
    // Asserted before the picture is taken, so that a wrong name is reported as such and not as a
    // picture that differs.
    ASSERT_EQ(BoxText(), "a3");
    // The whole panel is painted first, because the picture is written from the screen.
    EXPECT_TRUE(PanelOf(1)->Paint(nullptr, nullptr, true));
    zq::test::TempDirectory scratch;
    const std::string path = scratch.At("screen.png");
    ASSERT_TRUE(plat::WriteScreenPng(path.c_str()));
    EXPECT_EQ(zq::test::CompareWithGolden(path, "group-collage-edit-box.png"), "");
}

// Hostile handlers: each row runs one under AddressSanitizer, which must find nothing dangling.
enum class Deed { ClosePage, DestroyBox, DestroyBar, DestroyButton };

class HostileGroupCollages : public GroupCollages {
protected:
    // The partner is looked up when the handler runs, not when the deed is made, so the deed acts
    // on the page open at that moment.
    std::function<void()> DeedOf(Deed deed)
    {
        switch (deed) {
        case Deed::ClosePage:
            // This removes the page, and the group with it, while the group's own call is still
            // running further up the stack.
            return [this] { (void)m_Real->RemoveOpenPage(m_Real->FindOpenPage(0)); };
        case Deed::DestroyBox:
            return [this] { (void)PanelOf(1)->GetObjects().Remove(Box()); };
        case Deed::DestroyBar:
            return [this] { (void)PanelOf(1)->GetObjects().Remove(Bar()); };
        case Deed::DestroyButton:
            return [this] { (void)PanelOf(1)->GetObjects().Remove(Button()); };
        }
        return nullptr;
    }
};

// After each deed the group's running call must notice that its partner, or the group itself, is
// gone before it goes on with the notice.
TEST_F(HostileGroupCollages, HandlersThatClosePagesOrDestroyPartnersLeaveNothingDangling)
{
    const ZQCPoint onButton((kButtonRect.m_Left + kButtonRect.m_Right) / 2, (kButtonRect.m_Top + kButtonRect.m_Bottom) / 2);
    const int barX = (kBarLeft + kBarRight) / 2;
    const int thumbMiddle = kBarTop + 16 + kThumbHeight / 2;
    // The three calls that reach the item handler: activating an item, asking for a name and
    // drawing.
    enum class Hook { Activate, Name, Draw };
    struct Case {
        const char* name;
        Hook hook;
        Deed deed;
        std::function<void()> act;
    };
    const std::vector<Case> cases = {
        { "Enter's activation closes the page", Hook::Activate, Deed::ClosePage, [this] { Type("\r"); } },
        { "the button's activation closes the page", Hook::Activate, Deed::ClosePage, [&] { Click(onButton); } },
        { "a double click's activation closes the page", Hook::Activate, Deed::ClosePage, [this] { DoubleClick(OnCell(1)); } },
        { "a click's name look-up destroys the edit box", Hook::Name, Deed::DestroyBox, [this] { Click(OnCell(2)); } },
        { "a click's name look-up destroys the bar", Hook::Name, Deed::DestroyBar, [this] { Click(OnCell(2)); } },
        { "a click's name look-up destroys the button", Hook::Name, Deed::DestroyButton, [this] { Click(OnCell(2)); } },
        { "a click's name look-up closes the page", Hook::Name, Deed::ClosePage, [this] { Click(OnCell(2)); } },
        { "a key's name look-up closes the page", Hook::Name, Deed::ClosePage, [this] { Key(kDown); } },
        { "typing's redraw destroys the bar", Hook::Draw, Deed::DestroyBar, [this] { Type("b"); } },
        { "typing's redraw destroys the edit box", Hook::Draw, Deed::DestroyBox, [this] { Type("b"); } },
        { "a bar drag's redraw destroys the edit box", Hook::Draw, Deed::DestroyBox,
            [&] {
                // The deed runs during the drag, so the release that follows arrives at a page
                // that has lost the partner.
                Press(ZQCPoint(barX, thumbMiddle));
                Drag(ZQCPoint(barX, thumbMiddle + 60));
                Release(ZQCPoint(barX, thumbMiddle + 60));
            } },
        { "a bar drag's redraw destroys the bar", Hook::Draw, Deed::DestroyBar,
            [&] {
                Press(ZQCPoint(barX, thumbMiddle));
                Drag(ZQCPoint(barX, thumbMiddle + 60));
                Release(ZQCPoint(barX, thumbMiddle + 60));
            } },
        { "a bar drag's redraw closes the page", Hook::Draw, Deed::ClosePage,
            [&] {
                Press(ZQCPoint(barX, thumbMiddle));
                Drag(ZQCPoint(barX, thumbMiddle + 60));
                Release(ZQCPoint(barX, thumbMiddle + 60));
            } },
        { "typing's redraw closes the page", Hook::Draw, Deed::ClosePage, [this] { Type("b"); } },
        { "typing's name search closes the page", Hook::Name, Deed::ClosePage, [this] { Type("b"); } },
        { "typing's name search destroys the edit box", Hook::Name, Deed::DestroyBox, [this] { Type("b"); } },
        { "a key's redraw closes the page", Hook::Draw, Deed::ClosePage, [this] { Key(kPageDown); } },
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(ReopenPage());
        // Done before the hook is set, so that its own drawing and name look-up do not set off the
        // deed. It also gives Enter and the button an item to activate.
        Select(1);
        NamedItems* items = Items();
        ASSERT_NE(items, nullptr) << c.name;
        // A reference into the item handler. Neither it nor the handler pointer is used after the
        // act, which may have closed the page.
        std::function<void()>& hook = c.hook == Hook::Activate ? items->onActivate : c.hook == Hook::Name ? items->onName : items->onDraw;
        hook = DeedOf(c.deed);
        c.act();
        if (c.deed == Deed::ClosePage) {
            // With the page gone there is no group left to try further input on.
            EXPECT_EQ(Page(0), nullptr) << c.name;
            continue;
        }
        // The group goes on without the partner, and its end touches nothing of it.
        ASSERT_NE(Group(), nullptr) << c.name;
        // The hook is still set, so these inputs can run the deed again when the partner is
        // already gone.
        Type("c");
        Key(kDown);
        Click(OnCell(3));
        // The group is removed while its other partners still live, so it has to unlink from those
        // without touching the lost one.
        EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(Group()));
    }
}

// The caret keeps a pointer to its owner, so the edit box has to give the caret up when it is
// destroyed, and the group has to drop its own link too.
TEST_F(HostileGroupCollages, TheEditBoxDestroyedWhileItHoldsTheCaretLeavesTheCaretOwnerless)
{
    Click(OnCell(2));
    ASSERT_EQ(FocusObject(), Box());
    // The cast compares the addresses of the same base part; the owner is held as that base and
    // not as an edit box.
    ASSERT_EQ(m_Real->GetCaret()->GetOwner(), static_cast<zq::CaretOwner*>(Box()));
    EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(Box()));
    EXPECT_EQ(m_Real->GetCaret()->GetOwner(), nullptr);
    EXPECT_EQ(Group()->GetEditBox(), nullptr);
    Type("abc");
    Key(kDown);
    Click(OnCell(4));
    EXPECT_TRUE(PanelOf(1)->Paint(nullptr, nullptr, true));
    // The list never had to scroll, so cell 4 still shows item 4: clicks go on selecting without
    // an edit box.
    EXPECT_EQ(Selected(), 4);
}

// The page is closed in the middle of an auto-scroll, with the timer running and the button down.
// A tick that comes later must not reach the destroyed collage.
TEST_F(HostileGroupCollages, AnAutoScrollTickAfterThePageClosedReachesNothing)
{
    Press(OnCell(5));
    ASSERT_TRUE(Collage()->IsAutoScrolling());
    Drag(ZQCPoint(kCollageLeft + 40, kCollageTop + kVisibleCells * NamedItems::kCellSize + 30));
    EXPECT_TRUE(m_Real->RemoveOpenPage(m_Real->FindOpenPage(0)));
    ASSERT_EQ(Page(0), nullptr);
    // The clock runs on with the button held: every timer message left is dispatched.
    EXPECT_FALSE(PumpUntil(m_Frame, [] { return false; }, 1000));
}

// The page gets a second group that claims the same partners.
class OverlappingGroupCollages : public HostileGroupCollages {
protected:
    GroupPageSpec Spec() const override { return { .secondGroup = true }; }
};

TEST_F(OverlappingGroupCollages, TwoGroupsOverOneAnotherNeverHandPressesToEachOther)
{
    ZQCGroupCollage* second = Find<ZQCGroupCollage>(kSecondGroupId);
    ASSERT_NE(second, nullptr);
    // Partners of the right class belong to the group that linked them last, and the earlier group
    // lets go of them. In the test of crossed ids nothing fitted, so there the first group kept
    // its own.
    EXPECT_EQ(Group()->GetCollage(), nullptr) << "the second group took the partners over";
    EXPECT_EQ(second->GetCollage(), Collage());
    EXPECT_EQ(Box()->GetText().GetLength(), 0);
    // Both groups lie over the collage's lower cells: the topmost takes the press, and only the
    // objects beneath both groups hear of it.
    DoubleClick(OnCell(5));
    // Were each group to pass the press on to the other, this click would not return. Cell 5 shows
    // item 5 because nothing has scrolled.
    EXPECT_EQ(Selected(), 5);
    EXPECT_EQ(Items()->activations, (std::vector<std::pair<int, int>> { { 5, 0 } }));
    (void)Group()->OnMouseDown(OnCell(5));
    (void)second->OnMouseMove(OnCell(4));
    Release(OnCell(4));
    // Partners gone now reach only the group that holds them.
    EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(Collage()));
    // The first group gave these partners up, so their end must be reported to the second group
    // and leave the first alone.
    EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(Button()));
    EXPECT_EQ(second->GetCollage(), nullptr);
    EXPECT_TRUE(second->GetMembers().empty());
}

}
}
