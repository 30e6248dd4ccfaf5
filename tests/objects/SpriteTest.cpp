// Sprites on a sprite panel driven on the virtual clock: frames stepping at their rate, the ends of
// play, movement against the boundary (bounce, wrap, stop), collisions, dragging and throwing, the
// script properties, a frame missing as the sprite opens, and stored records that lie about their
// counts.
#include "platform/core/layer/DialogScript.h"
#include "platform/win32/Types.h"
#include "tests/support/FailingAllocations.h"
#include "tests/support/ListOwnership.h"
#include "tests/support/SpriteScene.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zqtest {
// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace sprite_tests {
namespace {

using zq::writers::SpriteSpec;

constexpr int kAutoPlay = 32;
// Framed, Pathed and MouseInteractive.
constexpr int kMovingMode = 128 | 8 | 2;

std::pair<int, std::vector<std::uint8_t>> SpriteObject(int id, const SpriteSpec& sprite, int style = kAutoPlay, int zOrder = 1)
{
    return { zq::obj::SpriteObject.Get(), SpriteRecord({ .id = id, .style = style, .zOrder = zOrder }, sprite) };
}

SpriteSpec Walker(int x, int y, int speedX, int speedY, int atBoundary)
{
    return { .frameCount = 4, .fileName = "bird", .startX = x, .startY = y, .msPerFrame = 100, .mode = kMovingMode,
        .pathType = 1, .atEnd = 1, .atBoundary = atBoundary, .speedX = speedX, .speedY = speedY, .loops = 0 };
}

class Sprites : public SpriteScene { };

TEST_F(Sprites, FramesStepAtTheirRateAndAPlayOfOneLoopStopsHidden)
{
    SpriteSpec once { .frameCount = 4, .fileName = "bird", .startX = 10, .startY = 10, .msPerFrame = 100, .mode = 128 | 8, .atEnd = 1 };
    ASSERT_TRUE(BringScene({ SpriteObject(10, once) }));
    ZQCSpriteObject& sprite = *Sprite(10);
    ASSERT_TRUE(sprite.IsPlaying());
    std::vector<int> frames;
    for (int pass = 0; pass < 8; ++pass) {
        Pass(50);
        frames.push_back(sprite.GetCurrentFrameNumber());
    }
    // Two passes a frame; after the fourth frame the one loop has run out.
    EXPECT_EQ(frames, (std::vector<int> { 1, 2, 2, 3, 3, 4, 4, 1 }));
    EXPECT_FALSE(sprite.IsPlaying());
    EXPECT_FALSE(sprite.IsReady()) << "a stopped sprite stays stopped";
    EXPECT_FALSE(sprite.IsVisible());
    Pass(500);
    EXPECT_FALSE(sprite.IsPlaying());
}

TEST_F(Sprites, TheEndsOfPlay)
{
    struct Case {
        const char* name;
        int atEnd, loops;
        std::vector<int> frames;
        bool playing;
    };
    const Case cases[] = {
        { "loops without end", 1, 0, { 2, 3, 4, 1, 2, 3, 4, 1 }, true },
        { "holds the last frame", 3, 1, { 2, 3, 4, 4, 4, 4, 4, 4 }, true },
        { "reverses, one loop at each turn", 2, 3, { 2, 3, 4, 4, 3, 2, 1, 1 }, true },
        { "stops on the last frame", 4, 1, { 2, 3, 4, 1, 1, 1, 1, 1 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteSpec spec { .frameCount = 4, .fileName = "bird", .msPerFrame = 100, .mode = 128 | 8, .atEnd = c.atEnd, .loops = c.loops };
        ASSERT_TRUE(BringScene({ SpriteObject(10, spec) }));
        ZQCSpriteObject& sprite = *Sprite(10);
        std::vector<int> frames;
        for (int pass = 0; pass < 8; ++pass) {
            Pass(100);
            frames.push_back(sprite.GetCurrentFrameNumber());
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(static_cast<bool>(sprite.IsPlaying()), c.playing);
        delete m_Real;
        m_Real = nullptr;
    }
}

TEST_F(Sprites, BounceKeepsTheSpriteInsideAndTurnsItAround)
{
    ASSERT_TRUE(BringScene({ SpriteObject(10, Walker(20, 20, 100, 0, 2)) }));
    ZQCSpriteObject& sprite = *Sprite(10);
    int rightmost = 0;
    bool turned = false;
    for (int pass = 0; pass < 160; ++pass) {
        Pass(25);
        const ZQCRect rect = sprite.GetRect();
        ASSERT_GE(rect.m_Left, 0) << "pass " << pass;
        ASSERT_LE(rect.m_Right, 200) << "pass " << pass;
        rightmost = std::max<int>(rightmost, rect.m_Right);
        std::int32_t x = 0, y = 0;
        sprite.GetSpeeds(x, y);
        turned = turned || x < 0;
    }
    EXPECT_EQ(rightmost, 200);
    EXPECT_TRUE(turned);
}

TEST_F(Sprites, WrapReentersTwoPixelsInsideOnlyOnceTheSpriteHasLeft)
{
    ASSERT_TRUE(BringScene({ SpriteObject(10, Walker(180, 20, 200, 0, 5)) }));
    ZQCSpriteObject& sprite = *Sprite(10);
    for (int pass = 0; pass < 40; ++pass) {
        const int before = sprite.GetRect().m_Left;
        Pass(25);
        const int after = sprite.GetRect().m_Left;
        if (after < before) {
            // The move that wrapped took the whole sprite past the right edge (it was touching it).
            EXPECT_GE(before, 196) << "it wrapped while still inside";
            EXPECT_EQ(after, 2 - 10) << "re-enters two pixels inside the left edge";
            return;
        }
    }
    ADD_FAILURE() << "the sprite never wrapped";
}

TEST_F(Sprites, StopAtTheBoundaryWaitsUntilTheSpriteNoLongerTouchesIt)
{
    ASSERT_TRUE(BringScene({ SpriteObject(10, Walker(180, 20, 200, 0, 4)) }));
    ZQCSpriteObject& sprite = *Sprite(10);
    for (int pass = 0; pass < 40 && sprite.IsPlaying(); ++pass) {
        Pass(25);
        if (sprite.IsPlaying()) {
            EXPECT_LE(sprite.GetRect().m_Left, 200) << "still touching the boundary";
        }
    }
    EXPECT_FALSE(sprite.IsPlaying());
    EXPECT_FALSE(sprite.IsReady());
}

// A sprite's rectangle is in its panel's own coordinates, wherever the panel lies in the window: a
// record that leaves the boundary and clip rectangle empty gives the panel's area, (0, 0) to its
// size, and a boundary or clip rectangle a script sets is cut to that area.
TEST_F(Sprites, OnAPanelAwayFromTheWindowsCornerASpriteMovesAndShowsInThePanelsOwnArea)
{
    m_PanelAt = { 100, 50 };
    ASSERT_TRUE(BringScene({ SpriteObject(10, Walker(20, 20, -100, 0, 2)) }));
    ZQCSpriteObject& sprite = *Sprite(10);
    const auto rectangle = [&](std::int32_t property) {
        ZQCString text;
        EXPECT_EQ(sprite.GetStringProperty(property, text), PropertyResult::Done);
        return std::string(text.GetText() != nullptr ? text.GetText() : "");
    };
    EXPECT_EQ(rectangle(62), "0, 0, 200, 150") << "the boundary";
    EXPECT_EQ(rectangle(63), "0, 0, 200, 150") << "the clip rectangle";

    Pass(25);
    const int first = sprite.GetRect().m_Left;
    EXPECT_LT(first, 20) << "it moves left from where it starts, inside the panel";
    Pass(25);
    EXPECT_EQ(sprite.GetRect().m_Left, first - 2) << "25 ms at 100 pixels a second to the left";
    int leftmost = 200;
    bool turned = false;
    for (int pass = 0; pass < 20; ++pass) {
        Pass(25);
        const ZQCRect rect = sprite.GetRect();
        ASSERT_GE(rect.m_Left, 0) << "pass " << pass;
        leftmost = std::min<int>(leftmost, rect.m_Left);
        std::int32_t x = 0, y = 0;
        sprite.GetSpeeds(x, y);
        turned = turned || x > 0;
    }
    EXPECT_EQ(leftmost, 0) << "it bounces off the panel's left edge";
    EXPECT_TRUE(turned);
    // The sprite shows on the screen, at its place in the panel.
    const ZQCRect rect = sprite.GetRect();
    EXPECT_EQ(ViewPixel(100 + rect.m_Left + 5, 50 + rect.m_Top + 5), 39 + sprite.GetCurrentFrameNumber());

    struct Case {
        const char* name;
        ZQCRect asked;
        const char* kept;
    };
    const Case cases[] = {
        { "the panel's whole area", ZQCRect(0, 0, 200, 150), "0, 0, 200, 150" },
        { "a part of it", ZQCRect(10, 20, 110, 120), "10, 20, 110, 120" },
        { "reaching past its right and bottom edges", ZQCRect(150, 100, 300, 200), "150, 100, 200, 150" },
        { "wholly outside it, ignored", ZQCRect(250, 0, 300, 100), "150, 100, 200, 150" },
    };
    for (const Case& c : cases) {
        sprite.SetBoundary(c.asked);
        sprite.SetClipRect(c.asked);
        EXPECT_EQ(rectangle(62), c.kept) << c.name << ": the boundary";
        EXPECT_EQ(rectangle(63), c.kept) << c.name << ": the clip rectangle";
    }
}

// A script's Boundary with numbers far outside the panel, negative or at the ends of 32 bits, is
// cut to the panel's own area on a panel away from the window's corner; one that is turned inside
// out or touches the area only at its edge is ignored; the bouncing sprite stays inside what is kept.
TEST_F(Sprites, AScriptsBoundaryWithHostileNumbersIsCutToThePanelsAreaAndHeld)
{
    m_PanelAt = { 100, 50 };
    ASSERT_TRUE(BringScene({ SpriteObject(10, Walker(20, 20, -400, 0, 2)) }));
    ZQCSpriteObject& sprite = *Sprite(10);
    const auto boundary = [&] {
        ZQCString text;
        EXPECT_EQ(sprite.GetStringProperty(62, text), PropertyResult::Done);
        return std::string(text.GetText() != nullptr ? text.GetText() : "");
    };
    struct Case {
        const char* name;
        ZQCRect asked;
        const char* kept;
        ZQCRect held;
    };
    const Case cases[] = {
        { "the ends of 32 bits", ZQCRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), "0, 0, 200, 150", ZQCRect(0, 0, 200, 150) },
        { "negative to inside", ZQCRect(-70000, -5, 60, 70), "0, 0, 60, 70", ZQCRect(0, 0, 60, 70) },
        { "the window's place of the panel", ZQCRect(100, 50, 300, 200), "100, 50, 200, 150", ZQCRect(100, 50, 200, 150) },
        { "inside out, ignored", ZQCRect(150, 100, 10, 10), "100, 50, 200, 150", ZQCRect(100, 50, 200, 150) },
        { "touching the area's corner only, ignored", ZQCRect(-100, -100, 0, 0), "100, 50, 200, 150", ZQCRect(100, 50, 200, 150) },
        { "wholly negative, ignored", ZQCRect(INT32_MIN, INT32_MIN, -1, -1), "100, 50, 200, 150", ZQCRect(100, 50, 200, 150) },
    };
    for (const Case& c : cases) {
        sprite.SetBoundary(c.asked);
        EXPECT_EQ(boundary(), c.kept) << c.name;
        for (int pass = 0; pass < 40; ++pass) {
            Pass(25);
            const ZQCRect rect = sprite.GetRect();
            ASSERT_GE(rect.m_Left, c.held.m_Left) << c.name << ", pass " << pass;
            ASSERT_GE(rect.m_Top, c.held.m_Top) << c.name << ", pass " << pass;
            ASSERT_LE(rect.m_Right, c.held.m_Right) << c.name << ", pass " << pass;
            ASSERT_LE(rect.m_Bottom, c.held.m_Bottom) << c.name << ", pass " << pass;
        }
    }
}

TEST_F(Sprites, LongStandstillMovesWithoutOverflow)
{
    SpriteSpec fast = Walker(20, 20, 32767, 0, 1);
    fast.boundary = { -32768, -32768, 32767, 32767 };
    ASSERT_TRUE(BringScene({ SpriteObject(10, fast) }));
    ZQCSpriteObject& sprite = *Sprite(10);
    // Seventy seconds of speed 32767 overflow 32 bits; the sprite saturates instead of jumping back.
    Pass(70000);
    EXPECT_GT(sprite.GetCurrentPosition().m_X, 20);
}

TEST_F(Sprites, APathKeepsToTheBoundaryLikeEveryOtherMove)
{
    // Each frame's point steps 60 pixels right of the path's origin; the clamp holds the sprite at
    // the panel's right edge.
    SpriteSpec walk { .frameCount = 4, .fileName = "bird", .startX = 100, .startY = 20, .msPerFrame = 100, .mode = 128 | 8,
        .pathType = 2, .atEnd = 1, .atBoundary = 3, .loops = 0, .points = { { 0, 0 }, { 60, 0 }, { 120, 0 }, { 180, 0 } } };
    ASSERT_TRUE(BringScene({ SpriteObject(10, walk) }));
    ZQCSpriteObject& sprite = *Sprite(10);
    int rightmost = 0;
    for (int pass = 0; pass < 12; ++pass) {
        Pass(100);
        EXPECT_LE(sprite.GetRect().m_Right, 200) << "pass " << pass;
        rightmost = std::max<int>(rightmost, sprite.GetRect().m_Right);
    }
    EXPECT_EQ(rightmost, 200);
}

TEST_F(Sprites, CollisionsTurnBothSpritesAndWhenHitOneProtectsEither)
{
    struct Case {
        const char* name;
        int whenHitA, whenHitB, zB;
        bool turned;
    };
    const Case cases[] = {
        { "vertically aligned sprites bounce", 2, 2, 1, true },
        { "When Hit 1 on the earlier sprite", 1, 2, 1, false },
        { "When Hit 1 on the later sprite", 2, 1, 1, false },
        { "different layers never meet", 2, 2, 2, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteSpec down = Walker(50, 20, 0, 100, 1);
        down.whenHit = c.whenHitA;
        SpriteSpec up = Walker(50, 60, 0, -100, 1);
        up.whenHit = c.whenHitB;
        ASSERT_TRUE(BringScene({ SpriteObject(10, down), SpriteObject(11, up, kAutoPlay, c.zB) }));
        for (int pass = 0; pass < 12; ++pass)
            Pass(25);
        std::int32_t x = 0, y = 0;
        Sprite(10)->GetSpeeds(x, y);
        EXPECT_EQ(y < 0, c.turned);
        Sprite(11)->GetSpeeds(x, y);
        EXPECT_EQ(y > 0, c.turned);
        delete m_Real;
        m_Real = nullptr;
    }
}

TEST_F(Sprites, ADraggedSpriteIsThrownWithTheDragsSpeed)
{
    SpriteSpec thrown = Walker(20, 20, 0, 0, 1);
    thrown.mode = kMovingMode | 16 | 64;
    ASSERT_TRUE(BringScene({ SpriteObject(10, thrown) }));
    ZQCSpriteObject& sprite = *Sprite(10);
    ASSERT_TRUE(sprite.OnMouseDown(ZQCPoint(25, 25)));
    EXPECT_TRUE(sprite.TestSpriteState(ZQCSpriteObject::Captured));
    ASSERT_TRUE(sprite.OnMouseMove(ZQCPoint(50, 25)));
    ASSERT_TRUE(sprite.OnMouseMove(ZQCPoint(75, 25)));
    EXPECT_EQ(sprite.GetCurrentPosition().m_X, 70);
    ASSERT_TRUE(sprite.OnMouseUp(ZQCPoint(75, 25), false));
    std::int32_t x = 0, y = 0;
    sprite.GetSpeeds(x, y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 0);
    // A second later it has gone on at the throw's speed (each 25 ms move keeps whole pixels), not
    // jumped by the time before the drag.
    for (int pass = 0; pass < 40; ++pass)
        Pass(25);
    EXPECT_GE(sprite.GetCurrentPosition().m_X, 105);
    EXPECT_LE(sprite.GetCurrentPosition().m_X, 121);
}

TEST_F(Sprites, ADragEndsWhenTheCaptureIsTakenAway)
{
    SpriteSpec dragged = Walker(20, 20, 0, 0, 1);
    dragged.mode = kMovingMode | 16;
    ASSERT_TRUE(BringScene({ SpriteObject(10, dragged) }));
    ZQCSpriteObject& sprite = *Sprite(10);
    ASSERT_TRUE(Scene()->OnMouseDown(ZQCPoint(25, 25)));
    ASSERT_TRUE(Scene()->OnMouseMove(ZQCPoint(50, 25)));
    ASSERT_EQ(sprite.GetCurrentPosition().m_X, 45);
    // The page loses the mouse (another window took it) while the button is still down.
    m_Real->ReleaseCaptureObject();
    ASSERT_EQ(Scene()->GetCaptureObject(), nullptr);
    // A mouse that later passes over the sprite, button up, leaves it where the drag ended.
    ASSERT_TRUE(Scene()->OnMouseMove(ZQCPoint(48, 27)));
    EXPECT_EQ(sprite.GetCurrentPosition().m_X, 45);
    EXPECT_EQ(sprite.GetCurrentPosition().m_Y, 20);
    EXPECT_FALSE(sprite.TestSpriteState(ZQCSpriteObject::Captured));
}

TEST_F(Sprites, SpeedsAtTheEndsOfTheirRangeTurnWithoutOverflow)
{
    struct Case {
        const char* name;
        std::int32_t speedX, speedY, atBoundary;
    };
    const Case cases[] = {
        { "bouncing off the left edge at the most negative speed", INT32_MIN, 0, 2 },
        { "bouncing off the top edge at the most negative speed", 0, INT32_MIN, 2 },
        { "bouncing off the right edge at the largest speed", INT32_MAX, INT32_MAX, 2 },
        { "held at the edge", INT32_MIN, INT32_MIN, 3 },
        { "wrapping", INT32_MIN, INT32_MAX, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(BringScene({ SpriteObject(10, Walker(80, 60, 0, 0, c.atBoundary)) }));
        ZQCSpriteObject& sprite = *Sprite(10);
        ASSERT_EQ(sprite.SetIntProperty(44, c.speedX), PropertyResult::Done);
        ASSERT_EQ(sprite.SetIntProperty(45, c.speedY), PropertyResult::Done);
        for (int pass = 0; pass < 8; ++pass)
            Pass(25);
        const ZQCRect& rect = sprite.GetRect();
        if (c.atBoundary != 5) {
            EXPECT_GE(rect.m_Left, 0);
            EXPECT_GE(rect.m_Top, 0);
            EXPECT_LE(rect.m_Right, 200);
            EXPECT_LE(rect.m_Bottom, 150);
        }
        delete m_Real;
        m_Real = nullptr;
    }

    // Two sprites that step their frames where they stand and overlap: each collision turns both
    // speeds, the most negative ones too.
    SpriteSpec standing { .frameCount = 4, .fileName = "bird", .startX = 80, .startY = 60, .msPerFrame = 25, .mode = 128 | 8,
        .atEnd = 1, .loops = 0 };
    SpriteSpec beside = standing;
    beside.startX = 85;
    ASSERT_TRUE(BringScene({ SpriteObject(10, standing), SpriteObject(11, beside) }));
    for (const int id : { 10, 11 })
        ASSERT_EQ(Sprite(id)->SetIntProperty(44, INT32_MIN), PropertyResult::Done);
    for (int pass = 0; pass < 4; ++pass)
        Pass(25);
    std::int32_t x = 0, y = 0;
    Sprite(10)->GetSpeeds(x, y);
    EXPECT_LT(x, 0) << "the earlier sprite heads away to the left";
    Sprite(11)->GetSpeeds(x, y);
    EXPECT_GT(x, 0) << "the later one turned right";
}

TEST_F(Sprites, AnEndlessWalkWithALongStepStopsAtTheEdgeOfThePositions)
{
    SpriteSpec walker { .frameCount = 1, .fileName = "bird", .startX = 20, .startY = 20, .msPerFrame = 25, .mode = 128 | 8,
        .pathType = 2, .atEnd = 1, .loops = 0 };
    ASSERT_TRUE(BringScene({ SpriteObject(10, walker) }));
    ZQCSpriteObject& sprite = *Sprite(10);
    // One frame's offset and then the step each loop adds; a script may give steps of any size.
    (void)sprite.SetStringProperty(64, ZQCStringRef("0, 0; 1000000, -1000000"));
    // Every pass ends a loop: past two thousand of them the walk has gone further than 32 bits.
    for (int pass = 0; pass < 2200; ++pass)
        Pass(25);
    EXPECT_TRUE(sprite.IsPlaying());
    EXPECT_EQ(sprite.GetCurrentPosition().m_X, 32767);
    EXPECT_EQ(sprite.GetCurrentPosition().m_Y, -32768);
}

TEST_F(Sprites, PropertiesRefuseWhatTheyCannotTake)
{
    ASSERT_TRUE(BringScene({ SpriteObject(10, Walker(20, 20, 0, 0, 1)) }));
    ZQCSpriteObject& sprite = *Sprite(10);
    struct Case {
        const char* name;
        std::int32_t id, value;
        PropertyResult result;
        std::int32_t readBack;
    };
    const Case numbers[] = {
        { "frame rate above 40 is 25 ms", 37, 50, PropertyResult::Done, 40 },
        { "frame rate 10 is 100 ms", 37, 10, PropertyResult::Done, 10 },
        { "a negative frame rate is refused", 37, -1, PropertyResult::InvalidParameter, 10 },
        { "ms per frame at least 25", 108, 10, PropertyResult::Done, 25 },
        { "load order 3 is refused", 110, 3, PropertyResult::InvalidParameter, 0 },
        { "running time is read-only", 76, 5, PropertyResult::ReadOnly, -1 },
        { "a negative number of frames is refused", 36, -2, PropertyResult::InvalidParameter, 4 },
        { "start frame beyond the frames", 35, 9, PropertyResult::InvalidParameter, 1 },
        { "more frames than a record can number", 36, 1 << 30, PropertyResult::InvalidParameter, 4 },
    };
    for (const Case& c : numbers) {
        EXPECT_EQ(sprite.SetIntProperty(c.id, c.value), c.result) << c.name;
        std::int32_t value = 0;
        if (c.readBack >= 0) {
            ASSERT_EQ(sprite.GetIntProperty(c.id, value), PropertyResult::Done) << c.name;
            EXPECT_EQ(value, c.readBack) << c.name;
        }
    }
    EXPECT_EQ(sprite.SetStringProperty(24, ZQCStringRef("other")), PropertyResult::ReadOnlyWhileRunning);
    // Points replace the path; their number must be the frames'.
    EXPECT_EQ(sprite.SetStringProperty(64, ZQCStringRef("1, 2; 3, 4; 5, 6; 7, 8; ")), PropertyResult::Done);
    EXPECT_EQ(sprite.SetStringProperty(64, ZQCStringRef("9, 9; 8, 8; 7, 7; 6, 6")), PropertyResult::Done);
    ZQCString points;
    ASSERT_EQ(sprite.GetStringProperty(64, points), PropertyResult::Done);
    EXPECT_STREQ(points.GetText(), "9, 9; 8, 8; 7, 7; 6, 6; ");
    EXPECT_EQ(sprite.SetStringProperty(64, ZQCStringRef("1, 1")), PropertyResult::InvalidParameter);
}

TEST_F(Sprites, ChangingTheNumberOfFramesReopensWithoutAStalePicture)
{
    ASSERT_TRUE(BringScene({ SpriteObject(10, Walker(20, 20, 50, 0, 2)) }));
    ZQCSpriteObject& sprite = *Sprite(10);
    ASSERT_EQ(sprite.SetIntProperty(61, 4), PropertyResult::Done);
    ASSERT_EQ(sprite.SetIntProperty(36, 2), PropertyResult::Done);
    EXPECT_LE(sprite.GetCurrentFrameNumber(), 2);
    for (int pass = 0; pass < 10; ++pass)
        Pass(25);
    EXPECT_TRUE(sprite.HitTest(ZQCPoint(sprite.GetRect().m_Left + 1, sprite.GetRect().m_Top + 1)) || !sprite.IsReady());
    ASSERT_EQ(sprite.SetIntProperty(36, 0), PropertyResult::Done);
    for (int pass = 0; pass < 10; ++pass)
        Pass(25);
    EXPECT_TRUE(sprite.GetRect().IsEmpty());
}

TEST_F(Sprites, FramesOutsideTheLoadRangeArriveOnePerPass)
{
    SpriteSpec lazy { .frameCount = 4, .fileName = "bird", .loadFirst = 1, .loadLast = 1, .mode = 128 | 256 };
    ASSERT_TRUE(BringScene({ SpriteObject(10, lazy) }));
    ZQCSpriteObject& sprite = *Sprite(10);
    ZQCSpritePanel& panel = *Scene();
    EXPECT_TRUE(panel.GetIdleLoaders().Contains(&sprite));
    std::vector<int> loaded;
    for (int pass = 0; pass < 5; ++pass) {
        int count = 0;
        for (int i = 0; i < 4; ++i)
            count += sprite.IsFrameLoaded(i) ? 1 : 0;
        loaded.push_back(count);
        Pass(25);
    }
    EXPECT_EQ(loaded, (std::vector<int> { 1, 2, 3, 4, 4 }));
    EXPECT_FALSE(panel.GetIdleLoaders().Contains(&sprite));

    SpriteSpec all { .frameCount = 4, .fileName = "bird", .mode = 128 | 256 };
    ASSERT_TRUE(BringScene({ SpriteObject(10, all) }));
    EXPECT_FALSE(Sprite(10)->TestMode(ZQCSpriteObject::IdleLoader)) << "everything loaded at Open";
}

TEST_F(Sprites, AMissingFrameReportsOnce)
{
    SpriteSpec missing { .frameCount = 6, .fileName = "bird", .loadFirst = 1, .loadLast = 1, .msPerFrame = 25, .mode = 128 | 8, .atEnd = 1, .loops = 0 };
    ASSERT_TRUE(BringScene({ SpriteObject(10, missing) }));
    for (int pass = 0; pass < 30; ++pass)
        Pass(25);
    const std::string log = Log();
    std::size_t count = 0;
    for (std::size_t at = log.find("bird0005"); at != std::string::npos; at = log.find("bird0005", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << log;
}

// A frame that failed to load is not read again by the paints and steps that show it: the failure
// holds until the page's resources are freed and loaded again, which reads it anew and reports it
// once more when it is still missing.
TEST_F(Sprites, AMissingFrameIsRememberedUntilThePageLoadsAgain)
{
    SpriteSpec missing { .frameCount = 6, .fileName = "bird", .loadFirst = 1, .loadLast = 1, .msPerFrame = 25, .mode = 128 | 8, .atEnd = 1, .loops = 0 };
    ASSERT_TRUE(BringScene({ SpriteObject(10, missing) }));
    const auto reports = [this](const char* frame) {
        const std::string log = Log();
        int count = 0;
        for (std::size_t at = log.find(frame); at != std::string::npos; at = log.find(frame, at + 1))
            ++count;
        return count;
    };
    const auto run = [this](int passes) {
        for (int pass = 0; pass < passes; ++pass) {
            Pass(25);
            EXPECT_TRUE(Scene()->Paint(nullptr, nullptr, true));
        }
    };
    run(12);
    ASSERT_EQ(reports("bird0005"), 1) << Log();
    ASSERT_FALSE(Sprite(10)->IsFrameLoaded(4));

    // The file appears: the sprite, having found it missing, does not look again.
    m_Folder.Write("data/page/bird0005.dib", SolidBmp(10, 10, 44));
    run(12);
    EXPECT_FALSE(Sprite(10)->IsFrameLoaded(4)) << "the frame was read again while the page stayed loaded";
    EXPECT_EQ(reports("bird0005"), 1);

    // Loaded again, the page reads the frame that is there now and reports the one still missing.
    (void)Scene()->FreeResources();
    ASSERT_TRUE(Scene()->LoadResources());
    run(12);
    EXPECT_TRUE(Sprite(10)->IsFrameLoaded(4));
    EXPECT_EQ(reports("bird0006"), 1) << "the frame still missing is reported after the new load: " << Log();
}

// The frames a sprite loads as it opens: one whose file is missing is put to the user once, by the
// missing-file message; the user goes on without it, and the sprite opens with the frames that
// came, the others staying empty and unreported, and no low-memory report follows.
TEST_F(Sprites, AMissingFrameOfTheOpeningIsToldOnceAndTheSpriteGoesOnWithoutIt)
{
    SpriteSpec missing { .frameCount = 6, .fileName = "bird", .loadFirst = 1, .loadLast = 6, .msPerFrame = 25, .mode = 128 | 8, .atEnd = 1, .loops = 0 };
    plat::ScriptMessageBoxAnswers({ IDIGNORE });
    ASSERT_TRUE(BringScene({ SpriteObject(10, missing) })) << Log();
    const std::vector<plat::ShownMessageBox> boxes = plat::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << Log();
    EXPECT_EQ(boxes[0].text.rfind("[1001]: Cannot find file 'C:\\data\\page\\bird0005.dib'.", 0), 0u) << boxes[0].text;
    ASSERT_NE(Sprite(10), nullptr);
    EXPECT_TRUE(Sprite(10)->IsFrameLoaded(3));
    EXPECT_FALSE(Sprite(10)->IsFrameLoaded(4));
    EXPECT_FALSE(Sprite(10)->IsFrameLoaded(5));
    for (int pass = 0; pass < 12; ++pass) {
        Pass(25);
        EXPECT_TRUE(Scene()->Paint(nullptr, nullptr, true));
    }
    EXPECT_TRUE(plat::TakeShownMessageBoxes().empty()) << "the frames are not asked for again";
    EXPECT_EQ(Log().find("Unable to load a bitmap"), std::string::npos) << Log();
}

// A frame outside the opening's range whose file is there and is no picture: the step that shows
// it tells the user once, by the read error, and the sprite goes on without it. No later step, and
// no script's load of the frames, asks for it again until the sprite opens again, and nothing
// blames memory.
TEST_F(Sprites, AFrameThatCannotBeReadIsToldOnceAndTheSpriteGoesOnWithoutIt)
{
    SpriteSpec damaged { .frameCount = 5, .fileName = "bird", .loadFirst = 1, .loadLast = 1, .msPerFrame = 25, .mode = 128 | 8, .atEnd = 1, .loops = 0 };
    m_Folder.Write("data/page/bird0005.dib", SolidBmp(10, 10, 44).substr(0, 60));
    ASSERT_TRUE(BringScene({ SpriteObject(10, damaged) })) << Log();
    plat::TakeShownMessageBoxes();
    plat::ScriptMessageBoxAnswers({ IDIGNORE });
    for (int pass = 0; pass < 12; ++pass) {
        Pass(25);
        EXPECT_TRUE(Scene()->Paint(nullptr, nullptr, true));
    }
    ASSERT_NE(Sprite(10), nullptr);
    EXPECT_FALSE(Sprite(10)->IsFrameLoaded(4));
    EXPECT_TRUE(Sprite(10)->LoadFrames(1, 5));
    std::vector<std::string> told;
    for (const plat::ShownMessageBox& box : plat::TakeShownMessageBoxes())
        told.push_back(box.text.substr(0, box.text.find('\n')));
    EXPECT_EQ(told, (std::vector<std::string> { "[1003]: An error has occurred reading from file 'C:\\data\\page\\bird0005.dib'." }));
    EXPECT_EQ(Log().find("Unable to load a bitmap"), std::string::npos) << Log();

    // Opened again, the sprite asks for it again.
    plat::ScriptMessageBoxAnswers({ IDIGNORE });
    (void)Scene()->FreeResources();
    ASSERT_TRUE(Scene()->LoadResources());
    (void)Sprite(10)->LoadFrames(1, 5);
    EXPECT_EQ(plat::TakeShownMessageBoxes().size(), 1u);
}

TEST_F(Sprites, StoredRecordsThatLieAboutTheirCounts)
{
    struct Case {
        const char* name;
        SpriteSpec sprite;
        bool reads;
    };
    const Case cases[] = {
        { "a negative frame count is none", { .frameCount = -3, .fileName = "bird" }, true },
        { "a start frame past the frames", { .frameCount = 2, .fileName = "bird", .startFrame = 40 }, true },
        { "a negative start frame", { .frameCount = 2, .fileName = "bird", .startFrame = -7 }, true },
        { "a path shorter than the frames", { .frameCount = 4, .fileName = "bird", .pathType = 2, .points = { { 1, 1 } } }, true },
        { "a poly boundary of cell size 0",
            { .frameCount = 1, .fileName = "bird", .polyBoundary = HitMaskRecord({ .cell = 0, .runs = { { 0, 4, 0 } } }) }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteSpec spec = c.sprite;
        spec.mode = 128 | 8;
        spec.msPerFrame = 25;
        spec.atEnd = 1;
        spec.loops = 0;
        ASSERT_TRUE(BringScene({ SpriteObject(10, spec) }));
        ZQCSpriteObject* sprite = Sprite(10);
        ASSERT_EQ(sprite != nullptr, c.reads);
        EXPECT_GE(sprite->GetFrameCount(), 0);
        for (int pass = 0; pass < 8; ++pass)
            Pass(25);
        EXPECT_LE(sprite->GetCurrentFrameNumber(), std::max(sprite->GetFrameCount(), 1));
        delete m_Real;
        m_Real = nullptr;
    }
}

TEST_F(Sprites, EventTableFiresInOrderAndLatches)
{
    ASSERT_TRUE(BringScene({ SpriteObject(10, Walker(20, 20, 100, 0, 1)) }));
    ZQCSpriteObject& sprite = *Sprite(10);
    std::vector<int> order;
    auto region = std::make_unique<ProbeProcedure>(zq::sprite_event::EnterRegion, nullptr);
    region->m_Region = ZQCRect(60, 0, 80, 150);
    const ProbeProcedure& entered = *region;
    ASSERT_TRUE(sprite.GetEvents().Add(std::make_unique<ProbeProcedure>(zq::sprite_event::Time, [&](ZQCEventObject*) { order.push_back(1); }, 1)));
    ASSERT_TRUE(sprite.GetEvents().Add(std::make_unique<ProbeProcedure>(zq::sprite_event::Time, [&](ZQCEventObject*) { order.push_back(2); }, 2)));
    ASSERT_TRUE(sprite.GetEvents().Add(std::make_unique<ProbeProcedure>(40, [&](ZQCEventObject*) { order.push_back(40); })));
    ASSERT_TRUE(sprite.GetEvents().Add(std::move(region)));
    EXPECT_FALSE(sprite.GetEvents().Fire(40, sprite, 0, nullptr)) << "an index outside the table never fires";
    for (int pass = 0; pass < 120; ++pass)
        Pass(25);
    // Each time procedure runs once, when its whole seconds have passed.
    EXPECT_EQ(order, (std::vector<int> { 1, 2 }));
    EXPECT_EQ(entered.m_Runs, 1) << "entered once while it stays inside";
}

TEST_F(Sprites, BoundaryHitsRunOnlyProceduresOfTheirSide)
{
    ASSERT_TRUE(BringScene({ SpriteObject(10, Walker(150, 20, 200, 0, 2)) }));
    ZQCSpriteObject& sprite = *Sprite(10);
    auto right = std::make_unique<ProbeProcedure>(zq::sprite_event::HitBoundary, nullptr, 0, 12);
    auto left = std::make_unique<ProbeProcedure>(zq::sprite_event::HitBoundary, nullptr, 0, 1);
    const ProbeProcedure& rightSide = *right;
    const ProbeProcedure& leftSide = *left;
    ASSERT_TRUE(sprite.GetEvents().Add(std::move(right)));
    ASSERT_TRUE(sprite.GetEvents().Add(std::move(left)));
    for (int pass = 0; pass < 20; ++pass)
        Pass(25);
    EXPECT_GE(rightSide.m_Runs, 1);
    EXPECT_EQ(leftSide.m_Runs, 0);
}

// A sprite's table takes its procedures over as unique_ptr and never by a bare pointer. One it has
// no room for (no node to be had) stays with the caller, of its own type, and is neither freed nor
// listed; the table frees what it took when it goes.
static_assert(TakesItemsOver<ZQCSpriteEventTable, zq::ProcedureBase>);
static_assert(!TakesBarePointers<ZQCSpriteEventTable, zq::ProcedureBase>);

TEST(SpriteEventTable, AProcedureItHasNoRoomForStaysWithTheCaller)
{
    int freed = 0;
    {
        ZQCSpriteEventTable table;
        const RefusedHandOver refused = HandOverWithoutNode<ProbeProcedure>(
            [&table](auto&& procedure) { return table.Add(std::move(procedure)); }, zq::sprite_event::Time, nullptr);
        EXPECT_FALSE(refused.taken);
        EXPECT_TRUE(refused.kept);
        EXPECT_EQ(refused.freed, 0);
        EXPECT_EQ(table.GetCount(), 0);
        EXPECT_FALSE(table.HasProcedure(zq::sprite_event::Time, false, 0)) << "the refused procedure's event is not noted";
        ASSERT_TRUE(table.Add(std::make_unique<CountedItem<ProbeProcedure>>(freed, zq::sprite_event::Time, nullptr, 3)));
        EXPECT_TRUE(table.HasProcedure(zq::sprite_event::Time, true, 3));
        EXPECT_EQ(freed, 0);
    }
    EXPECT_EQ(freed, 1);
}

}
}
}
