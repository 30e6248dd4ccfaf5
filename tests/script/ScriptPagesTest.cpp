// Scripts on open pages: object references and object variables found through pages, panels and
// object ids, variables found by panel and page ids, the Command action running its procedure for
// its owner from a page store, and hostile procedures that close or change the page they run on.
#include "actions/ZQCCommandAction.h"
#include "objects/ObjectKinds.h"
#include "script/ZQCProcedure.h"
#include "tests/support/PageBench.h"
#include "tests/support/ScriptTestSupport.h"

#include <memory>

namespace zqtest {
namespace {

using namespace token;
using zq::writers::AssignmentSpec;
using zq::writers::ExpressionSpec;
using zq::writers::NameOperand;
using zq::writers::NumberOperand;
using zq::writers::ObjectOperand;
using zq::writers::ProcedureSpec;
using zq::writers::ScopeSpec;

constexpr int kTemplate = 7;
enum PageId { Home, Other };
constexpr int ValueProperty = 28;
constexpr int VisibleProperty = 30;
// Variable names.
constexpr int Count = 100;
constexpr int Shown = 101;
constexpr int Step = 102;
constexpr int Shared = 103;

// A digit control as scripts see one: a probe object that answers Left (1), Visible (30) and Value
// (28) through the numbered property interface.
class DigitProbe : public ProbeObject {
public:
    static constexpr ZQCTypeId Kind = zq::obj::DigitControl;

    PropertyResult GetIntProperty(std::int32_t id, std::int32_t& value) override
    {
        if (id == ValueProperty)
            value = m_Value;
        else if (id == 1)
            value = m_Rect.m_Left;
        else
            return PropertyResult::Undefined;
        return PropertyResult::Done;
    }
    PropertyResult SetIntProperty(std::int32_t id, std::int32_t value) override
    {
        if (id != ValueProperty)
            return PropertyResult::Undefined;
        m_Value = value;
        return PropertyResult::Done;
    }
    PropertyResult GetBoolProperty(std::int32_t id, ZQCBool& value) override
    {
        if (id != VisibleProperty)
            return PropertyResult::Undefined;
        value = m_Visible;
        return PropertyResult::Done;
    }
    PropertyResult SetBoolProperty(std::int32_t id, ZQCBool value) override
    {
        if (id != VisibleProperty)
            return PropertyResult::Undefined;
        m_Visible = value;
        return PropertyResult::Done;
    }
    PropertyType GetPropertyType(std::int32_t id, std::int32_t&) override
    {
        if (id == ValueProperty || id == 1)
            return PropertyType::Number;
        return id == VisibleProperty ? PropertyType::Logical : PropertyType::None;
    }

    static std::unique_ptr<ZQCDisplayObject> Make() { return std::make_unique<DigitProbe>(); }

    std::int32_t m_Value { 0 };
};

// A panel of the page record: its digit probes, its handler records (after their count) and its
// script holder.
struct ScriptPanel {
    int id { 1 };
    std::vector<ProbeSpec> digits {};
    int handlerCount { 0 };
    std::vector<std::uint8_t> handlers {};
    const ScopeSpec* scope { nullptr };
};

std::vector<std::uint8_t> ScriptPageRecord(const ScopeSpec* pageScope, const std::vector<ScriptPanel>& panels)
{
    BigEndianBytes record;
    record.Be16(zq::page::BASE_PAGE.Get()).Be16(kTemplate).Be16(0).Be16(0).Be16(0);
    zq::writers::WriteScriptHolder(record, pageScope);
    record.Be16(static_cast<int>(panels.size()));
    for (const ScriptPanel& panel : panels) {
        record.Be16(zq::panel::Display.Get()).Be16(panel.id).Be16(static_cast<int>(panel.digits.size()));
        for (const ProbeSpec& digit : panel.digits) {
            record.Be16(DigitProbe::Kind.Get()).Be16(digit.id).Be16(digit.style);
            record.Be16(digit.rect.m_Left).Be16(digit.rect.m_Top).Be16(digit.rect.m_Right).Be16(digit.rect.m_Bottom).Be16(digit.zOrder);
        }
        record.Be16(panel.handlerCount).Bytes(panel.handlers);
        zq::writers::WriteScriptHolder(record, panel.scope);
    }
    record.Be16(0).Be32(0).Be16(0);
    return record.Get();
}

// One handler record of the event running one Command with the procedure.
std::vector<std::uint8_t> CommandHandler(ZQCTypeId event, const ProcedureSpec& procedure)
{
    BigEndianBytes out;
    out.Be16(event.Get()).Be16(1).Be16(zq::act::Command.Get());
    zq::writers::WriteProcedure(out, procedure);
    return out.Get();
}

// name := name + step
AssignmentSpec Add(int name, zq::writers::OperandSpec step)
{
    return { { { Push }, { NameOperand(name) } }, { { Push, Push, Plus }, { NameOperand(name), step } } };
}

// The counting procedure: three times round a loop, count := count + step; then the object
// variable's object shows the count in its Value property. Fires the trace action 1 first when
// asked, and sets Value of the context's own first object after it.
ProcedureSpec CountingProcedure(bool fireFirst)
{
    ProcedureSpec procedure {
        .conditions = { { 1, { { Push, Push, Less }, { NameOperand(Step), NumberOperand(3) } } } },
        .assignments = { Add(Count, NumberOperand(1)), Add(Step, NumberOperand(1)),
            { { { Push }, { NameOperand(Shown, ValueProperty) } }, { { Push }, { NameOperand(Count) } } },
            { { { Push }, { ObjectOperand(-1, ValueProperty, 1) } }, { { Push }, { NumberOperand(99) } } } },
        .hasLocals = true,
        .locals = { zq::writers::NumberVariable(Step, 0) },
    };
    if (fireFirst) {
        procedure.code = { 6, 0, 4, 3 };
        procedure.actionCount = 1;
        procedure.actions = Written([](BigEndianBytes& out) { out.Be16(TraceAction::Kind.Get()).Be16(1); });
    } else {
        procedure.code = { 9, 0, 9, 4, 0, 4, 1, 11, 0, 4, 2 };
    }
    return procedure;
}

class ScriptPages : public PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        ASSERT_TRUE(zq::Kinds().RegisterDisplayObject(DigitProbe::Kind, DigitProbe::Make));
        ASSERT_TRUE(zq::Kinds().RegisterAction(zq::act::Command, zq::KeywordActionKind<ZQCCommandAction>()));
    }

    // Brings up a store whose home page holds panels 1 and 2 (digits 5 and 6 in panel 1, digit 7 in
    // panel 2) with the page's and the panels' scripts, and another page of the same template.
    void BringScriptPages(const ScopeSpec* pageScope, ScriptPanel first, ScriptPanel second = { .id = 2 })
    {
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { Home };
        library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = kTemplate,
            .panels = { { .kind = zq::panel::Display.Get(), .id = 1, .width = 320, .height = 480 },
                { .kind = zq::panel::Display.Get(), .id = 2, .width = 200, .height = 100, .x = 320, .y = 240 } } } };
        zq::writers::LibraryScriptsSpec scripts;
        scripts.globals = { zq::writers::NumberVariable(Shared, 1), zq::writers::ObjectVariable(Shown + 10, 5, 1, Home) };
        library.scripts = zq::writers::WriteLibraryScripts(scripts);
        first.id = 1;
        first.digits = { { .id = 5, .rect = ZQCRect(10, 10, 50, 30) }, { .id = 6, .rect = ZQCRect(60, 10, 90, 30) } };
        second.digits = { { .id = 7, .rect = ZQCRect(0, 0, 20, 20) } };
        ASSERT_TRUE(Bring(library, { ScriptPageRecord(pageScope, { first, second }), ScriptPageRecord(nullptr, {}) })) << Log();
    }

    DigitProbe* Digit(int panel, int id)
    {
        ZQCPanel* owner = Page(Home) != nullptr ? Page(Home)->FindPanel(panel) : nullptr;
        return owner != nullptr ? static_cast<DigitProbe*>(owner->FindObjectById(id)) : nullptr;
    }
    // The action list of the panel's first handler, where its Command is.
    ZQCCommandAction* CommandOf(int panel)
    {
        ZQCEventHandler* handler = Page(Home)->FindPanel(panel)->m_Handlers.First();
        return handler != nullptr ? dynamic_cast<ZQCCommandAction*>(handler->m_Actions->First()) : nullptr;
    }
    // Lets the scheduler run what the events queued.
    void RunQueued()
    {
        for (int round = 0; round < 10 && PumpSteps() > 0; ++round) {
        }
    }
    // Closing the base page takes the main window with it: a fresh one takes its place, as the
    // program's frame would, and the scheduler's steps go there from now on.
    void NewMainWindow()
    {
        HWND fresh = CreateWindowExA(0, FrameClass, "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(fresh, nullptr);
        m_Windows.push_back(fresh);
        m_Real->SetMainWindow(fresh);
    }
    // Opens the home page again when it has closed.
    void ReopenHome()
    {
        if (Page(Home) != nullptr)
            return;
        NewMainWindow();
        ASSERT_TRUE(m_Real->OpenPageById(Home, 0, true));
        OpenFirstPage();
    }
    void TearDown() override
    {
        PageBench::TearDown();
        for (HWND window : m_Windows)
            DestroyWindow(window);
    }

    std::vector<HWND> m_Windows;
};

TEST_F(ScriptPages, ACommandCountsIntoAPageVariableAndShowsItThroughAnObjectProperty)
{
    const ScopeSpec page { .variables = { zq::writers::NumberVariable(Count, 0), zq::writers::ObjectVariable(Shown, 5) } };
    BringScriptPages(&page, { .handlerCount = 1, .handlers = CommandHandler(zq::evt::on_open, CountingProcedure(false)) });
    OpenFirstPage();
    RunQueued();
    ASSERT_NE(Digit(1, 5), nullptr);
    EXPECT_EQ(Digit(1, 5)->m_Value, 3) << "the count reached the digit through the object variable";
    EXPECT_EQ(Digit(1, 6)->m_Value, 0);
    EXPECT_EQ(Digit(1, 5)->GetId(), 5);
    EXPECT_EQ(TheScopeList().FindVariable(Count, -1, Home)->GetScalarNumber(), 3) << "a page-qualified lookup finds the page's variable";
    EXPECT_EQ(GetValueStack().GetCount(), 0);

    // A copy fired again counts on from the page variable, with fresh locals of its own.
    Page(Home)->FindPanel(1)->FireEvent(zq::evt::on_open, 0);
    RunQueued();
    EXPECT_EQ(Digit(1, 5)->m_Value, 6);
    auto* stored = dynamic_cast<ZQCProcedure*>(CommandOf(1)->GetProcedure());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(dynamic_cast<ZQCScope*>(stored->GetScript())->m_Variables.FindByName(Step)->GetScalarNumber(), 0)
        << "the stored procedure never runs itself";
}

TEST_F(ScriptPages, ReferencesFindObjectsByPagePanelAndId)
{
    const ScopeSpec panelScope { .variables = { zq::writers::NumberVariable(Shared, 2) } };
    const ScopeSpec pageScope { .variables = { zq::writers::NumberVariable(Shared, 3) } };
    BringScriptPages(&pageScope, { .scope = &panelScope });
    OpenFirstPage();
    Digit(1, 5)->m_Value = 55;
    Digit(1, 6)->m_Value = 66;
    Page(Home)->FindPanel(2)->FindObjectById(7);
    static_cast<DigitProbe*>(Page(Home)->FindPanel(2)->FindObjectById(7))->m_Value = 77;
    ZQCEventObject* inPanel1 = Digit(1, 6);
    ZQCEventObject* panel1 = Page(Home)->FindPanel(1);

    struct Case {
        const char* name;
        zq::writers::OperandSpec operand;
        ZQCEventObject* context;
        std::int32_t value;
    };
    const Case cases[] = {
        { "an object of the context's panel", ObjectOperand(5, ValueProperty, 1), inPanel1, 55 },
        { "name -1 is the context itself", ObjectOperand(-1, ValueProperty, 1), inPanel1, 66 },
        { "a panel context stands for its first object", ObjectOperand(-1, ValueProperty, 1), panel1, 55 },
        { "another panel of the page", ObjectOperand(7, ValueProperty, 1, 2), inPanel1, 77 },
        { "a page id and a panel id", ObjectOperand(7, ValueProperty, 1, 2, Home), nullptr, 77 },
        { "a page id without a panel id searches its panels", ObjectOperand(7, ValueProperty, 1, -1, Home), nullptr, 77 },
        { "a page that is not open", ObjectOperand(7, ValueProperty, 1, 2, Other), inPanel1, 0 },
        { "a panel the page lacks", ObjectOperand(5, ValueProperty, 1, 9), inPanel1, 0 },
        { "an id no object has", ObjectOperand(8, ValueProperty, 1), inPanel1, 0 },
        { "a property the object lacks reads neutral", ObjectOperand(5, 4, 1), inPanel1, 0 },
        { "an object variable naming page and panel", NameOperand(Shown + 10, ValueProperty), nullptr, 55 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Evaluate({ { Push }, { c.operand } }, c.context).result.GetNumber(c.context), c.value) << c.name;

    // The same name in the global, page and panel scopes: the ids choose.
    struct Lookup {
        const char* name;
        int panelId;
        int pageId;
        std::int32_t value;
    };
    const Lookup lookups[] = {
        { "no ids: the most recent scope", -1, -1, 2 },
        { "the panel's definition id", 1, -1, 2 },
        { "the panel and its page", 1, Home, 2 },
        { "the page id alone finds the page contents' scope", -1, Home, 3 },
        { "another panel's id passes over both to the global", 2, -1, 1 },
        { "a page that is not the panel's", 1, Other, 1 },
    };
    for (const Lookup& l : lookups) {
        ZQCVariable* found = TheScopeList().FindVariable(Shared, l.panelId, l.pageId);
        ASSERT_NE(found, nullptr) << l.name;
        EXPECT_EQ(found->GetScalarNumber(), l.value) << l.name;
    }

    // Once the page has closed, every reference to it reads neutral and its scopes have left.
    EXPECT_TRUE(m_Real->RemoveOpenPage(Page(Home)));
    EXPECT_EQ(Evaluate({ { Push }, { NameOperand(Shown + 10, ValueProperty) } }).result.m_Number, 0);
    EXPECT_EQ(Evaluate({ { Push }, { ObjectOperand(7, ValueProperty, 1, -1, Home) } }).result.m_Number, 0);
    EXPECT_EQ(TheScopeList().FindVariable(Shared, -1, -1)->GetScalarNumber(), 1);
    EXPECT_EQ(TheScopeList().GetCount(), 2) << "only the global scopes remain";
}

TEST_F(ScriptPages, SpritePointsAndRectsAndOtherKindsRects)
{
    BringScriptPages(nullptr, {});
    OpenFirstPage();
    ZQCPanel* panel = Page(Home)->FindPanel(1);
    ZQCSpriteObject sprite;
    sprite.Attach(panel, zq::obj::SpriteObject);
    sprite.SetLocation(ZQCPoint(4, 5));
    sprite.SetBoundary(ZQCRect(0, 0, 100, 100));
    ZQCSpriteObject navSprite;
    navSprite.Attach(panel, zq::obj::NavSpriteObject);
    struct Case {
        const char* name;
        ZQCEventObject* context;
        int property;
        std::string point;
        std::string rect;
    };
    const Case cases[] = {
        { "a sprite's position", &sprite, 57, "4,5", "0,0,0,0" },
        { "a sprite's boundary", &sprite, 62, "0,0", "0,0,100,100" },
        { "a sprite's hot point", &sprite, 105, "-1,-1", "0,0,0,0" },
        { "a kind that only shares the sprite's class", &navSprite, 57, "0,0", "0,0,0,0" },
        { "another kind: no point, its rectangle", Digit(1, 5), 57, "0,0", "10,10,50,30" },
    };
    for (const Case& c : cases) {
        ZQCOperand reference;
        reference.m_State = zq::operand::ObjectRef;
        reference.m_PropertyId = c.property;
        const ZQCPoint point = reference.GetPoint(c.context);
        const ZQCRect rect = reference.GetRect(c.context);
        EXPECT_EQ(std::to_string(point.m_X) + "," + std::to_string(point.m_Y), c.point) << c.name;
        EXPECT_EQ(std::to_string(rect.m_Left) + "," + std::to_string(rect.m_Top) + "," + std::to_string(rect.m_Right) + ","
                + std::to_string(rect.m_Bottom),
            c.rect)
            << c.name;
    }

    // Points and rects are set only on sprites; a sprite moves only while it plays.
    sprite.SetStateDirect(ZQCSpriteObject::Enabled | ZQCSpriteObject::Playing, true);
    ZQCOperand target = Pt(30, 40);
    EXPECT_TRUE(zq::SetScriptProperty(sprite, 57, 4, Pt(30, 40), nullptr));
    EXPECT_EQ(sprite.GetCurrentPosition().m_X, 30);
    EXPECT_FALSE(zq::SetScriptProperty(*Digit(1, 5), 57, 4, target, nullptr)) << "a point to another kind is refused";
    EXPECT_FALSE(zq::SetScriptProperty(sprite, 58, 4, Pt(1, 3), nullptr)) << "frames past the sprite's count are refused";
    EXPECT_TRUE(zq::SetScriptProperty(sprite, 63, 5, Rc(1, 1, 5, 5), nullptr));
    EXPECT_EQ(sprite.GetClipRect().m_Right, 5);
}

// The hostile deeds a procedure's action may do at once: close the page the procedure runs on, or
// change it for another in its place.
enum class Deed { Close, Change };

TEST_F(ScriptPages, HostileProceduresLeaveNothingDangling)
{
    // Panel 1's click runs a procedure that fires the trace action and then sets a Value of its
    // context's; panel 2's click runs one that calls the panel's function 50, whose body fires it.
    zq::writers::FunctionSpec closer { .id = 50, .body = { .code = { 6, 0 }, .actionCount = 1,
                                                      .actions = Written([](BigEndianBytes& out) { out.Be16(TraceAction::Kind.Get()).Be16(1); }) } };
    const ScopeSpec functions { .functions = { closer } };
    ProcedureSpec calling = CountingProcedure(false);
    calling.code = { 7, 0, 4, 3 };
    calling.statements = { { { Call }, {}, { 50 } } };
    const ScopeSpec page { .variables = { zq::writers::NumberVariable(Count, 0), zq::writers::ObjectVariable(Shown, 5) } };
    BringScriptPages(&page, { .handlerCount = 1, .handlers = CommandHandler(zq::evt::on_click, CountingProcedure(true)) },
        { .id = 2, .handlerCount = 1, .handlers = CommandHandler(zq::evt::on_click, calling), .scope = &functions });

    struct Case {
        const char* name;
        int panel;
        Deed deed;
    };
    const Case cases[] = {
        { "a procedure closes its page and goes on with its context", 1, Deed::Close },
        { "a procedure changes its page and goes on with its context", 1, Deed::Change },
        { "a function closes the page its scope lives on", 2, Deed::Close },
    };
    for (const Case& c : cases) {
        if (zq::PageWindowBase* other = m_Real->FindOpenPage(Other)) {
            EXPECT_TRUE(m_Real->RemoveOpenPage(other));
        }
        ReopenHome();
        OpenFirstPage();
        ZQCPanel* panel = Page(Home)->FindPanel(c.panel);
        // The copies the Command makes carry the trace action's act-at-once switch.
        ZQCAction* trace = c.panel == 2 ? dynamic_cast<ZQCScope*>(panel->GetScript())->m_Functions.First()->m_Body.m_Actions.First()
                                        : dynamic_cast<ZQCProcedure*>(CommandOf(1)->GetProcedure())->m_Actions.First();
        ASSERT_NE(trace, nullptr) << c.name;
        static_cast<TraceAction*>(trace)->m_ActsAtOnce = true;
        TraceAction::s_OnActAtOnce = [this, deed = c.deed](TraceAction&) {
            EXPECT_TRUE(m_Real->RemoveOpenPage(Page(Home)));
            if (deed == Deed::Change) {
                NewMainWindow();
                (void)m_Real->OpenPageById(Other, 0, true);
            }
        };
        panel->FireEvent(zq::evt::on_click, 0);
        RunQueued();
        TraceAction::s_OnActAtOnce = nullptr;
        EXPECT_EQ(g_Trace, std::vector<std::string> { "act 1" }) << c.name;
        g_Trace.clear();
        EXPECT_EQ(Page(Home), nullptr) << c.name;
        EXPECT_EQ(m_Real->FindOpenPage(Other) != nullptr, c.deed == Deed::Change) << c.name;
        EXPECT_EQ(GetValueStack().GetCount(), 0) << c.name;
        EXPECT_EQ(zq::ScriptFloor().callDepth, 0) << c.name;
        EXPECT_EQ(TheScopeList().GetCount(), 2) << c.name << ": the closed page's scopes have left the list";
    }
}

TEST_F(ScriptPages, ACommandQueuedBehindTheCloseOfItsOwnersPageRunsForNobody)
{
    const ScopeSpec page { .variables = { zq::writers::NumberVariable(Count, 0), zq::writers::ObjectVariable(Shown, 5) } };
    BringScriptPages(&page, { .handlerCount = 1, .handlers = CommandHandler(zq::evt::on_click, CountingProcedure(false)) });
    OpenFirstPage();
    RunQueued();
    // The close goes first in the scheduler's queue, the Command's copy behind it.
    auto close = std::make_unique<TraceAction>(2);
    TraceAction::s_OnExecute = [this](TraceAction&) {
        EXPECT_TRUE(m_Real->RemoveOpenPage(Page(Home)));
        NewMainWindow();
    };
    (void)m_Real->Schedule(std::move(close));
    Page(Home)->FindPanel(1)->FireEvent(zq::evt::on_click, 0);
    RunQueued();
    TraceAction::s_OnExecute = nullptr;
    EXPECT_EQ(g_Trace, std::vector<std::string> { "run 2" });
    EXPECT_EQ(Page(Home), nullptr);
    EXPECT_EQ(GetValueStack().GetCount(), 0);

    // Opened again, the page's new panel is the owner the next copy finds; the first copy is gone,
    // or the count would be 6.
    ReopenHome();
    Page(Home)->FindPanel(1)->FireEvent(zq::evt::on_click, 0);
    RunQueued();
    EXPECT_EQ(Digit(1, 5)->m_Value, 3);
    EXPECT_EQ(Digit(1, 6)->m_Value, 0);
}

}
}
