// The palette panel's drag: a press on a picture moves the page's window with the cursor, the
// messages dispatched during the drag may end the program or close the page, and a release that
// went elsewhere or a lost capture ends it.
#include "pages/PanelKinds.h"
#include "pages/ZQCPopupPage.h"
#include "tests/support/PageBench.h"
#include "tests/support/StepWindow.h"

#include <functional>
#include <memory>
#include <optional>

namespace zqtest {
namespace {

constexpr int kHomeTemplate = 7;
constexpr int kPaletteTemplate = 8;

enum PageId { Home, Palette };

class PalettePanels : public PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { Home };
        library.templates = {
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = kHomeTemplate,
                .panels = { { .kind = zq::panel::Display.Get(), .id = 1, .width = 640, .height = 480 } } },
            { .pageKind = zq::page::PALETTE_PAGE.Get(), .id = kPaletteTemplate, .width = 100, .height = 60, .position = std::pair { 50, 40 },
                .panels = { { .kind = zq::panel::PalettePanel.Get(), .id = 1, .width = 100, .height = 60 } } },
        };
        ASSERT_TRUE(Bring(library,
            { PageRecord(kHomeTemplate), PageRecord(kPaletteTemplate, { { .kind = zq::panel::PalettePanel.Get(), .record = PanelRecord(1, {}) } }) }))
            << Log();
        OpenFirstPage();
        m_Hostile.emplace();
    }
    void TearDown() override
    {
        m_Hostile.reset();
        PageBench::TearDown();
    }

    // Opens the palette page with a picture at (10, 10, 50, 30) of its panel and presses on it at
    // the window point; null when the page or its panel is missing.
    ZQCPalettePanel* OpenAndPress(POINT press)
    {
        m_Real->SetCurrentPage(Page(Home));
        EXPECT_TRUE(m_Real->OpenPageById(Palette, 0, true)) << Log();
        ZQCPage* page = Page(Palette);
        ZQCPageContents* contents = page != nullptr ? page->GetPageContents() : nullptr;
        auto* panel = contents != nullptr ? dynamic_cast<ZQCPalettePanel*>(contents->GetPanels().First()) : nullptr;
        if (panel == nullptr)
            return nullptr;
        ProbeSpec spec;
        spec.id = 2;
        spec.rect = ZQCRect(10, 10, 50, 30);
        auto* picture = new ProbeObject(spec);
        picture->Attach(panel, zq::obj::Bitmap);
        EXPECT_TRUE(panel->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(picture)));
        HoldLeftButton(true);
        EXPECT_TRUE(panel->OnMouseDown(ZQCPoint(static_cast<std::int16_t>(press.x), static_cast<std::int16_t>(press.y))));
        EXPECT_TRUE(panel->IsDragging());
        POINT onScreen = press;
        ClientToScreen(page->GetHwnd(), &onScreen);
        SetCursorPos(onScreen.x, onScreen.y);
        return panel;
    }

    // Moves the cursor by (dx, dy) from where it stands and lets the drag follow a move from the
    // press point; the palette window's rectangle after.
    RECT MoveBy(ZQCPalettePanel& panel, POINT press, int dx, int dy)
    {
        POINT cursor {};
        GetCursorPos(&cursor);
        SetCursorPos(cursor.x + dx, cursor.y + dy);
        EXPECT_TRUE(panel.OnMouseMove(ZQCPoint(static_cast<std::int16_t>(press.x + dx), static_cast<std::int16_t>(press.y + dy))));
        RECT window {};
        GetWindowRect(Page(Palette)->GetHwnd(), &window);
        return window;
    }

    // Made once the layer has started; runs the hostile step while the drag dispatches.
    std::optional<StepWindow> m_Hostile;
};

TEST_F(PalettePanels, ThePictureDragsTheWindowByTheCursorsDistanceFromThePress)
{
    ZQCPalettePanel* panel = OpenAndPress(POINT { 20, 15 });
    ASSERT_NE(panel, nullptr);
    HWND window = Page(Palette)->GetHwnd();
    RECT before {};
    GetWindowRect(window, &before);
    POINT cursor {};
    GetCursorPos(&cursor);
    const RECT after = MoveBy(*panel, POINT { 20, 15 }, 7, -5);
    EXPECT_EQ(after.left - before.left, 7);
    EXPECT_EQ(after.top - before.top, -5);
    EXPECT_EQ(after.right - after.left, before.right - before.left) << "the size stays";
    SetCursorPos(cursor.x + 7, cursor.y - 5);
    EXPECT_TRUE(panel->OnMouseMove(ZQCPoint(27, 10)));
    RECT still {};
    GetWindowRect(window, &still);
    EXPECT_EQ(still.left, after.left) << "the window follows the cursor, so the press point stays under it";
    (void)panel->OnMouseUp(ZQCPoint(20, 15));
    EXPECT_FALSE(panel->IsDragging());
}

TEST_F(PalettePanels, AQuitOrAClosedPageDuringTheDragEndsItSafely)
{
    struct Case {
        const char* name;
        std::function<void()> step;
        bool quits;
    };
    const Case cases[] = {
        { "a quit is posted again and the drag ends", [] { PostQuitMessage(4); }, true },
        { "a handler closes the palette page", [this] {
             if (ZQCPage* page = Page(Palette)) {
                 EXPECT_TRUE(m_Real->RemoveOpenPage(page));
             }
         },
            false },
        { "a handler closes the page's owner", [this] {
             if (ZQCPage* page = Page(Home)) {
                 EXPECT_TRUE(m_Real->RemoveOpenPage(page));
             }
         },
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (Page(Home) == nullptr) {
            ASSERT_TRUE(m_Real->OpenPageById(Home, 0, true)) << Log();
            OpenFirstPage();
        }
        ZQCPalettePanel* panel = OpenAndPress(POINT { 20, 15 });
        ASSERT_NE(panel, nullptr);
        m_Hostile->Post([&c] {
            c.step();
            return true;
        });
        POINT cursor {};
        GetCursorPos(&cursor);
        SetCursorPos(cursor.x + 3, cursor.y + 3);
        EXPECT_TRUE(panel->OnMouseMove(ZQCPoint(23, 18)));
        m_Hostile->Clear();
        if (c.quits) {
            EXPECT_FALSE(panel->IsDragging());
            MSG message {};
            EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
            EXPECT_EQ(message.wParam, 4u);
        }
        if (ZQCPage* left = Page(Palette)) {
            EXPECT_TRUE(m_Real->RemoveOpenPage(left));
        }
        PumpSteps();
    }
}

// The release of a quick drag may reach another window or come as a non-client message, another
// window may take the capture, and the window may be told to cancel its mode (which lets its
// capture go): the next move finds the button up or the capture gone and ends the drag where the
// window stands, instead of dragging on with the button up.
TEST_F(PalettePanels, AReleaseElsewhereOrALostCaptureEndsTheDragWhereTheWindowStands)
{
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
    };
    const Case cases[] = {
        { "the release went to another window", [] { HoldLeftButton(false); } },
        { "another window took the capture", [this] { SetCapture(m_Frame); } },
        { "the window was told to cancel its mode", [this] { PostMessageA(Page(Palette)->GetHwnd(), WM_CANCELMODE, 0, 0); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZQCPalettePanel* panel = OpenAndPress(POINT { 20, 15 });
        ASSERT_NE(panel, nullptr);
        HWND window = Page(Palette)->GetHwnd();
        RECT before {};
        GetWindowRect(window, &before);
        c.meanwhile();
        const RECT after = MoveBy(*panel, POINT { 20, 15 }, 7, -5);
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.top, before.top);
        EXPECT_FALSE(panel->IsDragging());
        EXPECT_EQ(m_Real->GetCaptureObject(), nullptr);
        EXPECT_NE(GetCapture(), window);
        ReleaseCapture();
        EXPECT_TRUE(m_Real->RemoveOpenPage(Page(Palette)));
        PumpSteps();
    }
}

}
}
