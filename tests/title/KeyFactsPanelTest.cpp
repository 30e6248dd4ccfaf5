// The key-facts panel: its record, the buttons it enables after the first page change to a page
// that is not an index page, the events its index and map pages' opening and closing fire, and the
// release that closes the open map page without a click, also when the release's object or a
// handler closes the panel's page or the map page meanwhile.
#include "title/ZQCKeyFactsPanel.h"

#include "actions/PageActions.h"
#include "tests/support/PanelEventListener.h"
#include "tests/support/ScenePages.h"
#include "tools/writers/KeyFactsWriter.h"

#include <algorithm>
#include <memory>

namespace zqtest {
namespace {

// The pages: 0 the base page, 1 the key-facts panel on a pop-up that stays over page changes, 2
// an index page, 3 another base page, 4 the map page.
constexpr int kPanelPage = 1;
constexpr int kIndexPage = 2;
constexpr int kOtherPage = 3;
constexpr int kMapPage = 4;
constexpr int kIndexButton = 2;
constexpr int kMapButton = 3;

std::vector<std::uint8_t> PanelFields(bool indexPages)
{
    zq::writers::BigEndianBytes fields;
    fields.Be32(-1);
    zq::writers::KeyFactsPanelSpec spec { .indexButton = kIndexButton, .mapButton = kMapButton, .mapPage = kMapPage };
    if (indexPages)
        spec.indexPages = std::array<std::int32_t, 3> { kIndexPage, 40, 41 };
    zq::writers::AppendKeyFactsPanelFields(fields, spec);
    return fields.Get();
}

ScenePage PanelPage(bool indexPages)
{
    return { .pageKind = zq::page::POPUP_PAGE.Get(), .panelKind = zq::panel::KeyFactsPanel.Get(), .width = 300, .height = 200,
        .place = std::pair(0, 0), .stays = true, .fields = PanelFields(indexPages) };
}

class KeyFactsPanel : public ScenePages {
protected:
    // Page 5 is a second key-facts panel, without index pages.
    static constexpr int kPlainPanelPage = 5;

    bool BringPanels()
    {
        const ScenePage mapPage { .pageKind = zq::page::POPUP_PAGE.Get(), .width = 100, .height = 80, .place = std::pair(400, 300) };
        return BringPages({ ScenePage {}, PanelPage(true), ScenePage {}, ScenePage {}, mapPage, PanelPage(false) });
    }
    // Opens the panel's pop-up, which stays open over page changes; its panel.
    ZQCKeyFactsPanel* OpenPanel(int pageId)
    {
        m_Real->SetCurrentPage(m_Real->GetFirstOpenPage());
        if (OpenOver(pageId) == nullptr)
            return nullptr;
        Page(pageId)->SetIndependent(true);
        return dynamic_cast<ZQCKeyFactsPanel*>(PanelOfPage(pageId));
    }
    void ChangeTo(int pageId)
    {
        ZQCPageChangeAction change;
        ASSERT_TRUE(change.SetParameters(pageId, 0, nullptr));
        ASSERT_TRUE(change.Fire());
        Settle();
        ASSERT_EQ(m_Real->GetFirstOpenPage()->GetPageId(), pageId) << Log();
    }
    void OpenMap()
    {
        m_Real->SetCurrentPage(Page(kPanelPage));
        ZQCFSOpenPageAction open;
        ASSERT_TRUE(open.SetParameters(kMapPage, 0, nullptr));
        ASSERT_TRUE(open.Fire());
        Settle();
        ASSERT_NE(m_Real->FindOpenPage(kMapPage), nullptr) << Log();
    }
    static bool Disabled(ZQCPanel* panel, int id)
    {
        ZQCBool disabled;
        (void)panel->FindObjectById(id)->GetBoolProperty(8, disabled);
        return static_cast<bool>(disabled);
    }
    // The index and map buttons, disabled.
    static void PlaceDisabledButtons(ZQCPanel* panel)
    {
        for (const int id : { kIndexButton, kMapButton }) {
            auto* button = new ProbeObject(ProbeSpec { .id = id, .rect = ZQCRect(200 + 40 * id, 150, 230 + 40 * id, 180) });
            button->Attach(panel, ProbeObject::Kind);
            ASSERT_TRUE(panel->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(button)));
            (void)button->SetBoolProperty(8, true);
        }
    }
};

TEST_F(KeyFactsPanel, ButtonsAreEnabledByAChangeToAPageThatIsNoIndexPageAfterTheFirst)
{
    ASSERT_TRUE(BringPanels()) << Log();
    ZQCKeyFactsPanel* indexed = OpenPanel(kPanelPage);
    ZQCKeyFactsPanel* plain = OpenPanel(kPlainPanelPage);
    ASSERT_NE(indexed, nullptr) << Log();
    ASSERT_NE(plain, nullptr) << Log();
    EXPECT_TRUE(indexed->IsListening());
    EXPECT_TRUE(indexed->HasIndexPages());
    EXPECT_FALSE(plain->HasIndexPages());
    EXPECT_EQ(plain->GetMapPage(), kMapPage) << "the map page follows the flag even when no index pages are stored";
    PlaceDisabledButtons(indexed);
    PlaceDisabledButtons(plain);
    ASSERT_TRUE(Disabled(indexed, kIndexButton));

    ChangeTo(kOtherPage);
    EXPECT_TRUE(Disabled(indexed, kIndexButton)) << "the first change after the panel opened is not looked at";
    EXPECT_TRUE(Disabled(plain, kIndexButton)) << "the first change after the panel opened is not looked at";
    ChangeTo(kIndexPage);
    EXPECT_TRUE(Disabled(indexed, kIndexButton)) << "an index page";
    EXPECT_TRUE(Disabled(indexed, kMapButton)) << "an index page";
    EXPECT_FALSE(Disabled(plain, kIndexButton)) << "without index pages every page enables";
    EXPECT_FALSE(Disabled(plain, kMapButton)) << "without index pages every page enables";
    ChangeTo(kOtherPage);
    EXPECT_FALSE(Disabled(indexed, kIndexButton));
    EXPECT_FALSE(Disabled(indexed, kMapButton));
}

TEST_F(KeyFactsPanel, IndexAndMapPagesTellThePanelsScripts)
{
    ASSERT_TRUE(BringPanels()) << Log();
    ZQCKeyFactsPanel* panel = OpenPanel(kPanelPage);
    ASSERT_NE(panel, nullptr) << Log();
    PanelEventListener indexClose(zq::evt::on_index_close, panel);
    PanelEventListener mapClose(zq::evt::on_map_close, panel);
    PanelEventListener mapOpen(zq::evt::on_map_open, panel);

    OpenMap();
    EXPECT_EQ(mapOpen.m_Heard, 2) << "FSOPENPAGE runs two copies, each heard";
    ZQCClosePageAction close;
    ASSERT_TRUE(close.SetTarget(kMapPage));
    ASSERT_TRUE(close.Fire());
    Settle();
    EXPECT_EQ(mapClose.m_Heard, 1);
    EXPECT_EQ(indexClose.m_Heard, 0);

    // A CLOSEPAGE of an index page is told also when it closes nothing (a base page stays).
    ChangeTo(kIndexPage);
    ZQCClosePageAction closeIndex;
    ASSERT_TRUE(closeIndex.SetTarget(kIndexPage));
    ASSERT_TRUE(closeIndex.Fire());
    Settle();
    EXPECT_EQ(indexClose.m_Heard, 1);
    EXPECT_EQ(mapClose.m_Heard, 1);

    // The hostile handler: on_map_close closes the panel's own page.
    OpenMap();
    mapClose.m_Hook = [] {
        if (zq::PageWindowBase* page = GetEngine()->FindOpenPage(kPanelPage)) {
            EXPECT_TRUE(GetEngine()->RemoveOpenPage(page));
        }
    };
    ASSERT_TRUE(close.Fire());
    Settle();
    EXPECT_EQ(mapClose.m_Heard, 2);
    EXPECT_EQ(m_Real->FindOpenPage(kPanelPage), nullptr);
}

// A release on the panel while the map page is open: the pressed object hears its press end (no
// click) and the map page closes, also when that end of press closes the map page or the panel's
// own page first.
TEST_F(KeyFactsPanel, AReleaseClosesTheMapPageWithoutAClick)
{
    struct Case {
        const char* name;
        int closedByPressEnd;
        bool panelStays;
    };
    const Case cases[] = {
        { "a plain object", -1, true },
        { "the end of press closes the map page", kMapPage, true },
        { "the end of press closes the panel's page", kPanelPage, false },
    };
    ASSERT_TRUE(BringPanels()) << Log();
    for (const Case& c : cases) {
        // Each case opens the panel's page afresh when the last one closed it.
        ZQCKeyFactsPanel* panel = m_Real->FindOpenPage(kPanelPage) != nullptr ? dynamic_cast<ZQCKeyFactsPanel*>(PanelOfPage(kPanelPage))
                                                                               : OpenPanel(kPanelPage);
        ASSERT_NE(panel, nullptr) << c.name << Log();
        auto* pressed = new PressEndCloser<ProbeObject>(ProbeSpec { .id = 9, .rect = ZQCRect(10, 10, 60, 60), .zOrder = 5 });
        pressed->m_ClosePage = c.closedByPressEnd;
        if (ZQCDisplayObject* previous = panel->FindObjectById(9))
            previous->GetRect() = ZQCRect();
        pressed->Attach(panel, ProbeObject::Kind);
        ASSERT_TRUE(panel->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(pressed)));
        OpenMap();
        g_ObjectEvents.clear();

        ZQCPage* window = Page(kPanelPage);
        const int caption = window->GetCaptionHeight();
        (void)window->OnMouseDown(ZQCPoint(20, 20 + caption));
        ASSERT_EQ(panel->GetCaptureObject(), pressed) << c.name;
        (void)window->OnMouseUp(ZQCPoint(20, 20 + caption));
        EXPECT_EQ(std::count(g_ObjectEvents.begin(), g_ObjectEvents.end(), "o9 up"), 0) << c.name << ": no click runs";
        if (c.panelStays) {
            EXPECT_EQ(panel->GetCaptureObject(), nullptr) << c.name;
        }
        Settle();
        EXPECT_EQ(m_Real->FindOpenPage(kMapPage) == nullptr, c.closedByPressEnd != kPanelPage) << c.name;
        EXPECT_EQ(m_Real->FindOpenPage(kPanelPage) != nullptr, c.panelStays) << c.name;

        // The next release is the panel's own again: nothing stale runs.
        if (c.panelStays) {
            (void)window->OnMouseUp(ZQCPoint(20, 20 + caption));
            Settle();
            EXPECT_EQ(std::count(g_ObjectEvents.begin(), g_ObjectEvents.end(), "o9 up"), 0) << c.name;
        }
    }
}

}
}
