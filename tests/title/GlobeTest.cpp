// The sample's globe in the program's engine: its sites shown by period, a newly chosen period's
// sites blinking before they stay, shared sites kept, the zoom box grouping close markers, the
// current find site shown alone, the pop-up of a marker, the buttons around an OPENPAGE, and the
// find-site lists' data and GlobeLink; and what survives a hostile turn: the blink timer after
// the globe is gone, a site without an icon, an empty find-site list.
#include "actions/PageActions.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "objects/ZQCCollageData.h"
#include "media/MediaList.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPageContents.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/User.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SampleTitleEngine.h"
#include "title/ZQCGlobeCollageData.h"
#include "title/ZQCGlobeLinkAction.h"
#include "title/ZQCGlobePanel.h"
#include "tools/writers/StoreWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::int32_t kGlobePage = 62;
constexpr std::int32_t kDisabled = 8;
constexpr std::int32_t kSelected = 10;

// The program's engine with the title's own object on a copy of the built sample, the globe open.
class Globe : public zqtest::SampleTitleEngine {
protected:
    void SetUp() override
    {
        SampleTitleEngine::SetUp();
        if (HasFatalFailure())
            return;
        ShowWindow(m_Frame, SW_SHOW);
        ChangeTo(kGlobePage);
        ASSERT_NE(GlobePanel(), nullptr) << m_Folder.Read("error.log");
    }

    // The meadow's birdsong, which holds the scheduler until it ends, is stopped before and after.
    void ChangeTo(std::int32_t page)
    {
        (void)StopAllMedia(false);
        ZQCPageChangeAction change;
        (void)change.SetParameters(page, 0, nullptr);
        ASSERT_TRUE(change.Fire());
        Run(200);
        (void)StopAllMedia(false);
        ASSERT_NE(m_Real->FindOpenPage(page), nullptr) << page;
    }
    // Runs the messages, the scheduler and the timers for that much clock time.
    void Run(std::uint32_t ms)
    {
        (void)zqtest::PumpUntil(m_Frame, [] { return false; }, ms);
    }
    // The globe panel of the open globe page; null when it is not open.
    ZQCGlobePanel* GlobePanel() const
    {
        auto* page = zq::AsPage(m_Real->FindOpenPage(kGlobePage));
        return page != nullptr ? dynamic_cast<ZQCGlobePanel*>(page->FindPanel(1)) : nullptr;
    }
    // The site icons shown, by id.
    std::vector<int> Shown() const
    {
        std::vector<int> shown;
        for (const auto& site : GlobePanel()->GetSites())
            if (site->m_Icon != nullptr && site->m_Icon->IsVisible())
                shown.push_back(site->m_SiteNumber);
        return shown;
    }
    ZQCBool Flag(std::int32_t object, std::int32_t property) const
    {
        ZQCBool value = false;
        (void)GlobePanel()->FindObjectById(object)->GetBoolProperty(property, value);
        return value;
    }
    std::string Caption() const
    {
        ZQCString text;
        (void)GlobePanel()->FindObjectById(37)->GetStringProperty(31, text);
        return text.GetText() != nullptr ? text.GetText() : "";
    }
    void ClosePage(std::int32_t page)
    {
        ZQCClosePageAction close;
        ASSERT_TRUE(close.SetTarget(page));
        ASSERT_TRUE(close.Fire());
        Run(200);
        EXPECT_EQ(m_Real->FindOpenPage(page), nullptr) << page;
    }
    void Toggle(std::int32_t property, ZQCBool value = true)
    {
        EXPECT_EQ(GlobePanel()->SetBoolProperty(property, value), PropertyResult::Done);
    }

    // What a reader of a record that stores nothing reads from.
    std::uint8_t m_Byte { 0 };
    ZQCBinaryReader m_Nothing { &m_Byte, 0 };
};

// A site of flags 5 (Triassic and Cretaceous) stores pages for combinations 1, 3, 4, 5, 6 and 7, in
// that order; a record cut anywhere does not read.
TEST(GlobeSite, StoresAPageForEachCombinationSharingAPeriod)
{
    zq::writers::BigEndianBytes record;
    record.Be16(-3).Be16(40).Be16(50).Be16(5);
    for (const int page : { 101, 103, 104, 105, 106, 107 })
        record.Be32(page);
    record.Be16(-1);
    const std::vector<std::uint8_t> bytes = record.Get();
    ZQCGlobeSite site;
    ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_TRUE(site.Read(reader));
    EXPECT_EQ(site.m_SiteNumber, -3);
    EXPECT_EQ(site.m_ZoomBoxId, -1);
    const std::int32_t pages[] = { -1, 101, -1, 103, 104, 105, 106, 107 };
    for (std::uint16_t periods = 0; periods <= 7; ++periods)
        EXPECT_EQ(site.PageForPeriods(periods), pages[periods]) << "combination " << periods;
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        ZQCGlobeSite cut;
        ZQCBinaryReader cutReader(bytes.data(), static_cast<std::int32_t>(length));
        EXPECT_FALSE(cut.Read(cutReader)) << "cut at " << length;
    }
}

TEST_F(Globe, TheRecordGivesTheSitesTheirIconsPagesAndZoomBox)
{
    ZQCGlobePanel* globe = GlobePanel();
    ASSERT_EQ(globe->GetSites().size(), 7u);
    const ZQCGlobeSite& shared = *globe->GetSites()[3];
    EXPECT_EQ(shared.m_SiteNumber, 14);
    EXPECT_EQ(shared.m_PeriodFlags, 3);
    // Flags 3 store pages for every combination but Cretaceous alone, and none outside 1 to 7.
    const std::int32_t pages[] = { -1, 63, 64, 66, -1, 66, 66, 66, -1 };
    for (std::uint16_t periods = 0; periods <= 8; ++periods)
        EXPECT_EQ(shared.PageForPeriods(periods), pages[periods]) << "combination " << periods;
    EXPECT_NE(globe->GetSites()[4]->m_ZoomBox, nullptr);
    EXPECT_EQ(globe->GetSites()[0]->m_ZoomBox, nullptr);
    EXPECT_EQ(globe->GetSites()[6]->m_Icon, nullptr) << "site 19 names no object";
    EXPECT_EQ(Shown(), std::vector<int> {}) << "nothing is chosen as the globe opens";
}

TEST_F(Globe, ANewPeriodBlinksInAndSharedSitesStay)
{
    Toggle(ZQCGlobePanel::kJurassicProperty);
    EXPECT_TRUE(GlobePanel()->IsBlinking());
    EXPECT_EQ(Caption(), "Jurassic Find Sites");
    // Shown at 500 ms, hidden at 1000, shown, hidden, shown at 2500, and the timer stops at 3000.
    const std::vector<int> jurassic { 12, 14, 15, 16 };
    const std::vector<std::vector<int>> steps { jurassic, {}, jurassic, {}, jurassic, jurassic };
    for (std::size_t step = 0; step < steps.size(); ++step) {
        Run(500);
        EXPECT_EQ(Shown(), steps[step]) << "step " << step + 1;
    }
    EXPECT_FALSE(GlobePanel()->IsBlinking());

    // Triassic joins: the site of both periods stays shown while the Triassic-only one blinks.
    Toggle(ZQCGlobePanel::kTriassicProperty);
    Run(1000);
    EXPECT_EQ(Shown(), jurassic) << "hidden step of the Triassic blink";
    Run(2500);
    EXPECT_EQ(Shown(), (std::vector<int> { 11, 12, 14, 15, 16 }));
    EXPECT_EQ(Caption(), "Triassic and Jurassic Find Sites");

    // Jurassic goes: only the sites without a Triassic flag hide.
    Toggle(ZQCGlobePanel::kJurassicProperty);
    EXPECT_EQ(Shown(), (std::vector<int> { 11, 14 }));
    EXPECT_EQ(GlobePanel()->GetPeriods(), zq::globe::Triassic);
    EXPECT_FALSE(Flag(36, kDisabled)) << "the clear button while anything is shown";
    EXPECT_TRUE(Flag(35, kDisabled)) << "the hint while anything is shown";
}

TEST_F(Globe, ClearingDuringABlinkHidesEverySite)
{
    Toggle(ZQCGlobePanel::kCretaceousProperty);
    Run(1500);
    Toggle(ZQCGlobePanel::kClearProperty, true);
    EXPECT_FALSE(GlobePanel()->IsBlinking());
    EXPECT_EQ(Shown(), std::vector<int> {});
    EXPECT_EQ(GlobePanel()->GetPeriods(), 0);
    EXPECT_EQ(Caption(), "");
    EXPECT_TRUE(Flag(36, kDisabled));
    EXPECT_FALSE(Flag(35, kDisabled));

    // Property 114 false ends a blink with its sites shown and hides what no period shows.
    Toggle(ZQCGlobePanel::kTriassicProperty);
    Toggle(ZQCGlobePanel::kClearProperty, false);
    EXPECT_FALSE(GlobePanel()->IsBlinking());
    EXPECT_EQ(Shown(), (std::vector<int> { 11, 14 }));
}

TEST_F(Globe, CloseMarkersGroupInTheirZoomBox)
{
    ZQCGlobePanel* globe = GlobePanel();
    ZQCZoomBox* box = globe->GetSites()[4]->m_ZoomBox;
    Toggle(ZQCGlobePanel::kJurassicProperty);
    Run(3000);
    EXPECT_EQ(box->CountMembers(), 2);
    EXPECT_TRUE(box->IsVisible());
    Toggle(ZQCGlobePanel::kJurassicProperty);
    EXPECT_EQ(box->CountMembers(), 0);
    EXPECT_FALSE(box->IsVisible());
}

TEST_F(Globe, TheCurrentFindSiteIsShownAloneAndCleared)
{
    Title()->SetCurrentSiteName("TENDAGURU");
    GlobePanel()->ShowCurrentSelection();
    EXPECT_EQ(Shown(), (std::vector<int> { 12, 15 }));
    EXPECT_EQ(GlobePanel()->GetPeriods(), zq::globe::AllPeriods);
    EXPECT_EQ(Caption(), "Tendaguru");
    for (const std::int32_t button : { 31, 32, 33 })
        EXPECT_TRUE(Flag(button, kDisabled)) << button;
    EXPECT_FALSE(Flag(34, kDisabled));

    Toggle(ZQCGlobePanel::kClearProperty, true);
    EXPECT_EQ(Shown(), std::vector<int> {});
    EXPECT_EQ(GlobePanel()->GetCurrentFindSite(), nullptr);
    EXPECT_TRUE(Title()->GetCurrentSiteName().IsEmpty());
    for (const std::int32_t button : { 31, 32, 33 })
        EXPECT_FALSE(Flag(button, kDisabled)) << button;
    EXPECT_TRUE(Flag(34, kDisabled));
}

TEST_F(Globe, AMarkerOpensThePopupOfThePeriodsShown)
{
    struct Case {
        const char* name;
        std::int32_t property;
        std::int32_t page;
    };
    const Case cases[] = {
        { "Jurassic alone", ZQCGlobePanel::kJurassicProperty, 64 },
        { "Triassic and Jurassic", ZQCGlobePanel::kTriassicProperty, 66 },
    };
    for (const Case& c : cases) {
        Toggle(c.property);
        Run(3000);
        ZQCFSSelectPopupAction select;
        ASSERT_TRUE(select.ReadFromStore(m_Nothing, GlobePanel()->FindObjectById(12))) << c.name;
        ASSERT_TRUE(select.Fire()) << c.name;
        Run(200);
        EXPECT_NE(m_Real->FindOpenPage(c.page), nullptr) << c.name;
        ClosePage(c.page);
    }
    // An object that is no site's icon opens nothing.
    ZQCFSSelectPopupAction other;
    ASSERT_TRUE(other.ReadFromStore(m_Nothing, GlobePanel()->FindObjectById(31)));
    EXPECT_FALSE(other.Fire());
}

TEST_F(Globe, AnOpenPageDisablesTheButtonsUntilThePageCloses)
{
    Toggle(ZQCGlobePanel::kJurassicProperty);
    Run(3000);
    ZQCPageOpenAction open;
    (void)open.SetParameters(66, 0, nullptr);
    ASSERT_TRUE(open.Fire());
    Run(200);
    ASSERT_NE(m_Real->FindOpenPage(66), nullptr);
    for (const std::int32_t button : { 31, 32, 33, 34, 35, 36 })
        EXPECT_TRUE(Flag(button, kDisabled)) << "button " << button << " while the pop-up is open";
    ClosePage(66);
    for (const std::int32_t button : { 31, 32, 33, 36 })
        EXPECT_FALSE(Flag(button, kDisabled)) << "button " << button << " after the pop-up closed";
    EXPECT_TRUE(Flag(32, kSelected));
    EXPECT_FALSE(Flag(31, kSelected));
    EXPECT_TRUE(Flag(34, kDisabled)) << "the find-site button without a find site";
}

TEST_F(Globe, AnOpenPageThatOpensNothingLeavesTheButtonsEnabled)
{
    for (const std::int32_t page : { kGlobePage, 999 }) {
        ZQCPageOpenAction open;
        (void)open.SetParameters(page, 0, nullptr);
        (void)open.Fire();
        Run(200);
        for (const std::int32_t button : { 31, 32, 33 })
            EXPECT_FALSE(Flag(button, kDisabled)) << "page " << page << ": button " << button;
    }
}

// The globe has no background of its own: it shows the pages beneath it when its paint asks for
// them (a picture made apart from the window), and leaves the picture alone otherwise, where the
// window shows them already.
TEST_F(Globe, TheBackgroundShowsThePagesBeneathWhenThePaintAsksForThem)
{
    constexpr std::int32_t kTendaguru = 69;
    ChangeTo(kTendaguru);
    ZQCPageOpenAction open;
    (void)open.SetParameters(kGlobePage, 0, nullptr);
    ASSERT_TRUE(open.Fire());
    Run(200);
    ZQCGlobePanel* globe = GlobePanel();
    ASSERT_NE(globe, nullptr);
    ASSERT_NE(m_Real->FindOpenPage(kTendaguru), nullptr);
    for (const bool asked : { false, true }) {
        SCOPED_TRACE(asked ? "asked" : "not asked");
        ZQCOffscreenSlate picture(64, 64);
        HDC dc = picture.GetDC();
        ASSERT_NE(dc, nullptr);
        PatBlt(dc, 0, 0, 64, 64, BLACKNESS);
        EXPECT_TRUE(globe->PaintBackground(&picture, ZQCRect(0, 0, 64, 64), asked));
        // Tendaguru's panel colour at a point none of its objects covers.
        const COLORREF expected = asked ? GetNearestColor(dc, RGB(0xC9, 0xB5, 0x8A)) : RGB(0, 0, 0);
        EXPECT_EQ(GetPixel(dc, 10, 10), expected);
    }
}

TEST_F(Globe, TheBlinkTimerEndsWithTheGlobe)
{
    Toggle(ZQCGlobePanel::kTriassicProperty);
    ASSERT_TRUE(GlobePanel()->IsBlinking());
    ChangeTo(1);
    ASSERT_EQ(GlobePanel(), nullptr);
    // The blink's slot was given back: its ticks reach no one.
    Run(3000);
    ChangeTo(kGlobePage);
    EXPECT_FALSE(GlobePanel()->IsBlinking());
}

// The list data on the sample's find sites: Meadow, Pond and Tendaguru.
TEST_F(Globe, GlobeDataItemsAreTheFindSites)
{
    zq::writers::BigEndianBytes record;
    record.Be16(2).Be16(2).Be16(2).Be16(5);
    const std::vector<std::uint8_t> bytes = record.Get();
    ZQCGlobeCollageData data;
    ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_TRUE(data.ReadFromStore(reader, nullptr));
    ASSERT_TRUE(data.Character(nullptr));
    EXPECT_EQ(data.GetCount(), 3);
    EXPECT_NE(data.GetParagraphStyle(), nullptr);
    EXPECT_GT(data.GetRowHeight(), 0);
    // The record holds two end rows; the third item ends a row after the second.
    const std::int32_t ends[] = { 0, 2, 5, 6 };
    for (std::int32_t item = -1; item < 3; ++item)
        EXPECT_EQ(data.ItemEnd(item), ends[item + 1]) << "item " << item;
    EXPECT_EQ(data.ItemAtCell(4), 1);

    ZQCCollageCursor none(&data, -1);
    EXPECT_TRUE(none.GetItemName().IsEmpty());
    Title()->SetCurrentSiteName("Pond");
    EXPECT_FALSE(none.Activate(0));
    EXPECT_STREQ(Title()->GetCurrentSiteName().GetText(), "Pond") << "no item leaves the current site";
    ZQCCollageCursor third(&data, 2);
    EXPECT_STREQ(third.GetItemName().GetText(), "Tendaguru");
    EXPECT_TRUE(third.Activate(0));
    EXPECT_STREQ(Title()->GetCurrentSiteName().GetText(), "Tendaguru");

    // A style the title lacks draws nothing and still measures a row.
    zq::writers::BigEndianBytes missing;
    missing.Be16(77).Be16(0);
    const std::vector<std::uint8_t> missingBytes = missing.Get();
    ZQCGlobeCollageData unstyled;
    ZQCBinaryReader missingReader(missingBytes.data(), static_cast<std::int32_t>(missingBytes.size()));
    ASSERT_TRUE(unstyled.ReadFromStore(missingReader, nullptr));
    ASSERT_TRUE(unstyled.Character(nullptr));
    EXPECT_GT(unstyled.GetRowHeight(), 0);
    ZQCCollageCursor drawn(&unstyled, 0);
    EXPECT_FALSE(drawn.DrawItem(ZQCRect(0, 0, 100, 20), nullptr, false));

    // A record cut short, or with more end rows than it holds, does not read.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        ZQCGlobeCollageData cut;
        ZQCBinaryReader cutReader(bytes.data(), static_cast<std::int32_t>(length));
        EXPECT_FALSE(cut.ReadFromStore(cutReader, nullptr)) << "cut at " << length;
    }
}

TEST_F(Globe, FindSiteDataOpensTheSitesPageAndGlobeLinkFollowsTheCurrentSite)
{
    ZQCFindSiteCollageData data;
    ASSERT_TRUE(data.Character(nullptr));
    ZQCCollageCursor none(&data, -1);
    EXPECT_FALSE(none.Activate(0));
    ZQCCollageCursor tendaguru(&data, 2);
    EXPECT_TRUE(tendaguru.Activate(0));
    Run(300);
    EXPECT_NE(m_Real->FindOpenPage(69), nullptr) << "the site's page replaces the globe";

    ChangeTo(kGlobePage);
    ZQCGlobeLinkAction link;
    Title()->SetCurrentSiteName("");
    EXPECT_FALSE(link.Fire()) << "no current site";
    Title()->SetCurrentSiteName("Meadow");
    EXPECT_FALSE(link.Fire()) << "the meadow's link list has no entry";
    Title()->SetCurrentSiteName("tendaguru");
    ASSERT_TRUE(link.Fire());
    Run(500);
    EXPECT_NE(m_Real->FindOpenPage(69), nullptr);
    EXPECT_EQ(m_Real->FindOpenPage(kGlobePage), nullptr);
}

TEST_F(Globe, AnEmptyFindSiteListGivesNoItems)
{
    // The meadow holds no styled objects that the new block's styles would replace.
    ChangeTo(1);
    zq::writers::TitleDataSpec spec;
    spec.paragraphStyles = { { .id = 2 } };
    const std::vector<std::uint8_t> block = zq::writers::WriteTitleData(spec);
    ZQCBinaryReader reader(block.data(), static_cast<std::int32_t>(block.size()));
    ASSERT_TRUE(Title()->LoadFromStore(reader));
    ZQCGlobeCollageData data;
    ASSERT_TRUE(data.Character(nullptr));
    EXPECT_EQ(data.GetCount(), 0);
    ZQCCollageCursor first(&data, 0);
    EXPECT_TRUE(first.GetItemName().IsEmpty());
    EXPECT_FALSE(first.Activate(0));
    EXPECT_TRUE(Title()->GetFindSites().GetName(0).IsEmpty());
    Title()->SetEntryById(Title()->GetSiteListId(), 0);
    EXPECT_EQ(Title()->GetCurrentEntry(), nullptr);
}

}
