// The hotspots on a page: the record and the rectangle's limits, clicks by mouse and by message,
// the highlight through an injected map, its end on the clock and a later panel staying over it,
// the repeating kinds holding one timer each, the navigator's delayed roll-over, the plain
// hotspot's kind parameter and the open-page hotspot's one wait for on_close.
#include "engine/KindRegistry.h"
#include "engine/ZQCAction.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "objects/ObjectsState.h"
#include "objects/ZQCBitmap.h"
#include "objects/ZQCNormalHotspot.h"
#include "platform/win32/Memory.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/ObjectRecords.h"
#include "tests/support/SectionPicture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace zqtest {
namespace {

// Places hotspots of several kinds on a bench page, sends them mouse input and messages, and
// checks the events they fire, the timers they hold and the pixels on the window. PlaceHotspot
// builds a Placed object and has m_Events watch it. Take hands over what was recorded since the
// previous Take, so each expected list covers the latest steps only. Time does not have to pass:
// Tick runs a hotspot's timer step directly. The highlight maps hang off ObjectsFloor, not off the
// test, so a test that installs one clears the entry and frees the handle itself.
const ZQCPoint kInside(30, 25);
// Outside the hotspot but still inside the 400 x 300 panel.
const ZQCPoint kOutside(200, 200);

// Gives a hotspot kind a rectangle and a highlight without reading a record. The members belong to
// a base that depends on the template parameter, so they are found only through this->.
template <class Kind>
class Placed : public Kind {
public:
    // Left, top, right and bottom: 20 wide and 10 high, with kInside (30, 25) at its centre.
    Placed() { this->m_Rect = ZQCRect(20, 20, 40, 30); }
    void SetHighlight(std::int32_t kind) { this->m_Highlight = kind; }
};

// A bitmap object showing a picture of its own through the shared cache.
class Background : public ZQCBitmap {
public:
    explicit Background(const ZQCDibBitmap& picture)
    {
        m_Rect = ZQCRect(0, 0, 100, 60);
        auto shared = std::make_unique<ZQCSharedBitmap>(ZQCStringRef("background"), picture);
        // The pointer is taken before the move, which hands the picture to the cache and leaves
        // the unique_ptr empty.
        m_Shared = shared.get();
        (void)zq::ObjectsFloor().bitmapCache->Append(std::move(shared));
    }
};

class Hotspots : public ObjectBench {
protected:
    template <class Kind>
    Placed<Kind>* PlaceHotspot(ZQCTypeId kind)
    {
        auto* hotspot = new Placed<Kind>;
        Place(hotspot, kind);
        // The tests compare whole lists, so an event missing from this set would go unnoticed.
        m_Events.Watch(hotspot, { zq::evt::on_click, zq::evt::on_rollon, zq::evt::on_rolloff, zq::evt::on_finish,
            zq::evt::on_currentposition, zq::evt::on_pop_close });
        return hotspot;
    }

    EventRecorder m_Events;
};

// The cases run on one hotspot in order, each starting from the rectangle the one before left, so
// moving or dropping a case changes the later expectations. Setting left or top moves the
// rectangle at its size; setting width or height moves only the right or bottom edge.
TEST_F(Hotspots, TheRectangleMovesAndGrowsOnlyWithinThePanel)
{
    auto* hotspot = PlaceHotspot<ZQCNormalHotspot>(zq::obj::NormalHotspot);
    struct Case {
        const char* name;
        // The ids used are 1 for left, 2 for top, 3 for width, 4 for height and 5 for the
        // highlight.
        std::int32_t id, value;
        PropertyResult result;
        // A refused value must leave the rectangle as it was. With a width of 20, left 381 would
        // end at 401, past the panel's 400, while 380 ends exactly on it; left -21 would end at
        // -1, wholly outside, while -10 still leaves 10 columns showing.
        ZQCRect after;
    };
    // The panel is 400 x 300; the hotspot starts at (20, 20, 40, 30).
    const Case cases[] = {
        { "left to its own value", 1, 20, PropertyResult::Done, ZQCRect(20, 20, 40, 30) },
        { "left partly off the panel's left", 1, -10, PropertyResult::Done, ZQCRect(-10, 20, 10, 30) },
        { "left wholly off the left", 1, -21, PropertyResult::InvalidCoordinate, ZQCRect(-10, 20, 10, 30) },
        { "left past the right edge", 1, 381, PropertyResult::InvalidCoordinate, ZQCRect(-10, 20, 10, 30) },
        { "left to the right edge", 1, 380, PropertyResult::Done, ZQCRect(380, 20, 400, 30) },
        { "top down the panel", 2, 200, PropertyResult::Done, ZQCRect(380, 200, 400, 210) },
        { "top past the bottom", 2, 291, PropertyResult::InvalidCoordinate, ZQCRect(380, 200, 400, 210) },
        { "width past the right edge", 3, 21, PropertyResult::InvalidCoordinate, ZQCRect(380, 200, 400, 210) },
        { "width negative", 3, -1, PropertyResult::InvalidCoordinate, ZQCRect(380, 200, 400, 210) },
        { "width smaller", 3, 5, PropertyResult::Done, ZQCRect(380, 200, 385, 210) },
        { "height to the bottom", 4, 100, PropertyResult::Done, ZQCRect(380, 200, 385, 300) },
        { "left at the largest number", 1, INT32_MAX, PropertyResult::InvalidCoordinate, ZQCRect(380, 200, 385, 300) },
        { "left at the smallest number", 1, INT32_MIN, PropertyResult::InvalidCoordinate, ZQCRect(380, 200, 385, 300) },
        { "top at the largest number", 2, INT32_MAX, PropertyResult::InvalidCoordinate, ZQCRect(380, 200, 385, 300) },
        { "width at the largest number", 3, INT32_MAX, PropertyResult::InvalidCoordinate, ZQCRect(380, 200, 385, 300) },
        { "height at the largest number", 4, INT32_MAX, PropertyResult::InvalidCoordinate, ZQCRect(380, 200, 385, 300) },
        { "highlight 4", 5, 4, PropertyResult::Done, ZQCRect(380, 200, 385, 300) },
        { "highlight 5", 5, 5, PropertyResult::InvalidParameter, ZQCRect(380, 200, 385, 300) },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hotspot->SetIntProperty(c.id, c.value), c.result) << c.name;
        const ZQCRect& now = hotspot->GetRect();
        EXPECT_TRUE(now.m_Left == c.after.m_Left && now.m_Top == c.after.m_Top && now.m_Right == c.after.m_Right
            && now.m_Bottom == c.after.m_Bottom) << c.name;
    }
    // The refused 5 did not overwrite the accepted 4.
    EXPECT_EQ(hotspot->GetHighlight(), 4);
}

TEST_F(Hotspots, AClickInsideFiresOnceWithTheKindAndAMessageClicksToo)
{
    auto* hotspot = PlaceHotspot<ZQCNormalHotspot>(zq::obj::NormalHotspot);
    EventRecorder withKind;
    // This recorder asks for the click under the hotspot's own kind, beside m_Events, which names
    // no kind.
    withKind.Watch(hotspot, { zq::evt::on_click }, static_cast<std::int16_t>(zq::obj::NormalHotspot.Get()));
    Click(kInside);
    Click(kInside, kOutside);
    EXPECT_EQ(m_Events.Take(), std::vector<std::string>({ "on_click" })) << "a release outside fires nothing";
    (void)hotspot->OnMessage(0);
    EXPECT_EQ(m_Events.Take(), std::vector<std::string>({ "on_click" }));
    // One click from the mouse and one from the message; the press released outside adds none.
    EXPECT_EQ(withKind.Take().size(), 2u);
}

// Maps of kinds 3 and 4 sit in entries 4 and 3: the map installed in entry 4 turns 40 into 44.
HGLOBAL InstallHighlightMap()
{
    // After the first 40 bytes come 256 entries of two bytes each, 256 * 2 = 512.
    HGLOBAL map = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + 512);
    auto* block = static_cast<BYTE*>(GlobalLock(map));
    auto* indices = reinterpret_cast<std::uint16_t*>(block + 40);
    // Every colour first maps to itself, so 40 is the only one the map changes.
    for (int i = 0; i < 256; ++i)
        indices[i] = static_cast<std::uint16_t>(i);
    indices[40] = 44;
    GlobalUnlock(map);
    // The table gets the bare handle; the caller receives it too and has to clear the entry before
    // freeing it.
    zq::ObjectsFloor().highlightMaps[4] = map;
    return map;
}

TEST_F(Hotspots, TheHighlightRecoloursTheBackgroundUntilTheClickIsDone)
{
    SectionPicture picture(100, 60, 40);
    Place(new Background(picture.Release()), zq::obj::Bitmap);
    // The background has to be on the window first, since the highlight's effect is read from the
    // pixels there.
    EXPECT_TRUE(PanelOf(1)->Paint(nullptr, nullptr, true));
    HGLOBAL map = InstallHighlightMap();

    auto* hotspot = PlaceHotspot<ZQCNormalHotspot>(zq::obj::NormalHotspot);
    // Kind 3 finds the map in entry 4. Kind 4 looks in entry 3, where nothing was installed, and 5
    // has no map at all.
    EXPECT_EQ(hotspot->GetHighlightMap(3), map);
    EXPECT_EQ(hotspot->GetHighlightMap(4), nullptr);
    EXPECT_EQ(hotspot->GetHighlightMap(5), nullptr);
    hotspot->SetHighlight(3);
    Click(kInside);
    EXPECT_EQ(ShownAt(kInside), 44) << "under the hotspot";
    EXPECT_EQ(ShownAt(ZQCPoint(10, 25)), 40) << "beside it";
    EXPECT_EQ(TimersOf(hotspot), 1);
    (void)hotspot->OnMessage(0);
    EXPECT_EQ(TimersOf(hotspot), 1) << "a second click keeps the one timer";
    // The timer step ends the click: it gives up the timer and puts colour 40 back under the
    // hotspot.
    Tick(hotspot);
    EXPECT_EQ(TimersOf(hotspot), 0);
    EXPECT_EQ(ShownAt(kInside), 40) << "the background is back";
    // The entry is cleared before the memory goes, so the table never holds a freed handle.
    zq::ObjectsFloor().highlightMaps[4] = nullptr;
    GlobalFree(map);
}

// A page whose second panel, after the hotspot's panel, lies over the hotspot's right half.
class CoveredHotspots : public Hotspots {
protected:
    std::vector<zq::writers::PanelDefinitionSpec> LaterPanels() const override
    {
        // The panel covers x 30 to 69 and y 10 to 49, and so the hotspot's columns from 30 on.
        return { { .kind = zq::panel::Display.Get(), .id = 2, .colour = { 0xFF, 0xFF, 0xFF }, .width = 40, .height = 40, .x = 30, .y = 10 } };
    }
};

// The highlight is drawn straight onto the window, on and off; the later panel over the hotspot
// stays over it there, as a repaint of the page draws it.
TEST_F(CoveredHotspots, TheHighlightStaysBeneathALaterPanel)
{
    SectionPicture picture(100, 60, 40);
    Place(new Background(picture.Release()), zq::obj::Bitmap);
    InvalidateRect(m_Frame, nullptr, FALSE);
    ASSERT_TRUE(Page(0)->Paint(nullptr));
    const ZQCPoint covered(35, 25);
    // The covering panel's colour is read from the window, as its palette index is not known here.
    const BYTE cover = ShownAt(covered);
    // If the cover looked like the background's 40, the checks at this point could not tell which
    // of the two is showing.
    ASSERT_NE(cover, 40);
    HGLOBAL map = InstallHighlightMap();
    auto* hotspot = PlaceHotspot<ZQCNormalHotspot>(zq::obj::NormalHotspot);
    hotspot->SetHighlight(3);
    // kInside would not do here: its x of 30 already lies on the later panel.
    const ZQCPoint uncovered(22, 25);
    Click(uncovered);
    EXPECT_EQ(ShownAt(uncovered), 44) << "highlighted";
    EXPECT_EQ(ShownAt(covered), cover) << "highlighted";
    Tick(hotspot);
    EXPECT_EQ(ShownAt(uncovered), 40) << "back";
    EXPECT_EQ(ShownAt(covered), cover) << "back";
    zq::ObjectsFloor().highlightMaps[4] = nullptr;
    GlobalFree(map);
}

TEST_F(Hotspots, ARepeatingHotspotRepeatsWhileHeldAndFinishesAtTheRelease)
{
    auto* hotspot = PlaceHotspot<ZQCRepeatingHotspot>(zq::obj::RepeatingHotspot);
    EventRecorder asHotspot;
    // The object was placed as a RepeatingHotspot, yet its events are expected under the Hotspot
    // kind.
    asHotspot.Watch(hotspot, { zq::evt::on_click, zq::evt::on_finish }, static_cast<std::int16_t>(zq::obj::Hotspot.Get()));
    // The tick looks at the button's state as well as at the page's mouse calls, so the state is
    // set before the press.
    HoldLeftButton(true);
    (void)Page(0)->OnMouseDown(kInside);
    Tick(hotspot);
    Tick(hotspot);
    Tick(hotspot);
    (void)Page(0)->OnMouseUp(kInside);
    // The press fires the first on_click, the three ticks one each, and the release on_finish.
    EXPECT_EQ(m_Events.Take(), std::vector<std::string>({ "on_click", "on_click", "on_click", "on_click", "on_finish" }));
    EXPECT_EQ(asHotspot.Take().size(), 5u) << "every event carries the Hotspot kind";
    EXPECT_EQ(TimersOf(hotspot), 0);

    (void)Page(0)->OnMouseDown(kInside);
    // The button goes up without an OnMouseUp, as when the page never hears of the release; the
    // next tick has to notice it.
    HoldLeftButton(false);
    Tick(hotspot);
    EXPECT_EQ(m_Events.Take(), std::vector<std::string>({ "on_click", "on_finish" })) << "a tick with the button up ends it";
    EXPECT_EQ(TimersOf(hotspot), 0);
}

TEST_F(Hotspots, ARollRepeatHotspotHoldsOneTimerWhateverStartsIt)
{
    auto* hotspot = PlaceHotspot<ZQCRollRepeatHotspot>(zq::obj::RollRepeatHotspot);
    HoldLeftButton(true);
    Move(kInside);
    EXPECT_EQ(TimersOf(hotspot), 1);
    (void)Page(0)->OnMouseDown(kInside);
    EXPECT_EQ(TimersOf(hotspot), 1) << "the press starts no second timer";
    Tick(hotspot);
    (void)Page(0)->OnMouseUp(kInside);
    EXPECT_EQ(TimersOf(hotspot), 0) << "one stop stops it";
    (void)PanelOf(1)->OnMouseLeave();
    // The press's on_click comes before on_rollon although the mouse moved in first: moving in
    // only starts the timer.
    EXPECT_EQ(m_Events.Take(), std::vector<std::string>({ "on_click", "on_rollon", "on_finish", "on_rolloff" }));
    Move(kInside);
    Tick(hotspot);
    (void)PanelOf(1)->OnMouseLeave();
    EXPECT_EQ(TimersOf(hotspot), 0);
    // The button still counts as held, but without a press on the hotspot there is neither
    // on_click nor on_finish.
    EXPECT_EQ(m_Events.Take(), std::vector<std::string>({ "on_rollon", "on_rolloff" }));
}

TEST_F(Hotspots, ANavigatorHotspotFiresOnlyAfterTheMouseStays)
{
    auto* hotspot = PlaceHotspot<ZQCNavRollOverHotspot>(zq::obj::NavRollOverHotspot);
    // Moving in only begins the wait; leaving before the tick drops the timer along with the
    // event.
    Move(kInside);
    (void)PanelOf(1)->OnMouseLeave();
    EXPECT_EQ(m_Events.Take(), std::vector<std::string>()) << "a quick pass fires nothing";
    EXPECT_EQ(TimersOf(hotspot), 0);
    Move(kInside);
    Tick(hotspot);
    (void)PanelOf(1)->OnMouseLeave();
    EXPECT_EQ(m_Events.Take(), std::vector<std::string>({ "on_rollon", "on_rolloff" }));
    // This fires on_currentposition at once; the move and click after it add no event and start no
    // timer.
    hotspot->MakeCurrent();
    Move(kInside);
    Click(kInside);
    EXPECT_EQ(TimersOf(hotspot), 0);
    EXPECT_EQ(m_Events.Take(), std::vector<std::string>({ "on_currentposition" })) << "the current position ignores the mouse";
}

TEST_F(Hotspots, PlainAndAmbientHotspotsBothClickWithTheHotspotKind)
{
    for (const ZQCTypeId kind : { zq::obj::Hotspot, zq::obj::AmbientHotspot }) {
        // A fresh page for each kind keeps the first hotspot from lying under the second at the
        // same rectangle.
        ASSERT_NO_FATAL_FAILURE(ReopenPage());
        auto* hotspot = PlaceHotspot<ZQCHotspot>(kind);
        EXPECT_TRUE(hotspot->Open());
        EXPECT_TRUE(hotspot->TestStyle(ZQCDisplayObject::AlwaysActive));
        EventRecorder asHotspot;
        asHotspot.Watch(hotspot, { zq::evt::on_click }, static_cast<std::int16_t>(zq::obj::Hotspot.Get()));
        Click(kInside);
        EXPECT_EQ(asHotspot.Take().size(), 1u) << kind.Get();
    }
}

// The page-open action the hotspot fires: it counts its copies' firing.
class OpenProbe : public ZQCAction {
public:
    ZQCBool Execute() override { return true; }
    ZQCBool Fire() override
    {
        ++s_Fired;
        return true;
    }
    // Static because the hotspot fires actions built by the maker, to which the test has no
    // pointer; it outlives a test, so it is reset before use.
    static inline int s_Fired = 0;
};

TEST_F(Hotspots, AnOpenPageHotspotWaitsOnceForItsPageToBeCurrentAgain)
{
    zq::Kinds().SetPageActionMakers(nullptr, [](std::int32_t, std::int32_t) -> std::unique_ptr<ZQCAction> { return std::make_unique<OpenProbe>(); });
    OpenProbe::s_Fired = 0;
    zq::writers::BigEndianBytes record;
    AppendBaseRecord(record, { .rect = ZQCRect(20, 20, 40, 30) });
    // The page id, 12, takes four bytes between the two-byte fields.
    record.Be16(0).Be16(0).Be32(12).Be16(3);
    const std::vector<std::uint8_t> bytes = record.Get();
    auto* hotspot = new ZQCOpenPageHotspot;
    ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_TRUE(hotspot->ReadFromStore(reader, PanelOf(1), zq::obj::OpenPageHotspot));
    // The panel's list owns the hotspot from here on; the raw pointer is good only while it stays
    // there.
    ASSERT_TRUE(PanelOf(1)->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(hotspot)));
    m_Events.Watch(hotspot, { zq::evt::on_click, zq::evt::on_pop_close });
    EXPECT_EQ(hotspot->GetPageId(), 12);

    Click(kInside);
    Click(kInside);
    EXPECT_EQ(OpenProbe::s_Fired, 2) << "each click opens the page";
    EXPECT_TRUE(hotspot->IsWaitingForClose());
    // Its own page is current: the first on_close ends the one wait.
    PanelOf(1)->FireEvent(zq::evt::on_close, 0);
    // The wait is already over, so this second on_close must not add another on_pop_close.
    PanelOf(1)->FireEvent(zq::evt::on_close, 0);
    EXPECT_EQ(m_Events.Take(), std::vector<std::string>({ "on_click", "on_click", "on_pop_close" }));
    EXPECT_FALSE(hotspot->IsWaitingForClose());

    ZQCOpenPageHotspot refused;
    // Without makers the read has to fail; clearing them also keeps the probe out of the shared
    // registry.
    zq::Kinds().SetPageActionMakers(nullptr, nullptr);
    ZQCBinaryReader again(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    EXPECT_FALSE(refused.ReadFromStore(again, PanelOf(1), zq::obj::OpenPageHotspot)) << "no action kinds, no hotspot";
}

}
}
