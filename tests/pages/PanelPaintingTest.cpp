// Painting a page's panels: backgrounds in their definitions' colours, objects drawn into an
// off-screen image of the update rectangle and clipped to it, the window's paint cycle validated
// at once, a scrolled panel's objects and DC in content coordinates clipped to its rectangle, the
// armed transition cleared by the first off-screen paint but kept by a paint straight onto the
// window, plain paints sharing one kept image, a panel painted alone staying beneath the page's
// later panels (but for one a page change holds for its turn), and the later panels painted into a
// picture a panel composes off the window.
#include "graphics/Dib.h"
#include "graphics/GraphicsHost.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "pages/PagesState.h"
#include "platform/core/layer/Screen.h"
#include "tests/support/PageBench.h"
#include "tests/support/SectionPicture.h"

#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zqtest {
// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace panel_painting_tests {
namespace {

constexpr int kTemplate = 7;
constexpr BYTE kLeftColour[3] { 0xC0, 0x20, 0x20 };
constexpr BYTE kRightColour[3] { 0x20, 0x40, 0xC0 };

using Events = std::vector<std::string>;

class PanelPainting : public PageBench {
protected:
    // The template of a page whose first panel, 320 x 240 at the corner, has the left colour and
    // whose second has the right colour and the place given.
    static zq::writers::TemplateLibrarySpec TwoPanels(int x, int y, int width, int height)
    {
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { 0 };
        library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = kTemplate,
            .panels = {
                { .kind = zq::panel::Display.Get(), .id = 1, .colour = { kLeftColour[0], kLeftColour[1], kLeftColour[2] }, .width = 320,
                    .height = 240 },
                { .kind = zq::panel::Display.Get(), .id = 2, .colour = { kRightColour[0], kRightColour[1], kRightColour[2] }, .width = width,
                    .height = height, .x = x, .y = y },
            } } };
        return library;
    }

    bool BringPage(const std::string& settings = "LogErrors=1\n")
    {
        const zq::writers::TemplateLibrarySpec library = TwoPanels(320, 0, 320, 240);
        const bool up = Bring(library,
            { PageRecord(kTemplate, { { .record = PanelRecord(1, { { .id = 1, .rect = ZQCRect(10, 10, 50, 50) } }) } }) }, settings);
        // The window shows the page as the frame window's paint message would have it.
        if (up) {
            InvalidateRect(m_Frame, nullptr, FALSE);
            (void)Page(0)->Paint(nullptr);
        }
        TakeEvents();
        return up;
    }

    // The colour the screen shows at a client point of the frame window, through the system
    // palette (the title's palette is realised in it).
    COLORREF ScreenColour(int x, int y)
    {
        POINT point { x, y };
        ClientToScreen(m_Frame, &point);
        const RGBQUAD& entry = plat::GetSystemPalette()[plat::GetScreen().Row(point.y)[point.x]];
        return RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
    }

    // The colour of the engine palette's entry nearest to the colour.
    COLORREF PaletteColour(const BYTE (&rgb)[3])
    {
        HPALETTE palette = m_Real->Palettes().GetCurrent();
        PALETTEENTRY entry {};
        GetPaletteEntries(palette, GetNearestPaletteIndex(palette, RGB(rgb[0], rgb[1], rgb[2])), 1, &entry);
        return RGB(entry.peRed, entry.peGreen, entry.peBlue);
    }

    ProbeObject& Object() { return static_cast<ProbeObject&>(*PanelOf(1)->FindObjectById(1)); }
};

TEST_F(PanelPainting, BackgroundsTakeTheirDefinitionsColoursAndObjectsPaintOffScreenClippedToTheUpdate)
{
    ASSERT_TRUE(BringPage()) << Log();
    EXPECT_EQ(ScreenColour(5, 100), PaletteColour(kLeftColour));
    EXPECT_EQ(ScreenColour(500, 100), PaletteColour(kRightColour));

    struct Case {
        const char* name;
        ZQCRect update;
        Events expected;
    };
    const Case cases[] = {
        { "the whole visible area", ZQCRect(0, 0, 320, 240), { "o1 paint 10,10,50,50" } },
        { "a part of the object", ZQCRect(30, 40, 200, 200), { "o1 paint 30,40,50,50" } },
        { "beside the object", ZQCRect(100, 100, 200, 200), {} },
        { "outside the visible area", ZQCRect(400, 300, 500, 400), {} },
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(PanelOf(1)->Paint(nullptr, &c.update, true)) << c.name;
        EXPECT_EQ(TakeEvents(), c.expected) << c.name;
        if (!c.expected.empty()) {
            EXPECT_TRUE(Object().m_PaintedOffscreen) << c.name;
        }
    }
}

// An object that fills the part of it it is asked to paint, through the slate's DC.
class FilledObject : public ProbeObject {
public:
    using ProbeObject::ProbeObject;
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override
    {
        ZQCRect device = update;
        const ZQCPoint origin = slate->GetOrigin();
        device.Offset(-origin.m_X, -origin.m_Y);
        RECT area {};
        device.GetRECT(area);
        FillRect(slate->GetDC(), &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return true;
    }
};

// An object that draws its picture over the part it is asked to paint, as pictured objects do.
class PicturedObject : public ProbeObject {
public:
    PicturedObject(const ProbeSpec& spec, const ZQCDibBitmap& picture, bool transparent)
        : ProbeObject(spec), m_Picture(picture), m_Transparent(transparent)
    {
    }
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override { return DrawImage(slate, &update, m_Picture, m_Transparent); }

private:
    ZQCDibBitmap m_Picture;
    bool m_Transparent;
};

// A picture painted straight onto the window lands where it is painted off-screen: inside the
// update and inside the picture, once. An object may be larger than its picture (a marker of 5 x 5
// in a rectangle of 16 x 16); an update that meets the object only beyond its picture draws nothing.
TEST_F(PanelPainting, PicturesPaintedStraightOntoTheWindowLandOnlyInTheUpdate)
{
    ASSERT_TRUE(BringPage()) << Log();
    ZQCPanel& panel = *PanelOf(1);
    const BYTE transparentIndex = zq::GetTransparentIndex();
    const BYTE ink = static_cast<BYTE>(transparentIndex == 200 ? 201 : 200);
    auto screenIndex = [&](int x, int y) {
        POINT point { x, y };
        ClientToScreen(m_Frame, &point);
        return static_cast<int>(plat::GetScreen().Row(point.y)[point.x]);
    };
    struct Case {
        const char* name;
        int size;
        bool transparent;
        bool offscreen;
        ZQCRect update;
    };
    const Case cases[] = {
        { "opaque, straight onto the window", 16, false, false, ZQCRect(0, 0, 320, 240) },
        { "transparent, straight onto the window", 16, true, false, ZQCRect(0, 0, 320, 240) },
        { "transparent, its left half straight onto the window", 16, true, false, ZQCRect(0, 0, 108, 240) },
        { "transparent, off-screen", 16, true, true, ZQCRect(0, 0, 320, 240) },
        { "a small picture, straight onto the window", 5, true, false, ZQCRect(0, 0, 320, 240) },
        { "beyond a small picture, straight onto the window", 5, true, false, ZQCRect(110, 100, 116, 116) },
        { "beyond a small opaque picture, straight onto the window", 5, false, false, ZQCRect(110, 100, 116, 116) },
        { "beyond a small picture, off-screen", 5, true, true, ZQCRect(110, 100, 116, 116) },
    };
    for (const Case& c : cases) {
        // The panel as it stands without the object.
        ASSERT_TRUE(panel.Paint(nullptr, nullptr, false)) << c.name;
        const int background = screenIndex(100, 100);
        SectionPicture picture(c.size, c.size, ink);
        auto* object = new PicturedObject(ProbeSpec { .id = 3, .rect = ZQCRect(100, 100, 116, 116) }, picture.Get(), c.transparent);
        object->Attach(&panel, ProbeObject::Kind);
        EXPECT_TRUE(panel.GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(object)));
        EXPECT_TRUE(panel.Paint(nullptr, &c.update, c.offscreen)) << c.name;
        const int left = std::max<int>(c.update.m_Left, 100);
        const int right = std::min<int>(c.update.m_Right, 100 + c.size);
        for (int y = 95; y < 120; ++y) {
            for (int x = 90; x < 150; ++x) {
                const bool inside = x >= left && x < right && y >= 100 && y < 100 + c.size;
                ASSERT_EQ(screenIndex(x, y), inside ? ink : background) << c.name << " at " << x << "," << y;
            }
        }
        // The list deletes what it removes.
        EXPECT_TRUE(panel.GetObjects().Remove(object));
    }
}

// The right panel starts at x 320; scrolled by (5, 7), its object at content (10, 10, 50, 50)
// shows at window (325, 3, 365, 43), and its DC draws in content coordinates clipped to the
// panel's rectangle.
TEST_F(PanelPainting, AScrolledPanelDrawsInContentCoordinatesWithinItsRectangle)
{
    ASSERT_TRUE(BringPage()) << Log();
    ZQCPanel& panel = *PanelOf(2);
    auto* object = new FilledObject(ProbeSpec { .id = 2, .rect = ZQCRect(10, 10, 50, 50) });
    object->Attach(&panel, ProbeObject::Kind);
    EXPECT_TRUE(panel.GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(object)));
    ASSERT_EQ(panel.SetIntProperty(6, 5), PropertyResult::Done);
    ASSERT_EQ(panel.SetIntProperty(7, 7), PropertyResult::Done);
    InvalidateRect(m_Frame, nullptr, FALSE);
    ASSERT_TRUE(Page(0)->Paint(nullptr));
    const COLORREF white = RGB(0xFF, 0xFF, 0xFF);
    const COLORREF background = PaletteColour(kRightColour);
    struct Case {
        const char* name;
        int x, y;
        COLORREF colour;
    };
    const Case painted[] = {
        { "the object's top-left pixel", 325, 3, white },  { "its bottom-right pixel", 364, 42, white },
        { "left of it", 324, 3, background },            { "above it", 325, 2, background },
        { "right of it", 365, 42, background },          { "below it", 364, 43, background },
    };
    for (const Case& c : painted)
        EXPECT_EQ(ScreenColour(c.x, c.y), c.colour) << c.name;

    // Content (0, 0, 10, 10) lies at window (315, -7, 325, 3), of which the panel shows
    // (320, 0, 325, 3); a fill of everything stays inside the panel.
    HDC frame = GetDC(m_Frame);
    RECT below { 320, 240, 630, 250 };
    FillRect(frame, &below, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(m_Frame, frame);
    const COLORREF black = RGB(0, 0, 0);
    const struct Fill {
        RECT area;
        Case checks[3];
    } fills[] = {
        { { 0, 0, 10, 10 },
            { { "the panel's top-left pixel", 320, 0, black }, { "the last pixel of the fill", 324, 2, black },
                { "the object's, beside the fill", 325, 3, white } } },
        { { -1000, -1000, 1000, 1000 },
            { { "the left panel beside it", 319, 0, PaletteColour(kLeftColour) }, { "its bottom row", 630, 239, black },
                { "below it", 320, 240, white } } },
    };
    for (const Fill& fill : fills) {
        HDC dc = panel.GetDC();
        ASSERT_NE(dc, nullptr);
        FillRect(dc, &fill.area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        (void)panel.ReleaseDC(dc);
        for (const Case& c : fill.checks)
            EXPECT_EQ(ScreenColour(c.x, c.y), c.colour) << c.name;
    }
}

TEST_F(PanelPainting, TheWindowsPaintCycleIsValidatedAtOnceAndPaintsWhatMeetsTheUpdate)
{
    ASSERT_TRUE(BringPage()) << Log();
    RECT right { 400, 0, 600, 200 };
    InvalidateRect(m_Frame, &right, FALSE);
    ASSERT_TRUE(GetUpdateRect(m_Frame, nullptr, FALSE));
    EXPECT_TRUE(Page(0)->Paint(nullptr));
    EXPECT_FALSE(GetUpdateRect(m_Frame, nullptr, FALSE));
    EXPECT_EQ(TakeEvents(), Events {}) << "the left panel's object lies outside the update";
    InvalidateRect(m_Frame, nullptr, FALSE);
    EXPECT_TRUE(Page(0)->Paint(nullptr));
    EXPECT_EQ(TakeEvents(), Events { "o1 paint 10,10,50,50" });
}

TEST_F(PanelPainting, TheArmedTransitionIsClearedByTheFirstOffScreenPaintOnly)
{
    ASSERT_TRUE(BringPage()) << Log();
    struct Case {
        const char* name;
        bool transitionsOff;
        bool offscreen;
        bool armedAfter;
    };
    const Case cases[] = {
        { "an off-screen paint plays it", false, true, false },
        { "with the effects off it is still cleared", true, true, false },
        { "a paint straight onto the window keeps it", false, false, true },
    };
    ZQCPanel& panel = *PanelOf(1);
    for (const Case& c : cases) {
        if (c.transitionsOff)
            m_Real->SetTransitionsOff();
        else
            m_Real->SetTransitionsOn();
        panel.ArmTransition();
        EXPECT_TRUE(panel.Paint(nullptr, nullptr, c.offscreen)) << c.name;
        EXPECT_EQ(static_cast<bool>(panel.IsTransitionArmed()), c.armedAfter) << c.name;
        EXPECT_EQ(Object().m_PaintedOffscreen, c.offscreen) << c.name;
        EXPECT_EQ(ScreenColour(5, 100), PaletteColour(kLeftColour)) << c.name;
    }
}

TEST_F(PanelPainting, ForceScreenPaintDrawsStraightOntoTheWindowAndKeepsTheTransitionArmed)
{
    ASSERT_TRUE(BringPage("LogErrors=1\nForce Screen Paint=1\n")) << Log();
    ZQCPanel& panel = *PanelOf(1);
    panel.ArmTransition();
    EXPECT_TRUE(panel.Paint(nullptr, nullptr, true));
    EXPECT_TRUE(panel.IsTransitionArmed());
    EXPECT_FALSE(Object().m_PaintedOffscreen);
    EXPECT_EQ(ScreenColour(5, 100), PaletteColour(kLeftColour));
}

// A panel that paints itself alone, through a slate of its window, leaves the page's later panels
// over it as a paint of the whole page does; the page's own walk paints each panel once.
TEST_F(PanelPainting, APanelPaintedAloneStaysBeneathTheLaterPanelsOverIt)
{
    // The first panel's object lies partly under the second panel, whose object it meets too.
    ASSERT_TRUE(Bring(TwoPanels(30, 30, 100, 100),
        { PageRecord(kTemplate,
            { { .record = PanelRecord(1, { { .id = 1, .rect = ZQCRect(10, 10, 50, 50) } }) },
                { .record = PanelRecord(2, { { .id = 2, .rect = ZQCRect(0, 0, 10, 10) } }) } }) }))
        << Log();
    TakeEvents();
    InvalidateRect(m_Frame, nullptr, FALSE);
    ASSERT_TRUE(Page(0)->Paint(nullptr));
    EXPECT_EQ(TakeEvents(), (Events { "o1 paint 10,10,50,50", "o2 paint 0,0,10,10" })) << "the page paints each panel once";

    struct Case {
        const char* name;
        bool offscreen;
    };
    const Case cases[] = { { "through an image", true }, { "straight onto the window", false } };
    const ZQCRect object(10, 10, 50, 50);
    for (const Case& c : cases) {
        EXPECT_TRUE(PanelOf(1)->Paint(nullptr, &object, c.offscreen)) << c.name;
        EXPECT_EQ(TakeEvents(), (Events { "o1 paint 10,10,50,50", "o2 paint 0,0,10,10" })) << c.name;
        EXPECT_EQ(ScreenColour(45, 45), PaletteColour(kRightColour)) << c.name << ": the second panel stays over the first";
        EXPECT_EQ(ScreenColour(15, 15), PaletteColour(kLeftColour)) << c.name;
    }
    // The later panel painting itself touches nothing beneath it.
    EXPECT_TRUE(PanelOf(2)->Paint(nullptr, nullptr, true));
    EXPECT_EQ(TakeEvents(), Events { "o2 paint 0,0,10,10" });
}

// A later panel that a page change holds for its turn is left alone by the repaint over a panel
// painted alone, and keeps its transition armed for its own paint; let go, it is painted over
// again.
TEST_F(PanelPainting, ALaterPanelHeldForAPageChangeIsLeftAloneUntilLetGo)
{
    ASSERT_TRUE(Bring(TwoPanels(30, 30, 100, 100),
        { PageRecord(kTemplate,
            { { .record = PanelRecord(1, { { .id = 1, .rect = ZQCRect(10, 10, 50, 50) } }) },
                { .record = PanelRecord(2, { { .id = 2, .rect = ZQCRect(0, 0, 10, 10) } }) } }) }))
        << Log();
    InvalidateRect(m_Frame, nullptr, FALSE);
    ASSERT_TRUE(Page(0)->Paint(nullptr));
    TakeEvents();
    ZQCPanel& later = *PanelOf(2);
    const ZQCRect object(10, 10, 50, 50);
    later.HoldForChange(true);
    later.ArmTransition();
    EXPECT_TRUE(PanelOf(1)->Paint(nullptr, &object, true));
    EXPECT_EQ(TakeEvents(), Events { "o1 paint 10,10,50,50" });
    EXPECT_TRUE(later.IsTransitionArmed()) << "its first paint is still its own";

    later.HoldForChange(false);
    EXPECT_TRUE(PanelOf(1)->Paint(nullptr, &object, true));
    EXPECT_EQ(TakeEvents(), (Events { "o1 paint 10,10,50,50", "o2 paint 0,0,10,10" }));
    EXPECT_EQ(ScreenColour(45, 45), PaletteColour(kRightColour));
}

// A panel that composes a picture of an area off the window has the page's later panels painted
// into it where they lie over the area, each in its own content coordinates (the later one
// scrolled here), and nothing of them outside the area.
TEST_F(PanelPainting, TheLaterPanelsPaintIntoAPictureAPanelComposesOffTheWindow)
{
    ASSERT_TRUE(Bring(TwoPanels(30, 30, 100, 100),
        { PageRecord(kTemplate, { { .record = PanelRecord(1, { { .id = 1, .rect = ZQCRect(10, 10, 50, 50) } }) } }) }))
        << Log();
    ZQCPanel& later = *PanelOf(2);
    auto* object = new FilledObject(ProbeSpec { .id = 2, .rect = ZQCRect(0, 0, 10, 10) });
    object->Attach(&later, ProbeObject::Kind);
    ASSERT_TRUE(later.GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(object)));
    ASSERT_EQ(later.SetIntProperty(6, 5), PropertyResult::Done);
    ASSERT_EQ(later.SetIntProperty(7, 7), PropertyResult::Done);

    ZQCOffscreenSlate picture(320, 240);
    ASSERT_NE(picture.GetDC(), nullptr);
    const ZQCRect whole(0, 0, 320, 240);
    picture.FillRect(whole, ZQCColour(0, 0, 0));
    // The area (20, 20)-(60, 60) meets the later panel in (30, 30)-(60, 60), its content
    // (5, 7)-(35, 37) scrolled by (5, 7); its object's content (0, 0)-(10, 10) shows from (5, 7).
    EXPECT_TRUE(PanelOf(1)->PaintLaterPanelsInto(&picture, ZQCRect(20, 20, 60, 60)));
    const COLORREF white = RGB(0xFF, 0xFF, 0xFF);
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF background = PaletteColour(kRightColour);
    struct Case {
        const char* name;
        int x, y;
        COLORREF colour;
    };
    const Case cases[] = {
        { "the object's first pixel", 30, 30, white }, { "its last", 34, 32, white }, { "right of it", 35, 32, background },
        { "below it", 34, 33, background }, { "the area's last pixel", 59, 59, background }, { "past the area", 60, 59, black },
        { "left of the later panel", 29, 30, black },
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPixel(picture.GetDC(), c.x, c.y), c.colour) << c.name;
}

// An object of a later panel whose paint closes the page, as a box shown from a paint may let a
// handler do.
class ClosingObject : public FilledObject {
public:
    using FilledObject::FilledObject;
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override
    {
        if (std::function<void()> close = std::exchange(m_Close, nullptr))
            close();
        return FilledObject::Paint(slate, update);
    }
    std::function<void()> m_Close;
};

// A later panel painted over a panel painted alone may close the page meanwhile: the paint ends
// cleanly, whether it went through an image or straight onto the window, and the page goes. Each
// way has a test of its own, since the page's end takes the frame window with it.
class PaintOverClosingPage : public PanelPainting {
protected:
    void PaintFirstPanelAlone(bool offscreen)
    {
        ASSERT_TRUE(Bring(TwoPanels(30, 30, 100, 100),
            { PageRecord(kTemplate, { { .record = PanelRecord(1, { { .id = 1, .rect = ZQCRect(10, 10, 50, 50) } }) } }) }))
            << Log();
        auto* closing = new ClosingObject(ProbeSpec { .id = 2, .rect = ZQCRect(0, 0, 10, 10) });
        closing->Attach(PanelOf(2), ProbeObject::Kind);
        ASSERT_TRUE(PanelOf(2)->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(closing)));
        bool closed = false;
        closing->m_Close = [this, &closed] {
            closed = true;
            (void)m_Real->RemoveOpenPage(m_Real->FindOpenPage(0));
        };
        const ZQCRect object(10, 10, 50, 50);
        EXPECT_TRUE(PanelOf(1)->Paint(nullptr, &object, offscreen));
        EXPECT_TRUE(closed) << "the later panel was painted over";
        EXPECT_EQ(m_Real->FindOpenPage(0), nullptr);
    }
};

TEST_F(PaintOverClosingPage, ThroughAnImage)
{
    PaintFirstPanelAlone(true);
}

TEST_F(PaintOverClosingPage, StraightOntoTheWindow)
{
    PaintFirstPanelAlone(false);
}

// An object that fills its part white and, when given a panel, first paints that panel off-screen
// from inside its own paint, as an object whose paint reaches another panel does.
class NestingObject : public FilledObject {
public:
    using FilledObject::FilledObject;
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override
    {
        if (ZQCPanel* other = std::exchange(m_Other, nullptr); other != nullptr)
            (void)other->Paint(nullptr, nullptr, true);
        return FilledObject::Paint(slate, update);
    }
    ZQCPanel* m_Other { nullptr };
};

// Plain paints compose in one image the pages keep, grown to the widest and the tallest panel;
// each panel's paint, larger or smaller than the image, lands where it should, and a paint begun
// inside another takes an image of its own.
TEST_F(PanelPainting, PlainPaintsShareOneImageGrownToTheLargestPanel)
{
    constexpr BYTE kLowColour[3] { 0x20, 0xA0, 0x40 };
    zq::writers::TemplateLibrarySpec library;
    library.startPages = { 0 };
    library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = kTemplate,
        .panels = {
            { .kind = zq::panel::Display.Get(), .id = 1, .colour = { kLeftColour[0], kLeftColour[1], kLeftColour[2] }, .width = 100,
                .height = 50 },
            { .kind = zq::panel::Display.Get(), .id = 2, .colour = { kRightColour[0], kRightColour[1], kRightColour[2] }, .width = 150,
                .height = 200, .x = 200 },
            { .kind = zq::panel::Display.Get(), .id = 3, .colour = { kLowColour[0], kLowColour[1], kLowColour[2] }, .width = 300,
                .height = 60, .y = 300 },
        } } };
    ASSERT_TRUE(Bring(library, { PageRecord(kTemplate, {}) }, "LogErrors=1\n")) << Log();
    auto* nesting = new NestingObject(ProbeSpec { .id = 11, .rect = ZQCRect(10, 10, 30, 20) });
    nesting->Attach(PanelOf(1), ProbeObject::Kind);
    EXPECT_TRUE(PanelOf(1)->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(nesting)));
    auto* low = new FilledObject(ProbeSpec { .id = 13, .rect = ZQCRect(250, 40, 290, 55) });
    low->Attach(PanelOf(3), ProbeObject::Kind);
    EXPECT_TRUE(PanelOf(3)->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(low)));
    InvalidateRect(m_Frame, nullptr, FALSE);
    ASSERT_TRUE(Page(0)->Paint(nullptr));

    const HBITMAP image = zq::PagesFloor().panelPaintImage.Bitmap();
    ASSERT_NE(image, nullptr);
    BITMAP size {};
    ASSERT_EQ(GetObjectA(image, sizeof size, &size), static_cast<int>(sizeof size));
    EXPECT_EQ(size.bmWidth, 300);
    EXPECT_EQ(size.bmHeight, 200);

    const COLORREF white = RGB(0xFF, 0xFF, 0xFF);
    const COLORREF black = RGB(0, 0, 0);
    struct Pixel {
        const char* name;
        int x, y;
        COLORREF colour;
    };
    const std::vector<Pixel> left = { { "the small panel", 5, 5, PaletteColour(kLeftColour) }, { "its object's first pixel", 10, 10, white },
        { "its object's last pixel", 29, 19, white }, { "right of its object", 30, 19, PaletteColour(kLeftColour) },
        { "its last pixel", 99, 49, PaletteColour(kLeftColour) }, { "below it", 50, 50, black } };
    const std::vector<Pixel> right = { { "the tall panel", 205, 5, PaletteColour(kRightColour) },
        { "its last pixel", 349, 199, PaletteColour(kRightColour) }, { "right of it", 350, 100, black } };
    const std::vector<Pixel> lowPixels = { { "the wide panel", 5, 305, PaletteColour(kLowColour) }, { "its object's first pixel", 250, 340, white },
        { "its object's last pixel", 289, 354, white }, { "below its object", 289, 355, PaletteColour(kLowColour) },
        { "its last pixel", 299, 359, PaletteColour(kLowColour) } };
    struct Case {
        const char* name;
        int panel;
        bool nested;
        std::vector<const std::vector<Pixel>*> shown;
    };
    const Case cases[] = {
        { "the wide panel", 3, false, { &lowPixels } },
        { "the tall panel", 2, false, { &right } },
        { "the small panel", 1, false, { &left } },
        { "the small panel painting the tall one inside its paint", 1, true, { &left, &right } },
    };
    for (const Case& c : cases) {
        HDC frame = GetDC(m_Frame);
        RECT everything { 0, 0, 640, 480 };
        FillRect(frame, &everything, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(m_Frame, frame);
        if (c.nested)
            nesting->m_Other = PanelOf(2);
        EXPECT_TRUE(PanelOf(c.panel)->Paint(nullptr, nullptr, true)) << c.name;
        for (const std::vector<Pixel>* pixels : c.shown)
            for (const Pixel& pixel : *pixels)
                EXPECT_EQ(ScreenColour(pixel.x, pixel.y), pixel.colour) << c.name << ": " << pixel.name;
        EXPECT_EQ(zq::PagesFloor().panelPaintImage.Bitmap(), image) << c.name;
    }
}

// The kept image carries the colours a new section would have: after a paint whose palette entry,
// or whose display's depth, changed since the last one, its table is the one a section made on
// the palette then gets, and so it is after a change that leaves the table as it was.
TEST_F(PanelPainting, TheKeptImageTakesThePalettesColoursAsTheyAreAtEachPaint)
{
    ASSERT_TRUE(BringPage()) << Log();
    HPALETTE palette = m_Real->Palettes().GetCurrent();
    ASSERT_NE(palette, nullptr);
    const auto tableOf = [](HBITMAP bitmap) {
        std::vector<RGBQUAD> table(256);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ previous = SelectObject(dc, bitmap);
        EXPECT_EQ(GetDIBColorTable(dc, 0, 256, table.data()), 256u);
        SelectObject(dc, previous);
        DeleteDC(dc);
        return table;
    };
    const auto freshTable = [&] {
        HDC dc = CreateCompatibleDC(nullptr);
        const ZQCDibBitmap section = CreateDibSection(dc, palette, 1, 1, nullptr, nullptr);
        DeleteDC(dc);
        EXPECT_NE(section.m_Bitmap, nullptr);
        std::vector<RGBQUAD> table = tableOf(section.m_Bitmap);
        DeleteObject(section.m_Bitmap);
        return table;
    };
    const auto same = [](const std::vector<RGBQUAD>& a, const std::vector<RGBQUAD>& b) {
        return std::memcmp(a.data(), b.data(), a.size() * sizeof(RGBQUAD)) == 0;
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        bool changesTheColours;
    };
    const Case cases[] = {
        { "nothing changed", [] {}, false },
        { "a free entry of the palette changed", [palette] {
             const PALETTEENTRY far { 0x11, 0xEE, 0x77, 0 };
             SetPaletteEntries(palette, 100, 1, &far);
         },
            true },
        { "an entry the screen's static colours take changed", [palette] {
             const PALETTEENTRY far { 0x12, 0xED, 0x76, 0 };
             SetPaletteEntries(palette, 3, 1, &far);
         },
            false },
        { "the display lost its palette, and the statics", [] { plat::SetDisplayBitsPerPixel(24); }, true },
        { "the display has its palette again", [] { plat::SetDisplayBitsPerPixel(8); }, true },
    };
    for (const Case& c : cases) {
        const std::vector<RGBQUAD> before = freshTable();
        c.change();
        const std::vector<RGBQUAD> after = freshTable();
        EXPECT_EQ(!same(before, after), c.changesTheColours) << c.name << ": as a new section shows";
        ASSERT_TRUE(PanelOf(1)->Paint(nullptr, nullptr, true)) << c.name;
        EXPECT_TRUE(same(tableOf(zq::PagesFloor().panelPaintImage.Bitmap()), after)) << c.name;
    }
}

}
}
}
