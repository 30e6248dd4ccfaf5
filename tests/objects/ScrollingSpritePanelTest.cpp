// The scrolling sprite panels: where each scroll stops (the furthest place never below 0, asked-for
// places below 0 kept, a content that fits never moving), the looping panel's wrap round its
// content, its paint and its mouse across the seam, and the scrolling and bone sprites that live in
// them.
#include "engine/DeferredFrees.h"
#include "objects/ZQCScrollingSpriteObject.h"
#include "platform/testing/MemoryFaults.h"
#include "tests/support/ScrollingSpriteScene.h"

#include <functional>
#include <memory>
#include <string>

namespace zqtest {
namespace {

using Operation = std::function<void(ZQCScrollingSpritePanel&)>;

struct ScrollStep {
    const char* name;
    Operation operation;
    int x;
    int y;
};

Operation Left(int mode, int distance = 0) { return [=](ZQCScrollingSpritePanel& p) { p.ScrollLeft(mode, distance); }; }
Operation Right(int mode, int distance = 0) { return [=](ZQCScrollingSpritePanel& p) { p.ScrollRight(mode, distance); }; }
Operation Down(int mode, int distance = 0) { return [=](ZQCScrollingSpritePanel& p) { p.ScrollDown(mode, distance); }; }
Operation To(int x, int y) { return [=](ZQCScrollingSpritePanel& p) { p.ScrollTo(x, y, true); }; }

class ScrollingSpritePanels : public ScrollingSpriteScene {
protected:
    void RunSteps(const std::vector<ScrollStep>& steps)
    {
        for (const ScrollStep& step : steps) {
            step.operation(*Scrolling());
            EXPECT_EQ(ScrollX(), step.x) << step.name;
            EXPECT_EQ(ScrollY(), step.y) << step.name;
        }
    }
};

TEST_F(ScrollingSpritePanels, ScrollsStopAtTheContentsEndAndNeverBelowZeroOnTheirOwn)
{
    ASSERT_TRUE(BringScrollingScene(zq::panel::ScrollingSpritePanel, {}));
    ASSERT_TRUE(Scrolling()->CanScroll());
    // The content is 250 x 40 in a view of 100 x 50: wider than the view, lower than it.
    RunSteps({
        { "a place below 0 that is asked for stays", To(-5, 0), -5, 0 },
        { "a place past the end stops at the content less the view", To(1000, 0), 150, 0 },
        { "a content lower than the view keeps y at 0, not at its height less the view's", To(0, 30), 0, 0 },
        { "one pixel left from 0 stays", Left(1), 0, 0 },
        { "a distance right", Right(3, 120), 120, 0 },
        { "a distance right past the end stops there", Right(3, 40), 150, 0 },
        { "a negative distance moves nothing", Left(3, -20), 150, 0 },
        { "one pixel left", Left(1), 149, 0 },
        { "one view right near the end stops at the end", Right(2), 150, 0 },
        { "one view left", Left(2), 50, 0 },
        { "one view left with less than a view to go reaches 0", Left(2), 0, 0 },
        { "one pixel down has no room", Down(1), 0, 0 },
        { "one view down stays at 0", Down(2), 0, 0 },
        { "an unknown mode moves nothing", Right(7, 30), 0, 0 },
    });
}

// A repaint fails with its rectangles still pending when the page gives no slate (it is closing)
// or the panel's image gets no bitmap (the panel is larger than any bitmap is made). Only the
// plain sprite panel, and only for its image, shows the low-memory message (it has no frames to
// free); the scrolling panels show nothing.
TEST_F(ScrollingSpritePanels, ARepaintWithoutASlateOrAnImageLeavesItsRectanglesAndOnlyThePlainPanelReports)
{
    enum class Lack { Slate, Image };
    struct Case {
        const char* name;
        ZQCTypeId kind;
        int panel;
        Lack lack;
        bool reported;
    };
    const Case cases[] = {
        { "scrolling without a slate", zq::panel::ScrollingSpritePanel, kScrollingPanel, Lack::Slate, false },
        { "looping without a slate", zq::panel::ScrollingLoopingSpritePanel, kScrollingPanel, Lack::Slate, false },
        { "plain without a slate", zq::panel::ScrollingSpritePanel, kPlainSpritePanel, Lack::Slate, false },
        { "scrolling without an image", zq::panel::ScrollingSpritePanel, kScrollingPanel, Lack::Image, false },
        { "looping without an image", zq::panel::ScrollingLoopingSpritePanel, kScrollingPanel, Lack::Image, false },
        { "plain without an image", zq::panel::ScrollingSpritePanel, kPlainSpritePanel, Lack::Image, true },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(BringScrollingScene(c.kind, {})) << c.name;
        auto* panel = dynamic_cast<ZQCSpritePanel*>(PanelOf(c.panel));
        ASSERT_NE(panel, nullptr) << c.name;
        m_Folder.Write("error.log", "");
        panel->AddUpdateRect(ZQCRect(10, 10, 20, 20));
        // Without an image: the layer's bitmap memory is held below what the panel's picture takes.
        if (c.lack == Lack::Slate) {
            panel->MarkClosing();
        } else {
            plat::RefuseBitmapsOver(std::size_t { 64 } << 20);
            panel->SetRect(ZQCRect(0, 0, 32767, 2100));
        }
        EXPECT_FALSE(panel->PaintSprites()) << c.name;
        plat::RefuseBitmapsOver(0);
        EXPECT_EQ(panel->GetUpdateRects().size(), 1u) << c.name << ": the rectangle waits for the next pass";
        EXPECT_EQ(Log().find("low on memory") != std::string::npos, c.reported) << c.name << ": " << Log();
    }
}

TEST_F(ScrollingSpritePanels, AContentThatFitsNeverScrolls)
{
    ASSERT_TRUE(BringScrollingScene(zq::panel::ScrollingSpritePanel, {}));
    // The same content in a view that holds it: reloading a narrower backdrop decides the fit again.
    m_Folder.Write("data/page/narrow.dib", SolidBmp(80, 40, 30));
    Scrolling()->Reload(ZQCStringRef("narrow"), true, zq::obj::Bitmap);
    ASSERT_FALSE(Scrolling()->CanScroll());
    RunSteps({ { "to a place", To(40, 0), 0, 0 }, { "right", Right(2), 0, 0 }, { "left", Left(1), 0, 0 }, { "down", Down(3, 5), 0, 0 } });
}

// A sprite whose record leaves its boundary and clip rectangle empty has the whole content, not the
// view, so it shows when the view is scrolled to it.
TEST_F(ScrollingSpritePanels, ASpriteWithoutABoundaryHasTheWholeContent)
{
    const zq::writers::SpriteSpec open { .frameCount = 1, .fileName = "bird", .startX = 200, .startY = 10, .mode = 128 };
    ASSERT_TRUE(BringScrollingScene(zq::panel::ScrollingSpritePanel,
        { { zq::obj::SpriteObject.Get(), SpriteRecord({ .id = 10, .style = 32, .zOrder = 1 }, open) } }));
    ZQCSpriteObject& sprite = *SpriteOf(10);
    for (const std::int32_t property : { 62, 63 }) {
        ZQCString text;
        ASSERT_EQ(sprite.GetStringProperty(property, text), PropertyResult::Done) << property;
        EXPECT_STREQ(text.GetText(), "0, 0, 250, 50") << property << ": the content's width and the view's height";
    }
    Scrolling()->ScrollTo(150, 0, true);
    EXPECT_EQ(ViewPixel(55, 15), kFrameIndex) << "the sprite at content (200, 10)";
    EXPECT_EQ(ViewPixel(45, 15), StripeAt(195)) << "the backdrop beside it";
}

TEST_F(ScrollingSpritePanels, TheLoopingPanelWrapsRoundItsContent)
{
    ASSERT_TRUE(BringScrollingScene(zq::panel::ScrollingLoopingSpritePanel, {}));
    RunSteps({
        { "to the end", To(1000, 0), 150, 0 },
        { "to ten before the content's width", Right(3, 90), 240, 0 },
        { "one view on passes the width and wraps", Right(2), 90, 0 },
        { "back by a distance past the start wraps", Left(3, 100), 240, 0 },
        { "one pixel on up to the width stays there", Right(3, 10), 250, 0 },
        { "one pixel past the width wraps to 1", Right(1), 1, 0 },
        { "one pixel back", Left(1), 0, 0 },
        { "one pixel back from 0 is the content's width less one", Left(1), 249, 0 },
        { "a distance of many widths back wraps into the content", Left(3, 4 * kContentWidth + 49), 200, 0 },
        { "a distance of many widths on wraps into the content", Right(3, 3 * kContentWidth + 10), 210, 0 },
        { "a negative distance moves nothing", Right(3, -30), 210, 0 },
    });
}

TEST_F(ScrollingSpritePanels, TheLoopingPanelPaintsAndTakesTheMouseAcrossItsSeam)
{
    // A sprite at the panorama's start and one moved across the seam once the content's size is
    // set (a sprite across it as the panel loads would widen the content).
    ASSERT_TRUE(BringScrollingScene(zq::panel::ScrollingLoopingSpritePanel,
        { StillSprite(10, 235, 10), StillSprite(11, 5, 25) }));
    ZQCScrollingSpritePanel& panel = *Scrolling();
    SpriteOf(10)->SetRect(ZQCRect(245, 10, 255, 20));
    panel.ScrollTo(150, 0, true);
    panel.ScrollRight(ZQCScrollingSpritePanel::ByDistance, 50);
    ASSERT_EQ(ScrollX(), 200);
    // The view shows content 200 to 250 and then the start again.
    EXPECT_EQ(ViewPixel(10, 35), StripeAt(210)) << "before the seam";
    EXPECT_EQ(ViewPixel(49, 35), StripeAt(249)) << "the content's last column";
    EXPECT_EQ(ViewPixel(50, 35), StripeAt(0)) << "the content's first column follows it";
    EXPECT_EQ(ViewPixel(90, 35), StripeAt(40)) << "after the seam";
    EXPECT_EQ(ViewPixel(47, 15), kFrameIndex) << "the left half of the sprite across the seam";
    EXPECT_EQ(ViewPixel(52, 15), kFrameIndex) << "its right half, from the panorama's start";
    EXPECT_EQ(ViewPixel(60, 30), kFrameIndex) << "the sprite at the start";

    struct Click {
        const char* name;
        int x, y;
        int sprite;
    };
    const Click clicks[] = {
        { "the sprite at the start, past the seam", 60, 30, 11 },
        { "the right half of the sprite across the seam", 52, 15, 10 },
        { "its left half, before the seam", 47, 15, 10 },
    };
    for (const Click& c : clicks) {
        ZQCPoint point(c.x, c.y);
        ASSERT_TRUE(panel.OnMouseDown(point)) << c.name;
        ZQCDisplayObject* captured = panel.GetCaptureObject();
        EXPECT_EQ(captured != nullptr ? captured->GetId() : -1, c.sprite) << c.name;
        (void)panel.OnMouseUp(point);
        EXPECT_EQ(ScrollX(), 200) << c.name << ": the view is back where it was";
    }
    EXPECT_EQ(SpriteOf(10)->GetRect().m_Left, 245) << "the sprite across the seam is back in its place";
}

TEST_F(ScrollingSpritePanels, PendingRepaintsOfALoopingPanelLandWhereTheViewShowsThem)
{
    ASSERT_TRUE(BringScrollingScene(zq::panel::ScrollingLoopingSpritePanel, { StillSprite(11, 5, 25) }));
    ZQCScrollingSpritePanel& panel = *Scrolling();
    panel.ScrollTo(150, 0, true);
    panel.ScrollRight(ZQCScrollingSpritePanel::ByDistance, 50);
    // The sprite's area is painted over on the screen, then repainted as a pending rectangle.
    HDC dc = GetDC(Page(0)->GetHwnd());
    const RECT area { 50, 20, 70, 40 };
    HBRUSH brush = CreateSolidBrush(PALETTEINDEX(90));
    FillRect(dc, &area, brush);
    DeleteObject(brush);
    ReleaseDC(Page(0)->GetHwnd(), dc);
    panel.AddUpdateRect(ZQCRect(0, 20, 20, 40));
    ASSERT_TRUE(panel.PaintSprites());
    EXPECT_EQ(ViewPixel(60, 30), kFrameIndex);
    EXPECT_EQ(ViewPixel(52, 22), StripeAt(2));
}

TEST_F(ScrollingSpritePanels, ScrollingSpritesCountAsSpritesAndWrapWhenDragged)
{
    ASSERT_TRUE(BringScrollingScene(zq::panel::ScrollingSpritePanel, { StillSprite(10, 30, 10, zq::obj::ScrollingSpriteObject) }));
    auto* sprite = dynamic_cast<ZQCScrollingSpriteObject*>(Scrolling()->FindObjectById(10));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetKind(), zq::obj::SpriteObject);
    EXPECT_TRUE(Scrolling()->GetSprites().Contains(sprite)) << "the panel keeps it among its sprites";

    struct Drag {
        const char* name;
        int toX;
        int expectedX;
    };
    // The press is at the sprite's top-left corner, so the grab offset is (0, 0).
    const Drag drags[] = {
        { "past the content's width", kContentWidth + 5, 5 },
        { "before its start", -5, kContentWidth - 5 },
        { "inside it", 100, 100 },
    };
    for (const Drag& d : drags) {
        const ZQCPoint at = sprite->GetRect().TopLeft();
        ASSERT_TRUE(Scrolling()->OnMouseDown(at)) << d.name;
        ASSERT_EQ(Scrolling()->GetCaptureObject(), sprite) << d.name;
        (void)sprite->OnMouseMove(ZQCPoint(d.toX, at.m_Y));
        EXPECT_EQ(sprite->GetCurrentPosition().m_X, d.expectedX) << d.name;
        (void)Scrolling()->OnMouseUp(sprite->GetRect().TopLeft());
    }
}

TEST_F(ScrollingSpritePanels, AFixedScrollingSpriteKeepsItsPlaceInTheView)
{
    ASSERT_TRUE(BringScrollingScene(zq::panel::ScrollingSpritePanel, { StillSprite(10, 30, 10, zq::obj::ScrollingSpriteObject) }));
    auto* sprite = dynamic_cast<ZQCScrollingSpriteObject*>(Scrolling()->FindObjectById(10));
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->SetBoolProperty(20, true), PropertyResult::Done);
    Scrolling()->ScrollRight(ZQCScrollingSpritePanel::ByDistance, 40);
    EXPECT_EQ(sprite->GetRect().m_Left, 70) << "40 further right in the content";
    EXPECT_EQ(sprite->GetCurrentPosition().m_X, 70);
    EXPECT_EQ(ViewPixel(32, 15), kFrameIndex) << "unchanged in the view";
}

TEST_F(ScrollingSpritePanels, ABoneMovesToItsPlacesOnlyWhilePlaying)
{
    zq::writers::BigEndianBytes tail;
    tail.Be16(60).Be16(20).Be16(200).Be16(45).Be16(7);
    ASSERT_TRUE(BringScrollingScene(zq::panel::ScrollingSpritePanel, { StillSprite(10, 30, 10, zq::obj::BoneSpriteObject, 128, tail.Get()) }));
    auto* bone = dynamic_cast<ZQCBoneSpriteObject*>(Scrolling()->FindObjectById(10));
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->GetKind(), zq::obj::SpriteObject);

    std::int32_t value = 0, label = 0;
    EXPECT_EQ(bone->GetIntProperty(ZQCBoneSpriteObject::ValueProperty, value), PropertyResult::Done);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(bone->GetIntProperty(ZQCBoneSpriteObject::PositionProperty, value), PropertyResult::Undefined);
    EXPECT_EQ(bone->GetPropertyType(ZQCBoneSpriteObject::PositionProperty, label), PropertyType::Number);
    EXPECT_EQ(label, 10348);

    EXPECT_EQ(bone->SetIntProperty(ZQCBoneSpriteObject::PositionProperty, 1), PropertyResult::Done);
    EXPECT_EQ(bone->GetCurrentPosition(), ZQCPoint(60, 20));
    // The second place lies below the boundary's bottom: the bone is kept inside it vertically,
    // and, its boundary being the whole content, not horizontally.
    EXPECT_EQ(bone->SetIntProperty(ZQCBoneSpriteObject::PositionProperty, 2), PropertyResult::Done);
    EXPECT_EQ(bone->GetCurrentPosition().m_X, 200);
    EXPECT_EQ(bone->GetRect().m_Bottom, bone->GetBoundary().m_Bottom);

    bone->SetStateDirect(ZQCSpriteObject::Playing, false);
    EXPECT_EQ(bone->SetIntProperty(ZQCBoneSpriteObject::PositionProperty, 1), PropertyResult::Done);
    EXPECT_EQ(bone->GetCurrentPosition().m_X, 200) << "a bone that does not play stays";
}

TEST_F(ScrollingSpritePanels, AHandlerThatClosesThePageAcrossTheSeamEndsTheClick)
{
    // The sprite's procedure for each event of a click past the seam closes the page while the
    // panel's view and objects are moved across it; ASan sees any touch of the freed panel.
    struct Case {
        const char* name;
        std::int32_t event;
    };
    const Case cases[] = {
        { "press", zq::sprite_event::ButtonDown },
        { "drag", zq::sprite_event::MouseMove },
        { "release", zq::sprite_event::ButtonUp },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(BringScrollingScene(zq::panel::ScrollingLoopingSpritePanel, { StillSprite(11, 5, 25, zq::obj::ScrollingSpriteObject) }));
        Scrolling()->ScrollTo(150, 0, true);
        Scrolling()->ScrollRight(ZQCScrollingSpritePanel::ByDistance, 50);
        ZQCSpriteObject& sprite = *SpriteOf(11);
        ASSERT_TRUE(sprite.GetEvents().Add(std::make_unique<ProbeProcedure>(c.event, [this](ZQCEventObject*) { (void)m_Real->RemoveOpenPage(m_Real->FindOpenPage(0)); }, 0, 15)));
        const ZQCPoint point(60, 30);
        // The page's input hands the mouse to the panel inside a dispatch.
        zq::DispatchScope dispatch;
        (void)Scrolling()->OnMouseDown(point);
        if (Page(0) != nullptr)
            (void)Scrolling()->OnMouseMove(ZQCPoint(62, 30));
        if (Page(0) != nullptr)
            (void)Scrolling()->OnMouseUp(ZQCPoint(62, 30));
        EXPECT_EQ(Page(0), nullptr);
    }
}

}
}
