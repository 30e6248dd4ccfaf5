// The sprite panel around its sprites: the backdrop's layer, merged repaints, a repaint that runs
// out of memory or has no window, the random playlist lending sprites of the title's collection
// through clip-rectangle groups, when the animation next has work, and hostile event procedures
// that close the page, hide, stop or disable their sprite, or change its frames, in the middle of
// an idle pass; a later panel stays over what a pass draws.
#include "objects/ZQCSpriteCollection.h"
#include "foundation/ZQCBinaryStream.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/core/layer/Screen.h"
#include "platform/testing/MemoryFaults.h"
#include "tests/support/FailingAllocations.h"
#include "tests/support/SpriteScene.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

namespace zqtest {
namespace {

using zq::writers::SpriteSpec;

constexpr int kAutoPlay = 32;
constexpr int kMovingMode = 128 | 8 | 2;
constexpr int kBirdsFolderName = 3;

std::pair<int, std::vector<std::uint8_t>> SpriteObject(int id, const SpriteSpec& sprite, int style = kAutoPlay)
{
    return { zq::obj::SpriteObject.Get(), SpriteRecord({ .id = id, .style = style, .zOrder = 1 }, sprite) };
}

std::pair<int, std::vector<std::uint8_t>> Backdrop(int zOrder)
{
    return { zq::obj::Bitmap.Get(), BitmapRecord({ .id = 1, .rect = ZQCRect(0, 0, 1, 1), .zOrder = zOrder }, 2) };
}

SpriteSpec Walker(int speedX)
{
    return { .frameCount = 4, .fileName = "bird", .msPerFrame = 100, .mode = kMovingMode, .pathType = 1, .atEnd = 1,
        .atBoundary = 4, .speedX = speedX, .loops = 0 };
}

class SpritePanels : public SpriteScene {
protected:
    // Fills the title's collection with walkers of the ids, read from their stored form.
    void FillCollection(const std::vector<int>& ids)
    {
        m_BeforeOpen = [this, ids] {
            std::vector<zq::writers::CollectionSpriteSpec> sprites;
            for (const int id : ids)
                sprites.push_back({ .baseRecord = BaseRecord({ .id = id, .zOrder = 1 }), .sprite = Walker(400) });
            const std::vector<std::uint8_t> bytes = zq::writers::WriteSpriteCollection(kBirdsFolderName, sprites);
            ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
            ZQCSpriteCollection* collection = zq::TitleSpriteCollection();
            ASSERT_NE(collection, nullptr);
            ASSERT_TRUE(collection->ReadFromStore(reader));
        };
    }

    std::pair<int, std::vector<std::uint8_t>> Group(const std::vector<int>& ids, const std::vector<std::pair<int, int>>& offsets)
    {
        return { zq::obj::ClipRect.Get(),
            ClipRectRecord({ .id = 50, .rect = ZQCRect(20, 20, 180, 130) }, { .minDelay = 1, .delayRange = 0, .ids = ids, .offsets = offsets }) };
    }

    ZQCClipRect& TheGroup() { return *static_cast<ZQCClipRect*>(Scene()->FindObjectById(50)); }
};

TEST_F(SpritePanels, TheFirstBitmapStaysBehindEverySprite)
{
    SpriteSpec still { .frameCount = 1, .fileName = "bird", .mode = 128 };
    ASSERT_TRUE(BringScene({ Backdrop(5), SpriteObject(10, still), Backdrop(7) }));
    ZQCDisplayObjectList& objects = Scene()->GetObjects();
    ASSERT_EQ(objects.First()->GetKind(), zq::obj::Bitmap);
    EXPECT_EQ(objects.First()->GetZOrder(), -30000);
    EXPECT_EQ(objects.Last()->GetZOrder(), 7) << "a second bitmap keeps its layer";
}

// A pass draws the sprites' changes straight onto the window; the page's later panel over the
// scene stays over them there, as a repaint of the page draws it.
TEST_F(SpritePanels, APassLeavesTheLaterPanelOverTheSceneOnTop)
{
    m_Cover = ZQCRect(0, 0, 100, 150);
    SpriteSpec walker = Walker(400);
    walker.startX = 20;
    ASSERT_TRUE(BringScene({ Backdrop(0), SpriteObject(10, walker) })) << Log();
    InvalidateRect(m_Frame, nullptr, FALSE);
    ASSERT_TRUE(Page(0)->Paint(nullptr));
    const auto screenIndex = [&](int x, int y) {
        POINT point { x, y };
        ClientToScreen(m_Frame, &point);
        return plat::GetScreen().Row(point.y)[point.x];
    };
    const BYTE cover = screenIndex(50, 75);
    std::int64_t painted = 0;
    for (int pass = 0; pass < 5; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        Pass(100);
        painted += Scene()->GetLastPaintedArea();
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ(screenIndex(x, y), cover) << x << "," << y;
    }
    EXPECT_GT(painted, 0) << "the passes drew the sprite";
}

TEST_F(SpritePanels, APanelWithNothingToAnimateReportsNoWork)
{
    ASSERT_TRUE(BringScene({ Backdrop(0) }));
    EXPECT_FALSE(Scene()->Animate(1));
    EXPECT_EQ(Scene()->GetAnimState(), 0u);
}

TEST_F(SpritePanels, PendingRectanglesMergeUntilNoTwoTouch)
{
    ASSERT_TRUE(BringScene({ Backdrop(0) }));
    ZQCSpritePanel& panel = *Scene();
    struct Case {
        const char* name;
        std::vector<ZQCRect> rects;
        std::size_t merged;
    };
    const Case cases[] = {
        { "apart", { ZQCRect(0, 0, 10, 10), ZQCRect(20, 20, 30, 30) }, 2 },
        { "touching edges merge", { ZQCRect(0, 0, 10, 10), ZQCRect(10, 0, 20, 10) }, 1 },
        { "a chain closes through a later union", { ZQCRect(0, 0, 10, 10), ZQCRect(40, 0, 50, 10), ZQCRect(8, 0, 42, 5) }, 1 },
        { "empty ones are never queued", { ZQCRect(5, 5, 5, 9), ZQCRect(0, 0, 4, 4) }, 1 },
    };
    for (const Case& c : cases) {
        for (const ZQCRect& rect : c.rects)
            panel.AddUpdateRect(rect);
        panel.MergeUpdateRects();
        const std::vector<ZQCRect>& rects = panel.GetUpdateRects();
        EXPECT_EQ(rects.size(), c.merged) << c.name;
        for (std::size_t a = 0; a < rects.size(); ++a)
            for (std::size_t b = a + 1; b < rects.size(); ++b)
                EXPECT_FALSE(rects[a].Intersects(rects[b])) << c.name;
        EXPECT_TRUE(panel.PaintSprites()) << c.name;
        EXPECT_TRUE(panel.GetUpdateRects().empty()) << c.name;
    }
}

// The merged rectangles are the least the rule allows: each is the union of the queued rectangles
// it holds, every queued one lies inside one of them, and no two touch. Rows whose exact result
// tells a merge that stops too soon (a union that grows back over a rectangle passed before) from
// one that goes too far (a pinwheel of four apart, one alone between two), in either order; then
// a crowd of sprites' old and new places.
TEST_F(SpritePanels, MergedRectanglesAreTheUnionsOfTheQueuedOnesTheyHold)
{
    ASSERT_TRUE(BringScene({ Backdrop(0) }));
    ZQCSpritePanel& panel = *Scene();
    using Edges = std::array<int, 4>;
    const auto edges = [](const ZQCRect& rect) { return Edges { rect.m_Left, rect.m_Top, rect.m_Right, rect.m_Bottom }; };
    const auto merge = [&](const std::vector<ZQCRect>& rects) {
        for (const ZQCRect& rect : rects)
            panel.AddUpdateRect(rect);
        panel.MergeUpdateRects();
        std::vector<Edges> merged;
        for (const ZQCRect& rect : panel.GetUpdateRects())
            merged.push_back(edges(rect));
        std::sort(merged.begin(), merged.end());
        return merged;
    };
    struct Case {
        const char* name;
        std::vector<ZQCRect> rects;
        std::vector<Edges> merged;
    };
    const std::vector<ZQCRect> pinwheel { ZQCRect(0, 0, 30, 10), ZQCRect(32, 0, 42, 30), ZQCRect(12, 32, 42, 42), ZQCRect(0, 12, 10, 42) };
    const Case cases[] = {
        { "a union grows back over one passed", { ZQCRect(0, 0, 100, 10), ZQCRect(20, 30, 30, 40), ZQCRect(50, 5, 60, 35) },
            { { 0, 0, 100, 40 } } },
        { "a union grows back over one passed, queued last first", { ZQCRect(50, 5, 60, 35), ZQCRect(20, 30, 30, 40), ZQCRect(0, 0, 100, 10) },
            { { 0, 0, 100, 40 } } },
        { "a pinwheel of four apart stays four", pinwheel, { { 0, 0, 30, 10 }, { 0, 12, 10, 42 }, { 12, 32, 42, 42 }, { 32, 0, 42, 30 } } },
        { "a pinwheel with its middle filled is one", { pinwheel[0], pinwheel[1], pinwheel[2], pinwheel[3], ZQCRect(10, 10, 32, 32) },
            { { 0, 0, 42, 42 } } },
        { "one between two apart stays alone", { ZQCRect(0, 0, 10, 10), ZQCRect(20, 20, 30, 30), ZQCRect(12, 12, 18, 18) },
            { { 0, 0, 10, 10 }, { 12, 12, 18, 18 }, { 20, 20, 30, 30 } } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(merge(c.rects), c.merged) << c.name;
        EXPECT_TRUE(panel.PaintSprites()) << c.name;
    }

    // A hundred 32 x 24 sprites over 640 x 480, each queued at its old place and at its new one a
    // few pixels on.
    std::vector<ZQCRect> crowd;
    std::uint32_t seed = 12345;
    const auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(range));
    };
    for (int i = 0; i < 100; ++i) {
        const int x = next(608);
        const int y = next(456);
        const int dx = next(9) - 4;
        const int dy = next(9) - 4;
        crowd.emplace_back(x, y, x + 32, y + 24);
        crowd.emplace_back(x + dx, y + dy, x + dx + 32, y + dy + 24);
    }
    const std::vector<Edges> merged = merge(crowd);
    EXPECT_LT(merged.size(), crowd.size() / 2) << "sprites that overlap share a rectangle";
    for (std::size_t a = 0; a < merged.size(); ++a) {
        ZQCRect held;
        for (const ZQCRect& rect : crowd)
            if (rect.m_Left >= merged[a][0] && rect.m_Top >= merged[a][1] && rect.m_Right <= merged[a][2] && rect.m_Bottom <= merged[a][3])
                held.Union(rect);
        EXPECT_EQ(edges(held), merged[a]) << "merged rectangle " << a << " is the union of the ones it holds";
        for (std::size_t b = a + 1; b < merged.size(); ++b) {
            const ZQCRect first(merged[a][0], merged[a][1], merged[a][2], merged[a][3]);
            EXPECT_FALSE(first.Intersects(ZQCRect(merged[b][0], merged[b][1], merged[b][2], merged[b][3]))) << a << " and " << b;
        }
    }
    for (const ZQCRect& rect : crowd) {
        const bool covered = std::any_of(merged.begin(), merged.end(), [&rect](const Edges& m) {
            return rect.m_Left >= m[0] && rect.m_Top >= m[1] && rect.m_Right <= m[2] && rect.m_Bottom <= m[3];
        });
        EXPECT_TRUE(covered) << rect.m_Left << "," << rect.m_Top << " " << rect.m_Right << "," << rect.m_Bottom;
    }
    EXPECT_TRUE(panel.PaintSprites());
}

// A repaint draws into an image of the panel's size. When that image gets no bitmap (here the
// layer's bitmap memory is held below what the panel's picture takes), the sprites free their
// other frames, and once there is none to free the low-memory message shows, once for the panel;
// the rectangles wait for the next pass. A panel whose window gives no slate only fails the
// repaint.
TEST_F(SpritePanels, ARepaintWithoutItsImageFreesFramesThenReportsOnceAndOneWithoutAWindowOnlyFails)
{
    const auto loadEveryFrame = [this] {
        for (int pass = 0; pass < 20 && !(Sprite(10)->IsFrameLoaded(1) && Sprite(10)->IsFrameLoaded(2) && Sprite(10)->IsFrameLoaded(3)); ++pass)
            Pass(10);
        return Sprite(10)->IsFrameLoaded(1) && Sprite(10)->IsFrameLoaded(2) && Sprite(10)->IsFrameLoaded(3);
    };
    const auto loadedFrames = [this] {
        int loaded = 0;
        for (int i = 0; i < 4; ++i)
            loaded += Sprite(10)->IsFrameLoaded(i) ? 1 : 0;
        return loaded;
    };
    const auto lowMemoryBoxes = [] {
        int shown = 0;
        for (const plat::ShownMessageBox& box : plat::TakeShownMessageBoxes())
            shown += box.text.find("running low on memory") != std::string::npos ? 1 : 0;
        return shown;
    };

    // A walker whose frames load on idle passes, and so may be freed again.
    SpriteSpec idleLoader = Walker(0);
    idleLoader.mode |= static_cast<int>(ZQCSpriteObject::IdleLoader);
    idleLoader.loadFirst = 1;
    idleLoader.loadLast = 1;
    ASSERT_TRUE(BringScene({ Backdrop(0), SpriteObject(10, idleLoader) }));
    ASSERT_TRUE(loadEveryFrame());
    plat::TakeShownMessageBoxes();
    ZQCSpritePanel& panel = *Scene();
    plat::RefuseBitmapsOver(std::size_t { 64 } << 20);
    panel.SetRect(ZQCRect(0, 0, 32767, 2100));
    panel.AddUpdateRect(ZQCRect(0, 0, 10, 10));
    EXPECT_FALSE(panel.PaintSprites());
    EXPECT_EQ(loadedFrames(), 1) << "the frames but the current one are freed";
    EXPECT_EQ(lowMemoryBoxes(), 0) << "freeing frames made room: nothing to report";
    EXPECT_EQ(panel.GetUpdateRects().size(), 1u);
    EXPECT_FALSE(panel.PaintSprites());
    EXPECT_EQ(lowMemoryBoxes(), 1) << "nothing more to free";
    EXPECT_FALSE(panel.PaintSprites());
    EXPECT_EQ(lowMemoryBoxes(), 0) << "once for the panel";
    EXPECT_EQ(panel.GetUpdateRects().size(), 1u);
    plat::RefuseBitmapsOver(0);
    panel.SetRect(ZQCRect(0, 0, 200, 150));
    EXPECT_TRUE(panel.PaintSprites());
    EXPECT_TRUE(panel.GetUpdateRects().empty());

    ASSERT_TRUE(BringScene({ Backdrop(0), SpriteObject(10, idleLoader) }));
    ASSERT_TRUE(loadEveryFrame());
    plat::TakeShownMessageBoxes();
    Scene()->MarkClosing();
    Scene()->AddUpdateRect(ZQCRect(0, 0, 10, 10));
    EXPECT_FALSE(Scene()->PaintSprites()) << "no window slate";
    EXPECT_EQ(loadedFrames(), 4) << "no frame is freed";
    EXPECT_EQ(lowMemoryBoxes(), 0);
    EXPECT_EQ(Scene()->GetUpdateRects().size(), 1u);
}

TEST_F(SpritePanels, AutoPlayStartsAtLoadAndAnotherWaitsForItsEnabledBit)
{
    ASSERT_TRUE(BringScene({ SpriteObject(10, Walker(0)), SpriteObject(11, Walker(0), 0) }));
    EXPECT_TRUE(Sprite(10)->IsPlaying());
    EXPECT_FALSE(Sprite(11)->IsPlaying());
    ASSERT_EQ(Sprite(11)->SetBoolProperty(75, true), PropertyResult::Done);
    EXPECT_TRUE(Sprite(11)->IsPlaying());
}

// After a pass the panel knows when its animation next has work: a walker's next move, a slow
// walker's next whole pixel rather than its next move time, the next frame, a Time procedure's
// second, the playlist's first pick; at once while frames still load; nothing before a message
// once nothing of the scene is timed (a Time procedure that ran included). Each row is a scene
// of its own, on a fresh page.
class SpritePanelNextWork : public SpritePanels, public testing::WithParamInterface<int> { };

TEST_P(SpritePanelNextWork, APassKnowsWhenTheAnimationNextHasWork)
{
    SpriteSpec slow { .frameCount = 4, .fileName = "bird", .mode = 128 | 2, .pathType = 1, .atBoundary = 4, .speedX = 10, .loops = 0 };
    SpriteSpec framed { .frameCount = 4, .fileName = "bird", .msPerFrame = 70, .mode = 128 | 8, .atEnd = 1, .loops = 0 };
    SpriteSpec still { .frameCount = 1, .fileName = "bird", .mode = 128 };
    SpriteSpec loading = Walker(400);
    loading.mode |= 256;
    loading.loadFirst = 1;
    loading.loadLast = 1;
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::vector<std::uint8_t>>> objects;
        // A Time procedure on sprite 10 with this trigger, or none.
        int timeTrigger;
        bool playlist;
        bool due;
        // The due tick's distance from the clock of the pass.
        DWORD after;
    };
    const Case cases[] = {
        { "a walker's next move", { SpriteObject(10, Walker(400)) }, -1, false, true, 25 },
        { "a slow walker's next whole pixel", { SpriteObject(10, slow) }, -1, false, true, 100 },
        { "the next frame", { SpriteObject(10, framed) }, -1, false, true, 70 },
        { "the earliest of two sprites", { SpriteObject(10, slow), SpriteObject(11, framed) }, -1, false, true, 70 },
        { "a Time procedure's second", { SpriteObject(10, still) }, 2, false, true, 2000 },
        { "the playlist's first pick", { Backdrop(0), Group({ 7 }, { { 0, 0 } }) }, -1, true, true, 500 },
        { "frames still to load", { SpriteObject(10, loading) }, -1, false, true, 0 },
        { "nothing timed", { SpriteObject(10, still) }, -1, false, false, 0 },
        { "a Time procedure that ran", { SpriteObject(10, still) }, 0, false, false, 0 },
    };
    static_assert(std::size(cases) == 9, "the suite's range below names every row");
    const Case& c = cases[GetParam()];
    // A clock away from 0, which a sprite's last-move times take for "not moved yet".
    plat::SetClockSpinStep(0);
    plat::SetClock(100000);
    if (c.playlist)
        FillCollection({ 7 });
    ASSERT_TRUE(BringScene(c.objects)) << c.name;
    if (c.timeTrigger >= 0) {
        ASSERT_TRUE(Sprite(10)->GetEvents().Add(std::make_unique<ProbeProcedure>(zq::sprite_event::Time, nullptr, c.timeTrigger))) << c.name;
    }
    const std::uint32_t now = plat::ClockNow();
    EXPECT_TRUE(Scene()->Animate(1)) << c.name;
    DWORD due = 0;
    EXPECT_EQ(static_cast<bool>(Scene()->NextWorkDue(due)), c.due) << c.name;
    if (c.due) {
        EXPECT_EQ(due - now, c.after) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SpritePanelNextWork, testing::Range(0, 9));

// The engine's pass tells the loop what the panel knows: a walker's next move, then, once the
// walker has stopped at its boundary, nothing before a message.
TEST_F(SpritePanels, TheEnginesPassCarriesTheAnimationsNextWorkToTheLoop)
{
    plat::SetClockSpinStep(0);
    plat::SetClock(100000);
    SpriteSpec walker = Walker(400);
    walker.startX = 180;
    ASSERT_TRUE(BringScene({ SpriteObject(10, walker) }));
    const std::uint32_t now = plat::ClockNow();
    EXPECT_TRUE(m_Real->RunIdleHandlers(1));
    DWORD due = 0;
    ASSERT_EQ(m_Real->GetNextIdlePass(due), zq::NextIdlePass::At);
    EXPECT_EQ(due - now, 25u);
    // At 400 pixels a second the walker leaves the 200-pixel panel and stops there.
    for (int pass = 0; pass < 20; ++pass) {
        plat::SetClock(due);
        EXPECT_TRUE(m_Real->RunIdleHandlers(1)) << "the panel has sprites, so it reports work";
        if (!Sprite(10)->IsPlaying())
            break;
        ASSERT_EQ(m_Real->GetNextIdlePass(due), zq::NextIdlePass::At) << pass;
    }
    ASSERT_FALSE(Sprite(10)->IsPlaying());
    EXPECT_EQ(m_Real->GetNextIdlePass(due), zq::NextIdlePass::AfterMessage);
}

TEST_F(SpritePanels, GroupsDropUnknownIdsWithTheirOffsets)
{
    FillCollection({ 7, 8 });
    ASSERT_TRUE(BringScene({ Backdrop(0), Group({ 7, 99, 8 }, { { 0, 0 }, { 5, 5 }, { 10, 10 } }) }));
    ZQCClipRect& group = TheGroup();
    EXPECT_EQ(group.m_SpriteIds, (std::vector<int> { 7, 8 }));
    ASSERT_EQ(group.m_Offsets.size(), 2u);
    EXPECT_EQ(group.m_Offsets[1].m_X, 10);
    EXPECT_EQ(Scene()->GetPlaylist().GetItemTotal(), 2);
    ZQCSpriteObject* eight = zq::TitleSpriteCollection()->FindByKey(8, nullptr);
    ASSERT_NE(eight, nullptr);
    EXPECT_EQ(eight->GetCurrentPosition().m_X, 30);
    EXPECT_EQ(eight->GetBoundary().m_Right, 180);
}

TEST_F(SpritePanels, ThePlaylistWaitsForTheUserToRestThenAlternatesItsItems)
{
    FillCollection({ 7, 8 });
    ASSERT_TRUE(BringScene({ Backdrop(0), Group({ 7, 8 }, { { 0, 0 }, { 0, 50 } }) }));
    ZQCSpritePanel& panel = *Scene();
    ZQCRandomPlaylist& playlist = panel.GetPlaylist();
    // A mouse that keeps moving keeps the clock at its start.
    for (int pass = 0; pass < 10; ++pass) {
        plat::AdvanceClock(100);
        (void)panel.Animate(0);
        (void)panel.Animate(1);
    }
    EXPECT_EQ(playlist.GetCurrent(), nullptr);
    Pass(600);
    ZQCSpriteObject* first = playlist.GetCurrent();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(panel.GetSprites().Contains(first));
    EXPECT_TRUE(panel.GetObjects().Contains(first));
    // It walks out of its group's area at 400 pixels a second and stops there.
    for (int pass = 0; pass < 40 && playlist.GetCurrent() == first; ++pass)
        Pass(25);
    EXPECT_NE(playlist.GetCurrent(), first);
    EXPECT_FALSE(panel.GetObjects().Contains(first)) << "the collection's sprite left the page undeleted";
    EXPECT_EQ(playlist.GetDelay(), 2000);
    Pass(1000);
    EXPECT_EQ(playlist.GetCurrent(), nullptr);
    Pass(1100);
    ASSERT_NE(playlist.GetCurrent(), nullptr);
    EXPECT_NE(playlist.GetCurrent(), first) << "two items alternate";
}

TEST_F(SpritePanels, APlaylistWithNoItemsHandsOutNothing)
{
    FillCollection({});
    ASSERT_TRUE(BringScene({ Backdrop(0), Group({ 3, 4 }, { { 0, 0 }, { 0, 0 } }) }));
    for (int pass = 0; pass < 10; ++pass)
        Pass(500);
    EXPECT_EQ(Scene()->GetPlaylist().GetChosen(), -1);
    EXPECT_EQ(Scene()->GetPlaylist().GetItemTotal(), 0);
}

TEST_F(SpritePanels, ThePageOfAWalkingPlaylistSpriteCloses)
{
    FillCollection({ 7 });
    ASSERT_TRUE(BringScene({ Backdrop(0), Group({ 7 }, { { 0, 0 } }) }));
    Pass(600);
    ZQCSpriteObject* walker = Scene()->GetPlaylist().GetCurrent();
    ASSERT_NE(walker, nullptr);
    Pass(25);
    EXPECT_TRUE(m_Real->RemoveOpenPage(m_Real->FindOpenPage(0)));
    EXPECT_EQ(walker->GetOwner(), nullptr);
    EXPECT_EQ(walker->GetNotifier(), nullptr);
    EXPECT_FALSE(walker->IsFrameLoaded(0)) << "its pictures went with the panel";
}

// A handler that takes the collection's sprite out of the panel showing it, with and without a
// dispatch around it: the sprite is the collection's, so the panel's list refuses to remove it as
// its own and only takes it out, freeing nothing, and the collection still finds it whole when the
// page later closes. Each case brings its own engine.
class CollectionSpriteTakenOut : public SpritePanels, public testing::WithParamInterface<bool> { };

TEST_P(CollectionSpriteTakenOut, StaysWithTheCollection)
{
    const bool inDispatch = GetParam();
    FillCollection({ 7 });
    ASSERT_TRUE(BringScene({ Backdrop(0), Group({ 7 }, { { 0, 0 } }) }));
    Pass(600);
    ZQCSpriteObject* walker = Scene()->GetPlaylist().GetCurrent();
    ASSERT_NE(walker, nullptr);
    ASSERT_TRUE(Scene()->GetObjects().Contains(walker));
    const auto takeOut = [&] {
        EXPECT_FALSE(Scene()->GetObjects().Remove(walker));
        EXPECT_TRUE(Scene()->GetObjects().Contains(walker)) << "a refused removal leaves it shown";
        EXPECT_TRUE(Scene()->GetObjects().TakeOut(walker));
    };
    if (inDispatch) {
        zq::DispatchScope dispatch;
        takeOut();
    } else {
        takeOut();
    }
    Pass(25);
    ZQCSpriteObject* again = zq::TitleSpriteCollection()->FindByKey(7, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetId(), 7);
    EXPECT_FALSE(again->IsDead());
    EXPECT_TRUE(m_Real->RemoveOpenPage(m_Real->FindOpenPage(0)));
    again = zq::TitleSpriteCollection()->FindByKey(7, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetOwner(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(SpritePanels, CollectionSpriteTakenOut, testing::Values(true, false),
    [](const testing::TestParamInfo<bool>& info) { return info.param ? "InADispatch" : "OutsideADispatch"; });

TEST_F(SpritePanels, NegativeCollectionCountsReadNothing)
{
    ASSERT_TRUE(BringScene({ Backdrop(0) }));
    zq::writers::BigEndianBytes bytes;
    bytes.Be16(0).Be16(-4);
    ZQCBinaryReader reader(bytes.Get().data(), static_cast<std::int32_t>(bytes.Size()));
    ZQCSpriteCollection collection;
    EXPECT_TRUE(collection.ReadFromStore(reader));
    EXPECT_TRUE(collection.GetSprites().IsEmpty());
}

TEST_F(SpritePanels, EveryCutOfASpriteRecordAndOfTheCollectionFailsCleanly)
{
    ASSERT_TRUE(BringScene({ Backdrop(0) }));
    SpriteSpec full = Walker(30);
    full.hotX = 2;
    full.hotY = 2;
    full.polyBoundary = HitMaskRecord({ .width = 8, .height = 2, .rows = 2, .cell = 2, .runs = { { 0, 4, 0 }, { 1, 3, 0 } } });
    full.points = { { 1, 2 }, { 3, 4 }, { 5, 6 }, { 7, 8 } };
    const std::vector<std::uint8_t> record = SpriteRecord({ .id = 4, .zOrder = 1 }, full);
    for (std::size_t size = 0; size <= record.size(); ++size) {
        ZQCBinaryReader reader(record.data(), static_cast<std::int32_t>(size));
        ZQCSpriteObject sprite;
        EXPECT_EQ(static_cast<bool>(sprite.ReadFromStore(reader, nullptr, zq::obj::SpriteObject)), size == record.size()) << size;
    }
    const std::vector<std::uint8_t> block = zq::writers::WriteSpriteCollection(kBirdsFolderName,
        { { .baseRecord = BaseRecord({ .id = 7 }), .sprite = full }, { .baseRecord = BaseRecord({ .id = 8 }), .sprite = full } });
    for (std::size_t size = 0; size <= block.size(); ++size) {
        ZQCBinaryReader reader(block.data(), static_cast<std::int32_t>(size));
        ZQCSpriteCollection collection;
        EXPECT_EQ(static_cast<bool>(collection.ReadFromStore(reader)), size == block.size()) << size;
        EXPECT_LE(collection.GetSprites().GetCount(), 2);
    }
}

TEST_F(SpritePanels, ASpriteTheCollectionCannotListStaysWithTheCaller)
{
    ASSERT_TRUE(BringScene({ Backdrop(0) }));
    ZQCSpriteCollection collection;
    const RefusedHandOver refused = HandOverWithoutNode<ZQCSpriteObject>([&](auto&& sprite) { return collection.Add(std::move(sprite)); });
    EXPECT_FALSE(refused.taken);
    EXPECT_TRUE(refused.kept);
    EXPECT_EQ(refused.freed, 0);
    EXPECT_TRUE(collection.GetSprites().IsEmpty());
}

// What a hostile procedure does to its sprite or page.
enum class Deed { ClosePage, RemoveItself, Hide, Stop, Disable, ChangeFrames, DropAllFrames, AddMissingFrames, StopPartner };

TEST_F(SpritePanels, HostileProceduresInTheMiddleOfAPass)
{
    struct Case {
        const char* name;
        std::int32_t event;
    };
    const Case events[] = {
        { "collision", zq::sprite_event::Collision }, { "boundary", zq::sprite_event::HitBoundary },
        { "frame", zq::sprite_event::Frame }, { "time", zq::sprite_event::Time },
        { "drag end", zq::sprite_event::ButtonUp }, { "loop", zq::sprite_event::Loop },
        // A procedure with no region is outside it from the start.
        { "region exit", zq::sprite_event::ExitRegion }, { "last frame", zq::sprite_event::LastFrame },
    };
    const Deed deeds[] = { Deed::ClosePage, Deed::RemoveItself, Deed::Hide, Deed::Stop, Deed::Disable, Deed::ChangeFrames, Deed::DropAllFrames,
        Deed::AddMissingFrames, Deed::StopPartner };
    for (const Case& c : events) {
        for (const Deed deed : deeds) {
            SCOPED_TRACE(std::string(c.name) + " deed " + std::to_string(static_cast<int>(deed)));
            SpriteSpec left = Walker(200);
            left.atBoundary = 2;
            left.startX = 150;
            left.mode |= 16;
            SpriteSpec right = Walker(-200);
            right.atBoundary = 2;
            right.startX = 170;
            ASSERT_TRUE(BringScene({ Backdrop(0), SpriteObject(10, left), SpriteObject(11, right) }));
            ZQCSpriteObject& sprite = *Sprite(10);
            const auto act = [this, deed](ZQCEventObject* context) {
                auto* target = static_cast<ZQCSpriteObject*>(context);
                switch (deed) {
                case Deed::ClosePage: (void)m_Real->RemoveOpenPage(m_Real->FindOpenPage(0)); break;
                case Deed::RemoveItself:
                    if (ZQCPanel* panel = target->GetOwner())
                        (void)panel->GetObjects().Remove(target);
                    break;
                case Deed::Hide: (void)target->SetBoolProperty(30, false); break;
                case Deed::Stop: target->Stop(); break;
                case Deed::Disable: (void)target->SetBoolProperty(75, false); break;
                case Deed::ChangeFrames: (void)target->SetIntProperty(36, 1); break;
                case Deed::DropAllFrames: (void)target->SetIntProperty(36, 0); break;
                // Frames 5 to 9 are not on disk.
                case Deed::AddMissingFrames: (void)target->SetIntProperty(36, 9); break;
                // The partner is stopped and its frames go while the first sprite's pass runs.
                case Deed::StopPartner:
                    if (ZQCSpriteObject* partner = target->FindPartner(target->GetId() == 10 ? 11 : 10)) {
                        partner->Stop();
                        (void)partner->SetIntProperty(36, 0);
                    }
                    break;
                }
            };
            ASSERT_TRUE(sprite.GetEvents().Add(std::make_unique<ProbeProcedure>(c.event, act, c.event == zq::sprite_event::Frame ? 2 : 0, 15)));
            ASSERT_TRUE(Sprite(11)->GetEvents().Add(std::make_unique<ProbeProcedure>(c.event, act, 0, 15)));
            if (c.event == zq::sprite_event::ButtonUp) {
                // The panel's input hands the mouse on inside a dispatch.
                zq::DispatchScope dispatch;
                ASSERT_TRUE(sprite.OnMouseDown(ZQCPoint(155, 5)));
                (void)sprite.OnMouseMove(ZQCPoint(150, 5));
                (void)sprite.OnMouseUp(ZQCPoint(150, 5), false);
            }
            for (int pass = 0; pass < 60 && Scene() != nullptr; ++pass)
                IdlePass(25);
        }
    }
}

TEST_F(SpritePanels, ThePanelGoesBetweenPassesAndDuringADrag)
{
    SpriteSpec dragged = Walker(0);
    dragged.mode |= 16;
    ASSERT_TRUE(BringScene({ Backdrop(0), SpriteObject(10, dragged) }));
    Pass(25);
    EXPECT_TRUE(m_Real->RemoveOpenPage(m_Real->FindOpenPage(0)));
    plat::AdvanceClock(25);
    (void)m_Real->RunIdleHandlers(1);

    ASSERT_TRUE(BringScene({ Backdrop(0), SpriteObject(10, dragged) }));
    ZQCSpriteObject& sprite = *Sprite(10);
    // The panel's input hands the mouse on inside a dispatch.
    zq::DispatchScope dispatch;
    ASSERT_TRUE(sprite.OnMouseDown(ZQCPoint(3, 3)));
    ASSERT_TRUE(sprite.GetEvents().Add(std::make_unique<ProbeProcedure>(zq::sprite_event::MouseMove, [this](ZQCEventObject*) {
        EXPECT_TRUE(m_Real->RemoveOpenPage(m_Real->FindOpenPage(0)));
    })));
    (void)sprite.OnMouseMove(ZQCPoint(30, 30));
    EXPECT_EQ(m_Real->FindOpenPage(0), nullptr);
}

}
}
