// Page locations, the page history's recording and Back rules, the link-target table, and the
// options with their states in the settings file.
#include "engine/KindRegistry.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCOptionSet.h"
#include "engine/ZQCPageHistory.h"
#include "foundation/Settings.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/ProgramFolder.h"
#include "tools/writers/StoreWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace zqtest {
namespace {

using zq::writers::BigEndianBytes;

// SetPath takes two arrays with one count, so a zero value is made for each page: { 3, 5, 7 } goes
// in with { 0, 0, 0 } and a count of 3. A refused path shows as a failed expectation, but the
// caller goes on.
void SetPages(ZQCPageLocation& location, std::vector<std::int32_t> pages)
{
    std::vector<std::int32_t> values(pages.size(), 0);
    EXPECT_TRUE(location.SetPath(pages.data(), values.data(), static_cast<std::int32_t>(pages.size()), 0, true));
}

// Open pages are numbered event objects; the capture is the list of their numbers.
class FakeHost : public ZQCPageHistoryHost {
public:
    std::int32_t GetChildCloseDepth() override { return m_Depth; }
    ZQCBool IsHistorySuspended() override { return m_Suspended; }
    // The current, first and last open page are all the one m_Page. The tests tell pages apart
    // only by the number in m_Shown, never by the object.
    ZQCEventObject* GetCurrentPage() override { return &m_Page; }
    ZQCBool IsPageOpen(ZQCEventObject*) override { return m_Open; }
    ZQCEventObject* GetFirstOpenPage() override { return &m_Page; }
    ZQCEventObject* GetLastOpenPage() override { return &m_Page; }
    ZQCTypeId GetPageKind(ZQCEventObject*) override { return zq::page::BASE_PAGE; }
    std::int32_t GetTemplateId(ZQCEventObject*) override { return m_TemplateId; }
    const ZQCPageLocation* CaptureLocation() override
    {
        // One m_Capture is refilled on each call, so what the returned pointer shows changes with
        // the next capture. Entries that differ can be read back later only because the history
        // does not keep this pointer itself.
        SetPages(m_Capture, { m_Shown });
        return &m_Capture;
    }
    ZQCBool JumpTo(const ZQCPageLocation& target, std::int32_t) override
    {
        // A jump is only noted; m_Shown stays as it was. The page change that a real jump would
        // bring has to be made by the test, which is what Back() does.
        m_Jumps.push_back(target.GetPage(0));
        return true;
    }
    void NotifyBackButtons(ZQCBool on) override
    {
        // The notice is noted before the callback runs, so notices caused from inside the callback
        // come after it in m_Buttons. An empty std::function throws when called, hence the test
        // for it.
        m_Buttons.push_back(static_cast<bool>(on));
        if (m_OnButtons)
            m_OnButtons();
    }

    ZQCEventObject m_Page;
    ZQCPageLocation m_Capture;
    std::int32_t m_Shown { 0 };
    std::int32_t m_Depth { 0 };
    bool m_Suspended { false };
    bool m_Open { true };
    std::int32_t m_TemplateId { 0 };
    std::vector<std::int32_t> m_Jumps;
    std::vector<bool> m_Buttons;
    // Runs inside the button notice, as a handler of the enable request would.
    std::function<void()> m_OnButtons;
};

class PageHistory : public EngineTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first; the history gets its host before any test records a
        // page.
        EngineTest::SetUp();
        m_History.SetHost(&m_Host);
    }
    // Shows the page and records the change, as the title object does after every page change.
    void Show(std::int32_t page)
    {
        // Only CaptureLocation reads m_Shown, so it is set before the recording. The answer of
        // Record is dropped because false is an ordinary result here, for example when the same
        // page is recorded twice.
        m_Host.m_Shown = page;
        (void)m_History.Record();
    }
    // Back, then the page change it causes.
    void Back()
    {
        // A failed ASSERT leaves this helper only, not the test that called it. It also keeps the
        // next line from calling back() on an empty list of jumps.
        ASSERT_TRUE(m_History.GoBack());
        Show(m_Host.m_Jumps.back());
    }
    std::vector<std::int32_t> Entries() const
    {
        // The order is the history's own, newest first: after pages 1, 2 and 3 are shown the
        // result is { 2, 1 }, since 3 is still pending and not yet an entry.
        std::vector<std::int32_t> pages;
        for (std::int32_t i = 0; i < m_History.GetEntries().GetCount(); ++i)
            pages.push_back(m_History.GetEntries().GetAt(i)->GetPage(0));
        return pages;
    }

    // The history holds a pointer to the host, so the host is declared first: members are
    // destroyed in reverse order, and the history goes before the host does.
    FakeHost m_Host;
    ZQCPageHistory m_History;
};

TEST_F(PageHistory, KeepsAtMost64EntriesAndOneForRepeatedPages)
{
    // A page enters the list when the next one is recorded. After 66 pages, 66 is pending and 1 to
    // 65 have entered; the limit of 64 pushes out page 1, which leaves 65 at the front and 2 at
    // the back.
    for (int page = 1; page <= 66; ++page)
        Show(page);
    EXPECT_EQ(m_History.GetEntries().GetCount(), 64);
    EXPECT_EQ(Entries().front(), 65);
    EXPECT_EQ(Entries().back(), 2) << "the oldest went first";

    // A second history with nothing recorded yet, on the same host. Page 1 becomes pending, page 2
    // moves it into the list, and the third recording still finds page 2 shown, answers false and
    // adds nothing.
    ZQCPageHistory history;
    history.SetHost(&m_Host);
    m_Host.m_Shown = 1;
    EXPECT_TRUE(history.Record());
    m_Host.m_Shown = 2;
    EXPECT_TRUE(history.Record());
    EXPECT_FALSE(history.Record());
    EXPECT_EQ(history.GetEntries().GetCount(), 1) << "two changes showing the same pages leave one entry";
}

TEST_F(PageHistory, SecondBackSkipsThePageTheFirstBackLeft)
{
    // Leaves 3 pending over the entries { 2, 1 }. The first Back jumps to 2; if page 3 entered the
    // list on that change, the second Back would jump to it instead of to 1.
    for (int page : { 1, 2, 3 })
        Show(page);
    Back();
    EXPECT_EQ(m_Host.m_Jumps, (std::vector<std::int32_t> { 2 }));
    Back();
    EXPECT_EQ(m_Host.m_Jumps, (std::vector<std::int32_t> { 2, 1 })) << "not back to 3";
    // Drops the notices of the earlier changes, so the one false left at the end can only come
    // from the Back that found no entry.
    m_Host.m_Buttons.clear();
    EXPECT_FALSE(m_History.GoBack());
    EXPECT_EQ(m_Host.m_Buttons, (std::vector<bool> { false }));
}

// A handler of the back button's enable request may change the page at once (a link action jumps
// without waiting), so the history is recorded again while a recording is under way.
TEST_F(PageHistory, ARecordingInsideTheButtonNoticeLeavesOnePendingLocation)
{
    for (int page : { 1, 2, 3 })
        Show(page);
    // Back lands on a page that closes before it is recorded, so the next change finds nothing
    // pending and enables the back buttons.
    ASSERT_TRUE(m_History.GoBack());
    // The page counts as closed for this one recording only; it is open again before the change
    // that has to send the notice.
    m_Host.m_Open = false;
    Show(2);
    m_Host.m_Open = true;
    bool nested = false;
    // Show(7) may send a notice of its own, which runs this callback again. The flag is set before
    // the inner Show, so the nesting stops after one level.
    m_Host.m_OnButtons = [this, &nested] {
        if (nested)
            return;
        nested = true;
        Show(7);
    };
    // The outer recording starts with page 4 shown, and page 7 is shown and recorded before it
    // ends. An outer recording that carried on with what it held from before the notice would
    // leave 4 pending.
    Show(4);
    // The callback refers to the local variable nested and is not wanted for the later changes, so
    // it is taken away at once.
    m_Host.m_OnButtons = nullptr;
    ASSERT_TRUE(nested) << "the change enabled the back buttons";
    ASSERT_NE(m_History.GetPending(), nullptr);
    EXPECT_EQ(m_History.GetPending()->GetPage(0), 7) << "the page shown last is pending";
    // The next change moves the pending location into the list, so the front entry shows that 7
    // was really kept for the history.
    Show(5);
    EXPECT_EQ(Entries().front(), 7);
}

TEST_F(PageHistory, PagesOutOfTheHistoryAndSuspendedChangesAreNotRecorded)
{
    Show(1);
    Show(2);
    // Page 3 does not become an entry, but its recording still moves the pending page 2 into the
    // list. That is why the entries are { 2, 1 } and not just { 1 }.
    m_Host.m_Suspended = true;
    Show(3);
    m_Host.m_Suspended = false;
    EXPECT_EQ(Entries(), (std::vector<std::int32_t> { 2, 1 }));
    // With a close depth of 2 the page shown is kept out of the history altogether: nothing is
    // pending after the change, so no later change could enter page 4.
    m_Host.m_Depth = 2;
    Show(4);
    EXPECT_EQ(m_History.GetPending(), nullptr);
}

// A link jump suspends the history: the page it leaves enters the list during the jump, and the
// jump's own recording at its end enables the back buttons.
TEST_F(PageHistory, APageLeftDuringALinkEnablesTheBackButtonsWhenTheJumpEnds)
{
    Show(1);
    m_Host.m_Buttons.clear();
    m_Host.m_Suspended = true;
    Show(2);
    m_Host.m_Suspended = false;
    // Page 1 is already left behind at this point, but the notice has to wait until the history is
    // no longer suspended.
    EXPECT_TRUE(m_Host.m_Buttons.empty());
    // Recording the same page again adds no entry; it only brings the notice that was held back,
    // and brings it once.
    Show(2);
    EXPECT_EQ(Entries(), std::vector<std::int32_t> { 1 });
    EXPECT_EQ(m_Host.m_Buttons, std::vector<bool> { true });
}

TEST(PageLocation, EqualityPassesOverAMissingFirstPage)
{
    struct Case { const char* name; std::vector<std::int32_t> left, right; bool equal; };
    // Only the first place is passed over: { -1, 5, 7 } equals { 3, 5, 7 } because 5 and 7 agree.
    // In the last row the -1 stands at the second place, where it is compared with 5 like any
    // number and differs.
    const Case cases[] = { { "-1 first matches", { -1, 5, 7 }, { 3, 5, 7 }, true },
        { "shorter differs", { 3, 5 }, { 3, 5, 7 }, false }, { "later -1 compared", { 3, -1 }, { 3, 5 }, false } };
    for (const Case& c : cases) {
        ZQCPageLocation left, right;
        SetPages(left, c.left);
        SetPages(right, c.right);
        EXPECT_EQ(static_cast<bool>(left.SamePages(right)), c.equal) << c.name;
    }
}

TEST(PageLocation, ReadingALongerPathIntoAnOwnedLocationGrowsItsArrays)
{
    ZQCPageLocation location;
    // The location starts with room made for two pages, so reading four has to replace its arrays
    // rather than write past them.
    SetPages(location, { 1, 2 });
    BigEndianBytes bytes;
    // The stored form is a count, the location's value, then a 32-bit page and a 16-bit value for
    // each entry. Entry 3 is therefore page 13 with value 113, and the location's value is 9.
    bytes.Be16(4).Be16(9);
    for (int page : { 10, 11, 12, 13 })
        bytes.Be32(page).Be16(page + 100);
    ZQCBinaryReader reader(bytes.Get().data(), static_cast<std::int32_t>(bytes.Size()));
    ASSERT_TRUE(location.Read(reader));
    EXPECT_EQ(location.GetCount(), 4);
    EXPECT_EQ(location.GetPage(3), 13);
    EXPECT_EQ(location.GetEntryValue(3), 113);
    EXPECT_EQ(location.GetValue(), 9);
}

TEST(LinkTargetTable, SetNumbersOutsideTheTableFailAndLookupsStayInside)
{
    // Writes the number of sets, one stored set with its number, and in it one location of one
    // page, 42. The number of sets and the set number are free, so a row can make them disagree.
    auto table = [](int sets, int setNumber) {
        BigEndianBytes bytes;
        bytes.Be16(sets).Be16(1).Be32(setNumber).Be16(1).Be16(1).Be16(0).Be32(42).Be16(0);
        return bytes;
    };
    struct Case { const char* name; int sets, setNumber; bool ok; };
    // With two sets the numbers 0 and 1 are valid, so 2 is the first one outside. A failed read
    // must also leave the table reporting that it is not loaded.
    const Case cases[] = { { "inside", 2, 1, true }, { "negative set number", 2, -1, false },
        { "set number at the count", 2, 2, false }, { "negative set count", -2, 0, false } };
    for (const Case& c : cases) {
        const BigEndianBytes bytes = table(c.sets, c.setNumber);
        ZQCBinaryReader reader(bytes.Get().data(), static_cast<std::int32_t>(bytes.Size()));
        ZQCLinkTargetTable links;
        EXPECT_EQ(static_cast<bool>(links.Read(reader)), c.ok) << c.name;
        EXPECT_EQ(static_cast<bool>(links.IsLoaded()), c.ok) << c.name;
    }
    const BigEndianBytes bytes = table(2, 1);
    ZQCBinaryReader reader(bytes.Get().data(), static_cast<std::int32_t>(bytes.Size()));
    ZQCLinkTargetTable links;
    ASSERT_TRUE(links.Read(reader));
    ZQCLinkRef ref;
    struct Lookup { int set, index; bool found; };
    // Set 1 holds one location, so index 0 is found and index 1 is just past it. Set 0 lies inside
    // the table but no stored set filled it, so it has nothing to find.
    for (const Lookup l : { Lookup { 1, 0, true }, Lookup { 1, 1, false }, Lookup { -1, 0, false }, Lookup { 1, -1, false },
             Lookup { 0, 0, false } }) {
        // Set accepts negative numbers too, so Lookup itself has to refuse them.
        EXPECT_TRUE(ref.Set(l.set, l.index, 0));
        ZQCPageLocation* location = links.Lookup(ref);
        EXPECT_EQ(location != nullptr, l.found) << l.set << "/" << l.index;
        if (location != nullptr) {
            EXPECT_EQ(location->GetPage(0), 42);
        }
    }
    BigEndianBytes none;
    // Room for two sets but none stored, in four bytes. The table used here has already been read
    // once, so its earlier success must not show through.
    none.Be16(2).Be16(0);
    ZQCBinaryReader noneReader(none.Get().data(), 4);
    EXPECT_FALSE(links.Read(noneReader)) << "no stored set reads as false";
}

// The commands the options ran, through a stand-in Option action.
std::vector<std::int32_t> g_Commands;

class CommandAction : public ZQCAction {
public:
    explicit CommandAction(std::int32_t command) : m_Command(command) { }
    ZQCBool Execute() override
    {
        g_Commands.push_back(m_Command);
        return true;
    }
    std::int32_t m_Command;
};

class Options : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list is global and outlives each test, so commands of an earlier test would
        // otherwise be counted here.
        g_Commands.clear();
        // The maker is set in the program's registry and not in the fixture. It captures nothing,
        // so it stays callable after this fixture is gone.
        zq::Kinds().SetOptionActionMaker([](std::int32_t command, bool) -> std::unique_ptr<ZQCAction> { return std::make_unique<CommandAction>(command); });
    }

    static void ReadOptions(ZQCOptionSet& options)
    {
        BigEndianBytes bytes;
        // Three options, each a number, a state and a command: 1 on with 101, 2 off with 102, and
        // 1 again on with 103. The repeated number is on purpose: lookups by number and by command
        // then give different answers.
        bytes.Be16(3).Be16(1).Bool(true).Be16(101).Be16(2).Bool(false).Be16(102).Be16(1).Bool(true).Be16(103);
        ZQCBinaryReader reader(bytes.Get().data(), static_cast<std::int32_t>(bytes.Size()));
        ASSERT_TRUE(options.Read(reader));
    }

    zq::test::ProgramFolder m_Folder;
};

TEST_F(Options, StatesComeFromTogglesAndOptionsOffAreAppliedOnce)
{
    m_Folder.Write("3D Vexalith.ini", "[Toggles]\n2=0\n");
    ZQCOptionSet options;
    ReadOptions(options);
    // Key 2 is the only one in the file. Option 2 is off and its command runs once; the two
    // options with number 1 are on and run nothing.
    options.LoadStates();
    EXPECT_TRUE(options.GetState(1)) << "an absent key reads as on";
    EXPECT_FALSE(options.GetState(2));
    EXPECT_EQ(g_Commands, (std::vector<std::int32_t> { 102 }));
    EXPECT_FALSE(options.Toggle(1)) << "two options with one number: the first toggles";
    EXPECT_TRUE(options.m_Options.GetAt(2)->m_On);
    EXPECT_FALSE(options.GetStateByCommand(101));
    EXPECT_FALSE(options.GetState(99));
    // No option has the number 99, so there is nothing to set; the states saved next are those of
    // the three options read.
    options.SetState(99, true);
    // Both options with number 1 write the same key. The first is off by now and the third still
    // on, so the key ends as 1.
    options.SaveStates();
    const std::string ini = m_Folder.Read("3D Vexalith.ini");
    EXPECT_NE(ini.find("1=1"), std::string::npos) << "the later option with number 1 writes last: " << ini;
    EXPECT_NE(ini.find("2=0"), std::string::npos) << ini;
}

TEST_F(Options, RestoreAppliesOnlyTheOptionsThatChanged)
{
    ZQCOptionSet options;
    ReadOptions(options);
    // Keeps the states that RestoreAll compares with: on, off, on.
    options.SaveAll();
    // A toggle answers the option's new state.
    EXPECT_TRUE(options.Toggle(2));
    // The second toggle brings option 2 back to its saved state, so it counts as unchanged. Only
    // the option with command 103 differs at the restore, and only its command runs; the toggles
    // themselves run none.
    EXPECT_FALSE(options.Toggle(2));
    EXPECT_FALSE(options.ToggleByCommand(103));
    options.RestoreAll();
    EXPECT_EQ(g_Commands, (std::vector<std::int32_t> { 103 }));
    EXPECT_TRUE(options.GetStateByCommand(103));
}

}
}
