// Objects removed and pages closed while a dispatch runs: what went is out of every list and table
// at once and marked dead, and its memory goes when the outermost dispatch has returned. Outside a
// dispatch it goes at once, and the engine's end frees what is still waiting. A build with checks
// stops where an object is freed under a call of its own.
#include "engine/DeferredFrees.h"
#include "engine/Factories.h"
#include "engine/ZQCEventHandler.h"
#include "pages/ZQCDisplay.h"
#include "pages/ZQCPageContents.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/ObjectRecords.h"
#include "tests/support/HomeAndPopupBench.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zqtest {
// Compiled in one batch with other test sources, these names meet none of theirs.
namespace deferred_destruction_tests {
namespace {

// An object that counts its frees and, asked to act, runs the test's call (which may take it out
// of its panel or close its page) and then goes on with its own members.
class Actor : public ZQCDisplayObject {
public:
    explicit Actor(int& frees)
        : m_Frees(frees)
    {
    }
    ~Actor() override { ++m_Frees; }

    // What the call left: whether the object found itself dead.
    bool Act(const std::function<void(Actor&)>& call)
    {
        call(*this);
        m_Rect = ZQCRect(1, 2, 30, 40);
        m_Width = m_Rect.Width();
        return IsDead();
    }

    int m_Width { 0 };

private:
    int& m_Frees;
};

class DeferredDestruction : public HomeAndPopupBench {
protected:
    void SetUp() override
    {
        HomeAndPopupBench::SetUp();
        ASSERT_TRUE(m_Real->OpenPageById(Popup, 0, true)) << Log();
        ASSERT_NE(Page(Popup), nullptr);
    }

    ZQCPanel* PopupPanel() { return Page(Popup)->FindPanel(1); }

    // A new actor held by the pop-up's panel.
    Actor* Place(int& frees)
    {
        ZQCPanel* panel = PopupPanel();
        auto made = std::make_unique<Actor>(frees);
        Actor* actor = made.get();
        actor->Attach(panel, ProbeObject::Kind);
        if (!panel->GetObjects().InsertByLayer(std::move(made)))
            return nullptr;
        return actor;
    }

    std::size_t Pending() { return m_Real->GetDeferredFrees().GetPendingCount(); }
};

TEST_F(DeferredDestruction, WhatGoesDuringADispatchStaysWholeUntilTheOutermostReturns)
{
    struct Case {
        const char* name;
        std::function<void(Actor&)> call;
        bool pageStays;
        // The object, and the page's panel, contents and window when it closed.
        std::size_t waiting;
    };
    const Case cases[] = {
        { "the object takes itself out of its panel", [this](Actor& actor) { (void)PopupPanel()->GetObjects().Remove(&actor); }, true, 1 },
        { "the object closes its page", [this](Actor&) { (void)m_Real->RemoveOpenPage(Page(Popup)); }, false, 4 },
        { "the object's panel is emptied", [this](Actor&) { PopupPanel()->GetObjects().RemoveAll(); }, true, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (Page(Popup) == nullptr) {
            ASSERT_TRUE(m_Real->OpenPageById(Popup, 0, true)) << Log();
        }
        int frees = 0;
        Actor* actor = Place(frees);
        ASSERT_NE(actor, nullptr);
        ZQCPage* page = Page(Popup);
        {
            zq::DispatchScope outer;
            {
                zq::DispatchScope inner;
                EXPECT_TRUE(actor->Act(c.call));
                EXPECT_EQ(actor->m_Width, 29);
                EXPECT_EQ(actor->GetOwner(), nullptr) << "a dead object names no panel";
                EXPECT_EQ(Page(Popup) != nullptr, c.pageStays);
                if (c.pageStays) {
                    EXPECT_FALSE(PopupPanel()->GetObjects().Contains(actor));
                } else {
                    // The closed page is whole too, with its window gone and nothing to show.
                    EXPECT_TRUE(page->IsDead());
                    EXPECT_EQ(page->GetHwnd(), nullptr);
                    EXPECT_EQ(page->GetPageContents(), nullptr);
                }
            }
            EXPECT_EQ(frees, 0) << "an inner dispatch frees nothing";
            EXPECT_EQ(Pending(), c.waiting);
        }
        EXPECT_EQ(frees, 1);
        EXPECT_EQ(Pending(), 0u);
    }
}

TEST_F(DeferredDestruction, OutsideADispatchTheObjectGoesAtOnce)
{
    int frees = 0;
    Actor* actor = Place(frees);
    ASSERT_NE(actor, nullptr);
    ASSERT_TRUE(PopupPanel()->GetObjects().Remove(actor));
    EXPECT_EQ(frees, 1);
    EXPECT_EQ(Pending(), 0u);
}

TEST_F(DeferredDestruction, ADeadObjectLeavesTheEnginesTablesAndItsPanelAtOnce)
{
    int frees = 0;
    Actor* actor = Place(frees);
    ASSERT_NE(actor, nullptr);
    std::int32_t slot = -1;
    ASSERT_TRUE(m_Real->AddTimer(actor, &slot, 1000));
    ASSERT_TRUE(m_Real->AddIdleHandler(actor));
    ZQCPanel* panel = PopupPanel();
    panel->SetCaptureObject(actor);
    ASSERT_EQ(panel->GetCaptureObject(), actor);
    {
        zq::DispatchScope dispatch;
        ASSERT_TRUE(panel->GetObjects().Remove(actor));
        EXPECT_EQ(m_Real->Timers().OwnerOf(slot), nullptr);
        EXPECT_FALSE(m_Real->RemoveIdleHandler(actor)) << "the object asks for idle time no more";
        EXPECT_EQ(panel->GetCaptureObject(), nullptr);
        EXPECT_EQ(frees, 0);
        EXPECT_TRUE(actor->IsDead());
    }
    EXPECT_EQ(frees, 1);
}

TEST_F(DeferredDestruction, TheEnginesEndFreesWhatIsStillWaiting)
{
    int frees = 0;
    Actor* actor = Place(frees);
    ASSERT_NE(actor, nullptr);
    // A dispatch the engine never sees end, as when the program ends inside one.
    m_Real->GetDeferredFrees().Enter();
    ASSERT_TRUE(PopupPanel()->GetObjects().Remove(actor));
    EXPECT_EQ(frees, 0);
    delete m_Real;
    m_Real = nullptr;
    EXPECT_EQ(frees, 1);
}

// The code that removed an object may still call it before the dispatch ends: an event the dead
// object fires then reaches nobody, the "before" watchers included.
TEST_F(DeferredDestruction, ADeadObjectFiresNoEvent)
{
    int frees = 0;
    Actor* actor = Place(frees);
    ASSERT_NE(actor, nullptr);
    EventRecorder events;
    events.Watch(actor, { zq::evt::on_click });
    {
        zq::DispatchScope dispatch;
        actor->FireEvent(zq::evt::on_click, 0);
        EXPECT_EQ(events.Take(), std::vector<std::string> { "on_click" }) << "alive, it is heard";
        ASSERT_TRUE(PopupPanel()->GetObjects().Remove(actor));
        ASSERT_TRUE(actor->IsDead());
        actor->FireEvent(zq::evt::on_click, 0);
        EXPECT_EQ(events.Take(), std::vector<std::string> {}) << "a dead object's event reached its watchers";
    }
    EXPECT_EQ(frees, 1);
}

// An actor holding an action that names it as owner, as a control holds its play action.
class HoldingActor : public Actor {
public:
    explicit HoldingActor(int& frees)
        : Actor(frees)
        , m_Held(std::make_unique<TraceAction>(2))
    {
        m_Held->SetOwner(this);
    }
    std::unique_ptr<TraceAction> m_Held;
};

// The scheduler runs a held action whose run closes its owner's page, or meets one whose owner's
// page closed before its turn: the action runs to its end over whole memory, a gone owner's action
// runs no more, and what went is freed once the step has returned.
TEST_F(DeferredDestruction, AHeldActionOutlivesThePageItsRunCloses)
{
    struct Case {
        const char* name;
        int closingTag;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        { "its own run closes the page", 2, { "run 2", "run 3" } },
        { "an earlier action closes the page before its turn", 1, { "run 1", "run 3" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_Trace.clear();
        if (Page(Popup) == nullptr) {
            ASSERT_TRUE(m_Real->OpenPageById(Popup, 0, true)) << Log();
        }
        int frees = 0;
        auto made = std::make_unique<HoldingActor>(frees);
        HoldingActor* actor = made.get();
        actor->Attach(PopupPanel(), ProbeObject::Kind);
        ASSERT_TRUE(PopupPanel()->GetObjects().InsertByLayer(std::move(made)));
        TraceAction::s_OnExecute = [&](TraceAction& action) {
            if (action.m_Tag != c.closingTag)
                return;
            EXPECT_TRUE(m_Real->RemoveOpenPage(Page(Popup)));
            EXPECT_EQ(frees, 0);
            EXPECT_EQ(action.m_Tag, c.closingTag) << "the running action is whole";
        };
        TraceAction first(1), later(3);
        if (c.closingTag == 1) {
            EXPECT_TRUE(first.Fire());
        }
        EXPECT_TRUE(actor->m_Held->Queue(false));
        EXPECT_TRUE(later.Fire());
        PumpSteps();
        EXPECT_EQ(g_Trace, c.expected);
        EXPECT_EQ(frees, 1) << "the owner went once the step returned";
        EXPECT_EQ(Pending(), 0u);
        m_Real->RunScheduler();
        PumpSteps();
        EXPECT_EQ(g_Trace, c.expected);
        TraceAction::s_OnExecute = nullptr;
    }
}

// A panel or page contents that counts its frees and, asked to act, runs the test's call (which may
// close its page, take it out of its page or empty the page's panels) and then goes on with its
// own members.
template <class Base>
class Counted : public Base {
public:
    explicit Counted(int& frees)
        : m_Frees(frees)
    {
    }
    ~Counted() override { ++m_Frees; }

    // Whether the object found itself dead after the call.
    bool Act(const std::function<void()>& call)
    {
        call();
        m_Calls += 1 + this->m_Handlers.GetCount();
        return this->IsDead();
    }

    int m_Calls { 0 };

private:
    int& m_Frees;
};
using CountedPanel = Counted<ZQCDisplay>;
using CountedContents = Counted<ZQCPageContents>;

// A pop-up whose contents and one panel count their frees.
class DeferredPageParts : public DeferredDestruction {
protected:
    // Closes the pop-up that is open and shows one with counting contents and panel; the counts
    // start from 0.
    void ShowCountedPopup()
    {
        if (Page(Popup) != nullptr) {
            ASSERT_TRUE(m_Real->RemoveOpenPage(Page(Popup)));
        }
        auto contents = std::make_unique<CountedContents>(m_ContentsFrees);
        ASSERT_TRUE(contents->Load(Popup)) << Log();
        auto panel = std::make_unique<CountedPanel>(m_PanelFrees);
        ASSERT_TRUE(panel->InitFromDefinition(1, contents.get()));
        m_Panel = panel.get();
        ASSERT_TRUE(contents->GetPanels().Append(std::move(panel)));
        m_Contents = contents.get();
        ASSERT_TRUE(m_Real->ShowPage(std::move(contents))) << Log();
        ASSERT_NE(Page(Popup), nullptr);
        ASSERT_EQ(Page(Popup)->GetPageContents(), m_Contents);
        ASSERT_EQ(Page(Popup)->FindPanel(1), m_Panel);
        m_PanelFrees = m_ContentsFrees = 0;
    }

    int m_PanelFrees { 0 };
    int m_ContentsFrees { 0 };
    CountedPanel* m_Panel { nullptr };
    CountedContents* m_Contents { nullptr };
};

TEST_F(DeferredPageParts, WhatGoesDuringADispatchStaysWholeUntilTheOutermostReturns)
{
    enum class Actor { Panel, Contents };
    struct Case {
        const char* name;
        Actor actor;
        // What the actor's handler does.
        std::function<void()> call;
        bool pageStays;
        bool contentsStay;
    };
    const Case cases[] = {
        { "a panel's handler closes its page", Actor::Panel, [this] { (void)m_Real->RemoveOpenPage(Page(Popup)); }, false, false },
        { "a panel takes itself out of its page", Actor::Panel, [this] { (void)m_Contents->GetPanels().Remove(m_Panel); }, true, true },
        { "a panel's handler empties its page's panels", Actor::Panel, [this] { m_Contents->GetPanels().Clear(); }, true, true },
        { "the contents' handler closes their page", Actor::Contents, [this] { (void)m_Real->RemoveOpenPage(Page(Popup)); }, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowCountedPopup();
        ZQCPage* page = Page(Popup);
        {
            zq::DispatchScope outer;
            {
                zq::DispatchScope inner;
                const bool dead = c.actor == Actor::Panel ? m_Panel->Act(c.call) : m_Contents->Act(c.call);
                EXPECT_TRUE(dead);
                EXPECT_TRUE(m_Panel->IsDead());
                EXPECT_EQ(m_Contents->IsDead(), !c.contentsStay);
                EXPECT_EQ(Page(Popup) != nullptr, c.pageStays);
                if (!c.pageStays) {
                    EXPECT_TRUE(page->IsDead());
                    EXPECT_EQ(page->GetPageContents(), nullptr);
                } else {
                    EXPECT_EQ(page->FindPanel(1), nullptr) << "a dead panel is out of its page";
                }
                // A dead panel draws nothing and names no window's focus, capture or hover.
                EXPECT_EQ(m_Panel->CreateSlate(), nullptr);
                EXPECT_TRUE(m_Panel->IsClosing());
            }
            EXPECT_EQ(m_PanelFrees, 0) << "an inner dispatch frees nothing";
            EXPECT_EQ(m_ContentsFrees, 0);
        }
        EXPECT_EQ(m_PanelFrees, 1);
        EXPECT_EQ(m_ContentsFrees, c.contentsStay ? 0 : 1);
        EXPECT_EQ(Pending(), 0u);
    }
}

TEST_F(DeferredPageParts, OutsideADispatchTheyGoAtOnceAndTheEnginesEndFreesWhatWaits)
{
    ShowCountedPopup();
    ASSERT_TRUE(m_Contents->GetPanels().Remove(m_Panel));
    EXPECT_EQ(m_PanelFrees, 1);
    ASSERT_TRUE(m_Real->RemoveOpenPage(Page(Popup)));
    EXPECT_EQ(m_ContentsFrees, 1);
    EXPECT_EQ(Pending(), 0u);

    ShowCountedPopup();
    // A dispatch the engine never sees end, as when the program ends inside one.
    m_Real->GetDeferredFrees().Enter();
    ASSERT_TRUE(m_Real->RemoveOpenPage(Page(Popup)));
    EXPECT_EQ(m_PanelFrees + m_ContentsFrees, 0);
    delete m_Real;
    m_Real = nullptr;
    EXPECT_EQ(m_PanelFrees, 1);
    EXPECT_EQ(m_ContentsFrees, 1);
}

// An object freed under a call of its own that is still on the stack (an event of its firing, its
// handlers running, an action's Execute) leaves that call running over freed memory: a build with
// checks stops there. A build without checks cannot run the faults, which free memory still in
// use.
using DeferredDestructionDeathTest = DeferredPageParts;

// A handler for the event whose one action acts at once, running the call given.
std::unique_ptr<ZQCEventHandler> ActingHandler(ZQCTypeId event)
{
    auto handler = std::make_unique<ZQCEventHandler>();
    handler->m_Event = event;
    handler->m_Actions = std::make_unique<ZQCActionSequence>();
    auto action = std::make_unique<TraceAction>(1);
    action->m_ActsAtOnce = true;
    EXPECT_TRUE(handler->m_Actions->Append(std::move(action)));
    return handler;
}

TEST_F(DeferredDestructionDeathTest, AnObjectFreedUnderACallOfItsOwnStopsACheckedBuild)
{
#ifdef NDEBUG
    GTEST_SKIP() << "a build without checks would run the faults over freed memory";
#else
    // The child goes on from the running test's state: the layer and the floors each test starts
    // are there.
    GTEST_FLAG_SET(death_test_style, "fast");
    int faultFrees = 0;
    struct Fault {
        const char* name;
        std::function<void()> free;
    };
    const Fault faults[] = {
        { "a display object its own click's handler deletes", [&] {
             Actor* actor = Place(faultFrees);
             ASSERT_TRUE(actor->m_Handlers.Append(ActingHandler(zq::evt::on_click)));
             TraceAction::s_OnActAtOnce = [this, actor](TraceAction&) { PopupPanel()->GetObjects().Take(actor).reset(); };
             actor->FireEvent(zq::evt::on_click, 0);
         } },
        { "page contents their own handler deletes", [] {
             auto contents = std::make_unique<ZQCPageContents>();
             ASSERT_TRUE(contents->m_Handlers.Append(ActingHandler(zq::evt::on_click)));
             TraceAction::s_OnActAtOnce = [&contents](TraceAction&) { contents.reset(); };
             ZQCPageContents* holder = contents.get();
             holder->RunHandlers(&holder->m_Handlers, holder, zq::evt::on_click, 0);
         } },
        { "an action its own Execute deletes", [] {
             auto action = std::make_unique<TraceAction>(2);
             TraceAction::s_OnExecute = [&action](TraceAction&) { action.reset(); };
             ZQCAction* running = action.get();
             (void)running->Run();
         } },
    };
    for (const Fault& fault : faults)
        EXPECT_DEATH(fault.free(), R"(VERIFY\((m_OwnCalls == 0|!m_Running)\) failed)") << fault.name;
    TraceAction::s_OnActAtOnce = nullptr;
    TraceAction::s_OnExecute = nullptr;
#endif
}

// The ways the program lets objects go pass in every build: under its own call an object goes
// through the disposal path, and a running action through DiscardAction; an owner frees what none
// of whose calls run, inside a dispatch and outside.
TEST_F(DeferredPageParts, TheDisposalPathAndAnOwnersFreeOutsideTheObjectsOwnCallsPass)
{
    ShowCountedPopup();
    int frees = 0;
    Actor* actor = Place(frees);
    ASSERT_NE(actor, nullptr);
    ASSERT_TRUE(actor->m_Handlers.Append(ActingHandler(zq::evt::on_click)));
    TraceAction::s_OnActAtOnce = [this, actor](TraceAction&) { EXPECT_TRUE(PopupPanel()->GetObjects().Remove(actor)); };
    actor->FireEvent(zq::evt::on_click, 0);
    TraceAction::s_OnActAtOnce = nullptr;
    EXPECT_EQ(frees, 1);
    auto discarded = std::make_unique<TraceAction>(3);
    TraceAction::s_OnExecute = [&discarded](TraceAction&) { DiscardAction(std::move(discarded)); };
    {
        zq::DispatchScope dispatch;
        ZQCAction* running = discarded.get();
        EXPECT_TRUE(running->Run());
        ASSERT_TRUE(m_Contents->GetPanels().Remove(m_Panel));
        auto owned = std::make_unique<TraceAction>(4);
        owned.reset();
        auto panel = std::make_unique<ZQCDisplay>();
        panel.reset();
    }
    TraceAction::s_OnExecute = nullptr;
    EXPECT_EQ(m_PanelFrees, 1);
    EXPECT_EQ(Pending(), 0u);
    auto action = std::make_unique<TraceAction>(5);
    action.reset();
    auto contents = std::make_unique<ZQCPageContents>();
    contents.reset();
}

}
}
}
