// Pop-up pages without their effects: where the window goes, its caption and close box, what its
// frame answers to the hit test, the owner's busy count, and closing back to the owner.
#include "pages/ZQCPopupPage.h"
#include "tests/support/PageBench.h"

#include <array>

namespace zqtest {
namespace {

constexpr int kHomeTemplate = 7;

enum PageId { Home, Fixed, Centred, Captioned, Negative, Staying, Follower, SecondFollower };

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
        const int popup = zq::page::POPUP_PAGE.Get();
        zq::writers::TemplateSpec staying { .pageKind = popup, .id = 12, .width = 100, .height = 50, .panels = { display(1, 100, 50) } };
        staying.windowFlags[1] = true;
        library.templates = {
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = kHomeTemplate, .panels = { display(1, 640, 480) } },
            // The fixed point wins over the placement flags.
            { .pageKind = popup, .id = 8, .width = 100, .height = 50, .position = std::pair { 30, 40 }, .placementFlags = 0x0002,
                .centred = true, .panels = { display(1, 100, 50) } },
            { .pageKind = popup, .id = 9, .width = 800, .height = 601, .centred = true, .panels = { display(1, 800, 601) } },
            { .pageKind = popup, .id = 10, .width = 100, .height = 50, .frameWidth = 4, .captionHeight = 5, .panels = { display(1, 100, 50) } },
            { .pageKind = popup, .id = 11, .width = 100, .height = 50, .frameWidth = -2, .captionHeight = -3, .panels = { display(1, 100, 50) } },
            staying,
        };
        // Windows that follow every new pop-up.
        zq::writers::TemplateSpec follower { .pageKind = popup, .id = 13, .width = 40, .height = 30, .panels = { display(1, 40, 30) } };
        follower.windowFlags[3] = true;
        library.templates.push_back(follower);
        ASSERT_TRUE(Bring(library,
            { PageRecord(kHomeTemplate), PageRecord(8), PageRecord(9), PageRecord(10), PageRecord(11), PageRecord(12), PageRecord(13),
                PageRecord(13) }))
            << Log();
        m_Home = Page(Home);
        OpenFirstPage();
    }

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
        m_Real->RemoveOpenPage(page);
    }
}

TEST_F(PopupPages, TheFrameAnswersCloseBoxCaptionClientAndShadow)
{
    ZQCPopupPage* page = Open(Captioned);
    ASSERT_NE(page, nullptr);
    const std::array<int, 4> edges = WindowEdges(page->GetHwnd());
    const int left = edges[0];
    const int top = edges[1];
    struct Case {
        const char* name;
        POINT point;
        bool stays;
        int code;
    };
    const Case cases[] = {
        { "the close box", { left + 2, top + 1 }, false, 3 },
        { "the caption past the close box", { left + 50, top + 2 }, false, 2 },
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

TEST_F(PopupPages, TheOwnerIsBusyWhileAPopupThatClosesOnAClickOffIsOpen)
{
    ZQCPopupPage* closing = Open(Captioned);
    ASSERT_NE(closing, nullptr);
    EXPECT_TRUE(m_Home->IsBusy());
    ZQCPopupPage* staying = Open(Staying);
    ASSERT_NE(staying, nullptr);
    m_Real->RemoveOpenPage(closing);
    EXPECT_FALSE(m_Home->IsBusy()) << "the one that stays raised nothing";
    EXPECT_EQ(m_Real->GetCurrentPageWindow(), static_cast<zq::PageWindowBase*>(m_Home)) << "closing makes the owner current";
    HWND window = staying->GetHwnd();
    m_Real->RemoveOpenPage(staying);
    EXPECT_FALSE(IsWindow(window)) << "the window goes with its page";
}

TEST_F(PopupPages, HandlersThatCloseThePopupOrItsOwnerWhileItOpensLeaveNothingBehind)
{
    struct Case {
        const char* name;
        ZQCTypeId event;
        bool owner;
    };
    const Case cases[] = {
        { "the pop-up on on_preopen", zq::evt::on_preopen, false },
        { "the pop-up on on_open", zq::evt::on_open, false },
        { "the owner on on_preopen", zq::evt::on_preopen, true },
        { "the owner on on_open", zq::evt::on_open, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Open(Staying), nullptr);
        ZQCPopupPage* page = Open(Captioned, Staying);
        ASSERT_NE(page, nullptr);
        class Closer : public ZQCEngineObject {
        public:
            void PostNotify(ZQCBinding*, ZQCObject*) override
            {
                if (zq::PageWindowBase* target = GetEngine()->FindOpenPage(m_Page))
                    GetEngine()->RemoveOpenPage(target);
            }
            std::int32_t m_Page { 0 };
        } closer;
        closer.m_Page = c.owner ? Staying : Captioned;
        ZQCBinding* binding = BindEventPost(&closer, c.event, static_cast<std::int16_t>(zq::page::POPUP_PAGE.Get()), page);
        page->Open();
        Unbind(binding);
        if (ZQCPage* left = Page(Captioned))
            m_Real->RemoveOpenPage(left);
        if (ZQCPage* left = Page(Staying))
            m_Real->RemoveOpenPage(left);
        EXPECT_EQ(m_Real->CountOpenPages(), 1);
        EXPECT_FALSE(m_Home->IsBusy());
    }
}

TEST_F(PopupPages, WaitingWindowsAreMadeAgainUnderEachNewPopupAndGoBackToItsOwnerWhenItCloses)
{
    ZQCPopupPage* followers[2] = { Open(Follower), Open(SecondFollower) };
    ASSERT_NE(followers[0], nullptr);
    ASSERT_NE(followers[1], nullptr);
    HWND before[2] = { followers[0]->GetHwnd(), followers[1]->GetHwnd() };
    const std::array<int, 4> place = WindowEdges(before[0]);

    ZQCPopupPage* popup = Open(Captioned);
    ASSERT_NE(popup, nullptr);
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
        before[i] = follower->GetHwnd();
    }
    EXPECT_EQ(WindowEdges(followers[0]->GetHwnd()), place) << "the new window stands where the old one stood";
    EXPECT_EQ(m_Real->GetCurrentPageWindow(), static_cast<zq::PageWindowBase*>(popup));

    m_Real->RemoveOpenPage(popup);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ZQCPopupPage* follower = followers[i];
        ASSERT_TRUE(m_Real->ContainsPage(follower));
        EXPECT_EQ(follower->GetOwner(), m_Home) << "the closing pop-up handed it to its own owner";
        EXPECT_TRUE(m_Home->HasChildWindow(follower));
        EXPECT_FALSE(IsWindow(before[i]));
        EXPECT_EQ(GetWindow(follower->GetHwnd(), GW_OWNER), m_Frame);
    }
    m_Real->RemoveOpenPage(followers[0]);
    m_Real->RemoveOpenPage(followers[1]);
    EXPECT_EQ(m_Real->GetPendingPages().GetCount(), 0);
    EXPECT_EQ(m_Real->CountOpenPages(), 1);
}

}
}
