// The page window base: opening (its on_open and its panels'), the page size, closing the windows
// opened over it, what leaving the open pages hands on, and panels that go while the window
// names them.
#include "engine/ZQCBinding.h"
#include "tests/support/FailingAllocations.h"
#include "tests/support/PageBench.h"

#include <array>
#include <memory>

namespace zqtest {
// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace page_window_tests {
namespace {

using Events = std::vector<std::string>;

constexpr int kHomeTemplate = 7;
constexpr int kPopupTemplate = 8;
constexpr int kChildTemplate = 9;
constexpr int kSizedTemplate = 10;
constexpr int kOnePanelTemplate = 11;
constexpr int kTwoPanelTemplate = 12;

// The values are page indexes, so their order must match the page records SetUp hands to Bring:
// Home is 0, the three pop-ups A, B and C are 1 to 3, and Empty, the record with template 13, is
// 8. A record added in the middle shifts the ones after it.
enum PageId { Home, A, B, C, Child, Sized, OnePanel, TwoPanels, Empty };

// Puts the four sides in one array so that a single EXPECT_EQ compares them together, in the order
// left, top, right, bottom.
std::array<int, 4> Edges(const ZQCRect& rect)
{
    return { rect.m_Left, rect.m_Top, rect.m_Right, rect.m_Bottom };
}

// Notes which object fired the event it is bound to.
class Listener : public ZQCEngineObject {
public:
    explicit Listener(std::string name) : m_Name(std::move(name)) { }
    void PostNotify(ZQCBinding*, ZQCObject* source) override
    {
        // The cast tells the two sources apart: whatever is not a ZQCPage is noted as a panel, a
        // null source included.
        m_Heard.push_back(m_Name + (dynamic_cast<ZQCPage*>(source) != nullptr ? " from the page" : " from a panel"));
    }
    std::string m_Name;
    // Shared by the listeners so that one list shows the order between them. It outlives a test,
    // which is why SetUp clears it.
    static inline Events m_Heard;
};

// Fixture with one base page, two Display panels side by side on it, and a set of pages to open
// over it, one for each way a page gets its size.
class PageWindows : public PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        Listener::m_Heard.clear();
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { Home };
        // Takes position before size, while the definition lists size first; the named fields keep
        // the two from being swapped.
        const auto display = [](int id, int x, int y, int width, int height) {
            return zq::writers::PanelDefinitionSpec { .kind = zq::panel::Display.Get(), .id = id, .width = width, .height = height, .x = x, .y = y };
        };
        library.templates = {
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = kHomeTemplate,
                .panels = { display(1, 0, 0, 320, 480), display(2, 320, 0, 320, 480) } },
            { .pageKind = zq::page::POPUP_PAGE.Get(), .id = kPopupTemplate },
            { .pageKind = zq::page::CHILD_PAGE.Get(), .id = kChildTemplate },
            { .pageKind = zq::page::POPUP_PAGE.Get(), .id = kSizedTemplate, .width = 300, .height = 200, .panels = { display(1, 0, 0, 10, 10) } },
            { .pageKind = zq::page::POPUP_PAGE.Get(), .id = kOnePanelTemplate, .width = 0, .height = 0, .panels = { display(1, 10, 20, 100, 100) } },
            { .pageKind = zq::page::POPUP_PAGE.Get(), .id = kTwoPanelTemplate, .width = 0, .height = 0,
                .panels = { display(1, 10, 20, 100, 100), display(2, 200, 0, 50, 300) } },
        };
        // Neither a size nor panels: the page Empty uses this template, and its record must stay
        // last in the list below.
        library.templates.push_back({ .pageKind = zq::page::POPUP_PAGE.Get(), .id = 13, .width = 0, .height = 0 });
        // The object ends at (60, 40), well inside the 100 by 100 panel of the one-panel template,
        // so a size taken from the content differs from one taken from the definition.
        const std::vector<ProbeSpec> one = { { .id = 1, .rect = ZQCRect(0, 0, 60, 40) } };
        ASSERT_TRUE(Bring(library,
            { PageRecord(kHomeTemplate,
                  { { .record = PanelRecord(1, { { .id = 1, .rect = ZQCRect(0, 0, 100, 100) } }) },
                      { .record = PanelRecord(2, { { .id = 2, .rect = ZQCRect(0, 0, 100, 100) } }) } }),
                PageRecord(kPopupTemplate), PageRecord(kPopupTemplate), PageRecord(kPopupTemplate), PageRecord(kChildTemplate),
                PageRecord(kSizedTemplate), PageRecord(kOnePanelTemplate, { { .record = PanelRecord(1, one) } }), PageRecord(kTwoPanelTemplate),
                PageRecord(13) }))
            << Log();
        m_Home = Page(Home);
        // Drops what bringing up the pages recorded, so that each test compares only its own
        // events.
        TakeEvents();
    }

    // Opens the page with the owner current; the home page is current again afterwards.
    ZQCPage* OpenOver(PageId page, PageId owner)
    {
        // The page current at the time of opening becomes the new page's owner, so this has to
        // come before OpenPageById.
        m_Real->SetCurrentPage(Page(owner));
        EXPECT_TRUE(m_Real->OpenPageById(page, 0, true)) << page;
        m_Real->SetCurrentPage(m_Home);
        return Page(page);
    }

    // Not owned here. Once a test has removed the home page from the engine, this pointer may only
    // serve as a value.
    ZQCPage* m_Home { nullptr };
};

TEST_F(PageWindows, ThePageOpensFromTheMessageLoopAndFiresOnOpenForItselfAndEachDisplayPanel)
{
    Listener page("BASE_PAGE");
    Listener panel("Display");
    BindEventPost(&page, zq::evt::on_open, static_cast<std::int16_t>(zq::page::BASE_PAGE.Get()), nullptr);
    BindEventPost(&panel, zq::evt::on_open, static_cast<std::int16_t>(zq::panel::Display.Get()), nullptr);
    OpenFirstPage();
    // The page's own event comes first, then one for each of the home page's two Display panels.
    EXPECT_EQ(Listener::m_Heard, (Events { "BASE_PAGE from the page", "Display from a panel", "Display from a panel" }));
    EXPECT_EQ(TakeEvents(), (Events { "o1 opened", "o2 opened" }));
    OpenFirstPage();
    EXPECT_EQ(Listener::m_Heard.size(), 3u) << "the page posted its open message once";
    // The listeners are locals, so their bindings must go before the test returns. The checks
    // above are EXPECTs, which let a failing test still get here.
    UnbindAll(&page);
    UnbindAll(&panel);
}

TEST_F(PageWindows, ThePageSizeIsTheTemplatesElseTheOnePanelsContentElseThePanelsEdges)
{
    struct Case {
        const char* name;
        PageId page;
        ZQCSize size;
    };
    // In the last case the first panel ends at (110, 120) and the second at (250, 300), so the
    // second gives both edges. In the first case the template's 300 by 200 wins over its 10 by 10
    // panel.
    const Case cases[] = {
        { "the template's size", Sized, ZQCSize(300, 200) },
        { "no size and no panels", Empty, ZQCSize(0, 0) },
        { "one panel's content", OnePanel, ZQCSize(60, 40) },
        { "the largest right and bottom edges", TwoPanels, ZQCSize(250, 300) },
    };
    for (const Case& c : cases) {
        ZQCPage* page = OpenOver(c.page, Home);
        ASSERT_NE(page, nullptr) << c.name;
        const ZQCSize size = page->ComputeSize();
        EXPECT_EQ(size.m_Width, c.size.m_Width) << c.name;
        EXPECT_EQ(size.m_Height, c.size.m_Height) << c.name;
    }
    // The panel keeps its place at (10, 20) and takes the content's 60 by 40: 10 + 60 = 70 and 20
    // + 40 = 60.
    EXPECT_EQ(Edges(Page(OnePanel)->FindPanel(1)->GetRect()), (std::array<int, 4> { 10, 20, 70, 60 })) << "the one panel takes that size";
}

TEST_F(PageWindows, ClosingChildWindowsKeepsThoseThatStayAndTheIndependentOnes)
{
    struct Case {
        const char* name;
        void (*setup)(ZQCPage& a);
        void (*close)(ZQCPage& home);
        std::array<bool, 4> openAfter; // A, B, C, Child
        bool aKept;
    };
    // Home owns A, B and Child, and A owns C. In the first two cases A stays but C still closes,
    // which shows that the close goes down into a window that is itself spared.
    const Case cases[] = {
        { "a click off closes what closes on one; one that stays has its own children looked at",
            [](ZQCPage& a) { a.SetStaysOnClickOff(true); }, [](ZQCPage& home) { home.CloseChildWindows(false); },
            { true, false, false, false }, false },
        { "closing all keeps an independent child open in the engine's kept list", [](ZQCPage& a) { a.SetIndependent(true); },
            [](ZQCPage& home) { home.CloseChildWindows(true); }, { true, false, false, false }, true },
        { "only the child pages close by their kind", [](ZQCPage&) { }, [](ZQCPage& home) { home.CloseChildPagesOfKindChild(true); },
            { true, true, true, false }, false },
    };
    // The cases share one engine, so each must end with only the home page open and the kept list
    // empty.
    for (const Case& c : cases) {
        ZQCPage* a = OpenOver(A, Home);
        OpenOver(B, Home);
        OpenOver(C, A);
        OpenOver(Child, Home);
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(Page(C)->GetOwner(), a) << c.name;
        c.setup(*a);
        c.close(*m_Home);
        const PageId pages[] = { A, B, C, Child };
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(Page(pages[i]) != nullptr, c.openAfter[i]) << c.name << ": page " << pages[i];
        EXPECT_EQ(static_cast<bool>(m_Real->GetKeptPages().FindNode(a)), c.aKept) << c.name;
        // Each page is looked up again by its id, because removing one may already have closed
        // another, as A owns C.
        for (const PageId page : pages)
            if (ZQCPage* open = Page(page)) {
                EXPECT_TRUE(m_Real->RemoveOpenPage(open));
            }
        EXPECT_EQ(m_Real->CountOpenPages(), 1) << c.name;
        EXPECT_EQ(m_Real->GetKeptPages().GetCount(), 0) << c.name << ": a kept window leaves the list when it closes";
    }
}

TEST_F(PageWindows, TheBasePagesEndClosesItsKeptWindowsToo)
{
    ZQCPage* a = OpenOver(A, Home);
    a->SetIndependent(true);
    // Moves A to the kept list, so that the removal below has to find it there.
    m_Home->CloseChildWindows(true);
    ASSERT_EQ(m_Real->GetKeptPages().GetCount(), 1);
    EXPECT_TRUE(m_Real->RemoveOpenPage(m_Home));
    EXPECT_EQ(m_Real->CountOpenPages(), 0);
    EXPECT_EQ(m_Real->GetKeptPages().GetCount(), 0);
}

TEST_F(PageWindows, AnIndependentChildTheKeptListCannotTakeIsClosed)
{
    ZQCPage* a = OpenOver(A, Home);
    ASSERT_NE(a, nullptr);
    a->SetIndependent(true);
    // The kept list's node is the one allocation of the close.
    zqtest::FailNextNothrowAllocations(1);
    m_Home->CloseChildWindows(true);
    // Disarms the failure in case the close did not use it up, so that no later allocation fails
    // in its place.
    zqtest::FailNextNothrowAllocations(0);
    EXPECT_EQ(Page(A), nullptr) << "a window in no list would stay open for good";
    EXPECT_EQ(m_Real->GetKeptPages().GetCount(), 0);
    EXPECT_EQ(m_Real->CountOpenPages(), 1);
}

// A window waiting for the next pop-up, as the pop-up kinds make it.
class WaitingPage : public ZQCPage {
public:
    // Loads the panels without making a window of its own, which this test does not need.
    ZQCBool Create() override { return LoadPanels(); }
    ZQCBool FollowsNewPopups() override { return true; }
};

TEST_F(PageWindows, LeavingTheOpenPagesHandsThePendingWindowsItOwnsToItsOwner)
{
    ZQCPage* a = OpenOver(A, Home);
    // Built by hand because the page must be a WaitingPage; it borrows the contents of page B,
    // which is not open here.
    auto* contents = new ZQCPageContents;
    ASSERT_TRUE(contents->Load(B));
    auto* waiting = new WaitingPage;
    ASSERT_TRUE(waiting->Attach(contents));
    ASSERT_TRUE(m_Real->AddOpenPage(std::unique_ptr<zq::PageWindowBase>(waiting)));
    // Ownership has two sides, the child's owner and the owner's child list, and both are set
    // here. The checks after A's removal look at both again.
    waiting->SetOwner(a);
    a->AddChildWindow(waiting);
    ASSERT_TRUE(m_Real->GetPendingPages().Append(waiting));

    EXPECT_TRUE(m_Real->RemoveOpenPage(a));
    EXPECT_EQ(waiting->GetOwner(), m_Home);
    EXPECT_TRUE(m_Home->HasChildWindow(waiting));
    EXPECT_TRUE(m_Real->ContainsPage(waiting));
    // Its owner's end leaves it no owner to name.
    EXPECT_TRUE(m_Real->RemoveOpenPage(m_Home));
    EXPECT_FALSE(m_Real->ContainsPage(waiting)) << "the base page closed it with its other children";
}

// A panel that goes while the window names it as its capture, hover and focus panel is forgotten
// by the window: the next key, move or release reaches only panels that exist.
TEST_F(PageWindows, APanelThatGoesIsForgottenAsTheWindowsCaptureHoverAndFocusPanel)
{
    // This panel starts at x 320, so the window point (330, 10) is (10, 10) in its content, inside
    // object 2. The move makes it the hover panel, SetFocusObject the focus panel and the press
    // the capture panel.
    ZQCPanel* right = m_Home->FindPanel(2);
    ASSERT_NE(right, nullptr);
    (void)m_Home->OnMouseMove(ZQCPoint(330, 10));
    m_Home->SetFocusObject(right->FindObjectById(2));
    (void)m_Home->OnMouseDown(ZQCPoint(330, 10));
    ASSERT_EQ(m_Home->GetCapturePanel(), right);
    TakeEvents();

    EXPECT_TRUE(m_Home->GetPageContents()->GetPanels().Remove(right));
    EXPECT_EQ(m_Home->GetCapturePanel(), nullptr);
    EXPECT_EQ(m_Real->GetCaptureObject(), nullptr) << "the capture went with the panel";
    EXPECT_EQ(m_Home->GetFocusObject(), nullptr);
    (void)m_Home->OnKey(ZQCKeyMessage(WM_CHAR, 'k', 0));
    (void)m_Home->OnMouseUp(ZQCPoint(330, 10));
    (void)m_Home->OnMouseMove(ZQCPoint(10, 10));
    // 107 is the code of 'k'. With the focus gone the key falls to the object in the remaining
    // panel, the release finds no capture and adds nothing, and the move rolls o1 on without a
    // roll-off for the object that went.
    EXPECT_EQ(TakeEvents(), (Events { "o1 key 107", "o1 rollon", "o1 move 10,10" }));
}

}
}
}
