// Moving between pages on an engine brought up on a generated store: the page actions a link
// schedules and their order, what each jump leaves behind (link state, refresh batch, on_open),
// the same under hostile listeners that flush the queue or close pages at each step, and the page
// change, open and close actions on their own.
#include "actions/LinkActions.h"
#include "actions/MessageActions.h"
#include "actions/PageActions.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCBinding.h"
#include "engine/ZQCIdleScheduler.h"
#include "platform/core/kernel/Clock.h"
#include "tests/support/PageBench.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zqtest {
namespace {

constexpr int kBaseTemplate = 7;
constexpr int kChildTemplate = 8;
constexpr int kTemplatePanel = 5;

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
    location.SetPath(pages.data(), values.data(), static_cast<std::int32_t>(pages.size()), 0, true);
    link.SetTarget(location, 0);
}

class PageMoving : public PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        zq::writers::TemplateLibrarySpec library;
        library.width = 600;
        library.height = 400;
        library.startPages = { 10 };
        library.templates = {
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = kBaseTemplate,
                .panels = { { .kind = zq::panel::Display.Get(), .id = 1, .width = 100, .height = 80 },
                    { .kind = zq::panel::Display.Get(), .id = kTemplatePanel, .width = 60, .height = 40 } } },
            { .pageKind = zq::page::CHILD_PAGE.Get(), .id = kChildTemplate,
                .panels = { { .kind = zq::panel::Display.Get(), .id = 2, .width = 50, .height = 50 } } },
        };
        Records records(31);
        for (const int base : { 10, 20, 30 })
            records[static_cast<std::size_t>(base)] = PageRecord(kBaseTemplate, { { .record = PanelRecord(1, {}) } });
        for (const int child : { 11, 12, 13 })
            records[static_cast<std::size_t>(child)] = PageRecord(kChildTemplate, { { .record = PanelRecord(2, {}) } });
        ASSERT_TRUE(Bring(library, records)) << Log();
        OpenFirstPage();
        m_Recorder = std::make_unique<Recorder>();
    }
    void TearDown() override
    {
        m_Recorder.reset();
        PageBench::TearDown();
    }

    // Opens the child pages over the base page, each over the one before.
    void OpenChildren(const std::vector<std::int32_t>& children)
    {
        for (const std::int32_t child : children) {
            ASSERT_TRUE(m_Real->OpenPageById(child, 0, true)) << child;
            m_Real->SetCurrentPage(m_Real->FindOpenPage(child));
        }
    }
    // Dispatches scheduler steps and page openings until none waits.
    static void Settle()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, WM_USER, WM_USER + 1, PM_REMOVE))
            DispatchMessageA(&message);
    }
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
        EXPECT_EQ(m_Real->GetRefreshState() & ~1u, 0u) << name;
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
        ZQCChangePageAction home;
        home.SetParameters(10, 0, nullptr);
        ASSERT_TRUE(home.Fire()) << c.name;
        Settle();
        while (m_Real->CountOpenPages() > 1)
            m_Real->RemoveOpenPage(m_Real->GetOpenPages().Last());
        m_Real->SetCurrentPage(m_Real->GetFirstOpenPage());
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
             if (engine.CountOpenPages() > 1)
                 engine.RemoveOpenPage(engine.GetOpenPages().Last());
         } },
    };
    for (const Hostility& hostility : hostilities) {
        for (int step = 1; step <= 4; ++step) {
            const std::string name = std::string(hostility.name) + " at step " + std::to_string(step);
            ZQCChangePageAction home;
            home.SetParameters(10, 0, nullptr);
            home.Fire();
            Settle();
            while (m_Real->CountOpenPages() > 1)
                m_Real->RemoveOpenPage(m_Real->GetOpenPages().Last());
            m_Real->SetCurrentPage(m_Real->GetFirstOpenPage());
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
    change.SetParameters(20, 4, nullptr);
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
    missing.SetParameters(25, 0, nullptr);
    ASSERT_TRUE(missing.Fire());
    Settle();
    EXPECT_EQ(window->GetPageId(), 20);
    EXPECT_FALSE(m_Real->IsModalStateActive());

    // A copy flushed before it ran ends the modal state its Fire began.
    ASSERT_TRUE(change.Fire());
    m_Real->NotifyScheduler(nullptr);
    EXPECT_FALSE(m_Real->IsModalStateActive());
}

TEST_F(PageMoving, OpenAndCloseActionsFollowTheirWindowRules)
{
    ZQCClosePageAction close;
    close.SetTarget(10);
    EXPECT_TRUE(close.Execute()) << "the base page is never closed";
    EXPECT_EQ(OpenPageIds(), std::vector<std::int32_t> { 10 });
    close.SetTarget(11);
    EXPECT_FALSE(close.Execute()) << "a page that is not open";

    ZQCAppendPageAction append;
    append.SetParameters(11, 6, nullptr);
    EXPECT_TRUE(append.Execute());
    EXPECT_EQ(OpenPageIds(), (std::vector<std::int32_t> { 10, 11 }));
    EXPECT_TRUE(append.Execute()) << "an open page is refreshed, not opened twice";
    EXPECT_EQ(m_Real->CountOpenPages(), 2);

    ZQCOpenPageAction missing;
    missing.SetParameters(25, 0, nullptr);
    EXPECT_FALSE(missing.Execute()) << "the engine's failure is the answer";

    // CloseChild closes the window after the current one; none after it: false.
    m_Real->SetCurrentPage(m_Real->GetFirstOpenPage());
    ZQCCloseChildAction closeChild;
    EXPECT_TRUE(closeChild.Fire());
    Settle();
    EXPECT_EQ(OpenPageIds(), std::vector<std::int32_t> { 10 });
    EXPECT_EQ(m_Real->GetCurrentPageWindow(), m_Real->GetFirstOpenPage());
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
        change.SetParameters(1, c.transition, nullptr);
        ZQCOpenPageAction open;
        open.SetParameters(1, c.transition, nullptr);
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
    message99.SetParameters(99, 1, nullptr);
    EXPECT_TRUE(message99.Execute());
}

}
}
