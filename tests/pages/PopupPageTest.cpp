// Pop-up pages without their effects: where the window goes, its caption and close box, what its
// frame answers to the hit test, the owner's busy count, closing back to the owner, and the palette
// page's drag by its picture with handlers that close the page or its owner inside the drag.
#include "pages/ZQCPopupPage.h"
#include "platform/core/layer/Screen.h"
#include "tests/support/PageBench.h"

#include <array>
#include <functional>
#include <memory>

namespace zqtest {
// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace popup_page_tests {
namespace {

constexpr int kHomeTemplate = 7;

// The values are page ids: each is the place of its record in the list that SetUp gives to Bring,
// so a new name and its record must go in at the same position. Captioned is 3, and the fourth
// record there is of template 10.
enum PageId { Home, Fixed, Centred, Captioned, Negative, Staying, Palette, Follower, SecondFollower, FlaggedCaption };

// The edges are in screen coordinates, right and bottom just outside the window. An array is used
// because it compares with ==, which a RECT does not.
std::array<int, 4> WindowEdges(HWND window)
{
    RECT rect {};
    GetWindowRect(window, &rect);
    return { rect.left, rect.top, rect.right, rect.bottom };
}

class PopupPages : public PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { Home };
        const auto display = [](int id, int width, int height) {
            return zq::writers::PanelDefinitionSpec { .kind = zq::panel::Display.Get(), .id = id, .width = width, .height = height };
        };
        // A panel of a colour no caption or frame has, so that what the caption draws over it shows.
        const auto shaded = [](int id, int width, int height) {
            return zq::writers::PanelDefinitionSpec { .kind = zq::panel::Display.Get(), .id = id, .colour = { 0x30, 0x60, 0x30 }, .width = width,
                .height = height };
        };
        const int popup = zq::page::POPUP_PAGE.Get();
        zq::writers::TemplateSpec staying { .pageKind = popup, .id = 12, .width = 100, .height = 50, .panels = { display(1, 100, 50) } };
        // Set after the initializer, since a C++ designated initializer cannot name a single
        // element of an array. With this flag the pop-up leaves its owner's busy state alone;
        // Captioned, without it, makes the owner busy.
        staying.windowFlags[1] = true;
        library.templates = {
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = kHomeTemplate, .panels = { display(1, 640, 480) } },
            // The fixed point wins over the placement flags.
            { .pageKind = popup, .id = 8, .width = 100, .height = 50, .position = std::pair { 30, 40 }, .placementFlags = 0x0002,
                .centred = true, .panels = { display(1, 100, 50) } },
            { .pageKind = popup, .id = 9, .width = 800, .height = 601, .centred = true, .panels = { display(1, 800, 601) } },
            { .pageKind = popup, .id = 10, .width = 100, .height = 50, .frameWidth = 4, .captionHeight = 5, .panels = { shaded(1, 100, 50) } },
            { .pageKind = popup, .id = 11, .width = 100, .height = 50, .frameWidth = -2, .captionHeight = -3, .panels = { display(1, 100, 50) } },
            staying,
            { .pageKind = zq::page::PALETTE_PAGE.Get(), .id = 13, .width = 100, .height = 50, .position = std::pair { 50, 60 },
                .panels = { { .kind = zq::panel::PalettePanel.Get(), .id = 1, .width = 100, .height = 50 } } },
        };
        // Windows that follow every new pop-up.
        zq::writers::TemplateSpec follower { .pageKind = popup, .id = 14, .width = 40, .height = 30, .panels = { display(1, 40, 30) } };
        follower.windowFlags[3] = true;
        library.templates.push_back(follower);
        // The caption flag set with a caption height of 0: a caption of no rows.
        library.templates.push_back(
            { .pageKind = popup, .id = 15, .width = 100, .height = 50, .hasCaption = true, .panels = { shaded(1, 100, 50) } });
        // The position in this list is the page id, so the order must match PageId. Template 14 is
        // listed twice to give two followers. A failure here ends SetUp, and the test's body is
        // then not run.
        ASSERT_TRUE(Bring(library,
            { PageRecord(kHomeTemplate), PageRecord(8), PageRecord(9), PageRecord(10), PageRecord(11), PageRecord(12), PageRecord(13),
                PageRecord(14), PageRecord(14), PageRecord(15) }))
            << Log();
        m_Home = Page(Home);
        OpenFirstPage();
    }

    // Makes the owner current first, because the page that is current when a pop-up opens decides
    // its owner: Open(Captioned, Staying) builds the chain Home, Staying, Captioned. The result is
    // null if the page did not open or is no pop-up, so callers assert on it. An ASSERT cannot
    // stand here, as it returns without a value.
    ZQCPopupPage* Open(PageId page, PageId owner = Home)
    {
        m_Real->SetCurrentPage(Page(owner));
        EXPECT_TRUE(m_Real->OpenPageById(page, 0, true)) << page << Log();
        return dynamic_cast<ZQCPopupPage*>(Page(page));
    }

    ZQCPage* m_Home { nullptr };
};

TEST_F(PopupPages, TheWindowGoesWhereTheTemplateSaysWithItsCaptionAndShadow)
{
    // Page positions count from the main window's client area, while GetWindowRect answers in
    // screen coordinates; origin is the distance between the two. A client rectangle starts at 0,
    // so its right and bottom are its width and height.
    RECT client {};
    GetClientRect(m_Frame, &client);
    POINT origin {};
    ClientToScreen(m_Frame, &origin);
    struct Case {
        const char* name;
        PageId page;
        ZQCPoint position;
        std::array<int, 2> size;
        int captionRows;
        int closeBox;
    };
    // Centring shifts right, as a division would round an odd negative difference the other way.
    // In a client area 480 high, a page of 601 leaves -121: -121 >> 1 is -61, where -121 / 2 is
    // -60. The captioned window measures 100 + 4 across and 4 + 50 + 4 down, which is 104 x 58.
    const Case cases[] = {
        { "a fixed point ignores the placement and centring", Fixed, ZQCPoint(30, 40), { 100, 50 }, 0, 12 },
        { "a centred page larger than the main window halves towards minus infinity", Centred,
            ZQCPoint((client.right - 800) >> 1, (client.bottom - 601) >> 1), { 800, 601 }, 0, 12 },
        { "a caption height of 5 gives 4 rows, a close box 12 wide and the shadow around", Captioned, ZQCPoint(0, 0), { 104, 58 }, 4, 12 },
        { "negative caption height and shadow width count as none", Negative, ZQCPoint(0, 0), { 100, 50 }, 0, 12 },
    };
    for (const Case& c : cases) {
        ZQCPopupPage* page = Open(c.page);
        ASSERT_NE(page, nullptr) << c.name;
        ASSERT_NE(page->GetHwnd(), nullptr) << c.name;
        EXPECT_EQ(page->GetPagePosition().m_X, c.position.m_X) << c.name;
        EXPECT_EQ(page->GetPagePosition().m_Y, c.position.m_Y) << c.name;
        const std::array<int, 4> edges = WindowEdges(page->GetHwnd());
        EXPECT_EQ(edges[0], origin.x + c.position.m_X) << c.name;
        EXPECT_EQ(edges[1], origin.y + c.position.m_Y) << c.name;
        EXPECT_EQ(edges[2] - edges[0], c.size[0]) << c.name;
        EXPECT_EQ(edges[3] - edges[1], c.size[1]) << c.name;
        EXPECT_EQ(page->GetCaptionHeight(), c.captionRows) << c.name;
        EXPECT_EQ(page->GetCloseBoxSize(), c.closeBox) << c.name;
        EXPECT_EQ(GetWindow(page->GetHwnd(), GW_OWNER), m_Frame) << c.name << ": the window is owned by its owner's";
        EXPECT_TRUE(m_Real->RemoveOpenPage(page));
    }
}

TEST_F(PopupPages, TheFrameAnswersCloseBoxCaptionClientAndShadow)
{
    ZQCPopupPage* page = Open(Captioned);
    ASSERT_NE(page, nullptr);
    // The hit test takes screen points, so they are built from the window's real edges. The shadow
    // is the last 4 columns and rows of the 104 x 58 window: edges[2] - 1 is column 103 and
    // edges[3] - 1 is row 57.
    const std::array<int, 4> edges = WindowEdges(page->GetHwnd());
    const int left = edges[0];
    const int top = edges[1];
    struct Case {
        const char* name;
        POINT point;
        bool stays;
        int code;
    };
    // The caption has rows 0 to 3, so top + 3 and top + 4 lie on either side of its lower edge.
    // The close box is 12 wide: column 2 is in it, column 50 well past it. The shadow answers 3,
    // as the close box does, while the window closes on a click off, and 1, as the content does,
    // when it stays.
    const Case cases[] = {
        { "the close box", { left + 2, top + 1 }, false, 3 },
        { "the caption past the close box", { left + 50, top + 2 }, false, 2 },
        { "the close box's last row, the caption's last", { left + 2, top + 3 }, false, 3 },
        { "the caption's last row", { left + 50, top + 3 }, false, 2 },
        { "the first content row under the close box", { left + 2, top + 4 }, false, 1 },
        { "the first content row", { left + 50, top + 4 }, false, 1 },
        { "the client area", { left + 50, top + 30 }, false, 1 },
        { "the shadow of a window that closes when clicked off", { edges[2] - 1, top + 30 }, false, 3 },
        { "the shadow of a window that stays", { edges[2] - 1, top + 30 }, true, 1 },
        { "the bottom shadow band", { left + 50, edges[3] - 1 }, false, 3 },
    };
    for (const Case& c : cases) {
        page->SetStaysOnClickOff(c.stays);
        EXPECT_EQ(page->HitTestFrame(c.point), c.code) << c.name;
    }
}

// The caption draws its band, close box included, on the caption's rows only: the first content
// row shows the panel as the rows below it do.
TEST_F(PopupPages, TheCaptionAndItsCloseBoxDrawOnlyTheCaptionsRows)
{
    struct Case {
        const char* name;
        PageId page;
        int captionRows;
    };
    const Case cases[] = {
        { "a caption of 4 rows", Captioned, 4 },
        { "the caption flag with a caption height of 0", FlaggedCaption, 0 },
    };
    for (const Case& c : cases) {
        ZQCPopupPage* page = Open(c.page);
        ASSERT_NE(page, nullptr) << c.name;
        ASSERT_EQ(page->GetCaptionHeight(), c.captionRows) << c.name;
        InvalidateRect(page->GetHwnd(), nullptr, FALSE);
        ASSERT_TRUE(page->Paint(nullptr)) << c.name;
        const std::array<int, 4> edges = WindowEdges(page->GetHwnd());
        // This is the window's top + 4 for Captioned and the top itself for FlaggedCaption. The
        // row 10 lower is content in both cases and serves as the reference, which works because
        // the panel is of one colour.
        const int firstRow = edges[1] + c.captionRows;
        const plat::Surface8& screen = plat::GetScreen();
        for (int x = edges[0]; x < edges[0] + 60; ++x)
            EXPECT_EQ(screen.Row(firstRow)[x], screen.Row(firstRow + 10)[x]) << c.name << ": column " << x - edges[0];
        // Without caption rows, firstRow - 1 lies above the window and says nothing about its
        // caption. With 4 rows it is the caption's last, looked at in column 2 for the close box
        // and column 50 for the band.
        if (c.captionRows > 0) {
            EXPECT_NE(screen.Row(firstRow - 1)[edges[0] + 2], screen.Row(firstRow + 10)[edges[0] + 2]) << c.name << ": the close box's frame";
            EXPECT_NE(screen.Row(firstRow - 1)[edges[0] + 50], screen.Row(firstRow + 10)[edges[0] + 50]) << c.name << ": the band's frame";
        }
        EXPECT_TRUE(m_Real->RemoveOpenPage(page));
    }
}

TEST_F(PopupPages, TheOwnerIsBusyWhileAPopupThatClosesOnAClickOffIsOpen)
{
    ZQCPopupPage* closing = Open(Captioned);
    ASSERT_NE(closing, nullptr);
    EXPECT_TRUE(m_Home->IsBusy());
    // Opened while the other is still open, so Home owns one pop-up of each sort. Had this one
    // raised the busy count too, Home would still be busy after the first one closes.
    ZQCPopupPage* staying = Open(Staying);
    ASSERT_NE(staying, nullptr);
    EXPECT_TRUE(m_Real->RemoveOpenPage(closing));
    EXPECT_FALSE(m_Home->IsBusy()) << "the one that stays raised nothing";
    EXPECT_EQ(m_Real->Pages().GetCurrentPage(), static_cast<zq::PageWindowBase*>(m_Home)) << "closing makes the owner current";
    HWND window = staying->GetHwnd();
    EXPECT_TRUE(m_Real->RemoveOpenPage(staying));
    EXPECT_FALSE(IsWindow(window)) << "the window goes with its page";
}

TEST_F(PopupPages, HandlersThatCloseThePopupOrItsOwnerWhileItOpensLeaveNothingBehind)
{
    struct Case {
        const char* name;
        ZQCTypeId event;
        bool owner;
    };
    // Three events, each with the pop-up and then its owner as the page to close. The owner is
    // Staying, so closing it removes a page from the middle of the chain and leaves Home.
    const Case cases[] = {
        { "the pop-up on on_preopen", zq::evt::on_preopen, false },
        { "the pop-up on on_open", zq::evt::on_open, false },
        { "the owner on on_preopen", zq::evt::on_preopen, true },
        { "the owner on on_open", zq::evt::on_open, true },
        { "the pop-up on its object's on_click", zq::evt::on_click, false },
        { "the owner on the pop-up's object's on_click", zq::evt::on_click, true },
    };
    // A release on the probe fires its on_click, as a button's does.
    ProbeObject::s_Hook = [](ProbeObject& object, const std::string& event) {
        if (event.rfind("up", 0) == 0)
            object.FireEvent(zq::evt::on_click, static_cast<std::int16_t>(object.GetKind().Get()));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Open(Staying), nullptr);
        ZQCPopupPage* page = Open(Captioned, Staying);
        ASSERT_NE(page, nullptr);
        const bool click = c.event == zq::evt::on_click;
        // Bound as the event's listener, it closes a page from inside that event. It keeps an id
        // and looks the page up at each notice: a second notice, after the page went, finds
        // nothing and does nothing, where a kept pointer would dangle.
        class Closer : public ZQCEngineObject {
        public:
            void PostNotify(ZQCBinding*, ZQCObject*) override
            {
                if (zq::PageWindowBase* target = GetEngine()->FindOpenPage(m_Page)) {
                    EXPECT_TRUE(GetEngine()->RemoveOpenPage(target));
                }
            }
            std::int32_t m_Page { 0 };
        } closer;
        closer.m_Page = c.owner ? Staying : Captioned;
        ZQCBinding* binding = nullptr;
        if (click) {
            ZQCPanel* panel = page->GetPageContents()->GetPanels().First();
            ASSERT_NE(panel, nullptr);
            auto* probe = new ProbeObject(ProbeSpec { .id = 1, .rect = ZQCRect(10, 10, 40, 30) });
            probe->Attach(panel, ProbeObject::Kind);
            EXPECT_TRUE(panel->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(probe)));
            binding = BindEventPost(&closer, c.event, 0, probe);
            // The probe's rectangle counts from the panel, the mouse point from the window with
            // its caption. With 4 caption rows the point is (20, 24), which is (20, 20) on the
            // panel and inside the probe.
            const ZQCPoint point(20, 20 + page->GetCaptionHeight());
            (void)page->OnMouseDown(point);
            // Looked up again instead of reached through page, as a handler run by the press could
            // have closed it. The on_click itself comes with the release.
            if (ZQCPage* still = Page(Captioned))
                (void)still->OnMouseUp(point);
        } else {
            // The page is open already, but it was opened before this binding existed. The call of
            // Open below goes through the opening events once more, now with closer listening. The
            // handler may destroy the page within that call, so page is not used after it.
            binding = BindEventPost(&closer, c.event, static_cast<std::int16_t>(zq::page::POPUP_PAGE.Get()), page);
            (void)page->Open();
        }
        EXPECT_EQ(Page(closer.m_Page), nullptr) << "the handler closed its page";
        // The listener is a local of this loop turn, so its binding has to go before the turn
        // ends.
        Unbind(binding);
        if (ZQCPage* left = Page(Captioned)) {
            EXPECT_TRUE(m_Real->RemoveOpenPage(left));
        }
        if (ZQCPage* left = Page(Staying)) {
            EXPECT_TRUE(m_Real->RemoveOpenPage(left));
        }
        EXPECT_EQ(m_Real->CountOpenPages(), 1);
        EXPECT_FALSE(m_Home->IsBusy());
    }
    ProbeObject::s_Hook = nullptr;
}

// Runs the step posted with it when the message is dispatched, as a timer or a paint would run a
// handler inside a nested message loop.
constexpr UINT kStepMessage = WM_APP + 3;

// lParam carries the address of a std::function, not a copy, so the function must still exist when
// the message is dispatched. Other messages, those sent while the window is created among them,
// need the default answer or the window would not be made.
LRESULT CALLBACK StepProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kStepMessage)
        return DefWindowProcA(window, message, wParam, lParam);
    (*reinterpret_cast<const std::function<void()>*>(lParam))();
    return 0;
}

TEST_F(PopupPages, ThePaletteDragsByItsPictureAndSurvivesHandlersThatCloseItOrItsOwnerAndAQuit)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = StepProc;
    wc.lpszClassName = "ZqPaletteStep";
    RegisterClassA(&wc);
    HWND stepper = CreateWindowExA(0, "ZqPaletteStep", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(stepper, nullptr);
    // Each step keeps the page's id and looks the page up when it runs, so it does nothing if the
    // page is already gone.
    const auto close = [this](PageId id) {
        return [this, id] {
            if (zq::PageWindowBase* page = m_Real->FindOpenPage(id)) {
                EXPECT_TRUE(m_Real->RemoveOpenPage(page));
            }
        };
    };
    struct Case {
        const char* name;
        std::function<void()> during;
        bool quit;
        bool moves;
    };
    const Case cases[] = {
        { "nothing: the window follows the cursor", [] {}, false, true },
        { "a handler that closes the palette page", close(Palette), false, false },
        { "a handler that closes its owner", close(Staying), false, false },
        { "a quit", [] { PostQuitMessage(6); }, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Open(Staying), nullptr);
        ZQCPopupPage* palette = Open(Palette, Staying);
        ASSERT_NE(palette, nullptr);
        HWND window = palette->GetHwnd();
        ZQCPanel* panel = palette->GetPageContents()->GetPanels().First();
        ASSERT_NE(panel, nullptr);
        // The palette's picture: a probe of the Bitmap kind.
        auto* picture = new ProbeObject(ProbeSpec { .id = 1, .rect = ZQCRect(10, 10, 60, 40) });
        picture->Attach(panel, zq::obj::Bitmap);
        EXPECT_TRUE(panel->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(picture)));
        const std::array<int, 4> before = WindowEdges(window);
        // The cursor goes to (20, 20) of the window, inside the picture's rectangle, and the press
        // there takes hold of it. The shifts expected later are measured from this grab point.
        SetCursorPos(before[0] + 20, before[1] + 20);
        HoldLeftButton(true);
        ASSERT_TRUE(palette->OnMouseDown(ZQCPoint(20, 20)));

        // Posted before the move, so that it is waiting in the queue when the drag inside
        // OnMouseMove dispatches messages; the handler then runs in the middle of the drag. The
        // address stays good because c refers to the entry in cases.
        PostMessageA(stepper, kStepMessage, 0, reinterpret_cast<LPARAM>(&c.during));
        SetCursorPos(before[0] + 45, before[1] + 35);
        (void)palette->OnMouseMove(ZQCPoint(45, 35));
        MSG message {};
        // Takes the quit out of the queue, so that it cannot reach a later case. The 6 checked
        // below is the exit code given to PostQuitMessage: the drag has to pass on the code and
        // not just the quit.
        const bool quitPosted = PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
        EXPECT_EQ(quitPosted, c.quit) << "the quit is posted again for the main loop";
        if (quitPosted) {
            EXPECT_EQ(message.wParam, 6u);
        }
        // Two of the cases have destroyed the palette page by now, so its pointer may be compared
        // but not followed until this lookup has shown that the page is open.
        ZQCPage* open = Page(Palette);
        if (c.moves || c.quit) {
            ASSERT_EQ(open, palette);
            const std::array<int, 4> after = WindowEdges(window);
            // The window moves by as much as the cursor did: 45 - 20 = 25 across and 35 - 20 = 15
            // down.
            const int shift = c.moves ? 25 : 0;
            EXPECT_EQ(after[0], before[0] + shift);
            EXPECT_EQ(after[1], before[1] + (c.moves ? 15 : 0));
            // After a quit the drag has ended: the cursor moving on moves nothing.
            SetCursorPos(before[0] + 80, before[1] + 45);
            (void)palette->OnMouseMove(ZQCPoint(80, 45));
            // Measured from the grab point and not from the last place: the cursor at 80 gives 80
            // - 20 = 60 in all, not 60 on top of the earlier 25.
            EXPECT_EQ(WindowEdges(window)[0], c.quit ? before[0] : before[0] + 60);
            (void)palette->OnMouseUp(ZQCPoint(80, 45));
        } else {
            // Closing the owner takes the palette page with it, so both closing cases end the same
            // way.
            EXPECT_EQ(open, nullptr) << "the page went with its window";
            EXPECT_FALSE(IsWindow(window));
        }
        if (ZQCPage* left = Page(Palette)) {
            EXPECT_TRUE(m_Real->RemoveOpenPage(left));
        }
        if (ZQCPage* left = Page(Staying)) {
            EXPECT_TRUE(m_Real->RemoveOpenPage(left));
        }
        EXPECT_EQ(m_Real->CountOpenPages(), 1);
    }
    // The window goes first, since Windows refuses to unregister a class that still has a window.
    DestroyWindow(stepper);
    UnregisterClassA("ZqPaletteStep", nullptr);
}

TEST_F(PopupPages, WaitingWindowsAreMadeAgainUnderEachNewPopupAndGoBackToItsOwnerWhenItCloses)
{
    ZQCPopupPage* followers[2] = { Open(Follower), Open(SecondFollower) };
    ASSERT_NE(followers[0], nullptr);
    ASSERT_NE(followers[1], nullptr);
    // Read once both are open, so that whatever opening the second did to the first one's window
    // is already in these handles.
    HWND before[2] = { followers[0]->GetHwnd(), followers[1]->GetHwnd() };
    const std::array<int, 4> place = WindowEdges(before[0]);

    ZQCPopupPage* popup = Open(Captioned);
    ASSERT_NE(popup, nullptr);
    // The page objects stay the same throughout; what is replaced is the system window under each,
    // and with it the handle.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ZQCPopupPage* follower = followers[i];
        EXPECT_EQ(follower->GetOwner(), static_cast<ZQCPage*>(popup));
        EXPECT_TRUE(popup->HasChildWindow(follower));
        EXPECT_FALSE(m_Home->HasChildWindow(follower)) << "the previous owner let it go";
        EXPECT_FALSE(IsWindow(before[i])) << "the old window went";
        ASSERT_TRUE(IsWindow(follower->GetHwnd()));
        EXPECT_EQ(GetWindow(follower->GetHwnd(), GW_OWNER), popup->GetHwnd()) << "the new window is owned by the pop-up's";
        EXPECT_TRUE(m_Real->GetPendingPages().Contains(follower)) << "it waits for the next pop-up as well";
        // Kept so that the loop after the pop-up's closing can check that this window was replaced
        // in its turn.
        before[i] = follower->GetHwnd();
    }
    EXPECT_EQ(WindowEdges(followers[0]->GetHwnd()), place) << "the new window stands where the old one stood";
    EXPECT_EQ(m_Real->Pages().GetCurrentPage(), static_cast<zq::PageWindowBase*>(popup));

    EXPECT_TRUE(m_Real->RemoveOpenPage(popup));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ZQCPopupPage* follower = followers[i];
        // Asked before the pointer is followed: a follower closed along with its owner would leave
        // it dangling.
        ASSERT_TRUE(m_Real->ContainsPage(follower));
        EXPECT_EQ(follower->GetOwner(), m_Home) << "the closing pop-up handed it to its own owner";
        EXPECT_TRUE(m_Home->HasChildWindow(follower));
        EXPECT_FALSE(IsWindow(before[i]));
        EXPECT_EQ(GetWindow(follower->GetHwnd(), GW_OWNER), m_Frame);
    }
    EXPECT_TRUE(m_Real->RemoveOpenPage(followers[0]));
    EXPECT_TRUE(m_Real->RemoveOpenPage(followers[1]));
    EXPECT_EQ(m_Real->GetPendingPages().GetCount(), 0);
    EXPECT_EQ(m_Real->CountOpenPages(), 1);
}

TEST_F(PopupPages, APopupOpenedFromAWaitingWindowGoesToItsOwnerAndTakesItOver)
{
    // A waiting window is independent: a pop-up opened from it belongs to its owner, so that the
    // waiting window can move under the pop-up without each owning the other.
    ZQCPopupPage* follower = Open(Follower);
    ASSERT_NE(follower, nullptr);
    ZQCPopupPage* popup = Open(Captioned, Follower);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetOwner(), m_Home);
    EXPECT_EQ(follower->GetOwner(), static_cast<ZQCPage*>(popup));
    // Windows destroys the windows that a window owns along with it. Had the pop-up's window been
    // owned by the follower's, making the follower's again would have taken the pop-up's down.
    ASSERT_TRUE(IsWindow(popup->GetHwnd())) << "making the waiting window again kept the pop-up's";
    EXPECT_EQ(GetWindow(follower->GetHwnd(), GW_OWNER), popup->GetHwnd());

    EXPECT_TRUE(m_Real->RemoveOpenPage(popup));
    ASSERT_TRUE(m_Real->ContainsPage(follower));
    EXPECT_EQ(follower->GetOwner(), m_Home);
    EXPECT_TRUE(IsWindow(follower->GetHwnd()));
    EXPECT_TRUE(m_Real->RemoveOpenPage(follower));
    EXPECT_EQ(m_Real->GetPendingPages().GetCount(), 0);
    EXPECT_EQ(m_Real->CountOpenPages(), 1);
}

}
}
}
