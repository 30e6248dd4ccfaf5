// The pop-up windows' effects: the effect table, the outline animation's pace and its restoring
// second pass, the messages its loop holds back or drops, and a WM_QUIT arriving inside it.
#include "actions/PopupEffects.h"
#include "platform/core/kernel/Clock.h"
#include "platform/core/layer/Screen.h"
#include "pages/ZQCPopupPage.h"
#include "tests/support/HomeAndPopupBench.h"
#include "tests/support/PageBench.h"

#include <functional>
#include <vector>

namespace zqtest {
namespace {

// Checks how a pop-up effect is looked up by keyword and how the outline animation behaves while
// other code runs inside it. Some tests call AnimateZoomRect directly, others open and close pages
// with the outline effect; they compare screen pixels, elapsed time and the pages left open. The
// animation dispatches messages until it ends, so a timer has to be set on the frame window before
// the call that animates, and its handler then runs in the middle of that call. Timers are killed
// by the test or by their own handler, so that none fires in a later run.
TEST(PopupEffectTable, KeywordsGiveTheirCodeAndNameAndAnythingElseNoEffect)
{
    struct Case {
        const char* keyword;
        std::int32_t index;
        zq::PopupEffectCode code;
        const char* name;
    };
    // Several keywords share a code, so index and name tell the entries apart: trn_mz is 2 and an
    // outline, trn_A is 3 and sound only. An unknown word such as sparkle gets index 0, the same
    // as none.
    const Case cases[] = {
        { "none", 0, zq::PopupEffectCode::SoundOnly, "" },
        { "ZOOM", 1, zq::PopupEffectCode::Outline, "" },
        { "trn_mz", 2, zq::PopupEffectCode::Outline, "trn_MZ" },
        { "trn_A", 3, zq::PopupEffectCode::SoundOnly, "" },
        { "navOpen", 5, zq::PopupEffectCode::SoundOnly, "NULL" },
        { "liftdwn", 7, zq::PopupEffectCode::Lift, "liftdwn" },
        { "sparkle", 0, zq::PopupEffectCode::SoundOnly, "" },
    };
    for (const Case& c : cases) {
        const std::int32_t index = zq::OpenEffectIndexFromName(ZQCStringRef(c.keyword));
        EXPECT_EQ(index, c.index) << c.keyword;
        EXPECT_EQ(zq::OpenEffectAt(index).code, c.code) << c.keyword;
        EXPECT_STREQ(zq::OpenEffectAt(index).name, c.name) << c.keyword;
    }
    // -1 and 8 lie just outside the indexes 0 to 7 used above; the lookup must still answer with
    // an entry that has no visual effect.
    for (const std::int32_t outside : { -1, 8, 100 })
        EXPECT_EQ(zq::OpenEffectAt(outside).code, zq::PopupEffectCode::SoundOnly) << outside;
}

class OutlineLoop : public PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { 0 };
        library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = 7 } };
        // A fatal failure here leaves SetUp before the page is opened, and GoogleTest then skips
        // the test body.
        ASSERT_TRUE(Bring(library, { PageRecord(7) })) << Log();
        OpenFirstPage();
    }
    // Copies the first 100 pixels of each row, one byte a pixel, so 100 rows give 10,000 bytes and
    // cover the rectangles animated below. The copy is independent of the screen, which lets a
    // test compare before and after. The screen must be at least 100 pixels wide and as high as
    // the rows asked for.
    static std::vector<BYTE> ScreenRows(int rows)
    {
        const plat::Surface8& screen = plat::GetScreen();
        std::vector<BYTE> copy;
        for (int y = 0; y < rows; ++y)
            copy.insert(copy.end(), screen.Row(y), screen.Row(y) + 100);
        return copy;
    }
};

TEST_F(OutlineLoop, TwelveTicksOver550MsLeaveTheScreenAsItWas)
{
    const std::vector<BYTE> before = ScreenRows(100);
    const std::uint32_t start = plat::ClockNow();
    AnimateZoomRect(ZQCRect(50, 50, 50, 50), ZQCRect(10, 10, 90, 90), true);
    // Unsigned subtraction stays right if the clock wraps in between: from 0xFFFFFFF0 to 0x216
    // still gives 550.
    const std::uint32_t spent = plat::ClockNow() - start;
    EXPECT_GE(spent, 550u);
    EXPECT_LT(spent, 600u);
    EXPECT_EQ(ScreenRows(100), before) << "every outline is drawn twice";
}

// The outline inverts what lies under it and inverts it back; a timer dispatched inside its loop
// draws under it (a micon's frame, an animation's step, the later panels painted over them). Each
// outline stays over such drawing and goes again without leaving a trace.
TEST_F(OutlineLoop, DrawingUnderTheOutlineWhileItRunsLeavesNothingOfItBehind)
{
    // The lambda captures nothing, as a Win32 timer callback must be a plain function. It repeats
    // every 30 ms, so it paints between outlines again and again. RECT excludes its right and
    // bottom edges, so the fill covers pixels 0 to 99 both ways, the same area ScreenRows copies.
    SetTimer(m_Frame, 78, 30, [](HWND, UINT, UINT_PTR, DWORD) {
        HDC screen = GetDC(nullptr);
        const RECT corner { 0, 0, 100, 100 };
        FillRect(screen, &corner, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ReleaseDC(nullptr, screen);
    });
    AnimateZoomRect(ZQCRect(50, 50, 50, 50), ZQCRect(10, 10, 90, 90), true);
    KillTimer(m_Frame, 78);
    int traces = 0;
    // The white fill reads back as 255, so a pixel with another value was left by an outline that
    // was undone over changed ground.
    for (const BYTE pixel : ScreenRows(100))
        traces += pixel != 255 ? 1 : 0;
    EXPECT_EQ(traces, 0) << "pixels the outlines left inverted";
}

TEST_F(OutlineLoop, ClicksAreDroppedCloseRequestsAndKeysComeBackAndAQuitEndsIt)
{
    // Posted before the animation starts, these wait in the queue until its loop takes them out.
    PostMessageA(m_Frame, WM_LBUTTONDOWN, 0, 0);
    PostMessageA(m_Frame, WM_CLOSE, 0, 0);
    PostMessageA(m_Frame, WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageA(m_Frame, WM_KEYDOWN, VK_RETURN, 0);
    AnimateZoomRect(ZQCRect(10, 10, 90, 90), ZQCRect(50, 50, 50, 50), false);
    std::vector<UINT> after;
    MSG message;
    // The filter stops below WM_USER, so that messages private to the program do not enter the
    // comparison, which also checks the order of arrival.
    while (PeekMessageA(&message, m_Frame, 0, WM_USER - 1, PM_REMOVE))
        after.push_back(message.message);
    EXPECT_EQ(after, (std::vector<UINT> { WM_CLOSE, WM_SYSCOMMAND, WM_KEYDOWN }));

    const std::vector<BYTE> before = ScreenRows(100);
    // The quit comes 200 ms in, with outlines on the screen.
    SetTimer(m_Frame, 77, 200, [](HWND window, UINT, UINT_PTR id, DWORD) {
        // Killing the timer first makes it fire once; otherwise a second quit could follow.
        KillTimer(window, id);
        PostQuitMessage(5);
    });
    const std::uint32_t start = plat::ClockNow();
    AnimateZoomRect(ZQCRect(50, 50, 50, 50), ZQCRect(10, 10, 90, 90), true);
    const std::uint32_t spent = plat::ClockNow() - start;
    // At least 200 ms shows that the loop was still running when the timer fired, and less than
    // 550 that it did not play to its end.
    EXPECT_GE(spent, 200u);
    EXPECT_LT(spent, 550u) << "the quit ends the animation";
    EXPECT_EQ(ScreenRows(100), before) << "the outlines still drawn are removed";
    // Taking the quit out also keeps it from ending a message loop in a later test.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 5u) << "the quit is posted again for the main loop";
}


// Pop-ups that open and close with the outline while a timer inside its loop closes them or their
// owner.
class OutlinedPopups : public HomeAndPopupBench {
protected:
    // Page numbers, as passed to OpenPageById and Page; Owner and Popup come in the same order as
    // the templates below.
    enum PageId { Home, Owner, Popup };
    // The index the table test finds for trn_mz, whose code is Outline.
    static constexpr std::int32_t kOutline = 2;

    void SetUp() override
    {
        HomeAndPopupBench::SetUp();
        s_Bench = this;
    }
    std::vector<zq::writers::TemplateSpec> PopupTemplates() const override
    {
        zq::writers::TemplateSpec popup = PopupTemplate(9, 100, 50);
        popup.frameWidth = 3;
        popup.captionHeight = 8;
        return { PopupTemplate(8, 200, 100), popup };
    }
    void TearDown() override
    {
        // Cleared before the base class takes the pages down, so that a late timer finds no bench
        // and does nothing.
        s_Bench = nullptr;
        HomeAndPopupBench::TearDown();
    }

    void Close(PageId id)
    {
        // A page that is already gone is no error, so a case can close both pages at its end
        // whatever the timer closed before.
        if (ZQCPage* page = Page(id)) {
            EXPECT_TRUE(m_Real->RemoveOpenPage(page));
        }
    }
    // Closes the page 100 ms into the next outline loop.
    void CloseDuringTheOutline(PageId id)
    {
        // The target goes through a static because the timer callback cannot capture it.
        s_Target = id;
        SetTimer(m_Frame, 78, 100, [](HWND window, UINT, UINT_PTR timer, DWORD) {
            // Killed before Close, which may run an outline loop of its own and would dispatch
            // this timer again.
            KillTimer(window, timer);
            if (s_Bench != nullptr)
                s_Bench->Close(s_Target);
        });
    }

    static inline OutlinedPopups* s_Bench { nullptr };
    static inline PageId s_Target { Home };
};

TEST_F(OutlinedPopups, ATimerThatClosesThePopupOrItsOwnerInsideTheOutlineLeavesNothingBehind)
{
    struct Case {
        const char* name;
        bool whileClosing;
        PageId target;
    };
    const Case cases[] = {
        { "the pop-up closed while it opens", false, Popup },
        { "its owner closed while it opens", false, Owner },
        { "its owner closed while it closes", true, Owner },
        { "the pop-up closed again while it closes", true, Popup },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Real->SetCurrentPage(Page(Home));
        ASSERT_TRUE(m_Real->OpenPageById(Owner, 0, true)) << Log();
        ASSERT_NE(Page(Owner), nullptr);
        if (!c.whileClosing)
            CloseDuringTheOutline(c.target);
        // The owner is made current so that the pop-up opens over it; the result of opening is
        // ignored, since the timer may close either page meanwhile.
        m_Real->SetCurrentPage(Page(Owner));
        (void)m_Real->OpenPageById(Popup, kOutline, true);
        if (c.whileClosing) {
            ASSERT_NE(Page(Popup), nullptr) << Log();
            // Set only once the pop-up is fully open, so that the 100 ms run out inside the
            // closing outline and not the opening one.
            CloseDuringTheOutline(c.target);
            Close(Popup);
        }
        EXPECT_EQ(Page(c.target), nullptr) << "the timer ran inside the outline loop";
        // Closes what the timer left, the pop-up before the page under it, and then lets the
        // pending steps run before the count.
        Close(Popup);
        Close(Owner);
        PumpSteps();
        // The one page left is Home, which must be current again and not held busy by an
        // interrupted effect.
        EXPECT_EQ(m_Real->CountOpenPages(), 1);
        EXPECT_FALSE(Page(Home)->IsBusy());
        EXPECT_EQ(m_Real->Pages().GetCurrentPage(), static_cast<zq::PageWindowBase*>(Page(Home)));
        KillTimer(m_Frame, 78);
    }
}


// A base page, a pop-up that stays open under others and the nest, which opens over it with the
// outline effect.
class OutlineHostile : public HomeAndPopupBench {
protected:
    enum PageId { Home, Owner, Nest };
    // The timer's id carries the page number to the callback: Owner is timer 101, and 101 - 100
    // gives page 1 back.
    static constexpr UINT_PTR kCloserBase = 100;

    std::vector<zq::writers::TemplateSpec> PopupTemplates() const override
    {
        zq::writers::TemplateSpec owner = PopupTemplate(8, 200, 150);
        owner.position = std::pair { 20, 20 };
        owner.windowFlags[1] = true;
        zq::writers::TemplateSpec nest = PopupTemplate(9, 80, 40);
        // The nest spans 60 to 140 across and 60 to 100 down, inside the owner's 20 to 220 and 20
        // to 170, so closing the owner changes what lies under it.
        nest.position = std::pair { 60, 60 };
        return { owner, nest };
    }

    // A timer on the frame window that closes the page of its id less kCloserBase, once.
    static void CloseLater(HWND frame, PageId page, UINT after)
    {
        SetTimer(frame, kCloserBase + page, after, [](HWND window, UINT, UINT_PTR id, DWORD) {
            KillTimer(window, id);
            // The lookup by number, not a kept pointer, copes with a page that closed before the
            // timer fired.
            if (zq::PageWindowBase* open = GetEngine()->FindOpenPage(static_cast<std::int32_t>(id - kCloserBase))) {
                EXPECT_TRUE(GetEngine()->RemoveOpenPage(open));
            }
        });
    }
};

TEST_F(OutlineHostile, HandlersThatCloseThePopupOrItsOwnerInsideTheOutlineLoopLeaveNothingBehind)
{
    struct Case {
        const char* name;
        bool closing;
        PageId closed;
    };
    const Case cases[] = {
        { "the owner while the nest's outline grows", false, Owner },
        { "the nest itself while its outline grows", false, Nest },
        { "the owner while the nest's outline shrinks", true, Owner },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Real->SetCurrentPage(Page(Home));
        ASSERT_TRUE(m_Real->OpenPageById(Owner, 0, true)) << Log();
        m_Real->SetCurrentPage(Page(Owner));
        if (!c.closing)
            CloseLater(m_Frame, c.closed, 200);
        const std::uint32_t start = plat::ClockNow();
        (void)m_Real->OpenPageById(Nest, 2, true);
        if (!c.closing) {
            // The timer is due after 200 ms, so a call that returned sooner would have ended
            // before the handler could run inside it.
            EXPECT_GE(plat::ClockNow() - start, 200u) << "the handler ran inside the outline loop";
        } else {
            ASSERT_NE(Page(Nest), nullptr) << Log();
            CloseLater(m_Frame, c.closed, 200);
            const std::uint32_t closing = plat::ClockNow();
            EXPECT_TRUE(m_Real->RemoveOpenPage(Page(Nest)));
            EXPECT_GE(plat::ClockNow() - closing, 200u) << "the handler ran inside the outline loop";
        }
        MSG message;
        // Dispatches everything queued for this thread, so that work put off by the closing is
        // done before the pages are checked.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        EXPECT_EQ(Page(c.closed), nullptr) << "the handler closed its page";
        // The nest may or may not outlive its owner, and either is accepted; what remains is
        // closed from the top down.
        if (ZQCPage* left = Page(Nest)) {
            EXPECT_TRUE(m_Real->RemoveOpenPage(left));
        }
        if (ZQCPage* left = Page(Owner)) {
            EXPECT_TRUE(m_Real->RemoveOpenPage(left));
        }
        EXPECT_EQ(m_Real->CountOpenPages(), 1);
        EXPECT_EQ(m_Real->Pages().GetCurrentPage(), static_cast<zq::PageWindowBase*>(Page(Home)));
    }
}

}
}
