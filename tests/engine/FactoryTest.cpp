// The factories over the registries of kinds: an id nobody registered makes nothing, a kind is
// registered once and only for an id inside its family, and what a registered kind makes carries
// the ids the factories and their callers give it.
#include "engine/Factories.h"
#include "engine/KindRegistry.h"
#include "engine/TypeRegistry.h"
#include "tests/support/EnginePageStubs.h"
#include "foundation/ErrorReporting.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace zqtest {
namespace {

using Factories = EngineTest;

// These two add nothing to their stubs; being types of their own, they let typeid tell which maker
// built an object.
class LocalPanel : public StubPanel { };
class LocalPage : public StubPage { };

TEST_F(Factories, AnIdNobodyRegisteredMakesNothing)
{
    zq::test::ProgramFolder folder;
    folder.ReadSettings("LogErrors=1\n");
    SetMainStarted();
    // Each loop starts at -1 and includes the LAST_ value, so an id below the family and the
    // closing bound are looked up as well as the kinds between them.
    for (int id = -1; id <= zq::obj::LAST_OBJ.Get(); ++id)
        EXPECT_EQ(zq::Kinds().FindDisplayObject(id), nullptr) << id;
    for (int id = -1; id <= zq::panel::LAST_PANEL.Get(); ++id)
        EXPECT_EQ(CreatePanel(id), nullptr) << id;
    for (int id = -1; id <= zq::page::LAST_PAGE.Get(); ++id)
        EXPECT_EQ(CreatePage(id), nullptr) << id;
    for (int id = -1; id <= LAST_RES.Get(); ++id)
        EXPECT_EQ(zq::Kinds().FindMedia(id), nullptr) << id;
    EXPECT_EQ(CreateAction(zq::act::Back), nullptr);
    EXPECT_EQ(folder.Read("error.log"), "") << "the factories report nothing";

    // A copy of a kind nobody serves is refused in the program's words.
    TraceAction source(1);
    EXPECT_EQ(CopyAction(zq::act::Back, &source), nullptr);
    // The whole log is compared, so this one line also shows that logging was on when the check
    // above found the log empty.
    EXPECT_EQ(folder.Read("error.log"), "Attempt to create an invalid action\n");
    EXPECT_EQ(NewPageContents(), nullptr) << "page contents come from the pages floor's maker";
    // The maker is set only after the null check above, which needs it absent. It takes no id, so
    // a single maker serves every request for page contents.
    zq::Kinds().SetPageContentsMaker([]() -> std::unique_ptr<zq::PageContentsBase> { return std::make_unique<StubPageContents>(); });
    EXPECT_NE(NewPageContents(), nullptr) << "page contents need no kind";
}

TEST_F(Factories, EachIdInsideItsFamilyIsRegisteredOnce)
{
    zq::KindRegistry& kinds = zq::Kinds();
    const zq::PanelMaker local = zq::MakeKind<zq::PanelBase, LocalPanel>;
    struct Case { const char* name; int id; bool registered; };
    // Both named bounds are exclusive: were LAST_PANEL 10, ids 1 to 9 would register, and 10 would
    // be refused.
    const Case cases[] = {
        { "the first bound", zq::panel::NULL_PANEL.Get(), false },
        { "the last bound", zq::panel::LAST_PANEL.Get(), false },
        { "below the family", -1, false },
        { "the first kind", 1, true },
        { "the last kind", zq::panel::LAST_PANEL.Get() - 1, true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kinds.RegisterPanel(c.id, local), c.registered) << c.name;
        // The lookup has to agree with the answer of the registration, so a refused id leaves no
        // entry behind.
        EXPECT_EQ(kinds.FindPanel(c.id) != nullptr, c.registered) << c.name;
    }
    // Id 1 was taken by LocalPanel in the loop above, so this relies on the loop having run.
    // Offering a different type makes a replacement visible in the typeid check below.
    EXPECT_FALSE(kinds.RegisterPanel(1, zq::MakeKind<zq::PanelBase, StubPanel>)) << "a second registration is refused";
    const std::unique_ptr<zq::PanelBase> panel(CreatePanel(1));
    ASSERT_NE(panel, nullptr);
    // Through a reference to a polymorphic class, typeid names the object's real type; applied to
    // a pointer it would name only the pointer's declared type.
    const zq::PanelBase& madePanel = *panel;
    EXPECT_EQ(typeid(madePanel), typeid(LocalPanel)) << "and the first kind stays";
    EXPECT_FALSE(kinds.RegisterPage(zq::page::BASE_PAGE, nullptr)) << "a null maker serves nothing";
    EXPECT_EQ(CreatePage(zq::page::BASE_PAGE), nullptr);
    // The same id is accepted here, so the refused null maker did not use up its one registration.
    ASSERT_TRUE(kinds.RegisterPage(zq::page::BASE_PAGE, zq::MakeKind<zq::PageWindowBase, LocalPage>));
    const std::unique_ptr<zq::PageWindowBase> page(CreatePage(zq::page::BASE_PAGE));
    ASSERT_NE(page, nullptr);
    const zq::PageWindowBase& madePage = *page;
    EXPECT_EQ(typeid(madePage), typeid(LocalPage));
    EXPECT_FALSE(kinds.RegisterAction(zq::act::LAST_ACT, TraceActionKind));
    // Back is a valid id, as the next test registers it, so the refusal comes from the empty kind
    // and not from the range.
    EXPECT_FALSE(kinds.RegisterAction(zq::act::Back, zq::ActionKind {})) << "an action kind makes and copies";
}

TEST_F(Factories, ActionsCarryTheRequestedIdAndCopiesTheirSourcesId)
{
    // The traced kind serves "NULL"; a copy made for another id carries that id.
    std::unique_ptr<ZQCAction> made(CreateActionById(TraceAction::Kind));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetId(), TraceAction::Kind);
    // One kind now serves two ids, so an action made for Back shows whether its id came from the
    // request or from the kind.
    ASSERT_TRUE(zq::Kinds().RegisterAction(zq::act::Back, TraceActionKind));
    std::unique_ptr<ZQCAction> stamped(CreateActionById(zq::act::Back));
    EXPECT_EQ(stamped->GetId(), zq::act::Back) << "the caller stamps the id over the constructor's";
    TraceAction source(7);
    EXPECT_TRUE(source.SetId(zq::act::Back));
    std::unique_ptr<ZQCAction> copy(CopyAction(zq::act::Back, &source));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetId(), zq::act::Back);
    // The cast holds because Back was registered with TraceActionKind above. Only the source was
    // given tag 7, so finding it here means its contents were copied along with the id.
    EXPECT_EQ(static_cast<TraceAction*>(copy.get())->m_Tag, 7) << "the kind's own copy ran";
}

}
}
