// Bindings: filters, order, unbinding, and walks that survive targets unbinding during their
// notification.
#include "engine/TypeRegistry.h"
#include "engine/ZQCBinding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Listeners append their name and "pre" or "post" to this shared log, in the order they are told,
// and the tests compare it with the expected calls. A test binds listeners under an id, with a
// value and a source as filters, then notifies that id. Because the log is global, it is emptied
// before each test and between the steps of one; otherwise earlier calls would count in a later
// comparison.
std::vector<std::string> g_Told;

// Records what it is told under its name, then runs a test's hook.
class Listener : public ZQCEngineObject {
public:
    explicit Listener(std::string name) : m_Name(std::move(name)) { }
    void PreNotify(ZQCBinding* binding, ZQCObject*) override { Told("pre", binding); }
    void PostNotify(ZQCBinding* binding, ZQCObject*) override { Told("post", binding); }

    // Runs after the call is logged, so a listener that unbinds itself here still appears in the
    // log for that walk.
    std::function<void(ZQCBinding*)> m_Hook;

private:
    void Told(const char* when, ZQCBinding* binding)
    {
        g_Told.push_back(m_Name + " " + when);
        // A copy runs, so the hook may replace itself.
        if (auto hook = m_Hook)
            hook(binding);
    }
    std::string m_Name;
};

class Bindings : public ::testing::Test {
protected:
    // Type ids are numbered before a test binds anything, as bindings are made and notified by id.
    void SetUp() override
    {
        g_Told.clear();
        NumberTypeIds();
    }
    void TearDown() override { FreeTypeTables(); }
};

using Told = std::vector<std::string>;

// A value of 0 or a null source in a binding lets everything through. Value 3 from the other
// source reaches only "any"; value 7 from the bound source passes all three filters.
TEST_F(Bindings, FiltersChooseWhichNotificationsReachTheTarget)
{
    Listener any("any"), seven("seven"), fromSource("source");
    ZQCObject source, otherSource;
    BindEventPost(&any, zq::evt::on_click, 0, nullptr);
    BindEventPost(&seven, zq::evt::on_click, 7, nullptr);
    ZQCBinding* sourceBound = BindEventPost(&fromSource, zq::evt::on_click, 0, &source);

    NotifyEventPost(zq::evt::on_click, 3, &otherSource);
    EXPECT_EQ(g_Told, (Told { "any post" }));
    g_Told.clear();
    NotifyEventPost(zq::evt::on_click, 7, &source);
    EXPECT_EQ(g_Told, (Told { "any post", "seven post", "source post" }));

    // NotifyPost's answer reflects the value filter, not whether the target was told: a wrong
    // source gives true, while value 6 against 7 gives false.
    EXPECT_TRUE(sourceBound->NotifyPost(0, &otherSource)) << "a source miss still answers true";
    EXPECT_FALSE(BindEventPost(&seven, zq::evt::on_click, 7, nullptr)->NotifyPost(6, &source));
}

TEST_F(Bindings, ListenersAreToldInBindingOrderAndTablesAreSeparate)
{
    Listener first("first"), second("second");
    BindActionPre(&first, zq::act::PLAYWAVE, 0, nullptr);
    BindActionPre(&second, zq::act::PLAYWAVE, 0, nullptr);
    // Unlike an action's own subscriptions, the same target may be bound here twice, and it is
    // then told twice, each time at its binding's place in the order.
    BindActionPre(&first, zq::act::PLAYWAVE, 0, nullptr);
    // An event binding under an action's id: it must stay silent when the action is notified,
    // which would otherwise log four calls instead of three.
    ZQCBinding* eventBinding = BindEventPre(&first, zq::act::PLAYWAVE, 0, nullptr);

    NotifyActionPre(zq::act::PLAYWAVE, 0, nullptr);
    EXPECT_EQ(g_Told, (Told { "first pre", "second pre", "first pre" }));
    g_Told.clear();
    NotifyActionPost(zq::act::PLAYWAVE, 0, nullptr);
    EXPECT_TRUE(g_Told.empty()) << "the after table holds nothing";

    Unbind(eventBinding);
    NotifyActionPre(zq::act::PLAYWAVE, 0, nullptr);
    EXPECT_EQ(g_Told.size(), 3u) << "unbinding an event binding leaves the action tables alone";
}

TEST_F(Bindings, UnbindAllLeavesNoBindingOfTheTarget)
{
    Listener gone("gone"), stays("stays");
    BindEventPre(&gone, zq::evt::on_open, 0, nullptr);
    BindEventPost(&gone, zq::evt::on_open, 0, nullptr);
    BindActionPre(&gone, zq::act::Link, 0, nullptr);
    // Bound ahead of "gone" in the same table, so removing one target's bindings has to leave its
    // neighbour in place.
    BindActionPost(&stays, zq::act::Link, 0, nullptr);
    BindActionPost(&gone, zq::act::Link, 0, nullptr);
    UnbindAll(&gone);
    NotifyEventPre(zq::evt::on_open, 0, nullptr);
    NotifyEventPost(zq::evt::on_open, 0, nullptr);
    NotifyActionPre(zq::act::Link, 0, nullptr);
    NotifyActionPost(zq::act::Link, 0, nullptr);
    EXPECT_EQ(g_Told, (Told { "stays post" }));
}

// A target changes the list it is told from: each row's hook runs inside the first listener's
// notification; the walk must neither read a deleted binding nor end early.
TEST_F(Bindings, WalkSurvivesTargetsChangingTheListDuringTheirNotification)
{
    struct Case {
        const char* name;
        std::function<void(Listener& first, ZQCBinding* firstBinding, ZQCBinding* secondBinding)> hook;
        Told expected;
        // How many times the first listener is told in the second walk, which equals the bindings
        // it has left: 0 once unbound, 2 after binding anew.
        long firstInNextWalk;
    };
    const Case cases[] = {
        { "unbinds itself", [](Listener&, ZQCBinding* self, ZQCBinding*) { Unbind(self); },
            { "first post", "second post", "third post" }, 0 },
        { "unbinds its successor", [](Listener&, ZQCBinding*, ZQCBinding* next) { Unbind(next); },
            { "first post", "third post" }, 1 },
        { "unbinds every binding of itself", [](Listener& first, ZQCBinding*, ZQCBinding*) { UnbindAll(&first); },
            { "first post", "second post", "third post" }, 0 },
        { "binds anew", [](Listener& first, ZQCBinding*, ZQCBinding*) {
              // The new binding joins the list while it is being walked, but the running walk does
              // not reach it; only the next one tells "first" twice.
              BindEventPost(&first, zq::evt::on_close, 0, nullptr);
          },
            { "first post", "second post", "third post" }, 2 },
        { "notifies the same list again", [](Listener& first, ZQCBinding* self, ZQCBinding*) {
              first.m_Hook = nullptr;
              Unbind(self);
              // The inner walk runs to its end first, without the unbound "first", and tells
              // second and third. The outer walk then goes on and tells both again, giving five
              // entries.
              NotifyEventPost(zq::evt::on_close, 0, nullptr);
          },
            { "first post", "second post", "third post", "second post", "third post" }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_Told.clear();
        Listener first("first"), second("second"), third("third");
        ZQCBinding* firstBinding = BindEventPost(&first, zq::evt::on_close, 0, nullptr);
        ZQCBinding* secondBinding = BindEventPost(&second, zq::evt::on_close, 0, nullptr);
        BindEventPost(&third, zq::evt::on_close, 0, nullptr);
        first.m_Hook = [&](ZQCBinding*) {
            // The hook acts once per row. Left set, it would run again in the second walk, where
            // the successor row would unbind a binding that is already deleted.
            first.m_Hook = nullptr;
            c.hook(first, firstBinding, secondBinding);
        };
        NotifyEventPost(zq::evt::on_close, 0, nullptr);
        EXPECT_EQ(g_Told, c.expected);

        // The next walk sees the list as the hook left it, the unbound ones deleted.
        g_Told.clear();
        NotifyEventPost(zq::evt::on_close, 0, nullptr);
        EXPECT_EQ(std::count(g_Told.begin(), g_Told.end(), "first post"), c.firstInNextWalk);
        // The rows share one on_close list, so bindings left here would be told in the next row's
        // walks, after these listeners have gone out of scope.
        UnbindAll(&first);
        UnbindAll(&second);
        UnbindAll(&third);
    }
}

}
