// The overlay sprite panels over the windows beneath them: the navigator's here object placed from
// the title's page positions and its markers, the releases on see-through pixels passed to the
// window beneath in that window's client coordinates, and hostile windows that close meanwhile.
#include "engine/DeferredFrees.h"
#include "objects/SpritePanels.h"
#include "objects/ZQCNormalHotspot.h"
#include "tests/support/ScenePages.h"

#include <memory>

namespace zqtest {
namespace {

using zq::writers::SpriteSpec;

// Base number of the navigator's points: a here value minus 40 is an index into them. With three
// points, 42 gives index 2, while 43 gives index 3, past the last point, and so names object 43
// itself.
constexpr int kHereBase = 40;
constexpr int kHoverMarker = 51;
constexpr int kHereMarker = 50;
// The overlay's pop-up stands at (100, 50) over the base page.
constexpr std::pair<int, int> kOverlayPlace { 100, 50 };

// Returns the kind's number with its serialized record, the pair that a page's object list holds.
// The z-order of 1 puts hotspots below the markers, which use 2.
std::pair<int, std::vector<std::uint8_t>> NavHotspot(int id, const ZQCRect& rect)
{
    // The base record, then the hotspot's highlight and message value.
    zq::writers::BigEndianBytes record;
    AppendBaseRecord(record, { .id = id, .rect = rect, .zOrder = 1 });
    record.Be16(0).Be16(0);
    return { zq::obj::NavRollOverHotspot.Get(), record.Get() };
}

// Builds the same sprite for either marker, so only the id tells the two apart. It has four
// frames, so a check for frame 1 says something about where the marker stands in its run.
std::pair<int, std::vector<std::uint8_t>> Marker(int id)
{
    const SpriteSpec sprite { .frameCount = 4, .fileName = "bird", .msPerFrame = 100, .mode = 1 | 8 };
    return { zq::obj::SpriteObject.Get(), SpriteRecord({ .id = id, .style = 32, .zOrder = 2 }, sprite) };
}

// The navigator's own fields: here object, points, hover and here markers.
std::vector<std::uint8_t> NavigatorFields(const std::vector<ZQCPoint>& points, int count = -1)
{
    // A count of -1 stands for the number of points given. A count of zero or more is written as
    // it is, even when it disagrees with the points that follow it.
    zq::writers::BigEndianBytes fields;
    fields.Be16(kHereBase).Be16(count < 0 ? static_cast<int>(points.size()) : count);
    for (const ZQCPoint& point : points)
        fields.Be16(point.m_X).Be16(point.m_Y);
    // The order is fixed by the record: the hover marker's id (51) comes first, then the here
    // marker's (50). Swapped, the tests would look for each marker's behaviour on the other
    // sprite.
    fields.Be16(kHoverMarker).Be16(kHereMarker);
    return fields.Get();
}

// The base page's panel is the probe whose static hook is told of each release that reaches it,
// which is how the tests see what an overlay passed down.
ScenePage Beneath()
{
    return { .panelKind = ReleaseProbePanel::Kind.Get() };
}

ScenePage Overlay(int panelKind, std::vector<std::uint8_t> fields = {}, std::vector<std::pair<int, std::vector<std::uint8_t>>> extra = {})
{
    // The map goes in as the first object because a panel takes its backdrop from a picture in
    // first place. Objects passed in extra are appended after it and leave that place alone.
    ScenePage page { .pageKind = zq::page::POPUP_PAGE.Get(), .panelKind = panelKind, .width = 200, .height = 150, .place = kOverlayPlace,
        .stays = true, .objects = { MapBackdrop() }, .fields = std::move(fields) };
    page.objects.insert(page.objects.end(), extra.begin(), extra.end());
    return page;
}

// Fixture for overlays over a probe page. A test calls BringOverlays once to build the title's
// pages, then opens one overlay at a time. The hook and the tests share m_Releases: the hook
// appends to it, and OpenOverlay empties it before each opening.
class OverlayPanels : public ScenePages {
protected:
    // The base page beneath (page 0) and the overlays over it (pages 1 on), none open.
    bool BringOverlays(const std::vector<ScenePage>& overlays, const std::vector<zq::writers::TitlePositionSpec>& positions = {})
    {
        // The base page takes index 0, so the overlay at index i of the argument becomes page i +
        // 1. The page numbers in the tests' case tables rely on this.
        std::vector<ScenePage> pages { Beneath() };
        pages.insert(pages.end(), overlays.begin(), overlays.end());
        if (!BringPages(pages, positions))
            return false;
        // The hook is static and holds this fixture's pointer. A test that needs other behaviour
        // from the window beneath assigns its own hook after BringOverlays, which replaces this
        // recorder.
        ReleaseProbePanel::s_Hook = [this](ReleaseProbePanel&, const ZQCPoint& point) { m_Releases.push_back(point); };
        return true;
    }
    // Opens the overlay page alone over the base page; its panel or none.
    ZQCPanel* OpenOverlay(int pageId)
    {
        // The pages of the previous case close before the list is emptied, so anything recorded up
        // to that point is dropped and a case sees only its own releases.
        CloseOverPages();
        m_Releases.clear();
        // Null tells the caller that the page did not open; the panel is looked up only once it
        // has.
        return OpenOver(pageId) != nullptr ? PanelOfPage(pageId) : nullptr;
    }
    // Gives null both when no object has the id and when the object is not a sprite. Tests that
    // dereference the result directly count on the markers from NavigatorObjects being on the
    // page.
    ZQCSpriteObject* SpriteOf(ZQCPanel& panel, int id) { return dynamic_cast<ZQCSpriteObject*>(panel.FindObjectById(id)); }

    // Points as the window beneath received them, in its own client coordinates and in order of
    // arrival.
    std::vector<ZQCPoint> m_Releases;
};

// Objects for a navigator that uses all its fields: the base hotspot 40 at (10, 10), a second
// hotspot 43 at (120, 90) for a here value past the points, and both markers.
std::vector<std::pair<int, std::vector<std::uint8_t>>> NavigatorObjects()
{
    return { NavHotspot(kHereBase, ZQCRect(10, 10, 30, 30)), NavHotspot(43, ZQCRect(120, 90, 140, 110)), Marker(kHereMarker),
        Marker(kHoverMarker) };
}

TEST_F(OverlayPanels, TheNavigatorPlacesItsHereObjectFromThePagePositions)
{
    const std::vector<ZQCPoint> points { { 0, 0 }, { 5, 5 }, { 60, 20 } };
    // The position belongs to page 0, the base page beneath, and not to the overlays. Both
    // navigators get identical fields and objects, so a different result can only come from which
    // of the two values each reads.
    ASSERT_TRUE(BringOverlays({ Overlay(zq::panel::NavigatorPanel.Get(), NavigatorFields(points), NavigatorObjects()),
                                  Overlay(zq::panel::ElevNavigatorPanel.Get(), NavigatorFields(points), NavigatorObjects()) },
        { { .page = 0, .first = 42, .second = 43 } }))
        << Log();
    struct Case {
        const char* name;
        int page;
        std::int32_t hereId;
        int hereObject;
        ZQCPoint corner;
    };
    // First case: 42 - 40 = 2 selects the point (60, 20), and the base object moves there. Second
    // case: 43 - 40 = 3 lies past the last index, 2, so hotspot 43 serves as the here object at
    // its own corner (120, 90).
    const Case cases[] = {
        { "a value with a point moves the base object there", 1, 42, kHereBase, { 60, 20 } },
        { "the elevation navigator reads the second value, past the points: an object of its own", 2, 43, 43, { 120, 90 } },
    };
    for (const Case& c : cases) {
        auto* navigator = dynamic_cast<ZQCNavigatorPanel*>(OpenOverlay(c.page));
        ASSERT_NE(navigator, nullptr) << c.name << Log();
        EXPECT_EQ(navigator->GetHereId(), std::optional<std::int32_t>(c.hereId)) << c.name;
        EXPECT_EQ(navigator->GetHereObjectId(), c.hereObject) << c.name;
        // This holds in both cases, even in the first, where the base object is itself the here
        // object: the marker shown at its corner stands in for it.
        EXPECT_FALSE(navigator->FindObjectById(kHereBase)->IsVisible()) << c.name << ": the base object hides";
        auto* here = dynamic_cast<ZQCNavRollOverHotspot*>(navigator->FindObjectById(c.hereObject));
        ASSERT_NE(here, nullptr) << c.name;
        EXPECT_EQ(ZQCPoint(here->GetRect().m_Left, here->GetRect().m_Top), c.corner) << c.name;
        EXPECT_FALSE(here->IsActive()) << c.name << ": the here hotspot became current";
        ZQCSpriteObject* marker = SpriteOf(*navigator, kHereMarker);
        EXPECT_TRUE(marker->TestSpriteState(ZQCSpriteObject::Shown)) << c.name;
        EXPECT_EQ(marker->GetCurrentPosition(), c.corner) << c.name;
        EXPECT_EQ(marker->GetCurrentFrameNumber(), 1) << c.name;
        // The hover marker stays hidden after opening; it appears only through ShowMarkerAt.
        EXPECT_FALSE(SpriteOf(*navigator, kHoverMarker)->TestSpriteState(ZQCSpriteObject::Shown)) << c.name;
    }
}

TEST_F(OverlayPanels, APageWithoutAPositionLeavesTheBaseObjectWhereItIs)
{
    // The only position is for page 7, so page 0 has none. Were the page number ignored, 41 - 40 =
    // 1 would move the base object to (60, 20); it must stay at the (10, 10) of its record
    // instead.
    ASSERT_TRUE(BringOverlays({ Overlay(zq::panel::NavigatorPanel.Get(), NavigatorFields({ { 0, 0 }, { 60, 20 } }), NavigatorObjects()) },
        { { .page = 7, .first = 41 } }))
        << Log();
    auto* navigator = dynamic_cast<ZQCNavigatorPanel*>(OpenOverlay(1));
    ASSERT_NE(navigator, nullptr) << Log();
    // An empty here id is distinct from a value of zero, yet the here object still falls back to
    // the base object.
    EXPECT_EQ(navigator->GetHereId(), std::nullopt);
    EXPECT_EQ(navigator->GetHereObjectId(), kHereBase);
    EXPECT_EQ(SpriteOf(*navigator, kHereMarker)->GetCurrentPosition(), ZQCPoint(10, 10));
}

TEST_F(OverlayPanels, TheHoverMarkerComesAndGoesAndTheHereMarkerHoldsStillMeanwhile)
{
    ASSERT_TRUE(BringOverlays({ Overlay(zq::panel::NavigatorPanel.Get(), NavigatorFields({ { 0, 0 } }), NavigatorObjects()) })) << Log();
    auto* navigator = dynamic_cast<ZQCNavigatorPanel*>(OpenOverlay(1));
    ASSERT_NE(navigator, nullptr) << Log();
    ZQCSpriteObject& hover = *SpriteOf(*navigator, kHoverMarker);
    ZQCSpriteObject& here = *SpriteOf(*navigator, kHereMarker);
    navigator->ShowMarkerAt(ZQCPoint(70, 30));
    EXPECT_TRUE(hover.TestSpriteState(ZQCSpriteObject::Shown));
    EXPECT_EQ(hover.GetCurrentPosition(), ZQCPoint(70, 30));
    // While the hover marker shows, the here marker loses its Framed mode and rests on frame 1.
    // HideMarker must give the mode back, which the last check confirms.
    EXPECT_FALSE(here.TestMode(ZQCSpriteObject::Framed));
    EXPECT_EQ(here.GetCurrentFrameNumber(), 1);
    EXPECT_TRUE(navigator->GetUpdateRects().empty()) << "what changed is painted at once";
    navigator->HideMarker();
    EXPECT_FALSE(hover.TestSpriteState(ZQCSpriteObject::Shown));
    EXPECT_TRUE(here.TestMode(ZQCSpriteObject::Framed));
}

// A marker's own procedure that closes the navigator's page as the marker moves or shows its first
// frame ends the navigator's work there: nothing of the marker or the panel is touched afterwards.
TEST_F(OverlayPanels, AMarkerThatClosesThePageAsItMovesOrShowsEndsTheNavigatorsWork)
{
    ASSERT_TRUE(BringOverlays({ Overlay(zq::panel::NavigatorPanel.Get(), NavigatorFields({ { 0, 0 } }), NavigatorObjects()) })) << Log();
    // A trigger of 1 goes with the Frame events and names the first frame; the region events use
    // 0. The opening flag selects which call sets the marker off: Open for the here marker,
    // ShowMarkerAt for the hover marker.
    struct Case {
        const char* name;
        int marker;
        std::int32_t event;
        std::int32_t trigger;
        bool opening;
    };
    const Case cases[] = {
        { "the hover marker leaving its region as it moves", kHoverMarker, zq::sprite_event::ExitRegion, 0, false },
        { "the hover marker on its first frame", kHoverMarker, zq::sprite_event::Frame, 1, false },
        { "the here marker leaving its region as the navigator opens", kHereMarker, zq::sprite_event::ExitRegion, 0, true },
        { "the here marker on its first frame as the navigator opens", kHereMarker, zq::sprite_event::Frame, 1, true },
    };
    for (const Case& c : cases) {
        // Each case closes page 1, so it has to be opened afresh and the procedure added to the
        // new sprite.
        auto* navigator = dynamic_cast<ZQCNavigatorPanel*>(OpenOverlay(1));
        ASSERT_NE(navigator, nullptr) << c.name << Log();
        const auto closePage = [this](ZQCEventObject*) { (void)m_Real->RemoveOpenPage(m_Real->FindOpenPage(1)); };
        // OpenOverlay has already opened the navigator once without this procedure. It therefore
        // first meets the events in the second Open, or in ShowMarkerAt, below.
        ASSERT_TRUE(SpriteOf(*navigator, c.marker)->GetEvents().Add(std::make_unique<ProbeProcedure>(c.event, closePage, c.trigger)));
        // The navigator opens, and shows the marker, inside a dispatch of the program's.
        zq::DispatchScope dispatch;
        if (c.opening)
            EXPECT_FALSE(navigator->Open()) << c.name;
        else
            navigator->ShowMarkerAt(ZQCPoint(70, 30));
        // From here on only the engine is asked, by page number, because navigator points into a
        // page that has been closed.
        EXPECT_EQ(m_Real->FindOpenPage(1), nullptr) << c.name;
    }
}

// A sprite that starts as its panel loads and closes the panel's page meanwhile ends the load: the
// panel kinds that decide their fit or fire on_load after the sprite panel's load touch nothing.
TEST_F(OverlayPanels, ASpriteClosingThePageAsItStartsEndsTheLoadOfEachSceneKind)
{
    // The ambient panel reads a 32-bit field of its own after the sprite panel's record, here
    // zero. The two scrolling kinds are given no extra fields.
    zq::writers::BigEndianBytes hidden;
    hidden.Be32(0);
    const ZQCTypeId kinds[] = { zq::panel::AmbientPanel, zq::panel::ScrollingSpritePanel, zq::panel::ScrollingLoopingSpritePanel };
    std::vector<ScenePage> scenes;
    for (const ZQCTypeId kind : kinds)
        scenes.push_back(Overlay(kind.Get(), kind == zq::panel::AmbientPanel ? hidden.Get() : std::vector<std::uint8_t> {}, { Marker(kHoverMarker) }));
    ASSERT_TRUE(BringOverlays(scenes)) << Log();
    for (int page = 1; page <= static_cast<int>(std::size(kinds)); ++page) {
        ZQCPanel* scene = OpenOverlay(page);
        ASSERT_NE(scene, nullptr) << page << Log();
        auto* sprite = SpriteOf(*scene, kHoverMarker);
        ASSERT_NE(sprite, nullptr) << page;
        // The style is set after the page has opened, so the sprite did not start by this bit
        // during the first load. The explicit LoadResources below starts it, and the Start
        // procedure then closes the page in the middle of the load.
        sprite->SetStyleBits(ZQCDisplayObject::AutoPlay);
        const auto closePage = [this, page](ZQCEventObject*) { (void)m_Real->RemoveOpenPage(m_Real->FindOpenPage(page)); };
        ASSERT_TRUE(sprite->GetEvents().Add(std::make_unique<ProbeProcedure>(zq::sprite_event::Start, closePage)));
        // A page's panels load inside the dispatch of its opening.
        zq::DispatchScope dispatch;
        // False is how the load reports that it was cut short; a true result would mean the panel
        // carried on after its page had closed.
        EXPECT_FALSE(scene->LoadResources()) << page;
        EXPECT_EQ(m_Real->FindOpenPage(page), nullptr) << page;
    }
}

// A release off the captured object while the ambient sound plays ends the capture first; the end
// of the press closes the page, and each panel kind stops there.
TEST_F(OverlayPanels, AReleaseWhoseEndOfPressClosesThePageEndsThereForEachSceneKind)
{
    zq::writers::BigEndianBytes hidden;
    hidden.Be32(0);
    const ZQCTypeId kinds[] = { zq::panel::ScrollingSpritePanel, zq::panel::ScrollingLoopingSpritePanel, zq::panel::AmbientPanel,
        zq::panel::TransparentSpritePanel, zq::panel::NavigatorPanel };
    std::vector<ScenePage> scenes;
    for (const ZQCTypeId kind : kinds) {
        const bool ambient = kind == zq::panel::AmbientPanel;
        const bool navigator = kind == zq::panel::NavigatorPanel;
        // The navigator needs its fields even with no points, since the count and marker ids are
        // still read. Its markers are not placed on the page here.
        scenes.push_back(Overlay(kind.Get(), ambient ? hidden.Get() : navigator ? NavigatorFields({}) : std::vector<std::uint8_t> {}));
    }
    ASSERT_TRUE(BringOverlays(scenes)) << Log();
    m_Title->m_AmbientPlaying = true;
    for (int page = 1; page <= static_cast<int>(std::size(kinds)); ++page) {
        ZQCPanel* scene = OpenOverlay(page);
        ASSERT_NE(scene, nullptr) << page << Log();
        // The raw pointer is kept for the capture check, while the panel's list takes ownership at
        // the insert. The z-order of 5 places the object above the map, so the press lands on it.
        auto* closer = new PressEndCloser<ProbeObject>(ProbeSpec { .id = 9, .rect = ZQCRect(10, 10, 60, 60), .zOrder = 5 });
        closer->m_ClosePage = page;
        closer->Attach(scene, ProbeObject::Kind);
        ASSERT_TRUE(scene->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(closer)));
        ZQCPage* window = Page(page);
        // The page takes window points that include the caption, so its height is added to reach
        // the client area. The press at (20, 20) falls inside the closer's rectangle, (10, 10) to
        // (60, 60), and the release at (150, 120) falls outside it.
        const int caption = window->GetCaptionHeight();
        (void)window->OnMouseDown(ZQCPoint(20, 20 + caption));
        ASSERT_EQ(scene->GetCaptureObject(), closer) << page;
        (void)window->OnMouseUp(ZQCPoint(150, 120 + caption));
        EXPECT_EQ(m_Real->FindOpenPage(page), nullptr) << page << ": the end of the press closed the page";
    }
}

// Window points of the overlay: the map's opaque left half and its see-through right half.
const ZQCPoint kOpaque { 40, 70 };
const ZQCPoint kSeeThrough { 150, 70 };

TEST_F(OverlayPanels, ReleasesOnSeeThroughPixelsReachTheWindowBeneathInItsClientCoordinates)
{
    ASSERT_TRUE(BringOverlays({ Overlay(zq::panel::NavigatorPanel.Get(), NavigatorFields({})), Overlay(zq::panel::TransparentSpritePanel.Get()),
        Overlay(zq::panel::SmallNavPanel.Get()) }))
        << Log();
    struct Case {
        const char* name;
        int page;
        ZQCPoint point;
        bool passed;
    };
    // The small navigator shows the windows beneath, as the others do, but keeps the release even
    // on a see-through pixel.
    const Case cases[] = {
        { "navigator, see-through", 1, kSeeThrough, true },
        { "navigator, opaque", 1, kOpaque, false },
        { "transparent sprite panel, see-through", 2, kSeeThrough, true },
        { "transparent sprite panel, opaque", 2, kOpaque, false },
        { "small navigator, see-through", 3, kSeeThrough, false },
    };
    for (const Case& c : cases) {
        ZQCPanel* overlay = OpenOverlay(c.page);
        ASSERT_NE(overlay, nullptr) << c.name << Log();
        EXPECT_TRUE(overlay->GetObjects().First()->IsTransparent()) << c.name << ": the backdrop shows the windows beneath";
        // The result is true whether the release was passed down or kept, so m_Releases alone
        // tells the cases apart.
        EXPECT_TRUE(overlay->OnMouseUp(c.point)) << c.name;
        // The overlay's place is added to the point: (150, 70) on the overlay at (100, 50) arrives
        // beneath as (250, 120).
        const std::vector<ZQCPoint> expected = c.passed
            ? std::vector { ZQCPoint(c.point.m_X + kOverlayPlace.first, c.point.m_Y + kOverlayPlace.second) }
            : std::vector<ZQCPoint> {};
        EXPECT_EQ(m_Releases, expected) << c.name;
    }
}

TEST_F(OverlayPanels, ANavigatorReleaseThatLeavesTheWindowTakesTheCaptureWithIt)
{
    ASSERT_TRUE(BringOverlays({ Overlay(zq::panel::NavigatorPanel.Get(), NavigatorFields({})) })) << Log();
    ZQCPanel* navigator = OpenOverlay(1);
    ASSERT_NE(navigator, nullptr) << Log();
    // A press on the map makes the backdrop the capture object.
    ASSERT_TRUE(navigator->OnMouseDown(kSeeThrough));
    ASSERT_NE(navigator->GetCaptureObject(), nullptr);
    EXPECT_TRUE(navigator->OnMouseUp(kSeeThrough));
    EXPECT_EQ(m_Releases.size(), 1u);
    // The capture is held at three levels: panel, page and engine. All three must let go, or later
    // mouse events would still be sent to the overlay.
    EXPECT_EQ(navigator->GetCaptureObject(), nullptr);
    EXPECT_EQ(Page(1)->GetCapturePanel(), nullptr);
    EXPECT_EQ(m_Real->GetCaptureObject(), nullptr);
}

TEST_F(OverlayPanels, NothingBeneathAndNoPictureTakeTheirOwnPaths)
{
    // Without a picture first there is no backdrop: the panel is opaque everywhere.
    ScenePage bare = Overlay(zq::panel::TransparentSpritePanel.Get());
    // Replacing the whole list removes the map that Overlay put first, so a hotspot stands in
    // first place and no backdrop is made.
    bare.objects = { NavHotspot(kHereBase, ZQCRect(0, 0, 10, 10)) };
    ASSERT_TRUE(BringOverlays({ Overlay(zq::panel::TransparentSpritePanel.Get()), Overlay(zq::panel::NavigatorPanel.Get(), NavigatorFields({})),
        bare }))
        << Log();
    // Below the base page's bottom edge no window lies beneath.
    const ZQCPoint offPage(150, 460);
    // With the overlay at (100, 50), the point (150, 460) comes to (250, 510) in the base page's
    // coordinates.
    ZQCPanel* transparent = OpenOverlay(1);
    ASSERT_NE(transparent, nullptr) << Log();
    EXPECT_FALSE(transparent->OnMouseUp(offPage)) << "the transparent sprite panel finds no window";
    ZQCPanel* navigator = OpenOverlay(2);
    ASSERT_NE(navigator, nullptr) << Log();
    EXPECT_TRUE(navigator->OnMouseUp(offPage)) << "the navigator drops it";
    EXPECT_TRUE(m_Releases.empty());
    ZQCPanel* plain = OpenOverlay(3);
    ASSERT_NE(plain, nullptr) << Log();
    // The point is the see-through one of the other tests, but without a backdrop the panel takes
    // the release itself and passes nothing on.
    EXPECT_TRUE(plain->OnMouseUp(kSeeThrough));
    EXPECT_TRUE(m_Releases.empty());
}

// Hostile windows beneath: the window beneath closes the overlay's page, or itself, as it takes the
// release.
TEST_F(OverlayPanels, AReleasePassedBeneathSurvivesTheWindowsClosing)
{
    // Page 1 is a pop-up beneath the overlays, pages 2 and 3 the overlays.
    ScenePage under { .pageKind = zq::page::POPUP_PAGE.Get(), .panelKind = ReleaseProbePanel::Kind.Get(), .width = 300, .height = 200,
        .place = std::pair(0, 0), .stays = true };
    // The pop-up is 300 by 200 at (0, 0), so the passed point (250, 120) falls inside it and
    // reaches page 1 rather than the base page.
    ASSERT_TRUE(BringOverlays({ under, Overlay(zq::panel::NavigatorPanel.Get(), NavigatorFields({})), Overlay(zq::panel::TransparentSpritePanel.Get()) }))
        << Log();
    struct Case {
        const char* name;
        int overlay;
        int closing;
    };
    const Case cases[] = {
        { "navigator, its own page closes", 2, 2 },
        { "transparent sprite panel, its own page closes", 3, 3 },
        { "navigator, the window beneath closes", 2, 1 },
    };
    for (const Case& c : cases) {
        CloseOverPages();
        // OpenOver is called directly because OpenOverlay would first close the pop-up. The order
        // matters too: page 1 has to be open before the overlay to lie beneath it.
        ASSERT_NE(OpenOver(1), nullptr) << c.name;
        ASSERT_NE(OpenOver(c.overlay), nullptr) << c.name;
        const int closing = c.closing;
        bool reached = false;
        // Assigned anew for each case, since it holds that case's page number and a reference to
        // its local flag.
        ReleaseProbePanel::s_Hook = [closing, &reached](ReleaseProbePanel&, const ZQCPoint&) {
            reached = true;
            // The page is looked up at the moment of the release, so a further release after it
            // has closed does nothing.
            if (zq::PageWindowBase* page = GetEngine()->FindOpenPage(closing)) {
                EXPECT_TRUE(GetEngine()->RemoveOpenPage(page));
            }
        };
        ZQCPanel* panel = PanelOfPage(c.overlay);
        ASSERT_NE(panel, nullptr) << c.name;
        (void)panel->OnMouseDown(kSeeThrough);
        (void)panel->OnMouseUp(kSeeThrough);
        // Shows that the close came from the release being passed down, and not from some other
        // step.
        EXPECT_TRUE(reached) << c.name;
        EXPECT_EQ(m_Real->FindOpenPage(closing), nullptr) << c.name;
    }
}

}
}

