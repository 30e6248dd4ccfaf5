// The page-window kinds: the kinds one class serves, child pages in windows of their own, hiding
// pages around page changes and zooms, the navigation palette beside a magnifier, the pad and pit
// pop-ups that keep their owner open, and the magnifier's setup and drag.
#include "engine/Factories.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCBinding.h"
#include "pages/PageKinds.h"
#include "platform/core/kernel/Clock.h"
#include "tests/support/PageBench.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <typeinfo>

namespace zqtest {
// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace page_kinds_tests {
namespace {

TEST(PageKinds, PopupAndPaletteShareAClassAndOnlyTheChildPageRefusesTheFocus)
{
    std::unique_ptr<zq::PageWindowBase> popup(CreatePage(zq::page::POPUP_PAGE));
    std::unique_ptr<zq::PageWindowBase> palette(CreatePage(zq::page::PALETTE_PAGE));
    const zq::PageWindowBase& popupPage = *popup;
    const zq::PageWindowBase& palettePage = *palette;
    EXPECT_EQ(typeid(popupPage), typeid(palettePage));
    EXPECT_TRUE(std::unique_ptr<zq::PageWindowBase>(CreatePage(zq::page::BASE_PAGE))->TakesFocus());
    EXPECT_FALSE(std::unique_ptr<zq::PageWindowBase>(CreatePage(zq::page::CHILD_PAGE))->TakesFocus());
}

// The values are the indexes of the page records in SetUp, so both must keep the same order. Pit
// and SecondPit share template 4; BlankScene, NoView and Picon use templates 12, 9 and 11.
enum PageId { Home, Magnifier, Popup, Pit, SecondPit, Child, Hiding, Palette, BlankScene, NoView, Picon };

// The scene panel covers x 100 to 400 and y 80 to 280 of the home page. The magnifier's template
// position (120, 100) with a size of 60 x 40 falls inside those ranges.
constexpr int kSceneLeft = 100;
constexpr int kSceneTop = 80;
constexpr int kSceneWidth = 300;
constexpr int kSceneHeight = 200;
constexpr int kMagWidth = 60;
constexpr int kMagHeight = 40;

RECT WindowRectOf(HWND window)
{
    RECT rect {};
    GetWindowRect(window, &rect);
    return rect;
}

// Brings up a store with a template for each page kind tested, puts the frame at a fixed place,
// and opens further pages over a chosen owner.
class PageKindBench : public PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        MoveWindow(m_Frame, 0, 0, 640, 480, TRUE);
        using zq::writers::PanelDefinitionSpec;
        const auto panel = [](ZQCTypeId kind, int id, int x, int y, int width, int height) {
            return PanelDefinitionSpec { .kind = kind.Get(), .id = id, .width = width, .height = height, .x = x, .y = y };
        };
        // Makes a page with a single panel, id 1, that fills it. The panel kind matters for the
        // magnifier: templates 2 and 9 differ in the kind of this panel, and 12 is a pop-up whose
        // panel can serve as a scene.
        const auto popup = [&](ZQCTypeId kind, int id, int width, int height, int left, int top, ZQCTypeId panelKind = zq::panel::Display) {
            return zq::writers::TemplateSpec { .pageKind = kind.Get(), .id = id, .width = width, .height = height, .position = std::pair { left, top },
                .panels = { panel(panelKind, 1, 0, 0, width, height) } };
        };
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { Home };
        library.templates = {
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = 1,
                .panels = { panel(zq::panel::Display, 1, 0, 0, 640, 480),
                    panel(zq::panel::ScrollingAmbientPanel, 2, kSceneLeft, kSceneTop, kSceneWidth, kSceneHeight) } },
            popup(zq::page::MAG_PAGE, 2, kMagWidth, kMagHeight, 120, 100, zq::panel::ScrollingPanel),
            popup(zq::page::POPUP_PAGE, 3, 200, 100, 300, 300),
            popup(zq::page::PITPOP_PAGE, 4, 50, 30, 320, 320),
            popup(zq::page::CHILD_PAGE, 5, 80, 60, 30, 20),
            popup(zq::page::HIDING_PAGE, 6, 50, 30, 500, 20),
            popup(zq::page::NAVPALETTE_PAGE, 7, 50, 30, 500, 200),
            popup(zq::page::MAG_PAGE, 9, kMagWidth, kMagHeight, 120, 100),
            popup(zq::page::POPUP_PAGE, 12, 200, 100, 300, 300, zq::panel::ScrollingAmbientPanel),
            popup(zq::page::PICON_PAGE, 11, 100, 60, 20, 300),
        };
        // The scene's records are a plain panel's: its picture, a probe object, gives it its size.
        const StoredPanel scene { .kind = zq::panel::Display.Get(),
            .record = PanelRecord(2, { ProbeSpec { .id = 1, .rect = ZQCRect(0, 0, kSceneWidth, kSceneHeight) } }) };
        ASSERT_TRUE(Bring(library,
            { PageRecord(1, { scene }), PageRecord(2), PageRecord(3), PageRecord(4), PageRecord(4), PageRecord(5), PageRecord(6), PageRecord(7),
                PageRecord(12), PageRecord(9), PageRecord(11) }))
            << Log();
        m_Home = Page(Home);
        OpenFirstPage();
    }

    // Makes the given page current first, so that the new page opens over it as its owner. The
    // answer is looked up afterwards, so a page that did not open gives null.
    ZQCPage* Open(PageId page, ZQCPage* over)
    {
        m_Real->SetCurrentPage(over);
        // A page that may not open gives null here, which the callers check.
        (void)m_Real->OpenPageById(page, 0, false);
        return Page(page);
    }
    POINT ClientOrigin(HWND window)
    {
        POINT origin {};
        ClientToScreen(window, &origin);
        return origin;
    }

    ZQCPage* m_Home { nullptr };
};

using PageKindWindows = PageKindBench;

TEST_F(PageKindWindows, AChildPageShowsInAChildWindowOfItsParentAndMovesWithIt)
{
    ZQCPage* parent = Open(Popup, m_Home);
    ASSERT_NE(parent, nullptr);
    ZQCPage* child = Open(Child, parent);
    ASSERT_NE(child, nullptr) << Log();
    HWND window = child->GetHwnd();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(GetParent(window), parent->GetHwnd());
    EXPECT_TRUE((GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) != 0);
    // A child window is placed within its parent's client area, so positions are measured from the
    // client origin and not from the parent's window rectangle, which includes any border.
    const POINT inParent = ClientOrigin(parent->GetHwnd());
    RECT placed = WindowRectOf(window);
    EXPECT_EQ(placed.left - inParent.x, 30) << "at the page position inside the parent's client area";
    EXPECT_EQ(placed.right - placed.left, 80);

    RECT parentRect = WindowRectOf(parent->GetHwnd());
    MoveWindow(parent->GetHwnd(), parentRect.left + 15, parentRect.top + 5, parentRect.right - parentRect.left, parentRect.bottom - parentRect.top, TRUE);
    const RECT moved = WindowRectOf(window);
    EXPECT_EQ(moved.left, placed.left + 15);
    EXPECT_EQ(moved.top, placed.top + 5);

    // The parent goes first: its child page and window go with it, and nothing names the parent.
    EXPECT_TRUE(m_Real->RemoveOpenPage(parent));
    EXPECT_EQ(Page(Child), nullptr);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_NE(m_Real->Pages().GetCurrentPage(), static_cast<zq::PageWindowBase*>(parent));
}

TEST_F(PageKindWindows, AChildPageGivesTheCurrentPageBackToItsOpenParent)
{
    ZQCPage* child = Open(Child, m_Home);
    ASSERT_NE(child, nullptr);
    m_Real->SetCurrentPage(child);
    EXPECT_TRUE(m_Real->RemoveOpenPage(child));
    EXPECT_EQ(m_Real->Pages().GetCurrentPage(), static_cast<zq::PageWindowBase*>(m_Home));
}

TEST_F(PageKindWindows, AChildPageClickedOffClosesAndLeavesItsParentCurrentAndFreeOfCapture)
{
    ZQCPage* child = Open(Child, m_Home);
    ASSERT_NE(child, nullptr);
    // The child covers x 30 to 110 and y 20 to 80 of the base page, so the click at (600, 450) is
    // well outside it.
    m_Real->SetCurrentPage(child);
    // A click on the base page beside the child's window closes it.
    (void)m_Home->OnMouseDown(ZQCPoint(600, 450));
    (void)m_Home->OnMouseUp(ZQCPoint(600, 450));
    EXPECT_EQ(Page(Child), nullptr);
    EXPECT_EQ(m_Real->Pages().GetCurrentPage(), static_cast<zq::PageWindowBase*>(m_Home)) << "the next action finds the base page current";
    // The engine keeps a capture object of its own beside the system's capture window, so both are
    // checked.
    EXPECT_EQ(m_Real->GetCaptureObject(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(PageKindWindows, AHidingPageStepsAsideForChangesOverBasePagesAndForZooms)
{
    auto* hiding = dynamic_cast<ZQCHidingPage*>(Open(Hiding, m_Home));
    ASSERT_NE(hiding, nullptr);
    ZQCPage* popup = Open(Popup, m_Home);
    ASSERT_NE(popup, nullptr);
    struct Case {
        const char* name;
        ZQCTypeId action;
        ZQCPage* current;
        bool hiddenBetween;
    };
    // For a page change, the base page or no current page hides it and a pop-up does not. The zoom
    // runs with the pop-up current to show that the current page plays no part there.
    const Case cases[] = {
        { "a change of the base page hides it", zq::act::CHANGEPAGE, m_Home, true },
        { "a change over a pop-up leaves it shown", zq::act::CHANGEPAGE, popup, false },
        { "a change without a current page hides it and shows it again", zq::act::CHANGEPAGE, nullptr, true },
        { "a zoom always hides it", zq::act::ZOOM, popup, true },
    };
    for (const Case& c : cases) {
        m_Real->SetCurrentPage(c.current);
        // The two notices stand for the moments just before and after an action; no page really
        // changes. The current page is set first because the outcome depends on it.
        NotifyActionPre(c.action, 0, nullptr);
        EXPECT_EQ(IsWindowVisible(hiding->GetHwnd()) == FALSE, c.hiddenBetween) << c.name;
        NotifyActionPost(c.action, 0, nullptr);
        EXPECT_TRUE(IsWindowVisible(hiding->GetHwnd())) << c.name << ": shown after";
    }
}

TEST_F(PageKindWindows, TheNavigationPaletteHidesForAMagnifierAndReturnsWhenTheLastOneCloses)
{
    auto* palette = dynamic_cast<ZQCNavPalettePage*>(Open(Palette, m_Home));
    ASSERT_NE(palette, nullptr);
    ZQCPage* magnifier = Open(Magnifier, m_Home);
    ASSERT_NE(magnifier, nullptr) << Log();
    NotifyActionPost(zq::act::OPENPAGE, 0, nullptr);
    EXPECT_FALSE(IsWindowVisible(palette->GetHwnd()));
    // A close notice alone is not enough: the magnifier is still among the open pages, so the
    // palette has to look for one rather than go by the event.
    NotifyEventPost(zq::evt::on_close, 0, nullptr);
    EXPECT_FALSE(IsWindowVisible(palette->GetHwnd())) << "the magnifier is still open";
    EXPECT_TRUE(m_Real->RemoveOpenPage(magnifier));
    NotifyEventPost(zq::evt::on_close, 0, nullptr);
    EXPECT_TRUE(IsWindowVisible(palette->GetHwnd()));
    EXPECT_FALSE(palette->IsHiddenForMagnifier());
}

TEST_F(PageKindWindows, APitKeepsItsPopupOpenOnAClickOffUntilTheLastPitCloses)
{
    ZQCPage* popup = Open(Popup, m_Home);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->ClosesWhenClickedOff());
    // Two pits hold the pop-up. After the first closes one is left, so a single flag cleared by
    // any closing pit would let the pop-up close too early.
    ZQCPage* pit = Open(Pit, popup);
    ZQCPage* second = Open(SecondPit, popup);
    ASSERT_TRUE(pit != nullptr && second != nullptr);
    EXPECT_FALSE(popup->ClosesWhenClickedOff());
    EXPECT_TRUE(m_Real->RemoveOpenPage(pit));
    EXPECT_FALSE(popup->ClosesWhenClickedOff()) << "another pit still holds it";
    EXPECT_TRUE(m_Real->RemoveOpenPage(second));
    EXPECT_TRUE(popup->ClosesWhenClickedOff());
}

TEST_F(PageKindWindows, APitWhoseOwnerClosedFirstLeavesItAlone)
{
    ZQCPage* popup = Open(Popup, m_Home);
    ZQCPage* pit = Open(Pit, popup);
    ASSERT_TRUE(popup != nullptr && pit != nullptr);
    // Kept open past its owner, as an independent child is.
    EXPECT_TRUE(popup->RemoveChildWindow(pit));
    EXPECT_TRUE(m_Real->RemoveOpenPage(popup));
    ASSERT_NE(Page(Pit), nullptr);
    // The pit's owner is gone by now, so closing the pit must not reach for it.
    EXPECT_TRUE(m_Real->RemoveOpenPage(pit));
    EXPECT_EQ(Page(Pit), nullptr);
}

TEST_F(PageKindWindows, APiconPageWithoutAGroupControlResetsNothing)
{
    auto* picon = dynamic_cast<ZQCPiconPage*>(Open(Picon, m_Home));
    ASSERT_NE(picon, nullptr);
    // Template 11 holds one plain display panel and no group control; having nothing to reset
    // counts as success.
    EXPECT_TRUE(picon->ResetGroupControl());
}

TEST_F(PageKindWindows, AMagnifierNeedsAScenePanelBelowAndAViewPanelOfItsOwn)
{
    struct Case {
        const char* name;
        PageId owner;
        PageId magnifier;
        bool opens;
    };
    // The home page has a ScrollingAmbientPanel for the scene and template 2 a ScrollingPanel for
    // the view. NoView has a plain display panel in place of the view, and Popup one in place of
    // the scene. BlankScene has the right panel kind but no record for it.
    const Case cases[] = {
        { "a scene and a view", Home, Magnifier, true },
        { "a scene without content still opens; its view stays", BlankScene, Magnifier, true },
        { "no view panel", Home, NoView, false },
        { "no scene panel", Popup, Magnifier, false },
    };
    for (const Case& c : cases) {
        ZQCPage* owner = c.owner == Home ? m_Home : Open(c.owner, m_Home);
        ASSERT_NE(owner, nullptr) << c.name;
        ZQCPage* magnifier = Open(c.magnifier, owner);
        EXPECT_EQ(magnifier != nullptr, c.opens) << c.name;
        if (magnifier != nullptr) {
            EXPECT_TRUE(m_Real->RemoveOpenPage(magnifier));
        }
        if (owner != m_Home) {
            EXPECT_TRUE(m_Real->RemoveOpenPage(owner));
        }
    }
}

// Opens the magnifier over the home page's scene and drives it through its mouse methods, with the
// cursor and the button state set to match. Places are compared in screen coordinates.
class MagnifierDrag : public PageKindBench {
protected:
    void SetUp() override
    {
        PageKindBench::SetUp();
        m_Magnifier = dynamic_cast<ZQCMagPage*>(Open(Magnifier, m_Home));
        ASSERT_NE(m_Magnifier, nullptr) << Log();
        // GetWindowRect gives screen coordinates, so the scene's corner is turned into them too:
        // the frame's client origin plus (100, 80).
        m_Scene = ClientOrigin(m_Frame);
        m_Scene.x += kSceneLeft;
        m_Scene.y += kSceneTop;
    }
    // Presses at a client point of the magnifier, with the cursor there.
    void Press(POINT client)
    {
        m_Press = client;
        POINT screen = client;
        ClientToScreen(m_Magnifier->GetHwnd(), &screen);
        SetCursorPos(screen.x, screen.y);
        // The button state is set apart from the mouse-down call, because the drag also looks at
        // whether the button is still held.
        HoldLeftButton(true);
        (void)m_Magnifier->OnMouseDown(ZQCPoint(client.x, client.y));
    }
    // Moves the cursor by the distance from where it was pressed and lets the drag follow.
    void DragBy(int dx, int dy)
    {
        // The distance counts from the press point as it lies on the screen now, which is where it
        // was pressed as long as the window has not moved since. A press at (5, 5) and a distance
        // of (10, 5) give the client point (15, 10).
        POINT screen = m_Press;
        ClientToScreen(m_Magnifier->GetHwnd(), &screen);
        SetCursorPos(screen.x + dx, screen.y + dy);
        (void)m_Magnifier->OnMouseMove(ZQCPoint(m_Press.x + dx, m_Press.y + dy));
    }

    ZQCMagPage* m_Magnifier { nullptr };
    POINT m_Scene {};
    POINT m_Press {};
};

TEST_F(MagnifierDrag, TheWindowFollowsTheCursorAndStopsFlushWithTheScenesEdges)
{
    const RECT start = WindowRectOf(m_Magnifier->GetHwnd());
    const int width = start.right - start.left;
    const int height = start.bottom - start.top;
    struct Case {
        const char* name;
        int dx, dy;
        int left, top;
    };
    // Flush at the right means that the left edge is at the scene's left + 300 - width, so 240 in
    // for a window 60 wide. A move of 400 exceeds the scene's whole width of 300, so no part of
    // the window could stay inside, and it keeps its place instead of stopping at the edge.
    const Case cases[] = {
        { "a small move is followed", 10, 5, start.left + 10, start.top + 5 },
        { "past the right edge it stops flush", 250, 0, m_Scene.x + kSceneWidth - width, start.top },
        { "past the top-left corner it stops flush with both", -30, -30, m_Scene.x, m_Scene.y },
        { "past the bottom it stops flush", 0, 180, start.left, m_Scene.y + kSceneHeight - height },
        { "a move that would leave the scene entirely is not made", 400, 0, start.left, start.top },
    };
    for (const Case& c : cases) {
        // Earlier cases have moved the window, and the expected places are counted from the start.
        // SWP_NOSIZE makes the two zeros for the size have no effect.
        SetWindowPos(m_Magnifier->GetHwnd(), nullptr, start.left, start.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        Press(POINT { 5, 5 });
        ASSERT_TRUE(m_Magnifier->IsDragging()) << c.name;
        EXPECT_EQ(m_Real->GetCaptureObject(), static_cast<zq::PageWindowBase*>(m_Magnifier)) << c.name;
        DragBy(c.dx, c.dy);
        const RECT moved = WindowRectOf(m_Magnifier->GetHwnd());
        EXPECT_EQ(moved.left, c.left) << c.name;
        EXPECT_EQ(moved.top, c.top) << c.name;
        (void)m_Magnifier->OnMouseUp(ZQCPoint(0, 0));
        EXPECT_FALSE(m_Magnifier->IsDragging()) << c.name;
        EXPECT_EQ(m_Real->GetCaptureObject(), nullptr) << c.name << ": the capture goes at the release";
    }
}

TEST_F(MagnifierDrag, APressAndReleaseInPlaceLeaveTheWindowWhereItWas)
{
    const RECT start = WindowRectOf(m_Magnifier->GetHwnd());
    Press(POINT { 7, 7 });
    (void)m_Magnifier->OnMouseUp(ZQCPoint(7, 7));
    const RECT after = WindowRectOf(m_Magnifier->GetHwnd());
    EXPECT_EQ(after.left, start.left);
    EXPECT_EQ(after.top, start.top);
    EXPECT_EQ(m_Real->GetCaptureObject(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
}

// The next move after a release that went elsewhere (the button is up) or a capture another window
// took ends the drag where the window stands.
TEST_F(MagnifierDrag, AReleaseElsewhereOrALostCaptureEndsTheDragWhereTheWindowStands)
{
    struct Case {
        const char* name;
        bool releaseElsewhere;
    };
    const Case cases[] = { { "the release went to another window", true }, { "another window took the capture", false } };
    for (const Case& c : cases) {
        const RECT start = WindowRectOf(m_Magnifier->GetHwnd());
        Press(POINT { 5, 5 });
        // No mouse-up reaches the magnifier in either case: the first changes just the button
        // state, the second just the capture. The next move has to notice it.
        if (c.releaseElsewhere)
            HoldLeftButton(false);
        else
            SetCapture(m_Frame);
        // With the drag still running this move would shift the window by (10, 5), so an unchanged
        // rectangle shows that it had ended.
        DragBy(10, 5);
        const RECT after = WindowRectOf(m_Magnifier->GetHwnd());
        EXPECT_EQ(after.left, start.left) << c.name;
        EXPECT_EQ(after.top, start.top) << c.name;
        EXPECT_FALSE(m_Magnifier->IsDragging()) << c.name;
        EXPECT_EQ(m_Real->GetCaptureObject(), nullptr) << c.name;
        // In the second case the frame may rightly hold the capture, so the check asks just that
        // the magnifier does not. The release after it frees the capture for the next case.
        EXPECT_NE(GetCapture(), m_Magnifier->GetHwnd()) << c.name;
        ReleaseCapture();
    }
}

TEST_F(MagnifierDrag, TheDragLoopSurvivesWhatItsDispatchedMessagesDo)
{
    struct Case {
        const char* name;
        void (*queue)(HWND magnifier);
        bool pageStays;
        bool quitReposted;
    };
    const Case cases[] = {
        { "a message that closes the magnifier's page", [](HWND magnifier) {
             // The lambda captures nothing, since it must convert to a plain timer callback; it
             // finds the engine and the page from the window instead.
             const TIMERPROC closePage = [](HWND window, UINT, UINT_PTR id, DWORD) {
                 KillTimer(window, id);
                 if (ZQCEngine* engine = GetEngine()) {
                     EXPECT_TRUE(engine->RemoveOpenPage(engine->FindOpenPageByWindow(window)));
                 }
             };
             SetTimer(magnifier, 77, 1, closePage);
             // The clock passes the timer's 1 ms, so the timer is due when the drag dispatches
             // messages.
             plat::AdvanceClock(50);
         },
            false, false },
        { "a WM_QUIT ends the drag and is posted again", [](HWND) { PostQuitMessage(7); }, true, true },
        { "queued mouse moves are dropped", [](HWND magnifier) { PostMessageA(magnifier, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1)); }, true, false },
    };
    for (const Case& c : cases) {
        // The first case closed the magnifier and left m_Magnifier pointing to a page that is
        // gone, so it is opened again before use.
        if (Page(Magnifier) == nullptr)
            m_Magnifier = dynamic_cast<ZQCMagPage*>(Open(Magnifier, m_Home));
        ASSERT_NE(m_Magnifier, nullptr) << c.name;
        Press(POINT { 5, 5 });
        // Queued after the press and before the move, so that the messages are dispatched from
        // within the drag.
        c.queue(m_Magnifier->GetHwnd());
        DragBy(3, 3);
        EXPECT_EQ(Page(Magnifier) != nullptr, c.pageStays) << c.name;
        MSG message {};
        const bool quit = PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) && message.wParam == 7;
        EXPECT_EQ(quit, c.quitReposted) << c.name;
        EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE)) << c.name;
        // A closed page must not be given the mouse-up. The capture check after this block covers
        // that case too, where closing the page has to let the capture go.
        if (c.pageStays) {
            if (c.quitReposted) {
                EXPECT_FALSE(m_Magnifier->IsDragging()) << c.name;
            }
            (void)m_Magnifier->OnMouseUp(ZQCPoint(0, 0));
        }
        EXPECT_EQ(m_Real->GetCaptureObject(), nullptr) << c.name;
    }
}

}
}
}
