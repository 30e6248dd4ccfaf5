// Event firing through bindings and handler lists in their fixed order, suppression, the handler
// list's stored form, the script holder and the property type check.
#include "tests/support/EngineTestSupport.h"

#include "engine/DeferredFrees.h"
#include "engine/ZQCEventObject.h"
#include "engine/ZQCScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace zqtest {
namespace {

using Trace = std::vector<std::string>;

// Records "<name> before" and "<name> after" for the events it is bound to.
class EventRecorder : public ZQCEngineObject {
public:
    explicit EventRecorder(std::string name) : m_Name(std::move(name)) { }
    // Writes to the same trace as the actions, so the order of bindings and handler lists can be
    // read from one sequence.
    void PreNotify(ZQCBinding*, ZQCObject*) override { g_Trace.push_back(m_Name + " before"); }
    void PostNotify(ZQCBinding*, ZQCObject*) override { g_Trace.push_back(m_Name + " after"); }
    std::string m_Name;
};

// A firing object, the current page with its contents, a template and the global handlers, each
// holding one on_click handler whose traced action carries the list's number.
class EventFiring : public EngineTest {
protected:
    // The numbers 1 to 5 follow the order in which the lists are expected to run. The object's
    // on_open handler carries 9, which would turn up in a trace if a click ran handlers of other
    // events.
    void SetUp() override
    {
        EngineTest::SetUp();
        const ZQCTypeId click = zq::evt::on_click;
        ASSERT_TRUE(ReadHandlers(m_Object.m_Handlers, { { click, { 1 } }, { zq::evt::on_open, { 9 } } }));
        ASSERT_TRUE(ReadHandlers(m_Page->m_Handlers, { { click, { 2 } } }));
        ASSERT_TRUE(ReadHandlers(m_Contents.m_Handlers, { { click, { 3 } } }));
        ASSERT_TRUE(ReadHandlers(m_Template, { { click, { 4 } } }));
        ASSERT_TRUE(ReadHandlers(m_Global, { { click, { 5 } } }));
        m_Engine->m_Page = m_Page;
        m_Engine->m_Contents = &m_Contents;
        m_Engine->m_TemplateHandlers = &m_Template;
        m_Engine->m_GlobalHandlers = &m_Global;
        BindEventPre(&m_Recorder, click, 0, nullptr);
        BindEventPost(&m_Recorder, click, 0, nullptr);
        // With this set an action is traced when it is copied for scheduling as well as when it
        // runs, which separates what happens inside FireEvent from what happens later.
        TraceAction::s_TraceCopies = true;
    }
    void TearDown() override
    {
        // The bindings refer to the recorder, a member of this fixture, so they have to go before
        // it does.
        UnbindAll(&m_Recorder);
        delete m_Page;
        EngineTest::TearDown();
    }

    ZQCEventObject m_Object;
    // Held by pointer, unlike its neighbours, because one test disposes of the page in the middle
    // of an event. That test leaves null here, which TearDown may delete.
    ZQCEventObject* m_Page { new ZQCEventObject };
    ZQCEventObject m_Contents;
    ZQCHandlerList m_Template;
    ZQCHandlerList m_Global;
    EventRecorder m_Recorder { "binding" };
};

TEST_F(EventFiring, RunsBindingsAndHandlerListsInTheirFixedOrderAndActionsOnlyLater)
{
    // Firing only copies the actions and schedules the copies. None of them runs until PumpSteps,
    // so "binding after" comes before every "run" entry.
    m_Object.FireEvent(zq::evt::on_click, 0);
    EXPECT_EQ(g_Trace, (Trace { "binding before", "copy 1", "copy 2", "copy 3", "copy 4", "copy 5", "binding after" }));
    g_Trace.clear();
    PumpSteps();
    EXPECT_EQ(g_Trace, (Trace { "run 1", "run 2", "run 3", "run 4", "run 5" }));
    EXPECT_EQ(m_Engine->m_Refreshes, 0) << "every action was scheduled";
}

TEST_F(EventFiring, SuppressedEventStopsAtOnceAndAllowingItRestoresFiring)
{
    // Suppression comes before everything else: not even the bindings hear the event, and no
    // scheduler step is posted.
    SuppressEvent(zq::evt::on_click.Get());
    m_Object.FireEvent(zq::evt::on_click, 0);
    EXPECT_TRUE(g_Trace.empty());
    EXPECT_FALSE(Scheduler().IsStepPosted());
    AllowEvent(zq::evt::on_click.Get());
    m_Object.FireEvent(zq::evt::on_click, 0);
    // Seven entries are the five copies and the binding's before and after.
    EXPECT_EQ(g_Trace.size(), 7u);
}

TEST_F(EventFiring, PageListsRunOnlyForAnOpenCurrentPage)
{
    struct Case {
        const char* name;
        bool hasPage;
        bool pageOpen;
        bool hasTemplate;
        Trace expected;
    };
    // Lists 2, 3 and 4 belong to the page, its contents and its template, and drop out together
    // when there is no open page. Lists 1 and 5, of the firing object and the global handlers, run
    // in each case.
    const Case cases[] = {
        { "no current page", false, true, true, { "copy 1", "copy 5" } },
        { "page no longer open", true, false, true, { "copy 1", "copy 5" } },
        { "template missing", true, true, false, { "copy 1", "copy 2", "copy 3", "copy 5" } },
    };
    UnbindAll(&m_Recorder);
    for (const Case& c : cases) {
        g_Trace.clear();
        m_Engine->m_Page = c.hasPage ? m_Page : nullptr;
        m_Engine->m_PageOpen = c.pageOpen;
        m_Engine->m_TemplateHandlers = c.hasTemplate ? &m_Template : nullptr;
        m_Object.FireEvent(zq::evt::on_click, 0);
        EXPECT_EQ(g_Trace, c.expected) << c.name;
        m_Engine->NotifyScheduler(nullptr);
    }
}

TEST_F(EventFiring, CurrentPageFiringRunsItsOwnListTwice)
{
    UnbindAll(&m_Recorder);
    // The page is both the firing object and the current page, so its list is run once in each
    // role. Nothing removes the duplicate, and m_Object takes no part.
    m_Page->FireEvent(zq::evt::on_click, 0);
    EXPECT_EQ(g_Trace, (Trace { "copy 2", "copy 2", "copy 3", "copy 4", "copy 5" }));
}

TEST_F(EventFiring, ActionThatCannotBeScheduledAsksForOneRefreshPerList)
{
    // Two actions of the firing object's list carry an id no factory serves.
    ZQCActionSequence& actions = *m_Object.m_Handlers.First()->m_Actions;
    // Only the id is changed. The action itself stays valid, but a copy has to be made through the
    // factory for its id, and LAST_ACT has none.
    EXPECT_TRUE(actions.First()->SetId(zq::act::LAST_ACT));
    std::unique_ptr<ZQCAction> second = CreateActionById(TraceAction::Kind);
    EXPECT_TRUE(second->SetId(zq::act::LAST_ACT));
    EXPECT_TRUE(actions.Append(std::move(second)));
    m_Object.FireEvent(zq::evt::on_click, 0);
    // Two actions failed in the same list, yet one refresh is asked for. The other lists scheduled
    // theirs and add nothing.
    EXPECT_EQ(m_Engine->m_Refreshes, 1);
}

TEST_F(EventFiring, BindingThatDestroysTheFiringObjectEndsTheEvent)
{
    // Made with new because the binding below takes ownership of it and disposes of it. The test
    // must not touch it once the event has fired.
    auto* doomed = new ZQCEventObject;
    ASSERT_TRUE(ReadHandlers(doomed->m_Handlers, { { zq::evt::on_click, { 7 } } }));
    class Destroyer : public ZQCEngineObject {
    public:
        // Removed as the program removes an object: through the deferral.
        void PreNotify(ZQCBinding*, ZQCObject* source) override
        {
            // FireEvent is still running on this object when the binding is called, so the object
            // goes through Dispose instead of being deleted on the spot.
            zq::Dispose(std::unique_ptr<ZQCEventObject>(static_cast<ZQCEventObject*>(source)));
        }
    } destroyer;
    UnbindAll(&m_Recorder);
    BindEventPre(&destroyer, zq::evt::on_click, 0, nullptr);
    doomed->FireEvent(zq::evt::on_click, 0);
    // The page, template and global lists hold click handlers too. The empty trace shows that the
    // whole event ends, and not just the destroyed object's own list.
    EXPECT_TRUE(g_Trace.empty()) << "nothing of the destroyed object's event runs";
    UnbindAll(&destroyer);
}

TEST_F(EventFiring, ActionActingAtOnceMayCloseThePageWhoseHandlersRun)
{
    UnbindAll(&m_Recorder);
    // The page now has two click handlers, number 2 from SetUp and then this one. First therefore
    // still gives number 2, the one made to act at once, and 6 must not run after it.
    ASSERT_TRUE(ReadHandlers(m_Page->m_Handlers, { { zq::evt::on_click, { 6 } } }));
    static_cast<TraceAction*>(m_Page->m_Handlers.First()->m_Actions->First())->m_ActsAtOnce = true;
    TraceAction::s_OnActAtOnce = [this](TraceAction&) {
        // The engine must stop naming the page before the page goes. The exchange leaves m_Page
        // null, so TearDown does not delete the page a second time.
        m_Engine->m_Page = nullptr;
        zq::Dispose(std::unique_ptr<ZQCEventObject>(std::exchange(m_Page, nullptr)));
    };
    m_Object.FireEvent(zq::evt::on_click, 0);
    // The closed page's later handler, its contents and its template run no more.
    EXPECT_EQ(g_Trace, (Trace { "copy 1", "act 2", "copy 5" }));
    // The actions of lists 1 and 5 were scheduled. The refresh comes from the list whose action
    // acted at once.
    EXPECT_EQ(m_Engine->m_Refreshes, 1);
}

TEST_F(EventFiring, HandlersAllowIsFalseWhileAnActionOfTheEventRuns)
{
    EXPECT_TRUE(m_Object.HandlersAllow(zq::evt::on_click));
    // A held action of the handler, queued by a control rather than copied, plays.
    auto* held = static_cast<TraceAction*>(m_Object.m_Handlers.First()->m_Actions->First());
    // Keeps the action running after its step, until Finish is called, so the state in the middle
    // of an event can be examined.
    held->m_Playing = true;
    EXPECT_TRUE(held->Queue(false));
    PumpSteps();
    EXPECT_FALSE(m_Object.HandlersAllow(zq::evt::on_click));
    // The block is per event: the running click action does not hold back the on_open handler of
    // the same object.
    EXPECT_TRUE(m_Object.HandlersAllow(zq::evt::on_open));
    held->Finish();
    EXPECT_TRUE(m_Object.HandlersAllow(zq::evt::on_click));
}

using HandlerLists = EngineTest;

TEST_F(HandlerLists, StoredListsKeepTheRecordsReadBeforeAFault)
{
    // Checks the answer and the number of records kept separately, because a failed read still
    // leaves the complete records before the fault in the list.
    struct Case {
        const char* name;
        StoreBytes bytes;
        bool succeeds;
        int records;
    };
    const ZQCTypeId click = zq::evt::on_click;
    // A negative count reads as an empty list and succeeds. In the case of five records the third
    // asks for one action of id 99 and fails, so two are kept, and the two well-formed records
    // after it are not read.
    const Case cases[] = {
        { "count 0", StoreBytes().Be16(0), true, 0 },
        { "negative count", StoreBytes().Be16(-1), true, 0 },
        { "empty action list", StoreBytes().Be16(1).Handler(click, {}), true, 1 },
        { "third of five fails",
            StoreBytes().Be16(5).Handler(click, { 1 }).Handler(click, { 2 }).Be16(click.Get()).Be16(1).Be16(99)
                .Handler(click, { 4 }).Handler(click, { 5 }),
            false, 2 },
        { "record cut short", StoreBytes().Be16(2).Handler(click, { 1 }).Be16(click.Get()), false, 1 },
    };
    for (const Case& c : cases) {
        ZQCHandlerList list;
        ZQCBinaryReader reader = c.bytes.Reader();
        EXPECT_EQ(static_cast<bool>(list.Read(reader, nullptr)), c.succeeds) << c.name;
        EXPECT_EQ(list.GetCount(), c.records) << c.name;
        for (ZQCEventHandler* handler = list.First(); handler != nullptr; handler = list.Next(handler))
            EXPECT_NE(handler->m_Actions, nullptr) << c.name << ": a kept record has its sequence";
    }
}

// Every cut and many corrupted bytes of a small stored list: the read fails cleanly on a cut and
// whatever a corrupted list yields fires without harm.
TEST_F(HandlerLists, CutOrCorruptedStoredListsFailCleanly)
{
    const ZQCTypeId click = zq::evt::on_click;
    StoreBytes whole;
    whole.Be16(3).Handler(click, { 1, 2 }).Handler(zq::evt::on_open, {}).Handler(click, { 3 });
    const std::vector<BYTE>& bytes = whole.Bytes();

    // Stops one byte short of the whole list. A cut exactly between two records must fail as well,
    // since the count of 3 still promises more.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        ZQCHandlerList list;
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(length));
        EXPECT_FALSE(list.Read(reader, nullptr)) << "cut at " << length;
    }
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        // The four patterns flip the lowest bit, all but the top bit, the top bit alone and the
        // whole byte. Numbers are stored high byte first, so 0x80 on the first byte turns the
        // count 3 into 0x8003, which is -32765 as a signed value.
        for (const BYTE flip : { BYTE { 0x01 }, BYTE { 0x7F }, BYTE { 0x80 }, BYTE { 0xFF } }) {
            std::vector<BYTE> corrupt = bytes;
            corrupt[at] ^= flip;
            ZQCEventObject object;
            ZQCBinaryReader reader(corrupt.data(), static_cast<std::int32_t>(corrupt.size()));
            // Either answer will do: the read keeps what it could make sense of.
            (void)object.m_Handlers.Read(reader, &object);
            // Starts at -1 and includes LAST_EVT, so a corrupted event id at either end of the
            // range is fired as well.
            for (int event = -1; event <= zq::evt::LAST_EVT.Get(); ++event)
                object.FireEvent(ZQCTypeId(event), 0);
            // Runs what the events scheduled while the object still exists. It is destroyed at the
            // end of each round.
            PumpSteps();
        }
    }
}

TEST_F(HandlerLists, TwoRecordsOfOneEventBothRunInListOrder)
{
    ZQCEventObject object;
    // The record without actions in the middle must neither end the walk nor hide the second
    // record with actions.
    ASSERT_TRUE(ReadHandlers(object.m_Handlers, { { zq::evt::on_click, { 1 } }, { zq::evt::on_click, {} },
                                                    { zq::evt::on_click, { 2 } } }));
    object.FireEvent(zq::evt::on_click, 0);
    PumpSteps();
    EXPECT_EQ(g_Trace, (Trace { "run 1", "run 2" }));
}

TEST(EventObject, ScriptHolderIsOwnedAndRegisteredUnlessTheObjectIsAScriptRoutine)
{
    // Differs from a plain event object only in its kind, which is enough to keep its script
    // holder off the scope list.
    class ScriptFunction : public ZQCEventObject {
    public:
        EventObjectKind Kind() override { return EventObjectKind::ScriptFunction; }
    };
    const std::int32_t before = TheScopeList().GetCount();
    // The script is preceded by a two-byte flag, high byte first: 0 for none, 1 for one that
    // follows.
    const BYTE absent[] = { 0, 0 };
    const BYTE present[] = { 0, 1 };
    {
        ZQCEventObject object;
        ZQCBinaryReader noScript(absent, 2);
        EXPECT_TRUE(object.ReadScript(noScript));
        EXPECT_EQ(object.GetScript(), nullptr);

        // The data ends right after the flag, so the script's own read finds no bytes. Its answer
        // is ignored because only the holder matters here.
        ZQCBinaryReader withScript(present, 2);
        (void)object.ReadScript(withScript);
        ASSERT_NE(object.GetScript(), nullptr) << "the holder stays with the object whatever its read gave";
        EXPECT_EQ(object.GetScript()->GetOwner(), &object);
        EXPECT_TRUE(TheScopeList().Contains(object.GetScript()));

        ScriptFunction function;
        ZQCBinaryReader functionScript(present, 2);
        (void)function.ReadScript(functionScript);
        ASSERT_NE(function.GetScript(), nullptr);
        EXPECT_FALSE(TheScopeList().Contains(function.GetScript()));
    }
    // Compared after the inner block has destroyed both objects. A holder left on the list would
    // make the count larger than before.
    EXPECT_EQ(TheScopeList().GetCount(), before) << "destroyed objects take their holders off the list";
}

TEST(EventObject, CheckPropertyTypeExemptsProperty32)
{
    class Typed : public ZQCEventObject {
    public:
        // Knows only property 1, a number. Each other id, 32 included, is reported as having no
        // type.
        PropertyType GetPropertyType(std::int32_t id, std::int32_t&) override
        {
            return id == 1 ? PropertyType::Number : PropertyType::None;
        }
    } object;
    struct Case {
        std::int32_t id;
        PropertyType expected;
        PropertyResult result;
    };
    // Ids 2 and 32 both have no type here, yet 2 is Undefined and 32 is Done. The exemption must
    // therefore come from CheckPropertyType itself and not from the object's answer.
    const Case cases[] = {
        { 1, PropertyType::Number, PropertyResult::Done },
        { 1, PropertyType::String, PropertyResult::WrongType },
        { 2, PropertyType::Number, PropertyResult::Undefined },
        { 32, PropertyType::Logical, PropertyResult::Done },
    };
    for (const Case& c : cases)
        EXPECT_EQ(object.CheckPropertyType(c.id, c.expected), c.result) << "property " << c.id;
}

}
}
