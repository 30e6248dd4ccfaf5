// Objects removed and pages closed while a dispatch runs: what went is out of every list and table
// at once and marked dead, and its memory goes when the outermost dispatch has returned. Outside a
// dispatch it goes at once, and the engine's end frees what is still waiting.
#include "engine/DeferredFrees.h"
#include "engine/ZQCEventHandler.h"
#include "pages/ZQCPageContents.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/ObjectRecords.h"
#include "tests/support/PageBench.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zqtest {
// Compiled in one batch with other test sources, these names meet none of theirs.
namespace deferred_destruction_tests {
namespace {

constexpr int kHomeTemplate = 7;
constexpr int kPopupTemplate = 8;
enum PageId { Home, Popup };

// An object that counts its frees and, asked to act, runs the test's call (which may take it out
// of its panel or close its page) and then goes on with its own members.
class Actor : public ZQCDisplayObject {
public:
    explicit Actor(int& frees)
        : m_Frees(frees)
    {
    }
    ~Actor() override { ++m_Frees; }

    // What the call left: whether the object found itself dead, and whether a watch it held over
    // the call had ended.
    std::pair<bool, bool> Act(const std::function<void(Actor&)>& call)
    {
        ZQCHandlerList::LifeWatch watch(m_Handlers);
        call(*this);
        m_Rect = ZQCRect(1, 2, 30, 40);
        m_Width = m_Rect.Width();
        return { IsDead(), watch.Ended() };
    }

    int m_Width { 0 };

private:
    int& m_Frees;
};

class DeferredDestruction : public PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { Home };
        const auto display = [](int width, int height) {
            return zq::writers::PanelDefinitionSpec { .kind = zq::panel::Display.Get(), .id = 1, .width = width, .height = height };
        };
        library.templates = {
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = kHomeTemplate, .panels = { display(640, 480) } },
            { .pageKind = zq::page::POPUP_PAGE.Get(), .id = kPopupTemplate, .width = 120, .height = 80, .panels = { display(120, 80) } },
        };
        ASSERT_TRUE(Bring(library, { PageRecord(kHomeTemplate), PageRecord(kPopupTemplate) })) << Log();
        OpenFirstPage();
        ASSERT_TRUE(m_Real->OpenPageById(Popup, 0, true)) << Log();
        ASSERT_NE(Page(Popup), nullptr);
    }

    ZQCPanel* PopupPanel() { return Page(Popup)->FindPanel(1); }

    // A new actor held by the pop-up's panel.
    Actor* Place(int& frees)
    {
        ZQCPanel* panel = PopupPanel();
        auto* actor = new Actor(frees);
        actor->Attach(panel, ProbeObject::Kind);
        if (!panel->GetObjects().InsertByLayer(actor)) {
            delete actor;
            return nullptr;
        }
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
        // The object, and the page when it closed.
        std::size_t waiting;
    };
    const Case cases[] = {
        { "the object takes itself out of its panel", [this](Actor& actor) { PopupPanel()->GetObjects().Remove(&actor); }, true, 1 },
        { "the object closes its page", [this](Actor&) { m_Real->RemoveOpenPage(Page(Popup)); }, false, 2 },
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
                const auto [dead, ended] = actor->Act(c.call);
                EXPECT_TRUE(dead);
                EXPECT_TRUE(ended);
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
        EXPECT_EQ(m_Real->FindTimerOwner(slot), nullptr);
        EXPECT_FALSE(m_Real->RemoveIdleHandler(actor)) << "the object asks for idle time no more";
        EXPECT_EQ(panel->GetCaptureObject(), nullptr);
        EXPECT_EQ(frees, 0);
        // A watch taken on the dead object has ended from the start.
        ZQCHandlerList::LifeWatch late(actor->m_Handlers);
        EXPECT_TRUE(late.Ended());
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
        ASSERT_TRUE(PopupPanel()->GetObjects().InsertByLayer(made.get()));
        (void)made.release();
        TraceAction::s_OnExecute = [&](TraceAction& action) {
            if (action.m_Tag != c.closingTag)
                return;
            m_Real->RemoveOpenPage(Page(Popup));
            EXPECT_EQ(frees, 0);
            EXPECT_EQ(action.m_Tag, c.closingTag) << "the running action is whole";
        };
        TraceAction first(1), later(3);
        if (c.closingTag == 1)
            first.Fire();
        actor->m_Held->Queue(false);
        later.Fire();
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

}
}
}
