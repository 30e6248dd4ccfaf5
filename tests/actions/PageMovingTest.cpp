// Moving between pages on an engine brought up on a generated store: the page actions a link
// schedules and their order, what each jump leaves behind (link state, refresh batch, on_open), the
// same under hostile listeners that flush the queue or close pages at each step, and the page
// change, open and close actions on their own (the change painting each new panel once, in its
// turn, and none before it while they load).
#include "actions/LinkActions.h"
#include "actions/MessageActions.h"
#include "actions/PageActions.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCBinding.h"
#include "engine/ZQCIdleScheduler.h"
#include "engine/ZQCTemplateLibrary.h"
#include "pages/ZQCDisplay.h"
#include "platform/core/kernel/Clock.h"
#include "tests/support/BenchStore.h"
#include "tests/support/CountedPanel.h"
#include "tests/support/PageBench.h"
#include "tests/support/UnservedPanelKind.h"
#include "tools/writers/WaveWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zqtest {
namespace {

constexpr int kBaseTemplate = 7;
constexpr int kChildTemplate = 8;
constexpr int kTemplatePanel = 5;
constexpr int kFollowerTemplate = 9;
constexpr std::size_t kFollowerPage = 14;

// Tells what finished, in order, as "<keyword> <page>", and runs a test's hook at each notice.
class Recorder : public ZQCEngineObject {
public:
    Recorder()
    {
        for (const ZQCTypeId id : { zq::act::CLOSEPAGE, zq::act::AppendPage, zq::act::CHANGEPAGE, zq::act::Prescroll })
            m_Bindings.push_back(BindActionPost(this, id, 0, nullptr));
    }
    ~Recorder() override
    {
        for (ZQCBinding* binding : m_Bindings)
            Unbind(binding);
    }
    void PostNotify(ZQCBinding*, ZQCObject* source) override
    {
        auto* action = dynamic_cast<ZQCAction*>(source);
        std::string text = ActionKeyword(action->GetId());
        if (auto* close = dynamic_cast<ZQCClosePageAction*>(action))
            text += " " + std::to_string(close->m_PageId);
        else if (auto* open = dynamic_cast<ZQCPageOpenAction*>(action))
            text += " " + std::to_string(open->m_PageId);
        else if (auto* change = dynamic_cast<ZQCPageChangeAction*>(action))
            text += " " + std::to_string(change->m_PageId);
        if (IsEventBlocked(zq::evt::on_open))
            text += " (on_open held)";
        m_Finished.push_back(text);
        if (m_Hook)
            m_Hook(static_cast<int>(m_Finished.size()));
    }

    std::vector<std::string> m_Finished;
    std::function<void(int)> m_Hook;

private:
    std::vector<ZQCBinding*> m_Bindings;
};

// A link to the pages, each level opened with no transition.
void Aim(ZQCPageLinkAction& link, std::vector<std::int32_t> pages)
{
    std::vector<std::int32_t> values(pages.size());
    ZQCPageLocation location;
    (void)location.SetPath(pages.data(), values.data(), static_cast<std::int32_t>(pages.size()), 0, true);
    (void)link.SetTarget(location, 0);
}

// Dispatches scheduler steps and page openings until none waits.
void SettlePageSteps()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_USER, WM_USER + 1, PM_REMOVE))
        DispatchMessageA(&message);
}

class PageMoving : public PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        // The base pages carry a second panel of their template, which a page change keeps.
        zq::writers::TemplateSpec base = BenchStore::BaseTemplate(kBaseTemplate);
        base.panels.push_back({ .kind = zq::panel::Display.Get(), .id = kTemplatePanel, .width = 60, .height = 40 });
        // A pop-up that follows every new pop-up and the page changes of the page under it.
        zq::writers::TemplateSpec follower { .pageKind = zq::page::POPUP_PAGE.Get(), .id = kFollowerTemplate, .width = 40, .height = 30,
            .panels = { { .kind = zq::panel::Display.Get(), .id = 3, .width = 40, .height = 30 } } };
        follower.windowFlags[3] = true;
        BenchStore store;
        store.Add(base).Add(BenchStore::ChildTemplate(kChildTemplate)).Add(follower);
        store.AddPages(kFollowerTemplate, 3, { kFollowerPage }).AddPages(kBaseTemplate, 1, { 10, 20, 30 });
        store.AddPages(kChildTemplate, 2, { 11, 12, 13 });
        ASSERT_TRUE(Bring(store.library, store.records)) << Log();
        OpenFirstPage();
        m_Recorder = std::make_unique<Recorder>();
    }
    void TearDown() override
    {
        m_Recorder.reset();
        PageBench::TearDown();
    }

    // Changes back to the base page 10 and closes every child page.
    void GoHome()
    {
        ZQCChangePageAction home;
        (void)home.SetParameters(10, 0, nullptr);
        ASSERT_TRUE(home.Fire());
        Settle();
        while (m_Real->CountOpenPages() > 1)
            EXPECT_TRUE(m_Real->RemoveOpenPage(m_Real->GetOpenPages().Last()));
        m_Real->SetCurrentPage(m_Real->GetFirstOpenPage());
    }
    // Opens the child pages over the base page, each over the one before.
    void OpenChildren(const std::vector<std::int32_t>& children)
    {
        for (const std::int32_t child : children) {
            ASSERT_TRUE(m_Real->OpenPageById(child, 0, true)) << child;
            m_Real->SetCurrentPage(m_Real->FindOpenPage(child));
        }
    }
    static void Settle() { SettlePageSteps(); }
    std::vector<std::int32_t> OpenPageIds()
    {
        std::vector<std::int32_t> ids;
        ZQCPageList& pages = m_Real->GetOpenPages();
        for (zq::PageWindowBase* page = pages.First(); page != nullptr; page = pages.Next(page))
            ids.push_back(page->GetPageId());
        return ids;
    }
    // What every finished jump leaves: no link state, no refresh batch, on_open free, no modal state.
    void ExpectJumpEnded(const std::string& name)
    {
        EXPECT_FALSE(m_Real->GetTitleObject()->IsLinkInProgress()) << name;
        // An opened page may still owe its first paint (bit 0); the jump's batch is closed.
        EXPECT_EQ(m_Real->Refresh().Get() & ~1u, 0u) << name;
        EXPECT_FALSE(IsEventBlocked(zq::evt::on_open)) << name;
        EXPECT_FALSE(m_Real->IsModalStateActive()) << name;
    }

    std::unique_ptr<Recorder> m_Recorder;
};

TEST_F(PageMoving, LinksScheduleTheFewestPageActionsDeepestCloseFirst)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> present;
        std::vector<std::int32_t> target;
        std::vector<std::string> finished;
        std::vector<std::int32_t> after;
    };
    const Case cases[] = {
        { "one child closes, and a Link that opens nothing scrolls", { 11 }, { 10 }, { "CLOSEPAGE 11", "Prescroll" }, { 10 } },
        // The recorder hears each action before the jump's follow-up counts it.
        { "deepest closes first, then the new child", { 11, 12 }, { 10, 13 },
            { "CLOSEPAGE 12 (on_open held)", "CLOSEPAGE 11 (on_open held)", "AppendPage 13 (on_open held)" }, { 10, 13 } },
        // Level 1 agrees, so only the base page changes; the change closes its child pages itself.
        { "only the base page changes", { 11 }, { 20, 11 }, { "CHANGEPAGE 20" }, { 20 } },
        { "-1 keeps the base page", { 11 }, { -1, 13 }, { "CLOSEPAGE 11 (on_open held)", "AppendPage 13 (on_open held)" }, { 10, 13 } },
        // Without an AppendPage on_open is free again for the last action, so the new base page's
        // panels hear it.
        { "children close before the base changes", { 11, 12 }, { 30 },
            { "CLOSEPAGE 12 (on_open held)", "CLOSEPAGE 11 (on_open held)", "CHANGEPAGE 30" }, { 30 } },
        { "the same pages scroll only", { 11 }, { 10, 11 }, { "Prescroll" }, { 10, 11 } },
    };
    for (const Case& c : cases) {
        // Each case starts on the base page 10 with its children open.
        GoHome();
        OpenChildren(c.present);
        m_Recorder->m_Finished.clear();

        ZQCLinkAction link;
        Aim(link, c.target);
        EXPECT_TRUE(link.Fire()) << c.name;
        EXPECT_TRUE(m_Real->GetTitleObject()->IsLinkInProgress()) << c.name;
        Settle();
        EXPECT_EQ(m_Recorder->m_Finished, c.finished) << c.name;
        EXPECT_EQ(OpenPageIds(), c.after) << c.name;
        EXPECT_EQ(link.GetTarget().GetPage(0), c.target[0]) << c.name << ": the stored target keeps its base";
        ExpectJumpEnded(c.name);
    }
}

TEST_F(PageMoving, TargetsWithoutABaseLevelScheduleNothing)
{
    ZQCLinkAction empty;
    EXPECT_FALSE(empty.Fire()) << "depth 0";
    EXPECT_FALSE(m_Real->GetTitleObject()->IsLinkInProgress());
    EXPECT_EQ(m_Real->GetScheduler()->IsStepPosted(), false);

    // No page open: a target whose base is the present one has nothing to stand for it.
    m_Real->GetOpenPages().RemoveAllPages();
    ZQCLinkAction present;
    Aim(present, { -1, 11 });
    EXPECT_FALSE(present.Fire());
    EXPECT_FALSE(m_Real->GetTitleObject()->IsLinkInProgress());
}

// At each step of a jump a listener flushes the scheduler or closes the topmost page; the jump
// still ends its link state, refresh batch and hold on on_open, and nothing is used after it went.
TEST_F(PageMoving, JumpsEndCleanlyWhenListenersFlushOrClosePagesAtEachStep)
{
    struct Hostility { const char* name; std::function<void(ZQCEngine&)> act; };
    const Hostility hostilities[] = {
        { "flush", [](ZQCEngine& engine) { engine.NotifyScheduler(nullptr); } },
        { "close the top page", [](ZQCEngine& engine) {
             if (engine.CountOpenPages() > 1) {
                 EXPECT_TRUE(engine.RemoveOpenPage(engine.GetOpenPages().Last()));
             }
         } },
    };
    for (const Hostility& hostility : hostilities) {
        for (int step = 1; step <= 4; ++step) {
            const std::string name = std::string(hostility.name) + " at step " + std::to_string(step);
            GoHome();
            OpenChildren({ 11, 12 });
            m_Recorder->m_Finished.clear();
            m_Recorder->m_Hook = [&, step](int finished) {
                if (finished == step)
                    hostility.act(*m_Real);
            };
            ZQCLinkAction link;
            Aim(link, { 20, 13 });
            EXPECT_TRUE(link.Fire()) << name;
            // A step that ran out of actions to hear still ends the jump.
            if (step == 1)
                hostility.act(*m_Real);
            Settle();
            m_Recorder->m_Hook = nullptr;
            ExpectJumpEnded(name);
        }
    }
}

TEST_F(PageMoving, PageChangeKeepsTheWindowAndTheTemplatePanelAndEndsTheModalState)
{
    zq::PageWindowBase* window = m_Real->GetFirstOpenPage();
    ZQCPanel* templatePanel = PanelOf(kTemplatePanel);
    ASSERT_NE(templatePanel, nullptr);

    ZQCChangePageAction change;
    (void)change.SetParameters(20, 4, nullptr);
    ASSERT_TRUE(change.Fire());
    EXPECT_TRUE(m_Real->IsModalStateActive()) << "from Fire until the copy ran";
    Settle();
    EXPECT_FALSE(m_Real->IsModalStateActive());
    EXPECT_EQ(m_Real->GetFirstOpenPage(), window);
    EXPECT_EQ(window->GetPageId(), 20);
    EXPECT_EQ(PanelOf(kTemplatePanel), templatePanel) << "a panel both pages share is carried over";
    EXPECT_NE(PanelOf(1), nullptr);
    EXPECT_EQ(m_Recorder->m_Finished, std::vector<std::string> { "CHANGEPAGE 20" });

    // A page without a record changes nothing, and the modal state still ends.
    ZQCChangePageAction missing;
    (void)missing.SetParameters(25, 0, nullptr);
    ASSERT_TRUE(missing.Fire());
    Settle();
    EXPECT_EQ(window->GetPageId(), 20);
    EXPECT_FALSE(m_Real->IsModalStateActive());

    // A copy flushed before it ran ends the modal state its Fire began.
    ASSERT_TRUE(change.Fire());
    m_Real->NotifyScheduler(nullptr);
    EXPECT_FALSE(m_Real->IsModalStateActive());
}

TEST_F(PageMoving, APageChangeMakesTheWindowsWaitingForANewPopupAgainUnderItsWindow)
{
    zq::PageWindowBase* window = m_Real->GetFirstOpenPage();
    ASSERT_TRUE(m_Real->OpenPageById(kFollowerPage, 0, true)) << Log();
    ZQCPage* follower = zq::AsPage(m_Real->FindOpenPage(kFollowerPage));
    ASSERT_NE(follower, nullptr);
    const HWND before = follower->GetHwnd();
    ASSERT_TRUE(m_Real->GetPendingPages().Contains(follower));

    ZQCChangePageAction change;
    (void)change.SetParameters(20, 0, nullptr);
    ASSERT_TRUE(change.Fire());
    Settle();
    EXPECT_EQ(window->GetPageId(), 20);
    ASSERT_TRUE(m_Real->ContainsPage(follower));
    EXPECT_EQ(follower->GetOwner(), zq::AsPage(window));
    EXPECT_TRUE(zq::AsPage(window)->HasChildWindow(follower));
    EXPECT_FALSE(IsWindow(before)) << "its window was made again";
    EXPECT_TRUE(IsWindow(follower->GetHwnd()));
    EXPECT_EQ(GetWindow(follower->GetHwnd(), GW_OWNER), window->GetHwnd());
    EXPECT_TRUE(m_Real->RemoveOpenPage(follower));
}

// A sound transition whose navigation sound exists suspends the refresh from Fire on; when the
// queue drops the change before it ran, the suspension ends with it, so mouse input is taken again.
TEST_F(PageMoving, ASoundTransitionDroppedBeforeItRanEndsItsRefreshSuspension)
{
    m_Real->GetTemplateLibrary()->SetDirectory("C:\\nature");
    const std::vector<std::uint8_t> sound = zq::writers::PcmWave(1, 11025, 8, std::vector<std::uint8_t>(64, 128));
    m_Folder.Write("nature/NAV/trn_G.wav", std::string(sound.begin(), sound.end()));
    Settle();
    ASSERT_FALSE(m_Real->IsRefreshSuspended());
    ZQCChangePageAction change;
    (void)change.SetParameters(20, 16, nullptr);
    ASSERT_TRUE(change.Fire());
    EXPECT_TRUE(m_Real->IsRefreshSuspended()) << "the navigation sound was found";
    m_Real->NotifyScheduler(nullptr);
    EXPECT_FALSE(m_Real->IsRefreshSuspended());
    EXPECT_FALSE(m_Real->IsModalStateActive());
    Settle();
    EXPECT_EQ(OpenPageIds(), std::vector<std::int32_t> { 10 });

    // Run, the change ends the suspension itself.
    ASSERT_TRUE(change.Fire());
    Settle();
    EXPECT_FALSE(m_Real->IsRefreshSuspended());
    EXPECT_EQ(OpenPageIds(), std::vector<std::int32_t> { 20 });
}

TEST_F(PageMoving, OpenAndCloseActionsFollowTheirWindowRules)
{
    ZQCClosePageAction close;
    (void)close.SetTarget(10);
    EXPECT_TRUE(close.Execute()) << "the base page is never closed";
    EXPECT_EQ(OpenPageIds(), std::vector<std::int32_t> { 10 });
    (void)close.SetTarget(11);
    EXPECT_FALSE(close.Execute()) << "a page that is not open";

    ZQCAppendPageAction append;
    (void)append.SetParameters(11, 6, nullptr);
    EXPECT_TRUE(append.Execute());
    EXPECT_EQ(OpenPageIds(), (std::vector<std::int32_t> { 10, 11 }));
    EXPECT_TRUE(append.Execute()) << "an open page is refreshed, not opened twice";
    EXPECT_EQ(m_Real->CountOpenPages(), 2);

    ZQCOpenPageAction missing;
    (void)missing.SetParameters(25, 0, nullptr);
    EXPECT_FALSE(missing.Execute()) << "the engine's failure is the answer";

    // CloseChild closes the window after the current one; none after it: false.
    m_Real->SetCurrentPage(m_Real->GetFirstOpenPage());
    ZQCCloseChildAction closeChild;
    EXPECT_TRUE(closeChild.Fire());
    Settle();
    EXPECT_EQ(OpenPageIds(), std::vector<std::int32_t> { 10 });
    EXPECT_EQ(m_Real->Pages().GetCurrentPage(), m_Real->GetFirstOpenPage());
    EXPECT_FALSE(closeChild.Fire());
}

TEST_F(PageMoving, TextFormsLeaveOutTransitionsOutsideTheirLists)
{
    struct Case { const char* name; std::int32_t transition; const char* change; const char* open; };
    const Case cases[] = {
        { "first", 0, "m_PageName, none", "m_PageName, none" },
        { "last of the open list", 7, "m_PageName, slideright", "m_PageName, liftdwn" },
        { "past the open list", 17, "m_PageName, navOpen", "m_PageName, " },
        { "past both", 18, "m_PageName, ", "m_PageName, " },
        { "negative", -1, "m_PageName, ", "m_PageName, " },
    };
    for (const Case& c : cases) {
        ZQCChangePageAction change;
        (void)change.SetParameters(1, c.transition, nullptr);
        ZQCOpenPageAction open;
        (void)open.SetParameters(1, c.transition, nullptr);
        ZQCString changeText;
        ZQCString openText;
        EXPECT_EQ(change.GetParameterText(changeText), 0) << c.name;
        EXPECT_EQ(open.GetParameterText(openText), 0) << c.name;
        EXPECT_STREQ(changeText.CStr(), c.change) << c.name;
        EXPECT_STREQ(openText.CStr(), c.open) << c.name;
    }
}

TEST_F(PageMoving, DelaysHoldTheQueueForTheirSecondsAndNeverLonger)
{
    struct Case { const char* name; std::int32_t seconds; std::uint32_t start; std::uint32_t lastHeld; };
    const Case cases[] = {
        { "two seconds", 2, 1000, 2000 },
        { "across the wrap of the tick counter", 2, 0xFFFFF000u, 2000 },
        { "zero ends on the first tick", 0, 1000, 0 },
        { "negative ends on the first tick", -5, 1000, 0 },
    };
    plat::SetClockSpinStep(0);
    for (const Case& c : cases) {
        plat::SetClock(c.start);
        ZQCDelayAction delay;
        delay.m_Seconds = c.seconds;
        ZQCNullAction after;
        ASSERT_TRUE(delay.Fire()) << c.name;
        ASSERT_TRUE(after.Queue(false)) << c.name;
        bool afterRan = false;
        std::uint32_t elapsed = 0;
        for (; elapsed <= 3000 && !afterRan; elapsed += 100) {
            Settle();
            afterRan = static_cast<bool>(after.IsDone());
            plat::AdvanceClock(100);
            MSG message;
            while (PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
                m_Real->DispatchTimer(ZQCMessageInfo(static_cast<std::uint16_t>(message.wParam), message.lParam));
        }
        EXPECT_TRUE(afterRan) << c.name;
        EXPECT_GT(elapsed, c.lastHeld) << c.name;
        EXPECT_LE(elapsed, c.lastHeld + 300) << c.name;
    }
    plat::SetClockSpinStep(1);
}

TEST_F(PageMoving, QuitPostsCloseToTheMainWindowAndMessagesToNobodyChangeNothing)
{
    ZQCQuitAction quit;
    ASSERT_TRUE(quit.Fire());
    Settle();
    MSG message;
    EXPECT_TRUE(PeekMessageA(&message, m_Frame, WM_CLOSE, WM_CLOSE, PM_REMOVE));

    ZQCSendMessageAction message99;
    (void)message99.SetParameters(99, 1, nullptr);
    EXPECT_TRUE(message99.Execute());
}

}
}

namespace zqtest {
namespace {

// Each kind's stored parameters, whole and cut short at every byte: only the whole record reads.
TEST(PageMovingRecords, RecordsCutShortAreRefusedAndHostileCountsReadNothingPastTheEnd)
{
    using Make = std::function<ZQCAction*()>;
    struct Case { const char* name; Make make; std::vector<std::uint8_t> bytes; };
    auto bytes = [](std::function<void(zq::writers::BigEndianBytes&)> write) {
        zq::writers::BigEndianBytes out;
        write(out);
        return out.Get();
    };
    const Case cases[] = {
        { "Link", [] { return new ZQCLinkAction; }, bytes([](auto& b) { b.Be32(7).Be16(2).Be16(4).Be32(10).Be16(0).Be32(11).Be16(6); }) },
        { "CHANGEPAGE", [] { return new ZQCChangePageAction; }, bytes([](auto& b) { b.Be32(20).Be16(4); }) },
        { "OPENPAGE", [] { return new ZQCOpenPageAction; }, bytes([](auto& b) { b.Be32(11).Be16(6); }) },
        { "AppendPage", [] { return new ZQCAppendPageAction; }, bytes([](auto& b) { b.Be32(11).Be16(0); }) },
        { "FSOPENPAGE", [] { return new ZQCFSOpenPageAction; }, bytes([](auto& b) { b.Be32(11).Be16(0).Text("site"); }) },
        { "CLOSEPAGE", [] { return new ZQCClosePageAction; }, bytes([](auto& b) { b.Be32(11); }) },
        { "Delay", [] { return new ZQCDelayAction; }, bytes([](auto& b) { b.Be32(3); }) },
        { "sendmessage", [] { return new ZQCSendMessageAction; }, bytes([](auto& b) { b.Be16(4).Be16(-2); }) },
    };
    for (const Case& c : cases) {
        for (std::size_t length = 0; length <= c.bytes.size(); ++length) {
            std::unique_ptr<ZQCAction> action(c.make());
            ZQCBinaryReader reader(c.bytes.data(), static_cast<std::int32_t>(length));
            EXPECT_EQ(static_cast<bool>(action->ReadFromStore(reader, nullptr)), length == c.bytes.size())
                << c.name << " cut to " << length << " bytes";
        }
    }

    struct Hostile { const char* name; Make make; std::vector<std::uint8_t> bytes; bool reads; };
    const Hostile hostiles[] = {
        { "a link deeper than its record", [] { return new ZQCLinkAction; },
            bytes([](auto& b) { b.Be32(0).Be16(32767).Be16(0).Be32(10).Be16(0); }), false },
        { "a link of negative depth reads as no target", [] { return new ZQCLinkAction; },
            bytes([](auto& b) { b.Be32(0).Be16(-3).Be16(0); }), true },
        { "a site name longer than its record", [] { return new ZQCFSOpenPageAction; },
            bytes([](auto& b) { b.Be32(11).Be16(0).Be16(30000).Be16(0); }), false },
        { "a site name of negative length is empty", [] { return new ZQCFSOpenPageAction; },
            bytes([](auto& b) { b.Be32(11).Be16(0).Be16(-4); }), true },
    };
    for (const Hostile& h : hostiles) {
        std::unique_ptr<ZQCAction> action(h.make());
        ZQCBinaryReader reader(h.bytes.data(), static_cast<std::int32_t>(h.bytes.size()));
        EXPECT_EQ(static_cast<bool>(action->ReadFromStore(reader, nullptr)), h.reads) << h.name;
    }
}

}
}

namespace zqtest {
namespace {

// Targets naming pages the store lacks, or transitions outside both lists, end their jump like any
// other: the pages that exist are shown, the rest fail, and the jump's state ends.
TEST_F(PageMoving, JumpsToMissingPagesOrTransitionsOutsideTheListsEndCleanly)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> pages;
        std::vector<std::int32_t> values;
        std::int32_t change;
        std::vector<std::int32_t> after;
    };
    const Case cases[] = {
        { "a missing base page and child", { 99, 98 }, { 0, 0 }, 0, { 10 } },
        { "a missing child over an existing base", { 20, 98 }, { 0, 0 }, 0, { 20 } },
        { "transitions past both lists", { 20, 13 }, { 0, 32767 }, 32767, { 20, 13 } },
        { "negative transitions", { 30, 11 }, { 0, -1 }, -32768, { 30, 11 } },
    };
    for (const Case& c : cases) {
        GoHome();

        ZQCPageLocation location;
        (void)location.SetPath(c.pages.data(), c.values.data(), static_cast<std::int32_t>(c.pages.size()), c.change, true);
        ZQCLinkAction link;
        (void)link.SetTarget(location, 0);
        EXPECT_TRUE(link.Fire()) << c.name;
        Settle();
        EXPECT_EQ(OpenPageIds(), c.after) << c.name;
        ExpectJumpEnded(c.name);
    }
}

// Hears on_open, which the panels of a page fire as the page opens, and runs a test's hook.
class OpenListener : public ZQCEngineObject {
public:
    OpenListener() : m_Binding(BindEventPost(this, zq::evt::on_open, 0, nullptr)) { }
    ~OpenListener() override { Unbind(m_Binding); }
    void PostNotify(ZQCBinding*, ZQCObject*) override
    {
        if (m_Hook)
            m_Hook();
    }

    std::function<void()> m_Hook;

private:
    ZQCBinding* m_Binding;
};

// The panels of a page that a jump's page change opens fire on_open; a listener of it starts
// another jump, changes the page again, flushes the queue or closes the page being changed at once,
// while the change is still under way.
TEST_F(PageMoving, ListenersOfAnOpeningPageJumpAgainOrCloseItMidChange)
{
    OpenListener listener;
    struct Case {
        const char* name;
        std::vector<std::int32_t> target;
        std::function<void(ZQCEngine&)> act;
        std::vector<std::int32_t> after;
    };
    const Case cases[] = {
        { "the new base page jumps on", { 20 }, [](ZQCEngine&) {
             ZQCLinkAction again;
             Aim(again, { 30, 13 });
             EXPECT_TRUE(again.Fire());
         }, { 30, 13 } },
        { "the new base page changes again", { 20 }, [](ZQCEngine&) {
             ZQCChangePageAction again;
             (void)again.SetParameters(30, 4, nullptr);
             EXPECT_TRUE(again.Fire());
         }, { 30 } },
        { "the new base page flushes the queue", { 20 }, [](ZQCEngine& engine) { engine.NotifyScheduler(nullptr); }, { 20 } },
        // Last, as no page is left to change back from.
        { "the page being changed closes", { 20 }, [](ZQCEngine& engine) {
             EXPECT_TRUE(engine.RemoveOpenPage(engine.GetFirstOpenPage()));
         }, {} },
    };
    for (const Case& c : cases) {
        listener.m_Hook = nullptr;
        GoHome();

        bool acted = false;
        listener.m_Hook = [&] {
            if (!acted) {
                acted = true;
                c.act(*m_Real);
            }
        };
        ZQCLinkAction link;
        Aim(link, c.target);
        EXPECT_TRUE(link.Fire()) << c.name;
        Settle();
        listener.m_Hook = nullptr;
        EXPECT_TRUE(acted) << c.name;
        EXPECT_EQ(OpenPageIds(), c.after) << c.name;
        ExpectJumpEnded(c.name);
    }
}

// A Delay that the queue's flush drops while it runs lets the queue go on and gives its timer back,
// so no tick reaches it afterwards.
TEST_F(PageMoving, ADelayFlushedWhileItRunsGivesItsTimerBack)
{
    plat::SetClockSpinStep(0);
    plat::SetClock(5000);
    ZQCDelayAction delay;
    delay.m_Seconds = 5;
    ZQCNullAction after;
    ASSERT_TRUE(delay.Fire());
    ASSERT_TRUE(after.Queue(false));
    Settle();
    EXPECT_FALSE(after.IsDone()) << "the delay holds the queue";
    bool timerTaken = false;
    for (int slot = 0; slot < ZQCEngine::kTimerSlots; ++slot)
        timerTaken = timerTaken || m_Real->Timers().OwnerOf(slot) != nullptr;
    EXPECT_TRUE(timerTaken);

    m_Real->NotifyScheduler(nullptr);
    EXPECT_TRUE(after.IsDone());
    for (int slot = 0; slot < ZQCEngine::kTimerSlots; ++slot)
        EXPECT_EQ(m_Real->Timers().OwnerOf(slot), nullptr) << "slot " << slot;
    plat::AdvanceClock(6000);
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
        m_Real->DispatchTimer(ZQCMessageInfo(static_cast<std::uint16_t>(message.wParam), message.lParam));
    Settle();
    plat::SetClockSpinStep(1);
}

// Quit fired twice posts two closes; a message whose object's page closed before it ran reaches
// nobody and answers true.
TEST_F(PageMoving, QuitTwiceAndAMessageToAnObjectWhosePageClosed)
{
    ZQCQuitAction quit;
    ASSERT_TRUE(quit.Fire());
    ASSERT_TRUE(quit.Fire());
    Settle();
    MSG message;
    int closes = 0;
    while (PeekMessageA(&message, m_Frame, WM_CLOSE, WM_CLOSE, PM_REMOVE))
        ++closes;
    EXPECT_EQ(closes, 2);

    OpenChildren({ 11 });
    ZQCSendMessageAction toChild;
    (void)toChild.SetParameters(2, 1, PanelOf(2));
    ASSERT_TRUE(toChild.Fire());
    EXPECT_TRUE(m_Real->RemoveOpenPage(m_Real->FindOpenPage(11)));
    Settle();
    EXPECT_EQ(OpenPageIds(), std::vector<std::int32_t> { 10 });
}

using CountedDisplay = CountedPanel<ZQCDisplay>;

// Two pages of one template of counted panels, whose second panel lies over part of the first; the
// template's own panel 3, which no page record carries, lies over part of both and stays through
// every change, ahead of the new panels in the window's list.
class LaterPanelPageChange : public PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        const std::optional<ZQCTypeId> kind = PanelKindFor(CountedDisplay::Make);
        ASSERT_TRUE(kind) << "every panel kind is served";
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { 10 };
        library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = kBaseTemplate,
            .panels = { { .kind = kind->Get(), .id = 1, .width = 320, .height = 240 },
                { .kind = kind->Get(), .id = 2, .width = 100, .height = 100, .x = 30, .y = 30 },
                { .kind = kind->Get(), .id = kKept, .width = 40, .height = 40, .x = 20, .y = 20 } } } };
        Records records(21);
        for (const int page : { 10, 20 })
            records[static_cast<std::size_t>(page)] = PageRecord(kBaseTemplate,
                { { .kind = kind->Get(), .record = PanelRecord(1, {}) }, { .kind = kind->Get(), .record = PanelRecord(2, {}) } });
        ASSERT_TRUE(Bring(library, records)) << Log();
        OpenFirstPage();
        SettlePageSteps();
    }
    void TearDown() override
    {
        CountedPanels::Clear();
        PageBench::TearDown();
    }
    // The panels' paints since the last call, by definition id.
    static std::vector<std::int32_t> TakePaints() { return CountedPanels::Take(); }

    static constexpr std::int32_t kKept = 3;
};

// The change paints its new panels in page order, each once and in its own turn: the first
// panel's paint leaves the second alone until the second's own paint, which plays the transition.
// Once the change has ended, a paint of the first panel alone has the second painted over it.
TEST_F(LaterPanelPageChange, EachNewPanelIsPaintedOnceInItsTurn)
{
    struct Case {
        const char* name;
        int from;
        int to;
        int transition;
    };
    const Case cases[] = { { "no transition", 10, 20, 0 }, { "a wipe", 20, 10, 2 } };
    for (const Case& c : cases) {
        ASSERT_EQ(m_Real->GetFirstOpenPage()->GetPageId(), c.from) << c.name;
        (void)TakePaints();
        ZQCChangePageAction change;
        (void)change.SetParameters(c.to, c.transition, nullptr);
        ASSERT_TRUE(change.Fire()) << c.name;
        SettlePageSteps();
        ASSERT_EQ(m_Real->GetFirstOpenPage()->GetPageId(), c.to) << c.name << Log();
        EXPECT_EQ(TakePaints(), (std::vector<std::int32_t> { 1, 2 })) << c.name;
        EXPECT_FALSE(PanelOf(2)->IsHeldForChange()) << c.name;

        const ZQCRect part(10, 10, 50, 50);
        EXPECT_TRUE(PanelOf(1)->Paint(nullptr, &part, true)) << c.name;
        EXPECT_EQ(TakePaints(), (std::vector<std::int32_t> { 1, 2 })) << c.name << ": the later panel is painted over the first";
    }
}

// While the new panels load, an object of the kept panel draws and has the panels after it
// painted over it, as a micon's tick does while a box that a load shows lets timers run: the new
// panels are left alone until their turns, where each is painted once.
TEST_F(LaterPanelPageChange, TheNewPanelsWaitForTheirTurnsWhileTheyLoad)
{
    CountedPanels::s_OnLoad = [this](ZQCPanel& panel) {
        if (panel.GetDefinitionId() == 2) {
            EXPECT_TRUE(PanelOf(kKept)->PaintLaterPanelsOver(ZQCRect(0, 0, 40, 40)));
        }
    };
    (void)TakePaints();
    ZQCChangePageAction change;
    (void)change.SetParameters(20, 2, nullptr);
    ASSERT_TRUE(change.Fire());
    SettlePageSteps();
    ASSERT_EQ(m_Real->GetFirstOpenPage()->GetPageId(), 20) << Log();
    EXPECT_EQ(TakePaints(), (std::vector<std::int32_t> { 1, 2 }));
    EXPECT_FALSE(PanelOf(1)->IsHeldForChange());
    EXPECT_FALSE(PanelOf(2)->IsHeldForChange());
}

// A child page in the base page's client area, of counted panels, changes to a smaller page of
// another template: the window shrinks, and the open pages repaint at once what it no longer
// covers. That repaint leaves the new panel, held for its turn, alone: it is painted once, in its
// turn, with its transition.
class ShrinkingPageChange : public PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        const std::optional<ZQCTypeId> kind = PanelKindFor(CountedDisplay::Make);
        ASSERT_TRUE(kind) << "every panel kind is served";
        BenchStore store;
        store.Add(BenchStore::BaseTemplate(7));
        for (const int child : { 8, 18 }) {
            zq::writers::TemplateSpec spec = BenchStore::ChildTemplate(child);
            spec.width = spec.height = child == 8 ? 50 : 60;
            spec.panels[0].kind = kind->Get();
            spec.panels[0].width = spec.panels[0].height = spec.width;
            store.Add(spec);
        }
        store.AddPages(7, 1, { 10 });
        for (const auto& [page, templateId] : { std::pair { 11, 8 }, std::pair { 21, 18 } }) {
            store.AddPages(templateId, 2, { page });
            store.records[static_cast<std::size_t>(page)] = PageRecord(templateId, { { .kind = kind->Get(), .record = PanelRecord(2, {}) } });
            (*store.records[static_cast<std::size_t>(page)])[0] = static_cast<std::uint8_t>(zq::page::CHILD_PAGE.Get() >> 8);
            (*store.records[static_cast<std::size_t>(page)])[1] = static_cast<std::uint8_t>(zq::page::CHILD_PAGE.Get() & 0xFF);
        }
        ASSERT_TRUE(Bring(store.library, store.records)) << Log();
        OpenFirstPage();
        SettlePageSteps();
    }
    void TearDown() override
    {
        CountedPanels::Clear();
        PageBench::TearDown();
    }
};

TEST_F(ShrinkingPageChange, TheNewPanelIsPaintedOnceInItsTurn)
{
    ASSERT_TRUE(m_Real->OpenPageById(21, 0, true));
    m_Real->SetCurrentPage(m_Real->FindOpenPage(21));
    SettlePageSteps();
    zq::PageWindowBase* target = m_Real->FindOpenPage(21);
    ASSERT_NE(target, nullptr);
    (void)CountedPanels::Take();
    ZQCChangePageAction change;
    (void)change.SetParameters(11, 2, nullptr);
    ASSERT_TRUE(change.Fire());
    SettlePageSteps();
    ASSERT_EQ(target->GetPageId(), 11) << Log();
    RECT placed {};
    ASSERT_TRUE(GetWindowRect(target->GetHwnd(), &placed));
    EXPECT_EQ(placed.right - placed.left, 50) << "the window shrank";
    EXPECT_EQ(CountedPanels::Take(), std::vector<std::int32_t> { 2 });
}

// The program's main window is captioned, so its client area, where the base page and its child
// pages show, starts inside the window by the frame and caption. A page change to another template
// keeps each window where it is and leaves the rest of the screen to the new panels and their
// transition: it repaints no open page at once and validates no window.
class CaptionedPageChange : public PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        const LONG_PTR style = GetWindowLongPtrA(m_Frame, GWL_STYLE);
        SetWindowLongPtrA(m_Frame, GWL_STYLE, style | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
        SetWindowPos(m_Frame, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        BenchStore store;
        store.Add(BenchStore::BaseTemplate(7)).Add(BenchStore::BaseTemplate(17));
        // Child pages of two sizes, both inside the main window's client area.
        for (const int child : { 8, 18 }) {
            zq::writers::TemplateSpec spec = BenchStore::ChildTemplate(child);
            spec.width = spec.height = child == 8 ? 50 : 60;
            store.Add(spec);
        }
        store.AddPages(7, 1, { 10 }).AddPages(17, 1, { 20 }).AddPages(8, 2, { 11 }).AddPages(18, 2, { 21 });
        // A child page's record names its kind.
        for (const std::size_t child : { 11, 21 }) {
            (*store.records[child])[0] = static_cast<std::uint8_t>(zq::page::CHILD_PAGE.Get() >> 8);
            (*store.records[child])[1] = static_cast<std::uint8_t>(zq::page::CHILD_PAGE.Get() & 0xFF);
        }
        ASSERT_TRUE(Bring(store.library, store.records)) << Log();
        OpenFirstPage();
    }
    static void Settle() { SettlePageSteps(); }
};

TEST_F(CaptionedPageChange, WindowsKeepTheirPlaceAndNoPageRepaintsAtOnce)
{
    struct Case {
        const char* name;
        int child;
        int to;
    };
    const Case cases[] = {
        { "the base page, in the captioned main window", 0, 20 },
        { "a child page in the main window's client area", 11, 21 },
    };
    // An area of the main window away from every panel, waiting for its WM_PAINT.
    const RECT waiting { 300, 200, 310, 210 };
    for (const Case& c : cases) {
        if (c.child != 0) {
            ASSERT_TRUE(m_Real->OpenPageById(c.child, 0, true)) << c.name;
            m_Real->SetCurrentPage(m_Real->FindOpenPage(c.child));
            Settle();
        }
        zq::PageWindowBase* target = m_Real->GetOpenPages().Last();
        ASSERT_NE(target, nullptr) << c.name;
        const HWND window = target->GetHwnd();
        RECT before {};
        ASSERT_TRUE(GetWindowRect(window, &before)) << c.name;
        ValidateRect(m_Frame, nullptr);
        InvalidateRect(m_Frame, &waiting, FALSE);
        ZQCChangePageAction change;
        (void)change.SetParameters(c.to, 0, nullptr);
        ASSERT_TRUE(change.Fire()) << c.name;
        Settle();
        ASSERT_EQ(target->GetPageId(), c.to) << c.name << Log();
        RECT after {};
        ASSERT_TRUE(GetWindowRect(window, &after)) << c.name;
        EXPECT_EQ(after.left, before.left) << c.name;
        EXPECT_EQ(after.top, before.top) << c.name;
        RECT pending {};
        EXPECT_EQ(GetUpdateRect(m_Frame, &pending, FALSE), TRUE) << c.name;
        EXPECT_EQ(pending.left, waiting.left) << c.name;
        EXPECT_EQ(pending.bottom, waiting.bottom) << c.name;
    }
}

}
}
