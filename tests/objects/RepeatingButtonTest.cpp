// The repeating buttons on a page: the pressed look that a full repaint keeps while held, and the
// scroll arrow's navigation palette, hidden while the arrow is held over and shown again when the
// pointer leaves, at the release, at a tick that finds the mouse button up and when the page
// closes mid-repeat; the capture the arrow keeps across the palette's hiding; and the scrolling
// roll-over hotspot, which hides the palette while the mouse is over it.
#include "graphics/Dib.h"
#include "objects/ZQCNormalHotspot.h"
#include "objects/ZQCRepeatingButton.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/SectionPicture.h"

#include <gtest/gtest.h>

namespace zqtest {
// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace repeating_button_tests {
namespace {

enum Colour : BYTE { Normal = 30, Highlight, DisabledLook };

ZQCDibBitmap Picture(BYTE colour) { return SectionPicture(20, 10, colour).Release(); }

// A button of the kind at (20, 20, 40, 30) with pictures of one colour each, as Open would have
// loaded them.
template <class Kind>
class Pictured : public Kind {
public:
    Pictured()
    {
        this->m_Rect = ZQCRect(20, 20, 40, 30);
        this->m_NormalBitmap = Picture(Normal);
        this->m_HighlightBitmap = Picture(Highlight);
    }
    void GiveDisabledPicture() { this->m_DisabledBitmap = Picture(DisabledLook); }
};

const ZQCPoint kInside(30, 25);
const ZQCPoint kOnRightEdge(40, 25);
const ZQCPoint kOutside(200, 200);
constexpr std::int32_t kPalettePage = 1;

// The object bench's page (id 0) and a navigation palette page (id 1) that tests open over it.
class RepeatingButtons : public ObjectBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { 0 };
        library.templates = {
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = kTemplate,
                .panels = { { .kind = zq::panel::Display.Get(), .id = 1, .width = 400, .height = 300 } } },
            // The palette stays open when the page beneath is clicked.
            { .pageKind = zq::page::NAVPALETTE_PAGE.Get(), .id = 9, .width = 60, .height = 30, .position = std::pair { 450, 10 },
                .windowFlags = { false, true, false, false, false, false }, .panels = { { .kind = zq::panel::Display.Get(), .id = 3, .width = 60, .height = 30 } } },
        };
        ASSERT_TRUE(Bring(library, { PageRecord(kTemplate), PageRecord(9) }, Settings(), {}, StoreNames())) << Log();
        OpenFirstPage();
    }

    void OpenPalette()
    {
        m_Real->SetCurrentPage(Page(0));
        ASSERT_TRUE(m_Real->OpenPageById(kPalettePage, 0, false)) << Log();
        OpenFirstPage();
        ASSERT_NE(Palette(), nullptr) << Log();
        ShowWindow(Palette()->GetHwnd(), SW_SHOWNA);
    }
    ZQCPage* Palette() { return Page(kPalettePage); }
    bool PaletteShown() { return IsWindowVisible(Palette()->GetHwnd()) != FALSE; }

    template <class Kind>
    Pictured<Kind>* PlaceButton(ZQCTypeId kind)
    {
        auto* button = new Pictured<Kind>;
        Place(button, kind);
        m_Events.Watch(button, { zq::evt::on_click });
        return button;
    }
    // The whole panel repainted, as after an uncovering, and the button's pixel read back.
    BYTE RepaintedAt(const ZQCPoint& point)
    {
        EXPECT_TRUE(PanelOf(1)->Paint(nullptr, nullptr, true));
        return ShownAt(point);
    }

    EventRecorder m_Events;
};

TEST_F(RepeatingButtons, AFullRepaintKeepsThePressedLookWhileHeld)
{
    for (const bool disabledPicture : { false, true }) {
        ASSERT_NO_FATAL_FAILURE(ReopenPage());
        const std::string name = disabledPicture ? "disabled with a disabled picture" : "enabled";
        auto* button = PlaceButton<ZQCRepeatingButton>(zq::obj::RepeatingButton);
        const BYTE pressed = disabledPicture ? DisabledLook : Highlight;
        const BYTE released = disabledPicture ? DisabledLook : Normal;
        HoldLeftButton(true);
        (void)Page(0)->OnMouseDown(kInside);
        EXPECT_TRUE(button->IsShownPressed()) << name;
        // Disabled while held: the disabled picture, whatever the press says.
        if (disabledPicture) {
            button->GiveDisabledPicture();
            button->SetStateBits(ZQCDisplayObject::Disabled);
        }
        EXPECT_EQ(RepaintedAt(kInside), pressed) << name << ": held";
        Move(kOnRightEdge);
        EXPECT_EQ(RepaintedAt(kInside), pressed) << name << ": the rectangle's edges count as on it";
        Move(kOutside);
        EXPECT_EQ(RepaintedAt(kInside), released) << name << ": held off the button";
        Move(kInside);
        EXPECT_EQ(RepaintedAt(kInside), pressed) << name << ": back on it";
        HoldLeftButton(false);
        (void)Page(0)->OnMouseUp(kInside);
        EXPECT_EQ(RepaintedAt(kInside), released) << name << ": released";
        Move(kInside);
        EXPECT_EQ(RepaintedAt(kInside), released) << name << ": a move without the capture presses nothing";
    }
}

TEST_F(RepeatingButtons, AScrollArrowHidesThePaletteExactlyWhileHeldOverIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenPalette());
    auto* button = PlaceButton<ZQCRepeatingScrollButton>(zq::obj::RepeatingScrollButton);
    HoldLeftButton(true);
    (void)Page(0)->OnMouseDown(kInside);
    EXPECT_FALSE(PaletteShown()) << "the press hides it";
    EXPECT_EQ(PanelOf(1)->GetCaptureObject(), button) << "the arrow keeps the capture";
    EXPECT_EQ(GetCapture(), Page(0)->GetHwnd());
    EXPECT_EQ(m_Events.Take().size(), 1u) << "the press fires at once";
    Tick(button);
    EXPECT_EQ(m_Events.Take().size(), 1u) << "and each tick again";

    const struct {
        const char* name;
        ZQCPoint to;
        bool shown;
        int timers;
    } moves[] = {
        { "leaving shows it", kOutside, true, 0 },
        { "a second move off changes nothing", ZQCPoint(210, 210), true, 0 },
        { "coming back hides it", kInside, false, 1 },
        { "a second move on changes nothing", kOnRightEdge, false, 1 },
        { "leaving again shows it", kOutside, true, 0 },
    };
    for (const auto& move : moves) {
        Move(move.to);
        EXPECT_EQ(PaletteShown(), move.shown) << move.name;
        EXPECT_EQ(TimersOf(button), move.timers) << move.name;
        EXPECT_EQ(PanelOf(1)->GetCaptureObject(), button) << move.name;
        EXPECT_EQ(GetCapture(), Page(0)->GetHwnd()) << move.name;
    }
    Move(kInside);
    ASSERT_FALSE(PaletteShown());
    Move(kOutside);
    HoldLeftButton(false);
    (void)Page(0)->OnMouseUp(kOutside);
    EXPECT_TRUE(PaletteShown()) << "the release off the button shows it";
    EXPECT_FALSE(button->IsShownPressed());
    EXPECT_EQ(TimersOf(button), 0);
}

// However the hold ends, the palette comes back and the arrow is drawn up again.
TEST_F(RepeatingButtons, APaletteHiddenByAnArrowComesBackHoweverTheHoldEnds)
{
    enum class End { ReleaseOnIt, TickFindsButtonUp, CaptureTakenAway, ButtonCloses, DestroyedInOnClick };
    const struct {
        const char* name;
        End end;
    } cases[] = {
        { "release on the arrow", End::ReleaseOnIt },
        { "a tick finds the mouse button up", End::TickFindsButtonUp },
        { "the capture is taken away", End::CaptureTakenAway },
        { "the button closes", End::ButtonCloses },
        { "on_click of a tick destroys the button", End::DestroyedInOnClick },
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(ReopenPage());
        if (Palette() == nullptr) {
            ASSERT_NO_FATAL_FAILURE(OpenPalette());
        }
        auto* button = PlaceButton<ZQCRepeatingScrollButton>(zq::obj::RepeatingScrollButton);
        HoldLeftButton(true);
        (void)Page(0)->OnMouseDown(kInside);
        ASSERT_FALSE(PaletteShown()) << c.name;
        switch (c.end) {
        case End::ReleaseOnIt:
            HoldLeftButton(false);
            (void)Page(0)->OnMouseUp(kInside);
            break;
        case End::TickFindsButtonUp:
            HoldLeftButton(false);
            Tick(button);
            break;
        case End::CaptureTakenAway:
            m_Real->ReleaseCaptureObject();
            break;
        case End::ButtonCloses:
            (void)button->Close();
            break;
        case End::DestroyedInOnClick: {
            ZQCPanel* panel = PanelOf(1);
            m_Events.hook = [panel, button] { (void)panel->GetObjects().Remove(button); };
            Tick(button);
            ASSERT_FALSE(panel->GetObjects().Contains(button)) << c.name;
            break;
        }
        }
        ASSERT_NE(Palette(), nullptr) << c.name;
        EXPECT_TRUE(PaletteShown()) << c.name;
        if (c.end == End::DestroyedInOnClick) {
            m_Events.Take();
            continue;
        }
        EXPECT_FALSE(button->IsShownPressed()) << c.name;
        // Closing lets go of the pictures and leaves the repeat to the release.
        if (c.end != End::ButtonCloses) {
            EXPECT_EQ(RepaintedAt(kInside), Normal) << c.name;
            EXPECT_EQ(TimersOf(button), 0) << c.name;
        }
        m_Events.Take();
    }
}

// A window over the page that closes when its owner is clicked; it is never shown.
class ClosingOnClickOff : public ZQCPage {
public:
    ZQCBool Create() override { return true; }
};

// The scrolling roll-over hotspot hides the palette while the mouse is over it, firing on_rollon
// at each tick, and shows it again with on_rolloff as the mouse leaves. While a page over its own
// closes when clicked off it starts nothing; a pass it began before that page came still ends with
// the palette back and no tick left, though it fires nothing more.
TEST_F(RepeatingButtons, AScrollingRollOverHotspotHidesThePaletteWhileTheMouseIsOverIt)
{
    enum class Over { Never, Always, FromTheFirstTick };
    const struct {
        const char* name;
        Over over;
        bool hidesAtRollOn;
        std::vector<std::string> events;
    } cases[] = {
        { "no page over it", Over::Never, true, { "on_rollon", "on_rollon", "on_rolloff" } },
        { "a page over it throughout", Over::Always, false, {} },
        { "a page over it from the first tick", Over::FromTheFirstTick, true, {} },
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(ReopenPage());
        if (Palette() == nullptr) {
            ASSERT_NO_FATAL_FAILURE(OpenPalette());
        }
        auto* hotspot = new ZQCScrollRolloverHotspots;
        hotspot->SetRect(ZQCRect(20, 20, 40, 30));
        Place(hotspot, zq::obj::ScrollRolloverHotspots);
        EventRecorder events;
        events.Watch(hotspot, { zq::evt::on_rollon, zq::evt::on_rolloff });
        ClosingOnClickOff over;
        if (c.over == Over::Always)
            Page(0)->AddChildWindow(&over);
        Move(kInside);
        EXPECT_EQ(PaletteShown(), !c.hidesAtRollOn) << c.name;
        EXPECT_EQ(TimersOf(hotspot), c.hidesAtRollOn ? 1 : 0) << c.name;
        if (c.over == Over::FromTheFirstTick)
            Page(0)->AddChildWindow(&over);
        Tick(hotspot);
        Tick(hotspot);
        (void)PanelOf(1)->OnMouseLeave();
        EXPECT_TRUE(PaletteShown()) << c.name;
        EXPECT_EQ(TimersOf(hotspot), 0) << c.name;
        (void)Page(0)->RemoveChildWindow(&over);
        Tick(hotspot);
        EXPECT_EQ(events.Take(), c.events) << c.name;
        EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(hotspot));
    }
}

TEST_F(RepeatingButtons, AScrollArrowFindsThePaletteEachTime)
{
    // No palette: the arrow only repeats.
    auto* button = PlaceButton<ZQCRepeatingScrollButton>(zq::obj::RepeatingScrollButton);
    ASSERT_TRUE(button->Open());
    HoldLeftButton(true);
    (void)Page(0)->OnMouseDown(kInside);
    Move(kOutside);
    Move(kInside);
    EXPECT_EQ(TimersOf(button), 1);
    HoldLeftButton(false);
    (void)Page(0)->OnMouseUp(kInside);
    EXPECT_EQ(m_Events.Take().size(), 1u);

    // A palette opened after the arrow opened is still found.
    ASSERT_NO_FATAL_FAILURE(OpenPalette());
    HoldLeftButton(true);
    (void)Page(0)->OnMouseDown(kInside);
    EXPECT_FALSE(PaletteShown());

    // A palette closed during the hold is not reached again; one opened anew is.
    EXPECT_TRUE(m_Real->RemoveOpenPage(Palette()));
    ASSERT_EQ(Palette(), nullptr);
    Move(kOutside);
    Move(kInside);
    HoldLeftButton(false);
    (void)Page(0)->OnMouseUp(kInside);
    ASSERT_NO_FATAL_FAILURE(OpenPalette());
    HoldLeftButton(true);
    (void)Page(0)->OnMouseDown(kInside);
    Move(kOutside);
    Move(kInside);
    EXPECT_FALSE(PaletteShown());
    HoldLeftButton(false);
    (void)Page(0)->OnMouseUp(kInside);
    EXPECT_TRUE(PaletteShown());
}

}
}
}

namespace zqtest {
namespace repeating_button_tests {
namespace {

// An on_click that closes the arrow's own page, at the press or at a later tick: nothing of the
// page is used afterwards and no timer is left running. The bench's palette belongs to the page's
// main window and goes with it; one that outlives the page is shown again.
TEST_F(RepeatingButtons, AnArrowWhoseClickClosesItsPageLeavesNothingRunning)
{
    for (const bool atPress : { true, false }) {
        SCOPED_TRACE(atPress ? "at the press" : "at a tick");
        ASSERT_NO_FATAL_FAILURE(ReopenPage());
        if (Palette() == nullptr) {
            ASSERT_NO_FATAL_FAILURE(OpenPalette());
        }
        auto* button = PlaceButton<ZQCRepeatingScrollButton>(zq::obj::RepeatingScrollButton);
        ZQCEngine* engine = m_Real;
        const auto closePage = [engine] { (void)engine->RemoveOpenPage(engine->FindOpenPage(0)); };
        HoldLeftButton(true);
        if (atPress)
            m_Events.hook = closePage;
        (void)Page(0)->OnMouseDown(kInside);
        if (!atPress) {
            ASSERT_FALSE(PaletteShown());
            m_Events.hook = closePage;
            Tick(button);
        }
        EXPECT_EQ(Page(0), nullptr);
        if (Palette() != nullptr) {
            EXPECT_TRUE(PaletteShown());
        }
        for (std::uint16_t slot = 0; slot < 15; ++slot)
            m_Real->DispatchTimer(ZQCMessageInfo(slot, 0));
        HoldLeftButton(false);
        m_Events.Take();
    }
}

}
}
}
