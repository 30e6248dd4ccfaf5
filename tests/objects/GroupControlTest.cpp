// The group control and its radio buttons on a page: the group's record with its members and what
// it refuses, the one selection clicks keep, members that are not radio buttons, disabled radios
// and releases a radio ignores, clearing the selection, the paints and loads the group passes on,
// the members' cursors, and toggle radios that show and write back the title's options.
#include "engine/ZQCOptionSet.h"
#include "objects/ZQCGroupControl.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/ObjectRecords.h"
#include "tests/support/SpriteScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zqtest {
namespace {

// The palette values that fill the two pictures of a radio, so that one pixel read from the screen
// tells whether it shows as off or on.
enum Colour : BYTE { Off = 30, On = 31 };

using Members = std::vector<std::pair<int, std::vector<std::uint8_t>>>;

// The id of the placed group and also the value its radios carry by default: a toggle radio finds
// its group control by looking for the object with this id.
constexpr int kGroupId = 9;
// Large enough to hold all three radios, whose pictures end at y 30, with free ground below them.
const ZQCRect kGroupRect(10, 10, 200, 60);
// The radios' top-left corners; their pictures are 20 x 10.
const ZQCPoint kFirst(20, 20);
// The first picture spans x 20 to 40, so the gap before 60 keeps a click from meeting two radios.
const ZQCPoint kSecond(60, 20);
const ZQCPoint kThird(100, 20);
// Inside the group, on no member.
const ZQCPoint kBetween(50, 50);

// Five in from the corner lies well inside a 20 x 10 picture, for clicks as well as for reading a
// pixel.
ZQCPoint Inside(const ZQCPoint& corner) { return ZQCPoint(corner.m_X + 5, corner.m_Y + 5); }

// A radio of the kind at the corner showing the store's names 2 (normal) and 3 (highlight).
std::pair<int, std::vector<std::uint8_t>> Radio(int id, const ZQCPoint& corner, int value = kGroupId, ZQCTypeId kind = zq::obj::RadioButton,
    bool startDisabled = false)
{
    // An empty rectangle at the corner. The radio takes its size from its normal picture when it
    // is opened, so the one at 20,20 ends up as 20,20,40,30.
    const ZQCRect at(corner.m_X, corner.m_Y, corner.m_X, corner.m_Y);
    return { kind.Get(),
        RadioRecord({ .base = { .id = id, .rect = at }, .normalName = 2, .highlightName = 3, .startDisabled = startDisabled, .groupName = "g",
            .value = value }) };
}

// Builds groups from records on a real page, clicks them, and judges the result by the members'
// state, their events and the pixels shown.
class Groups : public ObjectBench {
protected:
    void SetUp() override
    {
        ObjectBench::SetUp();
        // Despite their names both files exist once this has run: the first is the radios' normal
        // picture, the second their highlight.
        m_Folder.Write("missing.dib", SolidBmp(20, 10, Off));
        m_Folder.Write("absent.dib", SolidBmp(20, 10, On));
    }

    // Reads the group of these members onto the page's panel, which owns it, loads and shows it.
    ZQCGroupControl* PlaceGroup(const Members& members)
    {
        const std::vector<std::uint8_t> bytes = GroupRecord({ .id = kGroupId, .rect = kGroupRect }, members);
        auto* group = new ZQCGroupControl;
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        // These checks are not fatal ones, because a fatal googletest assertion cannot stand in a
        // function that returns a value. The log is added to show why a read was refused.
        EXPECT_TRUE(group->ReadFromStore(reader, PanelOf(1), zq::obj::GroupControl)) << Log();
        EXPECT_TRUE(PanelOf(1)->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(group)));
        EXPECT_TRUE(group->Open()) << Log();
        // Painted at once, so that a test can read the radios' pixels before its first click.
        EXPECT_TRUE(PanelOf(1)->Paint(nullptr, nullptr, true));
        return group;
    }

    // Members are searched one by one in their list order; the result is null when no member has
    // the id.
    static ZQCDisplayObject* Member(ZQCGroupControl& group, std::int32_t id)
    {
        for (ZQCDisplayObject* member = group.GetMembers().First(); member != nullptr; member = group.GetMembers().Next(member))
            if (member->GetId() == id)
                return member;
        return nullptr;
    }

    std::string CursorShown() { return m_Real->GetCursors().GetCurrent()->GetName().GetText(); }
};

// Each row reads one record and checks the answer, the members kept, the text added to the log
// and, for a good record, where the reader stopped.
TEST_F(Groups, TheRecordHoldsItsMembersAndRefusesWhatItCannotRead)
{
    // Groups nested deeper than any stack: each level a group holding the next.
    zq::writers::BigEndianBytes nested;
    // Reading such a record by recursion would use up the stack. The group has to refuse the first
    // group it finds inside itself instead of going down into it.
    for (int level = 0; level < 100000; ++level) {
        AppendBaseRecord(nested, { .id = level, .rect = kGroupRect });
        // One member, again of the group kind; the next turn of the loop writes that member's
        // record.
        nested.Be16(1).Be16(zq::obj::GroupControl.Get());
    }
    const std::vector<std::uint8_t> radio = Radio(1, kFirst).second;
    // One byte short, and since the value comes last in a radio's record, the cut falls inside it.
    const std::vector<std::uint8_t> cutRadio(radio.begin(), radio.end() - 1);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool read;
        int members;
        const char* logged;
    };
    const std::vector<std::uint8_t> base = BaseRecord({ .rect = kGroupRect });
    // A plain object's record that ends inside its script holder, the last member of the group.
    const std::vector<std::uint8_t> cutBase(base.begin(), base.end() - 1);
    // A refusal keeps the members that were read before it: with one good radio ahead of the
    // unknown kind the count is 1, not 0. Only the unknown kind writes to the log.
    const Case cases[] = {
        { "two radios", GroupRecord({ .rect = kGroupRect }, { Radio(1, kFirst), Radio(2, kSecond, 0, zq::obj::ToggleRadioButton) }), true, 2,
            "" },
        { "no members", GroupRecord({ .rect = kGroupRect }, {}), true, 0, "" },
        { "a negative count reads none", GroupRecord({ .rect = kGroupRect }, {}, -3), true, 0, "" },
        { "a kind no object has", GroupRecord({ .rect = kGroupRect }, { Radio(1, kFirst), { 999, radio } }), false, 1,
            "Couldn't find Display Object 999 \n" },
        { "a member whose own record is refused", GroupRecord({ .rect = kGroupRect }, { { zq::obj::PlaceHolderControl.Get(), cutBase } }), false,
            0, "" },
        { "a group inside the group", GroupRecord({ .rect = kGroupRect }, { { zq::obj::GroupControl.Get(), base } }), false, 0, "" },
        { "groups nested a hundred thousand deep", nested.Get(), false, 0, "" },
        { "a radio cut short in its value", GroupRecord({ .rect = kGroupRect }, { { zq::obj::RadioButton.Get(), cutRadio } }), false, 0, "" },
        { "cut short in the count", std::vector<std::uint8_t>(base.begin(), base.end()), false, 0, "" },
    };
    for (const Case& c : cases) {
        // The log grows from row to row, so its earlier length marks where this row's text begins.
        const std::string before = Log();
        ZQCGroupControl group;
        ZQCBinaryReader reader(c.bytes.data(), static_cast<std::int32_t>(c.bytes.size()));
        EXPECT_EQ(static_cast<bool>(group.ReadFromStore(reader, nullptr, zq::obj::GroupControl)), c.read) << c.name;
        EXPECT_EQ(group.GetMembers().GetCount(), c.members) << c.name;
        EXPECT_EQ(Log().substr(before.size()), c.logged) << c.name;
        // Where the reader stands after a refused record is left open; only a good record must be
        // read to its last byte.
        if (c.read) {
            EXPECT_EQ(reader.Tell(), static_cast<std::int32_t>(c.bytes.size())) << c.name << ": the record is read to its end";
        }
    }

    ZQCGroupControl group;
    // The value 77 differs from the default, so finding it again shows that it came from the
    // record.
    const std::vector<std::uint8_t> bytes = GroupRecord({ .rect = kGroupRect }, { Radio(1, kFirst, 77) });
    ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_TRUE(group.ReadFromStore(reader, nullptr, zq::obj::GroupControl));
    // The cast is right only because the record just read holds a single member of the radio kind.
    auto* read = static_cast<ZQCRadioButton*>(group.GetMembers().First());
    EXPECT_EQ(read->GetValue(), 77);
    EXPECT_STREQ(read->GetGroupName().GetText(), "g");
    EXPECT_EQ(read->GetKind(), zq::obj::RadioButton);
}

// The steps build on each other: each begins with the selection the one before it left, so their
// order matters.
TEST_F(Groups, ClicksKeepOneRadioSelected)
{
    ZQCGroupControl* group = PlaceGroup({ Radio(1, kFirst), Radio(2, kSecond) });
    ZQCDisplayObject* first = Member(*group, 1);
    ZQCDisplayObject* second = Member(*group, 2);
    EXPECT_EQ(ProbeObject::RectText(first->GetRect()), "20,20,40,30") << "a radio takes its normal picture's size";
    // Taking a recorder's events empties it, so each step sees only what its own click fired.
    EventRecorder firstEvents, secondEvents;
    firstEvents.Watch(first, { zq::evt::on_click });
    secondEvents.Watch(second, { zq::evt::on_click });
    struct Step {
        const char* name;
        ZQCPoint at;
        std::int32_t selection;
        bool firstOn, secondOn;
        std::vector<std::string> firstFired, secondFired;
    };
    // A click on the selection fires nothing because that radio is already on, and the radio that
    // loses the selection turns off without firing. One change therefore gives one event, from the
    // radio chosen.
    const Step steps[] = {
        { "a release on no member changes nothing", kBetween, 0, false, false, {}, {} },
        { "the first click selects and fires", Inside(kFirst), 1, true, false, { "on_click" }, {} },
        { "a click on the selection changes nothing", Inside(kFirst), 1, true, false, {}, {} },
        { "another member: the old one turns off silently", Inside(kSecond), 2, false, true, {}, { "on_click" } },
        { "and back", Inside(kFirst), 1, true, false, { "on_click" }, {} },
    };
    for (const Step& step : steps) {
        Click(step.at);
        // Zero stands for no selection here, which works because the radios' ids start at 1.
        EXPECT_EQ(group->GetSelection() != nullptr ? group->GetSelection()->GetId() : 0, step.selection) << step.name;
        EXPECT_EQ(static_cast<bool>(first->IsSelected()), step.firstOn) << step.name;
        EXPECT_EQ(static_cast<bool>(second->IsSelected()), step.secondOn) << step.name;
        EXPECT_EQ(ShownAt(Inside(kFirst)), step.firstOn ? On : Off) << step.name;
        EXPECT_EQ(ShownAt(Inside(kSecond)), step.secondOn ? On : Off) << step.name;
        EXPECT_EQ(firstEvents.Take(), step.firstFired) << step.name;
        EXPECT_EQ(secondEvents.Take(), step.secondFired) << step.name;
    }
    // The last step clicked five in from the corner 20,20.
    EXPECT_EQ(ProbeObject::PointText(group->GetLastClickPoint()), "25,25");

    (void)group->ClearSelection();
    EXPECT_FALSE(first->IsSelected());
    // Clearing turns the radio off but keeps the pointer, so a selection that is not null does not
    // prove that something is on; the radio itself has to be asked.
    EXPECT_EQ(group->GetSelection(), first) << "cleared, it stays the selection";
    EXPECT_EQ(ShownAt(Inside(kFirst)), Off);
    EXPECT_EQ(firstEvents.Take(), std::vector<std::string>()) << "turning off fires nothing";
    // The same radio ignored a click earlier while it was on. What counts is whether it is on, not
    // whether it is already the group's selection.
    Click(Inside(kFirst));
    EXPECT_TRUE(first->IsSelected()) << "a click on the cleared selection turns it on again";
    EXPECT_EQ(firstEvents.Take(), std::vector<std::string>({ "on_click" }));
}

// The group turns the old selection off by clicking it, but only if that member says it is
// selected. The probe does not say so, so it hears its own clicks and nothing when a radio
// replaces it.
TEST_F(Groups, AMemberThatIsNoRadioIsClickedOnlyWhenChosen)
{
    ZQCGroupControl* group = PlaceGroup({ Radio(1, kFirst) });
    auto* probe = new ProbeObject({ .id = 5, .rect = ZQCRect(120, 20, 140, 30) });
    // A member that is not read from a record has to be attached to the panel by hand before the
    // group takes it over.
    probe->Attach(PanelOf(1), ProbeObject::Kind);
    ASSERT_TRUE(group->GetMembers().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(probe)));
    ZQCDisplayObject* radio = Member(*group, 1);
    // Throws away what the setting up recorded, so that the lists below begin with the click.
    TakeEvents();

    Click(ZQCPoint(130, 25));
    EXPECT_EQ(TakeEvents(), std::vector<std::string>({ "o5 down 130,25", "o5 up 130,25" })) << "it hears the press and the release";
    EXPECT_EQ(group->GetSelection(), probe);
    Click(Inside(kFirst));
    EXPECT_TRUE(radio->IsSelected());
    EXPECT_EQ(TakeEvents(), std::vector<std::string>()) << "never selected in its own eyes, it is not clicked again";
    // This point lies in the probe and far outside the radio, yet the radio is turned off with it.
    Click(ZQCPoint(131, 26));
    EXPECT_FALSE(radio->IsSelected()) << "the radio is clicked off at the point that chose it";
    EXPECT_EQ(TakeEvents(), std::vector<std::string>({ "o5 down 131,26", "o5 up 131,26" }));
}

// Two cases: a disabled radio, clicked through the group, and then a plain radio called directly,
// past the group, to try single presses and releases.
TEST_F(Groups, ReleasesARadioIgnores)
{
    ZQCGroupControl* group = PlaceGroup({ Radio(1, kFirst), Radio(3, kThird, kGroupId, zq::obj::RadioButton, true) });
    ZQCDisplayObject* disabled = Member(*group, 3);
    EventRecorder events;
    events.Watch(disabled, { zq::evt::on_click });
    Click(Inside(kThird));
    // Being the selection and being on are separate here: the group takes the member it was
    // clicked on, while the disabled radio neither turns on nor fires.
    EXPECT_EQ(group->GetSelection(), disabled) << "a disabled radio still becomes the selection";
    EXPECT_FALSE(disabled->IsSelected());
    EXPECT_EQ(events.Take(), std::vector<std::string>());

    ZQCDisplayObject* radio = Member(*group, 1);
    (void)radio->OnMouseDown(Inside(kFirst));
    (void)radio->OnMouseUp(Inside(kFirst), true);
    // The flagged release must neither turn the radio on nor use up the press before it.
    EXPECT_FALSE(radio->IsSelected()) << "a release with its flag set";
    (void)radio->OnMouseUp(Inside(kFirst), false);
    EXPECT_TRUE(radio->IsSelected()) << "the press still stands for the next release";
    (void)radio->OnMouseUp(Inside(kFirst), false);
    // The press was used up by the release before. A second full click would have turned the radio
    // off again, as it does when the group clicks an old selection off.
    EXPECT_TRUE(radio->IsSelected()) << "a release with no press before it";
}

// The group is built by hand and not from a record, so that probes which write down their calls
// can be its members.
TEST_F(Groups, PaintsAndLoadsReachEveryMemberWithItsOwnPart)
{
    auto* group = new ZQCGroupControl;
    group->GetRect() = kGroupRect;
    Place(group, zq::obj::GroupControl);
    const ProbeSpec probes[] = { { .id = 5, .rect = ZQCRect(20, 20, 40, 30) }, { .id = 6, .rect = ZQCRect(100, 20, 120, 30) } };
    for (const ProbeSpec& spec : probes) {
        auto* probe = new ProbeObject(spec);
        probe->Attach(PanelOf(1), ProbeObject::Kind);
        // The probes go in before the group is opened, so that its opening has members to pass the
        // load on to.
        ASSERT_TRUE(group->GetMembers().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(probe)));
    }
    TakeEvents();
    EXPECT_TRUE(group->Open());
    EXPECT_EQ(TakeEvents(), std::vector<std::string>({ "o5 load", "o6 load" }));
    EXPECT_TRUE(PanelOf(1)->Paint(nullptr, nullptr, true));
    EXPECT_EQ(TakeEvents(), std::vector<std::string>({ "o5 paint 20,20,40,30", "o6 paint 100,20,120,30" }));
    // The update ends at x 35. The first probe spans 20 to 40 and is asked for 20 to 35; the
    // second begins at 100 and must not be asked at all.
    const ZQCRect left(0, 0, 35, 100);
    EXPECT_TRUE(PanelOf(1)->Paint(nullptr, &left, true));
    EXPECT_EQ(TakeEvents(), std::vector<std::string>({ "o5 paint 20,20,35,30" })) << "a member outside the update is not asked";
}

// The panel's flag for closing on a click must not hide a member's own cursor, and must be
// unchanged once the move is over.
TEST_F(Groups, AMemberShowsItsOwnCursorWhilePagesCloseOnAClick)
{
    ZQCGroupControl* group = PlaceGroup({ Radio(1, kFirst) });
    ASSERT_EQ(Member(*group, 1)->SetStringProperty(33, "Hand"), PropertyResult::Done);
    PanelOf(1)->SetBoolProperty(22, true);
    // Starts from a known cursor, so that the change to the member's cursor can be seen.
    m_Real->SetCursorByName("Arrow");
    Move(Inside(kFirst));
    EXPECT_EQ(CursorShown(), "Hand");
    // Read back after the move, because the flag may be set aside only while the member handles
    // it.
    ZQCBool closes;
    PanelOf(1)->GetBoolProperty(22, closes);
    EXPECT_TRUE(closes) << "the panel's flag is back";
    Move(kBetween);
    EXPECT_EQ(CursorShown(), "Arrow") << "off the members, the group's base move";
}

// Each toggle radio stands for the title's option whose number is the radio's id. Opening reads
// the option, and a click writes it back.
TEST_F(Groups, ToggleRadiosShowAndWriteBackTheirOptions)
{
    // Option 13 is left out on purpose, for the third radio.
    auto* title = new OptionTitle({ { 11, true }, { 12, false } });
    m_Real->SetTitleObject(title);
    ASSERT_NO_FATAL_FAILURE(ReopenPage());
    ZQCGroupControl* group = PlaceGroup({ Radio(11, kFirst, kGroupId, zq::obj::ToggleRadioButton),
        Radio(12, kSecond, kGroupId, zq::obj::ToggleRadioButton), Radio(13, kThird, kGroupId, zq::obj::ToggleRadioButton) });
    EXPECT_EQ(group->GetSelection(), Member(*group, 11)) << "the option that is on starts the selection";
    // The cast is good only for members that are radios, as all of them are in the groups of this
    // test.
    const auto groupOf = [](ZQCGroupControl& in, std::int32_t id) { return static_cast<ZQCRadioButton*>(Member(in, id))->GetGroupControl(); };
    EXPECT_EQ(groupOf(*group, 11), group) << "the radio that is on keeps the group it found";
    EXPECT_EQ(groupOf(*group, 12), nullptr) << "a radio that is off looks for no group";
    EXPECT_EQ(ShownAt(Inside(kFirst)), On);
    EXPECT_EQ(ShownAt(Inside(kSecond)), Off);

    // Both radios write: the one that turns off clears option 11, and the one that turns on sets
    // option 12.
    Click(Inside(kSecond));
    EXPECT_FALSE(title->m_Options.GetState(11));
    EXPECT_TRUE(title->m_Options.GetState(12));
    EXPECT_EQ(ShownAt(Inside(kFirst)), Off);
    EXPECT_EQ(ShownAt(Inside(kSecond)), On);
    Click(Inside(kThird));
    EXPECT_TRUE(Member(*group, 13)->IsSelected()) << "a radio whose option the title lacks still turns on";
    // The radio that loses the selection still writes its option, although the one that gains it
    // has none to write.
    EXPECT_FALSE(title->m_Options.GetState(12));
    EXPECT_EQ(title->m_Options.FindByNumber(13), nullptr) << "and writes nothing";

    // Radios whose value names something that is not a group control, or nothing.
    struct Case {
        const char* name;
        bool otherWithTheId;
    };
    for (const Case& c : { Case { "another object has the value's id", true }, Case { "no object has it", false } }) {
        ASSERT_NO_FATAL_FAILURE(ReopenPage());
        if (c.otherWithTheId) {
            auto* other = new ProbeObject({ .id = 40, .rect = ZQCRect(300, 200, 310, 210) });
            Place(other, ProbeObject::Kind);
        }
        // The earlier clicks left option 11 off. It has to be on before the group is placed,
        // because the radio reads it when it is opened.
        title->m_Options.SetState(11, true);
        ZQCGroupControl* lone = PlaceGroup({ Radio(11, kFirst, 40, zq::obj::ToggleRadioButton) });
        EXPECT_TRUE(Member(*lone, 11)->IsSelected()) << c.name;
        // The radio is a member of this group but its value is 40, not the group's id 9. The link
        // goes by the value and not by membership, so this group never learns that the radio is
        // on.
        EXPECT_EQ(lone->GetSelection(), nullptr) << c.name;
        EXPECT_EQ(groupOf(*lone, 11), nullptr) << c.name;
    }

    // A radio on the panel itself keeps the group it found only while that group lives.
    ASSERT_NO_FATAL_FAILURE(ReopenPage());
    title->m_Options.SetState(11, true);
    // The group with id 9, whose single member is a plain radio and has no part in what follows.
    ZQCGroupControl* other = PlaceGroup({ Radio(12, kSecond) });
    const std::vector<std::uint8_t> record = Radio(11, kFirst, kGroupId, zq::obj::ToggleRadioButton).second;
    // This radio sits on the panel beside the group, not in it, and reaches the group only through
    // the id in its value.
    auto* outside = new ZQCToggleRadioButton;
    ZQCBinaryReader reader(record.data(), static_cast<std::int32_t>(record.size()));
    ASSERT_TRUE(outside->ReadFromStore(reader, PanelOf(1), zq::obj::ToggleRadioButton));
    Place(outside, zq::obj::ToggleRadioButton);
    ASSERT_TRUE(outside->Open());
    EXPECT_EQ(outside->GetGroupControl(), other);
    // The group is destroyed while the radio lives on, so the radio's pointer has to be cleared
    // instead of being left to a dead object.
    EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(other));
    EXPECT_EQ(outside->GetGroupControl(), nullptr) << "the group went";
}

}
}
