// The zoom: where it scrolls the new page's panel, what it keeps, replaces and makes when it swaps
// the page in its window, how the window follows the page size, each new panel painted once, in its
// turn, a zoom whose window closes at any of the calls it makes and one whose new panel does not
// paint or open; the zoom hotspot's stored record and its release.
#include "actions/ZQCZoomHotspot.h"
#include "actions/ZoomActions.h"
#include "engine/KindRegistry.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCTemplateLibrary.h"
#include "foundation/ZQCBinaryStream.h"
#include "pages/PanelKinds.h"
#include "pages/ZQCScrollingPanel.h"
#include "tests/support/CountedPanel.h"
#include "tests/support/ObjectRecords.h"
#include "tests/support/PageBench.h"
#include "tests/support/UnservedPanelKind.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zqtest {
namespace {

TEST(ZoomScrollPosition, PutsTheMappedPointUnderThePressInsideTheContent)
{
    struct Case { const char* name; ZQCPoint point; int refWidth, refHeight; ZQCSize content; ZQCPoint press; ZQCSize expected; };
    // The view is 100 x 80 at (20, 10) of the window.
    const ZQCRect view(20, 10, 120, 90);
    const Case cases[] = {
        { "a quarter of the reference is a quarter of the content", { 25, 10 }, 100, 40, { 800, 400 }, { 20, 10 }, { 200, 100 } },
        { "the point lands under the press", { 25, 10 }, 100, 40, { 800, 400 }, { 70, 50 }, { 150, 60 } },
        { "near the right and bottom edges the view stays inside", { 99, 39 }, 100, 40, { 800, 400 }, { 20, 10 }, { 700, 320 } },
        { "a negative result becomes 0", { 1, 1 }, 100, 40, { 800, 400 }, { 110, 80 }, { 0, 0 } },
        { "a reference of 0 leaves the point unscaled", { 30, 40 }, 0, 0, { 800, 400 }, { 20, 10 }, { 30, 40 } },
        { "a negative reference leaves the point unscaled", { 30, 40 }, -5, -1, { 800, 400 }, { 20, 10 }, { 30, 40 } },
        { "content smaller than the view stays at 0", { 50, 20 }, 100, 40, { 60, 50 }, { 20, 10 }, { 0, 0 } },
    };
    for (const Case& c : cases) {
        const ZQCSize got = zq::ZoomScrollPosition(c.point, c.refWidth, c.refHeight, c.content, view, c.press);
        EXPECT_EQ(got.m_Width, c.expected.m_Width) << c.name;
        EXPECT_EQ(got.m_Height, c.expected.m_Height) << c.name;
    }
}

TEST(ZoomRecords, ReadTheirFieldsAndRefuseRecordsCutShort)
{
    // ZOOM: page 0x00010002, point (-3, 7), reference 0xFFFF (sign-extended) x 40, direct.
    const std::vector<std::uint8_t> zoom { 0, 1, 0, 2, 0xFF, 0xFD, 0, 7, 0xFF, 0xFF, 0, 40, 0, 9 };
    ZQCZoomAction read;
    ZQCBinaryReader reader(zoom.data(), static_cast<std::int32_t>(zoom.size()));
    ASSERT_TRUE(read.ReadFromStore(reader, nullptr));
    EXPECT_EQ(read.m_PageId, 0x10002);
    EXPECT_EQ(read.m_Point, ZQCPoint(-3, 7));
    EXPECT_EQ(read.m_RefWidth, -1);
    EXPECT_EQ(read.m_RefHeight, 40);
    EXPECT_TRUE(read.m_Direct);
    for (std::size_t length = 0; length < zoom.size(); length += 3) {
        ZQCZoomAction cut;
        ZQCBinaryReader shortReader(zoom.data(), static_cast<std::int32_t>(length));
        EXPECT_FALSE(cut.ReadFromStore(shortReader, nullptr)) << length << " bytes";
    }
}

// A probe that also notes that the press it held ended without a release, as a capture taken away
// tells it.
class PressProbe : public ProbeObject {
public:
    using ProbeObject::ProbeObject;
    void OnPressEnded(const ZQCPoint&) override
    {
        g_ObjectEvents.push_back("o" + std::to_string(GetId()) + " pressended");
        if (s_Hook)
            s_Hook(*this, "pressended");
    }
};

// A Display panel that closes the first open page when it paints or opens, at the step a test
// names; it then answers at once, as it has gone with the page. At the step s_Fails names it
// answers false instead, closing nothing.
class HostilePanel : public ZQCDisplay {
public:
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect* update, ZQCBool offscreen) override
    {
        if (Fails("paint"))
            return false;
        return Strike("paint") ? ZQCBool(true) : ZQCDisplay::Paint(slate, update, offscreen);
    }
    ZQCBool Open() override
    {
        if (Fails("open"))
            return false;
        return Strike("open") ? ZQCBool(true) : ZQCDisplay::Open();
    }

    static std::unique_ptr<zq::PanelBase> Make() { return std::make_unique<HostilePanel>(); }
    // A panel kind no floor serves, taken for this panel; none when every kind is served.
    static std::optional<ZQCTypeId> Register() { return PanelKindFor(Make); }

    static inline const char* s_Step = nullptr;
    static inline const char* s_Fails = nullptr;
    static inline ZQCEngine* s_Engine = nullptr;

private:
    static bool Fails(const char* step) { return s_Fails != nullptr && std::string(s_Fails) == step; }
    bool Strike(const char* step)
    {
        if (s_Step == nullptr || std::string(s_Step) != step || s_Engine == nullptr || s_Engine->GetFirstOpenPage() == nullptr)
            return false;
        s_Step = nullptr;
        EXPECT_TRUE(s_Engine->RemoveOpenPage(s_Engine->GetFirstOpenPage()));
        return true;
    }
};

constexpr int kNear = 7;
constexpr int kFar = 9;
constexpr int kWide = 11;
constexpr int kShared = 5;
constexpr int kOwn = 1;
constexpr int kMade = 6;
constexpr int kHostile = 12;

class Zooming : public PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        zq::writers::TemplateLibrarySpec library;
        library.width = 600;
        library.height = 400;
        library.startPages = { 10 };
        const zq::writers::PanelDefinitionSpec shared { .kind = zq::panel::Display.Get(), .id = kShared, .colour = { 9, 9, 9 }, .width = 60,
            .height = 40, .x = 200 };
        library.templates = {
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = kNear, .width = 600, .height = 400,
                .panels = { { .kind = zq::panel::Display.Get(), .id = kOwn, .colour = { 1, 1, 1 }, .width = 100, .height = 80 }, shared } },
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = kFar, .width = 600, .height = 400,
                .panels = { { .kind = zq::panel::Display.Get(), .id = kOwn, .colour = { 2, 2, 2 }, .width = 100, .height = 80 }, shared,
                    { .kind = zq::panel::Display.Get(), .id = kMade, .width = 50, .height = 50, .x = 300 } } },
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = kWide, .width = 500, .height = 300,
                .panels = { { .kind = zq::panel::Display.Get(), .id = kOwn, .width = 100, .height = 80 } } },
        };
        if (const std::optional<ZQCTypeId> hostile = HostilePanel::Register())
            library.templates.push_back({ .pageKind = zq::page::BASE_PAGE.Get(), .id = kHostile, .width = 600, .height = 400,
                .panels = { { .kind = hostile->Get(), .id = kOwn, .width = 100, .height = 80 } } });
        Records records(51);
        // The far page 20 brings no panel of its own, page 30 its own shared panel.
        records[10] = PageRecord(kNear, { { .record = PanelRecord(kOwn, {}) }, { .record = PanelRecord(kShared, {}) } });
        records[20] = PageRecord(kFar);
        records[30] = PageRecord(kFar, { { .record = PanelRecord(kShared, {}) } });
        records[40] = PageRecord(kWide);
        records[50] = PageRecord(kHostile);
        ASSERT_TRUE(Bring(library, records)) << Log();
        OpenFirstPage();
        Place(kShared, 5);
        TakeEvents();
    }

    // A probe object of the id placed in the first page's panel.
    ProbeObject* Place(std::int32_t panelId, std::int32_t id)
    {
        auto* probe = new PressProbe(ProbeSpec { .id = id, .rect = { 0, 0, 5, 5 } });
        probe->Attach(PanelOf(panelId), ProbeObject::Kind);
        EXPECT_TRUE(PanelOf(panelId)->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(probe)));
        return probe;
    }

    ZQCBool Zoom(std::int32_t pageId)
    {
        ZQCZoomAction zoom;
        (void)zoom.SetParameters(pageId, ZQCPoint(0, 0), 100, 100, nullptr, false);
        return zoom.Execute();
    }
    zq::PageWindowBase* Window() { return m_Real->GetFirstOpenPage(); }
};

TEST_F(Zooming, KeepsTheSharedPanelReplacesTheOthersAndMakesTheMissingOnes)
{
    zq::PageWindowBase* window = Window();
    ZQCPanel* shared = PanelOf(kShared);
    ASSERT_NE(shared, nullptr);
    // The panel the zoom replaces is known by an object placed in it, not by its address, which
    // the new panel may take.
    Place(kOwn, 8);
    TakeEvents();
    EXPECT_TRUE(Zoom(20));
    EXPECT_FALSE(m_Real->IsRefreshSuspended());
    ASSERT_EQ(Window(), window) << "the same window shows the new page";
    EXPECT_EQ(window->GetPageId(), 20);
    EXPECT_EQ(PanelOf(kShared), shared) << "equal definitions keep the panel with its objects";
    EXPECT_NE(shared->FindObjectById(5), nullptr);
    ASSERT_NE(PanelOf(kOwn), nullptr);
    EXPECT_EQ(PanelOf(kOwn)->FindObjectById(8), nullptr) << "another definition makes another panel";
    EXPECT_NE(PanelOf(kMade), nullptr);
    EXPECT_EQ(TakeEvents(), std::vector<std::string> {}) << "a kept panel is neither repainted nor opened again";

    // A page whose record has the shared panel replaces it; zooming to the page shown changes nothing.
    EXPECT_TRUE(Zoom(30));
    ZQCPanel* replaced = PanelOf(kShared);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->FindObjectById(5), nullptr) << "the page's own panel came in its place";
    Place(kShared, 9);
    TakeEvents();
    EXPECT_TRUE(Zoom(30));
    ASSERT_EQ(PanelOf(kShared), replaced);
    EXPECT_NE(replaced->FindObjectById(9), nullptr) << "the panel stayed with its objects";
}

TEST_F(Zooming, FailuresEndTheRefreshSuspensionAndLeaveThePage)
{
    struct Case { const char* name; std::int32_t page; };
    const Case cases[] = { { "a page without a record", 35 }, { "a page id outside the store", 900 } };
    for (const Case& c : cases) {
        EXPECT_FALSE(Zoom(c.page)) << c.name;
        EXPECT_FALSE(m_Real->IsRefreshSuspended()) << c.name;
        EXPECT_EQ(Window()->GetPageId(), 10) << c.name;
    }
}

TEST_F(Zooming, TheWindowFollowsTheNewPageSizeOnly)
{
    RECT before {};
    GetWindowRect(m_Frame, &before);
    EXPECT_TRUE(Zoom(20));
    RECT same {};
    GetWindowRect(m_Frame, &same);
    EXPECT_EQ(same.right - same.left, before.right - before.left) << "equal sizes leave the window";
    EXPECT_EQ(same.left, before.left);
    EXPECT_TRUE(Zoom(40));
    RECT after {};
    GetWindowRect(m_Frame, &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left - 100) << "the frame keeps its extra, the page is 100 narrower";
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top - 100);
}

// A panel the zoom makes closes the zoomed page when it paints or opens; every step after that
// must notice the window has gone.
TEST_F(Zooming, AWindowClosedWhileTheNewPanelsPaintOrOpenEndsTheZoomCleanly)
{
    for (const char* step : { "paint", "open" }) {
        if (Window() == nullptr) {
            ASSERT_TRUE(m_Real->OpenPageById(10, 0, true));
            OpenFirstPage();
        } else if (Window()->GetPageId() != 10) {
            (void)Zoom(10);
        }
        HostilePanel::s_Step = step;
        HostilePanel::s_Engine = m_Real;
        EXPECT_FALSE(Zoom(50)) << step;
        HostilePanel::s_Step = nullptr;
        HostilePanel::s_Engine = nullptr;
        EXPECT_EQ(Window(), nullptr) << step;
        EXPECT_FALSE(m_Real->IsRefreshSuspended()) << step;
    }
}

// A new panel that does not paint or open stops the zoom: the panels go, and the window repaints
// without them instead of keeping what the old page showed.
TEST_F(Zooming, ANewPanelThatDoesNotPaintOrOpenLeavesTheWindowToRepaintEmpty)
{
    for (const char* step : { "paint", "open" }) {
        if (Window()->GetPageId() != 10) {
            ASSERT_TRUE(Zoom(10)) << step;
        }
        ValidateRect(Window()->GetHwnd(), nullptr);
        HostilePanel::s_Fails = step;
        EXPECT_FALSE(Zoom(50)) << step;
        HostilePanel::s_Fails = nullptr;
        ASSERT_NE(Window(), nullptr) << step;
        EXPECT_EQ(Window()->GetPageContents()->GetPanels().GetCount(), 0) << step;
        RECT due {};
        EXPECT_TRUE(GetUpdateRect(Window()->GetHwnd(), &due, FALSE)) << step << ": the window repaints";
    }
}

// The replaced panel's object holds the capture, and closes the page when its press ends.
TEST_F(Zooming, AReplacedPanelsObjectClosingThePageEndsTheZoomCleanly)
{
    auto* probe = new PressProbe(ProbeSpec { .id = 8, .rect = { 0, 0, 5, 5 } });
    ASSERT_TRUE(PanelOf(kOwn)->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(probe)));
    probe->Attach(PanelOf(kOwn), ProbeObject::Kind);
    PanelOf(kOwn)->SetCaptureObject(probe);
    ProbeObject::s_Hook = [&](ProbeObject&, const std::string& event) {
        if (event == "pressended" && Window() != nullptr) {
            EXPECT_TRUE(m_Real->RemoveOpenPage(Window()));
        }
    };
    EXPECT_FALSE(Zoom(20));
    ProbeObject::s_Hook = nullptr;
    EXPECT_EQ(TakeEvents(), std::vector<std::string> { "o8 pressended" });
    EXPECT_EQ(Window(), nullptr);
    EXPECT_FALSE(m_Real->IsRefreshSuspended());
}

using CountedDisplay = CountedPanel<ZQCDisplay>;
using CountedScrolling = CountedPanel<ZQCScrollingPanel>;

// Pages of counted panels whose second panel lies over part of the first: pages 10 and 20 on a
// template whose first panel is a display, page 30 on one whose first panel scrolls a content
// twice its size.
class LaterPanelZoom : public PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        const std::optional<ZQCTypeId> display = PanelKindFor(CountedDisplay::Make);
        const std::optional<ZQCTypeId> scrolling = PanelKindFor(CountedScrolling::Make);
        ASSERT_TRUE(display && scrolling) << "every panel kind is served";
        const zq::writers::PanelDefinitionSpec later { .kind = display->Get(), .id = 2, .width = 100, .height = 100, .x = 30, .y = 30 };
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { 10 };
        library.templates = {
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = kNear,
                .panels = { { .kind = display->Get(), .id = 1, .width = 320, .height = 240 }, later } },
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = kFar,
                .panels = { { .kind = scrolling->Get(), .id = 1, .width = 320, .height = 240 }, later } },
        };
        Records records(31);
        for (const int page : { 10, 20 })
            records[static_cast<std::size_t>(page)] = PageRecord(kNear,
                { { .kind = display->Get(), .record = PanelRecord(1, {}) }, { .kind = display->Get(), .record = PanelRecord(2, {}) } });
        records[30] = PageRecord(kFar,
            { { .kind = scrolling->Get(), .record = PanelRecord(1, {}) }, { .kind = display->Get(), .record = PanelRecord(2, {}) } });
        ASSERT_TRUE(Bring(library, records)) << Log();
        OpenFirstPage();
        // The scrolling panel's content is an object twice its size, placed as it loads.
        CountedPanels::s_OnLoad = [](ZQCPanel& panel) {
            if (dynamic_cast<CountedScrolling*>(&panel) == nullptr || panel.GetObjects().GetCount() != 0)
                return;
            auto* content = new ProbeObject(ProbeSpec { .id = 1, .rect = ZQCRect(0, 0, 640, 480) });
            content->Attach(&panel, ProbeObject::Kind);
            EXPECT_TRUE(panel.GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(content)));
        };
    }
    void TearDown() override
    {
        CountedPanels::Clear();
        PageBench::TearDown();
    }
};

// The zoom paints each new panel whole in page order: the repaint of the later panels over the
// first leaves the second to its own paint, and so does the scroll step's repaint of the first
// panel that scrolls, which comes before them.
TEST_F(LaterPanelZoom, EachNewPanelIsPaintedOnceInItsTurn)
{
    struct Case {
        const char* name;
        std::int32_t page;
        std::vector<std::int32_t> paints;
    };
    const Case cases[] = {
        { "a display under the later panel", 20, { 1, 2 } },
        { "a scrolling panel under it, scrolled and then painted in its turn", 30, { 1, 1, 2 } },
    };
    for (const Case& c : cases) {
        (void)CountedPanels::Take();
        ZQCZoomAction zoom;
        (void)zoom.SetParameters(c.page, ZQCPoint(0, 0), 100, 100, nullptr, false);
        ASSERT_TRUE(zoom.Execute()) << c.name << Log();
        ASSERT_EQ(m_Real->GetFirstOpenPage()->GetPageId(), c.page) << c.name;
        EXPECT_EQ(CountedPanels::Take(), c.paints) << c.name;
        EXPECT_FALSE(PanelOf(2)->IsHeldForChange()) << c.name;

        const ZQCRect part(10, 10, 50, 50);
        EXPECT_TRUE(PanelOf(1)->Paint(nullptr, &part, true)) << c.name;
        EXPECT_EQ(CountedPanels::Take(), (std::vector<std::int32_t> { 1, 2 })) << c.name << ": the later panel is painted over the first";
    }
}

TEST_F(Zooming, TheZoomHotspotReadsItsPageAndZoomsOnlyOnAPlainReleaseInside)
{
    // The normal hotspot record (base fields, highlight, message value), then BE32 page 20.
    zq::writers::BigEndianBytes record;
    AppendBaseRecord(record, { .id = 3, .rect = { 10, 10, 110, 60 } });
    record.Be16(0).Be16(0).Be32(20);
    const std::vector<std::uint8_t> bytes = record.Get();
    std::unique_ptr<ZQCDisplayObject> made(zq::Kinds().FindDisplayObject(zq::obj::GenericZoomHotspot.Get())());
    auto* hotspot = dynamic_cast<ZQCGenericZoomHotspot*>(made.get());
    ASSERT_NE(hotspot, nullptr);
    ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_TRUE(hotspot->ReadFromStore(reader, PanelOf(kOwn), zq::obj::GenericZoomHotspot)) << Log();
    EXPECT_EQ(hotspot->GetPageId(), 20);
    for (std::int32_t cut = 0; cut + 1 < static_cast<std::int32_t>(bytes.size()); cut += 5) {
        std::unique_ptr<ZQCDisplayObject> other(zq::Kinds().FindDisplayObject(zq::obj::GenericZoomHotspot.Get())());
        ZQCBinaryReader shortReader(bytes.data(), cut);
        EXPECT_FALSE(other->ReadFromStore(shortReader, PanelOf(kOwn), zq::obj::GenericZoomHotspot)) << cut << " bytes";
    }

    // The panel owns the hotspot from now on; the zoom replaces that panel.
    ASSERT_TRUE(PanelOf(kOwn)->GetObjects().InsertByLayer(std::move(made)));
    struct Case { const char* name; ZQCPoint point; ZQCBool flag; std::int32_t page; };
    const Case cases[] = {
        { "a release with a key held", { 20, 20 }, true, 10 },
        { "a release outside", { 200, 20 }, false, 10 },
        { "a plain release inside", { 35, 40 }, false, 20 },
    };
    for (const Case& c : cases) {
        (void)hotspot->OnMouseUp(c.point, c.flag);
        if (c.page == 20) {
            EXPECT_EQ(hotspot->GetClickOffset(), ZQCPoint(25, 30)) << c.name;
        }
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        EXPECT_EQ(Window()->GetPageId(), c.page) << c.name;
    }
}

}
}
