// The engine brought up on a generated page store, and the rules by which it opens pages: already
// open, single-open templates, template panels, owners, independence, unknown kinds, missing
// records and the removal of windows the engine still names.
#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTemplateLibrary.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Language.h"
#include "foundation/ZQCVersionInfo.h"
#include "pages/PageKinds.h"
#include "pages/PanelKinds.h"
#include "pages/ZQCDisplayObject.h"
#include "platform/win32/Memory.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/StartableTitle.h"
#include "tools/writers/StoreWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace zqtest {
// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace page_building_tests {
namespace {

using zq::writers::BigEndianBytes;

// The title the engine starts with here: its store data is accepted without reading a byte, and
// whether it starts is a switch that a test can turn before it calls Initialise.
class StartingTitle : public ZQCTitleAppBase {
public:
    ZQCBool Initialise() override { return m_Starts; }
    ZQCBool LoadFromStore(ZQCBinaryReader&) override { return true; }
    bool m_Starts { true };
};

// A page record without script, panels or handlers.
std::vector<std::uint8_t> PageRecord(ZQCTypeId kind, int templateId)
{
    BigEndianBytes record;
    // The order of the calls is the layout. With eight 16-bit fields, one of 32 bits and a last
    // one of 16, a record is 22 bytes long. The template id in the second field ties the page to
    // an entry of the library written in SetUp.
    record.Be16(kind.Get()).Be16(templateId).Be16(10).Be16(20).Be16(0).Be16(0).Be16(0).Be16(0).Be32(0).Be16(0);
    return record.Get();
}

// A page's number is its place in the store's records, so these names and spec.records must keep
// the same order. NoRecord (4) and NoPanelRecord (5) fall on the two empty entries. NoPanelRecord
// is never opened as a page; a template's panel refers to it.
enum Page { Home, Popup, OtherPopup, Child, NoRecord, NoPanelRecord, UnknownKind, StoredPanel };
// Popup and OtherPopup both carry template 8, which is what lets a test try to open one
// single-open template through two different pages.
constexpr int kHomeTemplate = 7, kPopupTemplate = 8, kChildTemplate = 9, kBadKindTemplate = 10, kStoredPanelTemplate = 11;
constexpr int kTemplatePanelId = 5;

// Writes a settings file and a small page store to a folder, then makes a new engine for them but
// leaves Initialise to the tests, so that a test can first change how the title behaves.
class PageBuilding : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The engine of the base fixture goes before m_Real is made, and its pointer is cleared so
        // that nobody uses or deletes the freed object.
        delete m_Engine;
        m_Engine = nullptr;
        SetMainStarted();
        // Tests compare error.log word for word, so logging has to be on before the engine starts.
        m_Folder.ReadSettings("LogErrors=1\n");

        zq::writers::PageStoreSpec spec = zq::test::CurrentStoreHead();
        spec.names = { "home" };
        zq::writers::TemplateLibrarySpec library;
        library.width = 600;
        library.height = 400;
        // Initialise opens this page by itself, so the tests that bring the engine up begin with
        // one open page and count from there.
        library.startPages = { Home };
        library.templates = {
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = kHomeTemplate },
            { .pageKind = zq::page::POPUP_PAGE.Get(), .id = kPopupTemplate, .singleOpen = true,
                .panels = { { .kind = zq::panel::Display.Get(), .id = kTemplatePanelId, .width = 50, .height = 40 } } },
            { .pageKind = zq::page::CHILD_PAGE.Get(), .id = kChildTemplate },
            { .pageKind = zq::page::LAST_PAGE.Get(), .id = kBadKindTemplate },
            { .pageKind = zq::page::CHILD_PAGE.Get(), .id = kStoredPanelTemplate,
                .panels = { { .kind = zq::panel::Display.Get(), .id = 1, .value = NoPanelRecord } } },
        };
        // The library becomes a block of the store, so it must be complete before WritePageStore
        // turns the whole specification into bytes.
        spec.templateBlock = zq::writers::WriteTemplateLibrary(library);
        spec.records = {
            PageRecord(zq::page::BASE_PAGE, kHomeTemplate),
            PageRecord(zq::page::POPUP_PAGE, kPopupTemplate),
            PageRecord(zq::page::POPUP_PAGE, kPopupTemplate),
            PageRecord(zq::page::CHILD_PAGE, kChildTemplate),
            std::nullopt,
            std::nullopt,
            PageRecord(zq::page::BASE_PAGE, kBadKindTemplate),
            PageRecord(zq::page::CHILD_PAGE, kStoredPanelTemplate),
        };
        const std::vector<std::uint8_t> bytes = zq::writers::WritePageStore(spec);
        m_Folder.Write("3D Vexalith.png", std::string(bytes.begin(), bytes.end()));

        m_Real = new ZQCEngine;
        m_Real->SetMainWindow(m_Frame);
        m_Real->Store().SetNamesFromStore(true);
        // The fixture keeps the pointer only to reach m_Starts during a test; TearDown does not
        // delete the title.
        m_Title = new StartingTitle;
        m_Real->SetTitleObject(m_Title);
    }
    void TearDown() override
    {
        // Pages still open go with the engine, before what they use.
        delete m_Real;
        // A test may already have deleted the engine and cleared the pointer; the delete above
        // then does nothing.
        m_Real = nullptr;
        EngineTest::TearDown();
    }

    std::string Log() { return m_Folder.Read("error.log"); }

    zq::test::ProgramFolder m_Folder;
    ZQCEngine* m_Real { nullptr };
    StartingTitle* m_Title { nullptr };
};

TEST_F(PageBuilding, EngineComesUpWithPaletteSizedWindowAndTheFirstPageCurrent)
{
    ASSERT_TRUE(m_Real->Initialise()) << Log();
    EXPECT_TRUE(m_Real->IsInitialised());
    EXPECT_NE(m_Real->Palettes().GetCurrent(), nullptr);
    EXPECT_EQ(m_Real->Palettes().GetDefault(), m_Real->Palettes().GetCurrent());
    EXPECT_FALSE(m_Real->IsRefreshSuspended());
    EXPECT_EQ(m_Real->CountOpenPages(), 1);
    ZQCPage* home = zq::AsPage(m_Real->GetFirstOpenPage());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->GetPageId(), Home);
    EXPECT_NE(dynamic_cast<ZQCBasePage*>(home), nullptr);
    EXPECT_EQ(m_Real->Pages().GetCurrentPage(), home);
    EXPECT_EQ(m_Real->GetFocusWindow(), home);
    EXPECT_EQ(home->GetOwner(), nullptr) << "the first page has no owner";

    // The frame's borders are kept and the client area takes the page size (less the 2 and 22
    // pixels of the original frame).
    RECT window {};
    RECT client {};
    ASSERT_TRUE(GetWindowRect(m_Frame, &window));
    ASSERT_TRUE(GetClientRect(m_Frame, &client));
    // With the library's 600 by 400 page the client area comes to 598 by 378.
    EXPECT_EQ(client.right - client.left, 600 - 2);
    EXPECT_EQ(client.bottom - client.top, 400 - 22);
}

TEST_F(PageBuilding, TitleThatDoesNotStartFailsInitialisationWithoutABusyEngine)
{
    m_Title->m_Starts = false;
    // A failed start must also end the suspension of refreshing and leave no page behind, which
    // the checks below confirm.
    EXPECT_FALSE(m_Real->Initialise());
    EXPECT_FALSE(m_Real->IsInitialised());
    EXPECT_FALSE(m_Real->IsRefreshSuspended());
    EXPECT_EQ(m_Real->CountOpenPages(), 0);
}

TEST_F(PageBuilding, OpenPagesAreRefreshedAndSingleOpenTemplatesKeepTheirFirstPage)
{
    ASSERT_TRUE(m_Real->Initialise()) << Log();
    EXPECT_TRUE(m_Real->OpenPageById(Home, 0, true));
    EXPECT_EQ(m_Real->CountOpenPages(), 1) << "an open page is only refreshed";

    // The 4 is the opening effect, which is read back from the page's contents below.
    ASSERT_TRUE(m_Real->OpenPageById(Popup, 4, true));
    ZQCPage* popup = zq::AsPage(m_Real->FindOpenPage(Popup));
    ASSERT_NE(popup, nullptr);
    ZQCPage* home = zq::AsPage(m_Real->FindOpenPage(Home));
    EXPECT_EQ(popup->GetOwner(), home);
    EXPECT_EQ(home->GetChildWindowList().First(), popup);
    EXPECT_EQ(m_Real->Pages().GetCurrentPage(), popup) << "a pop-up becomes current as its window is made";
    EXPECT_EQ(popup->GetPageContents()->GetOpenEffect(), 4);
    // The template's panel was added, once, from its inline definition.
    ZQCPanelList& panels = popup->GetPageContents()->GetPanels();
    ASSERT_EQ(panels.GetCount(), 1);
    EXPECT_EQ(panels.First()->GetDefinitionId(), kTemplatePanelId);
    EXPECT_NE(dynamic_cast<ZQCDisplay*>(panels.First()), nullptr);

    // OtherPopup has a record of its own, but its template 8 is single-open and Popup already uses
    // it. The call therefore answers true without adding a page: the count stays at 2, home and
    // Popup.
    EXPECT_TRUE(m_Real->OpenPageById(OtherPopup, 0, true)) << "success is reported";
    EXPECT_EQ(m_Real->CountOpenPages(), 2);
    EXPECT_EQ(m_Real->FindOpenPage(OtherPopup), nullptr);
}

TEST_F(PageBuilding, PageOpenedOverAnIndependentPageBelongsToThatPagesOwner)
{
    ASSERT_TRUE(m_Real->Initialise()) << Log();
    ASSERT_TRUE(m_Real->OpenPageById(Popup, 0, true));
    ZQCPage* home = zq::AsPage(m_Real->FindOpenPage(Home));
    ZQCPage* popup = zq::AsPage(m_Real->FindOpenPage(Popup));
    popup->SetIndependent(true);
    // With the independent pop-up current, the new page would be expected under it; its owner,
    // home, is taken instead and becomes current.
    m_Real->SetCurrentPage(popup);
    ASSERT_TRUE(m_Real->OpenPageById(Child, 0, true));
    ZQCPage* child = zq::AsPage(m_Real->FindOpenPage(Child));
    EXPECT_EQ(child->GetOwner(), home);
    EXPECT_EQ(m_Real->Pages().GetCurrentPage(), home);

    // Removing a window forgets it everywhere the engine names it; removing the base page
    // closes every window over it, the independent one included.
    m_Real->SetFocusWindow(popup);
    m_Real->SetSavedFocusWindow(popup);
    m_Real->SetPreviousPage(popup);
    ASSERT_TRUE(m_Real->RemoveOpenPage(popup));
    EXPECT_EQ(m_Real->GetFocusWindow(), home) << "the closing pop-up hands the focus back to its owner";
    EXPECT_EQ(m_Real->GetSavedFocusWindow(), nullptr);
    EXPECT_EQ(m_Real->Pages().GetPreviousPage(), nullptr);
    EXPECT_EQ(child->GetOwner(), home) << "a window's children are not its own owner's to keep";
    // The single-open template no longer blocks this page, because its earlier window was removed.
    ASSERT_TRUE(m_Real->OpenPageById(Popup, 0, true));
    zq::AsPage(m_Real->FindOpenPage(Popup))->SetIndependent(true);
    // Home, the child and the new pop-up are open here, and removing home alone must bring the
    // count to 0.
    ASSERT_TRUE(m_Real->RemoveOpenPage(home));
    EXPECT_EQ(m_Real->Pages().GetCurrentPage(), nullptr);
    EXPECT_EQ(m_Real->CountOpenPages(), 0);
}

TEST_F(PageBuilding, PagesThatCannotBeBuiltLeaveNothingOpenAndAreReported)
{
    ASSERT_TRUE(m_Real->Initialise()) << Log();
    struct Case { const char* name; Page page; const char* logged; };
    // The page record of UnknownKind names BASE_PAGE; the kind that is refused stands in its
    // template, which holds LAST_PAGE.
    const Case cases[] = {
        { "no record", NoRecord, "No data is available for change page\n" },
        { "unknown page kind", UnknownKind, "Weird page type '11' found!\n" },
        // A stored panel definition whose record is missing reads nothing before the data.
        { "stored panel without a record", StoredPanel, "" },
    };
    for (const Case& c : cases) {
        // The log is emptied for each case, so the comparison sees only what this one attempt
        // wrote.
        m_Folder.Write("error.log", "");
        EXPECT_FALSE(m_Real->OpenPageById(c.page, 0, true)) << c.name;
        // The one page left is home, opened by Initialise.
        EXPECT_EQ(m_Real->CountOpenPages(), 1) << c.name;
        EXPECT_EQ(m_Real->FindOpenPage(c.page), nullptr) << c.name;
        EXPECT_EQ(Log(), c.logged) << c.name;
        EXPECT_FALSE(m_Real->IsRefreshSuspended()) << c.name;
    }
}

// A display object with the style bits a test gives it.
class StyledObject : public ZQCDisplayObject {
public:
    explicit StyledObject(std::uint32_t style) { m_Style = style; }
};

TEST_F(PageBuilding, OpeningAPageReleasesTheCaptureUnlessItsObjectOwnsIt)
{
    ASSERT_TRUE(m_Real->Initialise()) << Log();
    ZQCPage* home = zq::AsPage(m_Real->FindOpenPage(Home));
    struct Case { const char* name; std::uint32_t style; bool holdsObject; bool released; };
    const Case cases[] = {
        { "a plain capture object is released", 0, true, true },
        { "an object with OwnCapture keeps it", ZQCDisplayObject::OwnCapture, true, false },
        { "a panel without a capture object keeps it", 0, false, false },
    };
    for (const Case& c : cases) {
        ZQCPanel panel;
        StyledObject object(c.style);
        if (c.holdsObject)
            panel.SetCaptureObject(&object);
        // The capture runs as a chain: the engine names the page, the page its panel, and the
        // panel its object. Opening a page either clears all three links or leaves them alone.
        home->SetCapturePanel(&panel);
        m_Real->SetCaptureObject(home);

        ASSERT_TRUE(m_Real->OpenPageById(Popup, 0, true)) << c.name;
        EXPECT_EQ(m_Real->GetCaptureObject() == nullptr, c.released) << c.name;
        EXPECT_EQ(home->GetCapturePanel() == nullptr, c.released) << c.name;
        // The last case never gave the panel an object, so its pointer is null although nothing
        // was released: false || true expects null.
        EXPECT_EQ(panel.GetCaptureObject() == nullptr, c.released || !c.holdsObject) << c.name;

        // Where the capture was kept, the page still points to a panel that ends with this round,
        // so the links are cut first.
        home->SetCapturePanel(nullptr);
        m_Real->SetCaptureObject(nullptr);
        // Without this the next round would find the pop-up already open and merely refresh it.
        ASSERT_TRUE(m_Real->RemoveOpenPage(m_Real->FindOpenPage(Popup))) << c.name;
    }
}

TEST_F(PageBuilding, PrintSetUpIsAnEmptyRecordOfItsOwnSizeAndItsBlocksGoWithTheEngine)
{
    ASSERT_TRUE(m_Real->Initialise()) << Log();
    PRINTDLGA& setup = m_Real->GetPrintSetup();
    EXPECT_EQ(setup.lStructSize, sizeof(PRINTDLGA));
    EXPECT_EQ(setup.hDevMode, nullptr);
    EXPECT_EQ(setup.hDevNames, nullptr);
    EXPECT_EQ(setup.Flags, 0u);

    // What the set-up dialog leaves in the record belongs to the engine from then on.
    setup.hDevMode = GlobalAlloc(GMEM_MOVEABLE, 64);
    setup.hDevNames = GlobalAlloc(GMEM_MOVEABLE, 32);
    // The handles are copied because setup refers to a record inside the engine and cannot be read
    // once the engine is gone.
    const HGLOBAL devMode = setup.hDevMode;
    const HGLOBAL devNames = setup.hDevNames;
    // This shows that the handle is valid now, so the 0 that GlobalSize gives later means the
    // block was freed.
    ASSERT_EQ(GlobalSize(devMode), 64u);
    delete m_Real;
    // Cleared so that TearDown does not delete the engine a second time.
    m_Real = nullptr;
    EXPECT_EQ(GlobalSize(devMode), 0u);
    EXPECT_EQ(GlobalSize(devNames), 0u);
}

}
}
}
