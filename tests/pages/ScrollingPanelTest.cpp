// Scrolling panels on a page the engine built from a store: the eight moves and ScrollTo against
// the content's edges, a content that fits or is smaller than the view on one axis, the follower
// that the panel tells of its position, hostile followers and objects that close the page while
// the panel scrolls, and the ambient kind's release while the ambient sound plays.
#include "pages/ZQCScrollingPanel.h"
#include "tests/support/PageBench.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <string>
#include <utility>
#include <vector>

namespace zqtest {
// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace scrolling_panel_tests {
namespace {

constexpr int kTemplate = 7;
constexpr int kPanel = 1;
// The view: 100 x 80 at (10, 20) of the page.
const ZQCRect kView(10, 20, 110, 100);

// Notes what the panel tells it; its hook runs after each note.
class Follower : public ZQCScrollFollower {
public:
    // A note reads "20,10" or, when the panel asks for a redraw, "21,10 redraw". The hook comes
    // last because it may close the page and with it the panel that is calling; the note is kept
    // by then. An empty std::function throws when called, hence the test.
    void SetScrollPosition(std::int32_t x, std::int32_t y, ZQCBool redraw) override
    {
        calls.push_back(std::to_string(x) + "," + std::to_string(y) + (redraw ? " redraw" : ""));
        if (hook)
            hook();
    }
    void ForgetPanel() override { calls.push_back("forget"); }

    std::vector<std::string> calls;
    std::function<void()> hook;
};

// A title whose ambient sound plays or not as the test says.
class AmbientTitle : public QuietTitle {
public:
    ZQCBool IsAmbientPlaying() override { return playing; }
    bool playing { false };
};

class ScrollingPanels : public PageBench {
protected:
    // Brings up page 0, whose one panel of the kind shows a probe object (id 1) as its content,
    // and page 1, a plain page that can open over it.
    void BringPage(const ZQCRect& content, ZQCTypeId kind = zq::panel::ScrollingPanel)
    {
        // The content's rectangle is the probe's, and together with the view it sets how far the
        // panel scrolls. An ASSERT in here ends just this helper, which is why the tests wrap the
        // call in ASSERT_NO_FATAL_FAILURE.
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { 0 };
        library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = kTemplate,
                                  .panels = { { .kind = kind.Get(), .id = kPanel, .width = kView.Width(), .height = kView.Height(),
                                      .x = kView.m_Left, .y = kView.m_Top } } },
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = kTemplate + 1,
                .panels = { { .kind = zq::panel::Display.Get(), .id = kPanel, .width = 50, .height = 50 } } } };
        const StoredPanel panel { .kind = kind.Get(), .record = PanelRecord(kPanel, { { .id = 1, .rect = content } }) };
        ASSERT_TRUE(Bring(library, { PageRecord(kTemplate, { panel }), PageRecord(kTemplate + 1) }, "LogErrors=1\n", {}, { "page" }, m_Title))
            << Log();
        OpenFirstPage();
        ASSERT_NE(Panel(), nullptr);
        // Drops the events of the opening, so that Painted answers for the scrolling alone.
        TakeEvents();
    }
    ZQCScrollingPanel* Panel() { return dynamic_cast<ZQCScrollingPanel*>(PanelOf(kPanel)); }
    std::pair<int, int> Position()
    {
        // The position comes as a ZQCSize: its width is x and its height is y.
        const ZQCSize position = Panel()->GetScrollPosition();
        return { position.m_Width, position.m_Height };
    }
    bool Painted()
    {
        // Taking the events also empties the log, so the answer covers the time since the last
        // look, even when the loop returns early. The prefix o1 stands for the probe with id 1.
        for (const std::string& event : TakeEvents())
            if (event.starts_with("o1 paint"))
                return true;
        return false;
    }

    AmbientTitle* m_Title { new AmbientTitle };
};

enum class Move { To, Left, Right, Up, Down, UpLeft, UpRight, DownLeft, DownRight };

// For Move::To, distanceOrX is the x asked for, y goes with it, the repaint is on and mode is not
// used. The other moves pass on mode and distanceOrX and leave y out.
void Apply(ZQCScrollingPanel& panel, Move move, int mode, int distanceOrX, int y = 0)
{
    switch (move) {
    case Move::To:
        return panel.ScrollTo(distanceOrX, y, true);
    case Move::Left:
        return panel.ScrollLeft(mode, distanceOrX);
    case Move::Right:
        return panel.ScrollRight(mode, distanceOrX);
    case Move::Up:
        return panel.ScrollUp(mode, distanceOrX);
    case Move::Down:
        return panel.ScrollDown(mode, distanceOrX);
    case Move::UpLeft:
        return panel.ScrollUpLeft(mode, distanceOrX);
    case Move::UpRight:
        return panel.ScrollUpRight(mode, distanceOrX);
    case Move::DownLeft:
        return panel.ScrollDownLeft(mode, distanceOrX);
    case Move::DownRight:
        return panel.ScrollDownRight(mode, distanceOrX);
    }
}

TEST_F(ScrollingPanels, MovesStopAtTheContentsEdgesAndRepaintEvenWhenTheyDoNotMove)
{
    // A content of 300 x 200 in the 100 x 80 view: the last position is (200, 120).
    ASSERT_NO_FATAL_FAILURE(BringPage(ZQCRect(0, 0, 300, 200)));
    EXPECT_TRUE(Panel()->CanScroll());
    constexpr int pixel = ZQCScrollingPanel::kByPixel, view = ZQCScrollingPanel::kByView, distance = ZQCScrollingPanel::kByDistance;
    struct Case {
        const char* name;
        std::pair<int, int> start;
        Move move;
        int mode;
        int amount;
        std::pair<int, int> end;
    };
    // Positions past the end are cut to it: a view right from 150 asks for 250 and gets 200, a
    // view down from 100 asks for 180 and gets 120. Below 0 the rule differs: a move that would
    // cross 0 stops there, 60 - 100 giving 0, but ScrollTo keeps a negative position as asked, and
    // a pixel left from -5 stays at -5 instead of jumping to 0.
    const Case cases[] = {
        { "right by a pixel", { 10, 0 }, Move::Right, pixel, 0, { 11, 0 } },
        { "right by a pixel at the end stays", { 200, 0 }, Move::Right, pixel, 0, { 200, 0 } },
        { "right by a view", { 0, 0 }, Move::Right, view, 0, { 100, 0 } },
        { "right by a view near the end stops at the end", { 150, 0 }, Move::Right, view, 0, { 200, 0 } },
        { "right by a distance past the end stops at the end", { 150, 0 }, Move::Right, distance, 100, { 200, 0 } },
        { "left by a pixel at 0 stays", { 0, 0 }, Move::Left, pixel, 0, { 0, 0 } },
        { "left by a pixel below 0 stays", { -5, 0 }, Move::Left, pixel, 0, { -5, 0 } },
        { "left by a view inside the first view goes to 0", { 60, 0 }, Move::Left, view, 0, { 0, 0 } },
        { "left by a distance", { 150, 0 }, Move::Left, distance, 40, { 110, 0 } },
        { "left by more than the position goes to 0", { 30, 0 }, Move::Left, distance, 40, { 0, 0 } },
        { "a negative distance right moves nothing", { 100, 40 }, Move::Right, distance, -50, { 100, 40 } },
        { "a negative distance left moves nothing", { 100, 40 }, Move::Left, distance, -50, { 100, 40 } },
        { "down by a view near the end stops at the end", { 0, 100 }, Move::Down, view, 0, { 0, 120 } },
        { "up by a view", { 0, 100 }, Move::Up, view, 0, { 0, 20 } },
        { "down-right by a distance", { 0, 0 }, Move::DownRight, distance, 50, { 50, 50 } },
        { "up-left by a view stops both at 0", { 50, 50 }, Move::UpLeft, view, 0, { 0, 0 } },
        { "up-right by a pixel", { 10, 10 }, Move::UpRight, pixel, 0, { 11, 9 } },
        { "down-left by a pixel", { 10, 10 }, Move::DownLeft, pixel, 0, { 9, 11 } },
        { "another mode keeps the position", { 10, 10 }, Move::Right, 4, 0, { 10, 10 } },
        { "a position past the end stops at the end", { 0, 0 }, Move::To, 0, 500, { 200, 120 } },
        { "a negative position asked for stays", { 0, 0 }, Move::To, 0, -20, { -20, -20 } },
    };
    for (const Case& c : cases) {
        // Sets the start without a repaint. The call of Painted below also clears the log, so that
        // the paint seen after the move is the move's own.
        Panel()->ScrollTo(c.start.first, c.start.second, false);
        ASSERT_EQ(Position(), c.start) << c.name;
        EXPECT_FALSE(Painted()) << c.name << ": ScrollTo without repaint paints nothing";
        // The amount is passed twice so that Move::To gets it for both axes: 500 asks for (500,
        // 500) and ends at (200, 120).
        Apply(*Panel(), c.move, c.mode, c.amount, c.amount);
        EXPECT_EQ(Position(), c.end) << c.name;
        EXPECT_TRUE(Painted()) << c.name;
    }
}

TEST_F(ScrollingPanels, AContentSmallerThanTheViewOnOneAxisShowsFromItsStartThere)
{
    // 60 wide in a view 100 wide, 200 high in a view 80 high: the panel scrolls, but only down.
    ASSERT_NO_FATAL_FAILURE(BringPage(ZQCRect(0, 0, 60, 200)));
    ASSERT_TRUE(Panel()->CanScroll());
    Panel()->ScrollTo(0, 50, true);
    EXPECT_EQ(Position(), std::make_pair(0, 50)) << "not shifted to 60 - 100";
    Panel()->ScrollRight(ZQCScrollingPanel::kByView, 0);
    EXPECT_EQ(Position(), std::make_pair(0, 50));
    // Down, 50 + 500 is cut to 200 - 80 = 120. Across, the content is 40 narrower than the view,
    // so x stays at 0 although 500 was asked for there too.
    Panel()->ScrollDownRight(ZQCScrollingPanel::kByDistance, 500);
    EXPECT_EQ(Position(), std::make_pair(0, 120));
}

TEST_F(ScrollingPanels, AContentThatFitsTheViewLeavesEveryMoveUndone)
{
    // Exactly the view's size: one pixel more on an axis would leave something to scroll to.
    ASSERT_NO_FATAL_FAILURE(BringPage(ZQCRect(0, 0, 100, 80)));
    EXPECT_FALSE(Panel()->CanScroll());
    Follower follower;
    Panel()->AttachLocator(&follower);
    // Attaching already reports the position once, so that note is cleared before the moves.
    follower.calls.clear();
    for (const Move move : { Move::To, Move::Left, Move::Right, Move::Up, Move::Down, Move::UpLeft, Move::UpRight, Move::DownLeft, Move::DownRight })
        Apply(*Panel(), move, ZQCScrollingPanel::kByDistance, 30, 30);
    EXPECT_EQ(Position(), std::make_pair(0, 0));
    EXPECT_FALSE(Painted());
    EXPECT_TRUE(follower.calls.empty()) << "nothing moved, so nothing is told";
    // The follower is a local and the page outlives it, so it is detached before it goes.
    Panel()->AttachLocator(nullptr);
}

TEST_F(ScrollingPanels, TheAttachedFollowerHearsEachPositionAndIsForgottenWhenReplacedOrWhenThePanelGoes)
{
    ASSERT_NO_FATAL_FAILURE(BringPage(ZQCRect(0, 0, 300, 200)));
    Follower first, second;
    Panel()->AttachLocator(&first);
    Panel()->ScrollTo(20, 10, false);
    Panel()->ScrollRight(ZQCScrollingPanel::kByPixel, 0);
    // The first note comes from attaching, the second from ScrollTo with its repaint off, the
    // third from the pixel move, 20 + 1 = 21, which repaints.
    EXPECT_EQ(first.calls, std::vector<std::string>({ "0,0 redraw", "20,10", "21,10 redraw" }));
    Panel()->AttachLocator(&second);
    EXPECT_EQ(first.calls.back(), "forget") << "one locator per panel";
    EXPECT_EQ(second.calls, std::vector<std::string>({ "21,10 redraw" }));
    first.calls.clear();
    // The page closes while both followers still exist. The second, still attached, is told to
    // forget the panel; the first, replaced earlier and its notes cleared, must hear nothing more.
    EXPECT_TRUE(m_Real->RemoveOpenPage(Page(0)));
    EXPECT_EQ(second.calls.back(), "forget");
    EXPECT_TRUE(first.calls.empty());
}

TEST_F(ScrollingPanels, AFollowerThatClosesThePageAsItIsToldEndsTheScroll)
{
    ASSERT_NO_FATAL_FAILURE(BringPage(ZQCRect(0, 0, 300, 200)));
    Follower follower;
    Panel()->AttachLocator(&follower);
    // Set after attaching, because attaching reports the position and would already close the
    // page. The panel now goes away inside its own ScrollDownRight, which has to return without
    // touching the panel again.
    follower.hook = [this] { (void)m_Real->RemoveOpenPage(Page(0)); };
    Panel()->ScrollDownRight(ZQCScrollingPanel::kByView, 0);
    EXPECT_EQ(Page(0), nullptr);
    EXPECT_FALSE(Painted()) << "no paint after the panel went";
    EXPECT_EQ(follower.calls.back(), "forget");
}

TEST_F(ScrollingPanels, ContentThatClosesThePageAsItPaintsEndsTheScroll)
{
    ASSERT_NO_FATAL_FAILURE(BringPage(ZQCRect(0, 0, 300, 200)));
    ProbeObject::s_Hook = [this](ProbeObject&, const std::string& event) {
        // The page is looked for first, so that a paint arriving when it is already gone does not
        // ask to remove it a second time.
        if (event.starts_with("paint") && Page(0) != nullptr) {
            EXPECT_TRUE(m_Real->RemoveOpenPage(Page(0)));
        }
    };
    // The repaint has to be on: it is the paint within this call that closes the page.
    Panel()->ScrollTo(40, 40, true);
    EXPECT_EQ(Page(0), nullptr);
}

TEST_F(ScrollingPanels, TheAmbientPanelSwallowsAReleaseOnABitmapWhileTheAmbientSoundPlays)
{
    struct Case {
        const char* name;
        ZQCTypeId kind;
        bool ambient;
        bool clicked;
    };
    const Case cases[] = {
        { "another object's release goes on while the ambient sound plays", ProbeObject::Kind, true, true },
        { "a Bitmap's release is swallowed while the ambient sound plays", zq::obj::Bitmap, true, false },
        { "a Bitmap's release goes on while no ambient sound plays", zq::obj::Bitmap, false, true },
    };
    ASSERT_NO_FATAL_FAILURE(BringPage(ZQCRect(0, 0, 300, 200), zq::panel::ScrollingAmbientPanel));
    ASSERT_NE(dynamic_cast<ZQCScrollingAmbientPanel*>(Panel()), nullptr);
    // The object starts at (0, 0) of the content and the panel is not scrolled, so the point
    // below, 5 in from the view's corner both ways, reaches it as (5, 5). Hence the event looked
    // for is "o1 up 5,5".
    ZQCDisplayObject* object = Panel()->FindObjectById(1);
    // A window point on the object, whose panel starts at (10, 20) of the window.
    const ZQCPoint point(kView.m_Left + 5, kView.m_Top + 5 + Page(0)->GetCaptionHeight());
    for (const Case& c : cases) {
        // One object serves the three cases by being attached again with the kind of each, so the
        // panel and its content stay the same.
        object->Attach(Panel(), c.kind);
        m_Title->playing = c.ambient;
        (void)Page(0)->OnMouseDown(point);
        ASSERT_EQ(Panel()->GetCaptureObject(), object) << c.name;
        TakeEvents();
        (void)Page(0)->OnMouseUp(point);
        const std::vector<std::string> events = TakeEvents();
        EXPECT_EQ(std::find(events.begin(), events.end(), "o1 up 5,5") != events.end(), c.clicked) << c.name;
        // Swallowing the release keeps it from the object but must still end the capture, or the
        // object would go on holding the mouse after the button is up.
        EXPECT_EQ(Panel()->GetCaptureObject(), nullptr) << c.name;
    }
}

TEST_F(ScrollingPanels, TheAmbientPanelReleasesTheCaptureWhenAnotherPageLiesOverIt)
{
    ASSERT_NO_FATAL_FAILURE(BringPage(ZQCRect(0, 0, 300, 200), zq::panel::ScrollingAmbientPanel));
    // Page 1 has to come last in the list of open pages, above page 0; the assertion on Last below
    // makes sure that the test really is about a covered page.
    ASSERT_TRUE(m_Real->OpenPageById(1, 0, false)) << Log();
    ZQCPage* beneath = Page(0);
    ASSERT_NE(beneath, nullptr);
    ASSERT_EQ(zq::AsPage(m_Real->GetOpenPages().Last()), Page(1));
    // The object holds the capture, and the release falls on it.
    Panel()->SetCaptureObject(Panel()->FindObjectById(1));
    // The title is left at not playing, so when the release does not reach the object, the cause
    // is the page above and not the ambient sound.
    TakeEvents();
    (void)beneath->OnMouseUp(ZQCPoint(kView.m_Left + 5, kView.m_Top + 5 + beneath->GetCaptionHeight()));
    const std::vector<std::string> events = TakeEvents();
    EXPECT_EQ(std::find(events.begin(), events.end(), "o1 up 5,5"), events.end()) << "no click through a page over it";
    EXPECT_EQ(Panel()->GetCaptureObject(), nullptr);
}

}
}
}
