// The bitmap actions: their records; PaintBitmap's picture over its owner's area and ClearBitmap's
// repaint of the last such area; CreateBitmap's marker in the object list, replaced in place on a
// navigator; CacheBitmap's calls into the title's frame cache; ChangeVexaPanelBmp's new background
// on scrolling sprite panels only; and owners that go between the actions.
#include "actions/ActionsState.h"
#include "actions/BitmapActions.h"
#include "foundation/ZQCBinaryStream.h"
#include "objects/ZQCBitmap.h"
#include "objects/ZQCNavigatorPanel.h"
#include "objects/ZQCTransparentSpritePanel.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/ScenePages.h"
#include "tests/support/ScrollingSpriteScene.h"

#include <string>
#include <vector>

namespace zqtest {
namespace {

// Fill values of the two small test pictures. The tests read these back from the view and compare
// them with StripeAt for the untouched background, so each value must differ from the stripe at
// the points sampled; otherwise a picture that was never drawn would go unnoticed.
constexpr BYTE kSpotIndex = 150;
constexpr BYTE kBlotIndex = 160;
constexpr int kFirstSprite = 5;
constexpr int kSecondSprite = 6;

// The frame-cache calls a title is given, as "cache 5", "drop 5" and "clear".
class FrameCacheTitle : public QuietTitle {
public:
    // The overrides note the call and do no caching, so m_Calls holds what an action asked for, in
    // order. The id is turned into text at once, and the sprite need not outlive the call.
    void CacheSpriteFrames(ZQCDisplayObject* sprite) override { m_Calls.push_back("cache " + std::to_string(sprite->GetId())); }
    void UncacheSpriteFrames(ZQCDisplayObject* sprite) override { m_Calls.push_back("drop " + std::to_string(sprite->GetId())); }
    void ClearFrameCache() override { m_Calls.push_back("clear"); }

    std::vector<std::string> m_Calls;
};

// Runs one PaintBitmap from a temporary action. The action is gone on return, so what a later
// ClearOn can work from is the area kept in zq::ActionsFloor(), not anything in this object.
ZQCBool PaintAt(ZQCEventObject* owner, const char* name, int x, int y)
{
    ZQCPaintBitmapAction action;
    action.SetOwner(owner);
    action.m_ImageName = name;
    action.m_Position = ZQCPoint(x, y);
    return action.Execute();
}

// Uses a fresh action that is given an owner and no area: the area to repaint has to come from the
// shared state the last paint left behind.
ZQCBool ClearOn(ZQCEventObject* owner)
{
    ZQCClearBitmapAction action;
    action.SetOwner(owner);
    return action.Execute();
}

// The result of SetParameters is dropped on purpose; the tests judge a creation by what Execute
// returns and by the object list afterwards.
ZQCBool CreateAt(ZQCEventObject* owner, const char* name, int x, int y)
{
    ZQCCreateBitmapAction action;
    (void)action.SetParameters(name, ZQCPoint(x, y), false, owner);
    return action.Execute();
}

// Rectangles are compared as text so that a failed expectation prints both sets of coordinates.
std::string Text(const ZQCRect& rect)
{
    return ProbeObject::RectText(rect);
}

// The ids of the panel's objects in list order; a new marker shows as 0.
std::vector<int> Ids(ZQCPanel& panel)
{
    // Walks from First() to the end through Next(). Markers are told apart by kind and not by id,
    // so several markers in one list all show as 0 and are distinguished by their place.
    std::vector<int> ids;
    ZQCDisplayObjectList& objects = panel.GetObjects();
    for (ZQCDisplayObject* object = objects.First(); object != nullptr; object = objects.Next(object))
        ids.push_back(object->GetKind() == zq::obj::NavPositionBitmap ? 0 : object->GetId());
    return ids;
}

class BitmapActions : public ScrollingSpriteScene {
protected:
    // Opens the scrolling scene first and writes the pictures afterwards, which works because no
    // action has asked for them yet. Returns false as soon as the scene fails, so callers assert
    // on it before touching Backdrop() or Scrolling(). A test that passes its own title keeps the
    // pointer to read it later.
    bool BringPictures(ZQCTitleAppBase* title = nullptr)
    {
        if (!BringScrollingScene(zq::panel::ScrollingSpritePanel, { StillSprite(kFirstSprite, 150, 5), StillSprite(kSecondSprite, 170, 5) }, title))
            return false;
        m_Folder.Write("data/page/spot.dib", SolidBmp(10, 10, kSpotIndex));
        m_Folder.Write("data/page/blot.dib", SolidBmp(10, 10, kBlotIndex));
        // Begins with the bitmap signature but has no header behind it, so the file is found and
        // then fails to load, unlike "nowhere", which has no file at all.
        m_Folder.Write("data/page/broken.dib", "BM garbage, no header");
        // 300 pixels wide, so that the panel's content width and a scroll to 60 can both be
        // checked after the background changes.
        m_Folder.Write("data/page/wide.dib", SolidBmp(300, 40, 90));
        return true;
    }
    // Looks the object up by id 1 on each call, so the result follows the panel's current list and
    // must not be kept once the page is closed.
    ZQCDisplayObject* Backdrop() { return Scrolling()->FindObjectById(1); }
};

TEST(BitmapActionRecords, ReadTheirFieldsAndRefuseShortRecords)
{
    // Name indexes are 0 (no name), so the records read without a store.
    const std::vector<std::uint8_t> create = { 0, 0, 0, 12, 0xFF, 0xFE, 0, 1 };
    const std::vector<std::uint8_t> paint = { 0, 0, 0, 3, 0, 4 };
    // Fields are two bytes each, high byte first: panel id 0xFFFF, no name, scroll point 40 and 2,
    // transition 5.
    const std::vector<std::uint8_t> change = { 0xFF, 0xFF, 0, 0, 0, 40, 0, 2, 0, 5 };
    const std::vector<std::uint8_t> cache = { 0xFF, 0xF0, 0, 7 };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> record;
        // A plain function pointer, so each entry's lambda must return exactly ZQCAction*; that is
        // why the table casts every new action to the base type.
        ZQCAction* (*make)();
    };
    const Case cases[] = {
        { "CreateBitmap", create, [] { return static_cast<ZQCAction*>(new ZQCCreateBitmapAction); } },
        { "PaintBitmap", paint, [] { return static_cast<ZQCAction*>(new ZQCPaintBitmapAction); } },
        { "ChangeVexaPanelBmp", change, [] { return static_cast<ZQCAction*>(new ZQCChangeVexaPanelBmpAction); } },
        { "CacheBitmap", cache, [] { return static_cast<ZQCAction*>(new ZQCCacheBitmapAction); } },
    };
    for (const Case& c : cases) {
        std::unique_ptr<ZQCAction> whole(c.make());
        ZQCBinaryReader reader(c.record.data(), static_cast<std::int32_t>(c.record.size()));
        EXPECT_TRUE(whole->ReadFromStore(reader, nullptr)) << c.name;
        std::unique_ptr<ZQCAction> cut(c.make());
        // One byte less cuts the last field in half: the 8-byte CreateBitmap record becomes 7
        // bytes and its final flag has a single byte left. A fresh action is used so that nothing
        // from the whole read can help.
        ZQCBinaryReader shortReader(c.record.data(), static_cast<std::int32_t>(c.record.size() - 1));
        EXPECT_FALSE(cut->ReadFromStore(shortReader, nullptr)) << c.name;
    }

    ZQCCreateBitmapAction created;
    ZQCBinaryReader createReader(create.data(), static_cast<std::int32_t>(create.size()));
    ASSERT_TRUE(created.ReadFromStore(createReader, nullptr));
    // The y bytes 0xFF 0xFE must be read as signed, giving -2 and not 65534.
    EXPECT_EQ(created.m_Position, ZQCPoint(12, -2));
    EXPECT_TRUE(created.m_Transparent);
    ZQCChangeVexaPanelBmpAction changed;
    ZQCBinaryReader changeReader(change.data(), static_cast<std::int32_t>(change.size()));
    ASSERT_TRUE(changed.ReadFromStore(changeReader, nullptr));
    // 0xFFFF likewise reads as -1, not 65535.
    EXPECT_EQ(changed.m_PanelId, -1);
    EXPECT_EQ(changed.m_ScrollPoint, ZQCPoint(40, 2));
    EXPECT_EQ(changed.m_Transition, 5);
}

TEST(BitmapActionRecords, CacheBitmapKeepsItsOwnerAsTargetAndItsCopyTakesNothingOfTheBase)
{
    const std::vector<std::uint8_t> record = { 0, 57, 0xFF, 0xF0, 0, 1 };
    // After the action id.
    ZQCCacheBitmapAction read;
    // The reader starts two bytes in, leaving the four bytes that hold the object id (0xFFF0, or
    // -16) and the load flag.
    ZQCBinaryReader reader(record.data() + 2, static_cast<std::int32_t>(record.size() - 2));
    ZQCDisplayObject holder;
    ASSERT_TRUE(read.ReadFromStore(reader, &holder));
    EXPECT_EQ(read.m_ObjectId, -16);
    EXPECT_TRUE(read.m_Load);
    // The object passed to ReadFromStore lands in m_Target, while the base class's owner stays
    // empty. The two are separate fields, and Execute is later driven through m_Target alone in
    // these tests.
    EXPECT_EQ(read.m_Target, &holder);
    EXPECT_EQ(read.GetOwner(), nullptr);

    // Both base fields are set on the source first, so a copy that carried them over would fail
    // the next two checks. The action's own fields must still be copied.
    read.SetOwner(&holder);
    read.SetOwnerFolder(false);
    ZQCCacheBitmapAction copy(read);
    EXPECT_EQ(copy.GetOwner(), nullptr);
    EXPECT_TRUE(copy.UsesOwnerFolder());
    EXPECT_EQ(copy.m_Target, &holder);
    EXPECT_EQ(copy.m_ObjectId, -16);
    EXPECT_TRUE(copy.m_Load);
}

TEST_F(BitmapActions, PaintDrawsOverTheOwnersAreaAndClearRepaintsOnlyTheLastArea)
{
    ASSERT_TRUE(BringPictures()) << Log();
    const ZQCRect backdropRect = Backdrop()->GetRect();
    ASSERT_TRUE(PaintAt(Backdrop(), "spot", 20, 5)) << Log();
    // The picture covers x 20 to 29 and y 5 to 14, so (25, 10) is inside it and (31, 10) in the
    // next check lies just past its right edge.
    EXPECT_EQ(ViewPixel(25, 10), kSpotIndex);
    EXPECT_EQ(ViewPixel(31, 10), StripeAt(31));
    // Painting must leave the owner where it was, even though the picture is drawn at another
    // place and size.
    EXPECT_EQ(Text(Backdrop()->GetRect()), Text(backdropRect));
    ASSERT_TRUE(PaintAt(Backdrop(), "blot", 50, 5));
    // One area is remembered, not a list: the second paint replaces the first. The 10 by 10
    // picture at (50, 5) gives (50, 5, 60, 15).
    EXPECT_EQ(Text(zq::ActionsFloor().paintedBitmapRect), Text(ZQCRect(50, 5, 60, 15)));

    ASSERT_TRUE(ClearOn(Backdrop()));
    EXPECT_EQ(ViewPixel(55, 10), StripeAt(55));
    // The first picture stays until its area is painted for another reason.
    EXPECT_EQ(ViewPixel(25, 10), kSpotIndex);
}

TEST_F(BitmapActions, ClearBeforeAnyPaintChangesNothing)
{
    ASSERT_TRUE(BringPictures()) << Log();
    ASSERT_TRUE(PaintAt(Backdrop(), "spot", 20, 5));
    // Emptying the remembered area stands for "nothing painted yet", while the real picture drawn
    // just before stays on view. If ClearBitmap repainted anything there, the picture would vanish
    // and the pixel check below would catch it.
    zq::ActionsFloor().paintedBitmapRect = ZQCRect();
    // An empty area still counts as success; a missing owner is what makes the action fail.
    EXPECT_TRUE(ClearOn(Backdrop()));
    EXPECT_EQ(ViewPixel(25, 10), kSpotIndex);
    EXPECT_FALSE(ClearOn(nullptr));
}

TEST_F(BitmapActions, PaintFailsWithoutAPictureOrADisplayObjectAndChangesNothing)
{
    ASSERT_TRUE(BringPictures()) << Log();
    // A marker value that no paint in this test could produce, so any write to the remembered area
    // on a failing path shows up.
    zq::ActionsFloor().paintedBitmapRect = ZQCRect(1, 2, 3, 4);
    struct Case {
        const char* name;
        ZQCEventObject* owner;
        const char* picture;
    };
    // The first two cases fail over the picture and the last two over the owner. A panel is an
    // event object, so it can be set as owner, but PaintBitmap needs a display object.
    const Case cases[] = {
        { "a missing picture", Backdrop(), "nowhere" },
        { "a damaged picture", Backdrop(), "broken" },
        { "a panel owner", Scrolling(), "spot" },
        { "no owner", nullptr, "spot" },
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(PaintAt(c.owner, c.picture, 20, 5)) << c.name;
        EXPECT_EQ(Text(zq::ActionsFloor().paintedBitmapRect), Text(ZQCRect(1, 2, 3, 4))) << c.name;
        EXPECT_EQ(ViewPixel(25, 10), StripeAt(25)) << c.name;
    }
}

TEST_F(BitmapActions, ActionsWhoseOwnersPageClosedFindNobody)
{
    ASSERT_TRUE(BringPictures()) << Log();
    ZQCPaintBitmapAction paint;
    paint.SetOwner(Backdrop());
    paint.m_ImageName = "spot";
    ZQCClearBitmapAction clear;
    clear.SetOwner(Backdrop());
    ZQCCreateBitmapAction create;
    (void)create.SetParameters("spot", ZQCPoint(10, 10), false, Backdrop());
    ZQCCacheBitmapAction cache;
    // CacheBitmap is given its object through m_Target, where the other three use the owner.
    cache.m_Target = Backdrop();
    std::vector<std::unique_ptr<ZQCAction>> copies;
    // The list type is spelled out because the four addresses have different types and the
    // compiler could not deduce a common one from the braces.
    for (ZQCAction* action : std::initializer_list<ZQCAction*> { &paint, &clear, &create, &cache }) {
        copies.emplace_back(CloneAction(*action));
        ASSERT_NE(copies.back(), nullptr);
    }
    // Shows that a clone carries a working owner while the page is open, so the failures after the
    // page closes come from the owner being gone and not from a bad copy.
    ASSERT_TRUE(copies[0]->Execute());
    // Closing the page takes its panel and objects with it. The clones outlive them and must
    // notice that, failing instead of reaching for an object that no longer exists.
    ASSERT_TRUE(m_Real->RemoveOpenPage(m_Real->GetFirstOpenPage()));
    for (const std::unique_ptr<ZQCAction>& copy : copies)
        EXPECT_FALSE(copy->Execute()) << copy->GetId().Get();
}

TEST_F(BitmapActions, CreateAddsTheMarkerAboveTheFirstObjectAndRecordsNoMarkerOffANavigator)
{
    ASSERT_TRUE(BringPictures()) << Log();
    ZQCPanel& panel = *Scrolling();
    ASSERT_EQ(Ids(panel), (std::vector<int> { 1, kFirstSprite, kSecondSprite }));
    ASSERT_TRUE(CreateAt(Backdrop(), "spot", 30, 10)) << Log();
    // The marker is added at the end and the object that was first, here 1, is moved behind it: 1,
    // 5, 6 becomes 5, 6, marker, 1.
    EXPECT_EQ(Ids(panel), (std::vector<int> { kFirstSprite, kSecondSprite, 0, 1 }));
    EXPECT_EQ(panel.GetCreatedObject(), nullptr);
    // The marker is reached through its neighbour in the list, since this panel does not record it
    // as its created object.
    ZQCDisplayObject* marker = panel.GetObjects().Next(SpriteOf(kSecondSprite));
    EXPECT_EQ(Text(marker->GetRect()), Text(ZQCRect(30, 10, 40, 20)));
    EXPECT_EQ(marker->GetOwner(), &panel);

    // A second one is added as well; refused pictures and places add nothing.
    ASSERT_TRUE(CreateAt(Backdrop(), "blot", 40, 10));
    // The same steps run on the new order: 5 is now first, so 5, 6, marker, 1 becomes 6, marker,
    // 1, marker, 5. The owner, object 1, does not decide which object moves.
    EXPECT_EQ(Ids(panel), (std::vector<int> { kSecondSprite, 0, 1, 0, kFirstSprite }));
    EXPECT_FALSE(CreateAt(Backdrop(), "nowhere", 40, 10));
    // A 10-pixel picture placed 5 pixels from the right edge would stick out of the view, so the
    // place is refused. The next call is refused for its owner, a page's contents.
    EXPECT_FALSE(CreateAt(Backdrop(), "spot", kViewWidth - 5, 10));
    EXPECT_FALSE(CreateAt(Scrolling()->GetPageContents(), "spot", 40, 10));
    EXPECT_EQ(Ids(panel), (std::vector<int> { kSecondSprite, 0, 1, 0, kFirstSprite }));
}

TEST_F(BitmapActions, CacheCallsTheTitlesFrameCacheForSpritesOnly)
{
    auto* title = new FrameCacheTitle;
    ASSERT_TRUE(BringPictures(title)) << Log();
    struct Case {
        const char* name;
        ZQCEventObject* target;
        int objectId;
        bool load;
        bool result;
        std::vector<std::string> calls;
    };
    // The id is looked up in the panel of the target, or in the target itself when that is a
    // panel. An unknown id is not an error: loading then does nothing, but dropping empties the
    // whole cache. A found object that is no sprite causes no call and still succeeds; an unusable
    // target fails.
    const Case cases[] = {
        { "a sprite loads", Backdrop(), kFirstSprite, true, true, { "cache 5" } },
        { "a sprite drops", Backdrop(), kSecondSprite, false, true, { "drop 6" } },
        { "a panel target finds its own objects", Scrolling(), kFirstSprite, true, true, { "cache 5" } },
        { "loading nothing does nothing", Backdrop(), 99, true, true, {} },
        { "dropping nothing empties the cache", Backdrop(), 99, false, true, { "clear" } },
        { "a bitmap is left alone", Backdrop(), 1, true, true, {} },
        { "a page is no target", Scrolling()->GetPageContents(), kFirstSprite, true, false, {} },
        { "no target", nullptr, kFirstSprite, true, false, {} },
    };
    for (const Case& c : cases) {
        // The title is shared by all cases, so its calls are emptied before each; the comparison
        // below then also catches extra calls.
        title->m_Calls.clear();
        ZQCCacheBitmapAction action;
        action.m_Target = c.target;
        action.m_ObjectId = c.objectId;
        action.m_Load = c.load;
        EXPECT_EQ(action.Execute(), ZQCBool(c.result)) << c.name;
        EXPECT_EQ(title->m_Calls, c.calls) << c.name;
    }
}

TEST_F(BitmapActions, ChangeGivesOnlyAScrollingSpritePanelItsNewBackground)
{
    ASSERT_TRUE(BringPictures()) << Log();
    ZQCChangeVexaPanelBmpAction action;
    (void)action.SetParameters(kPlainSpritePanel, "wide", ZQCPoint(60, 0), 0);
    // A panel that is found but has the wrong kind is a failure, whereas an id no open panel has,
    // 99 in the next call, counts as success and changes nothing.
    EXPECT_FALSE(action.Execute());
    (void)action.SetParameters(99, "wide", ZQCPoint(60, 0), 0);
    EXPECT_TRUE(action.Execute());
    EXPECT_EQ(ScrollX(), 0);
    EXPECT_EQ(ViewPixel(5, 5), StripeAt(5));

    (void)action.SetParameters(kScrollingPanel, "wide", ZQCPoint(60, 0), 0);
    ASSERT_TRUE(action.Execute()) << Log();
    EXPECT_EQ(ScrollX(), 60);
    // The content size follows the new picture's width, which is what gives a scroll position of
    // 60 room to exist.
    EXPECT_EQ(Scrolling()->GetContentSize().m_Width, 300);
    EXPECT_EQ(ViewPixel(5, 5), 90);

    // With no objects left the panel has no background to exchange, so the action that has just
    // succeeded now fails.
    Scrolling()->GetObjects().RemoveAll();
    EXPECT_FALSE(action.Execute());
}

// A Display page whose second panel, after the first, lies over part of where PaintBitmap draws.
class CoveredBitmapActions : public ObjectBench {
protected:
    // The second panel covers x 30 to 69 and y 10 to 49, so it overlaps the right half of a
    // 10-pixel picture painted at x 25.
    std::vector<zq::writers::PanelDefinitionSpec> LaterPanels() const override
    {
        return { { .kind = zq::panel::Display.Get(), .id = 2, .colour = { 0xFF, 0xFF, 0xFF }, .width = 40, .height = 40, .x = 30, .y = 10 } };
    }
};

// PaintBitmap draws its picture straight onto the window; the later panel over part of it stays
// over it, as a repaint of the page draws it.
TEST_F(CoveredBitmapActions, APaintedPictureStaysBeneathALaterPanel)
{
    auto* owner = new ProbeObject({ .id = 3, .rect = ZQCRect(0, 0, 100, 60) });
    Place(owner, ProbeObject::Kind);
    // The picture is written where the owner itself resolves the name, so the test does not depend
    // on knowing that folder; the extension is added here.
    m_Folder.WriteOnDriveC(std::string(owner->ResolveImageFileName(ZQCStringRef("spot"), false).GetText()) + ".dib", SolidBmp(10, 10, kSpotIndex));
    // The page is painted once in full so that the later panel is really on the screen before its
    // pixel is sampled.
    InvalidateRect(m_Frame, nullptr, FALSE);
    ASSERT_TRUE(Page(0)->Paint(nullptr));
    // The picture spans x 25 to 34 and y 20 to 29. Point (32, 25) is in both picture and panel,
    // while (27, 25), checked below, is in the picture alone.
    const ZQCPoint covered(32, 25);
    const BYTE cover = ShownAt(covered);
    // If the panel already showed the picture's value, the last check would pass whether or not
    // the picture had covered it.
    ASSERT_NE(cover, kSpotIndex);
    ASSERT_TRUE(PaintAt(owner, "spot", 25, 20)) << Log();
    EXPECT_EQ(ShownAt(ZQCPoint(27, 25)), kSpotIndex);
    EXPECT_EQ(ShownAt(covered), cover);
}

// A navigator over the whole page: the map backdrop, half see-through, and a roll-over hotspot.
class NavigatorBitmaps : public ScenePages {
protected:
    static constexpr int kHotspot = 7;

    // Builds the page from raw records: the shared base record for the hotspot, then its own two
    // fields, and the panel's fields separately. The map goes in first, so it heads the list when
    // the first marker is created.
    bool BringNavigator()
    {
        zq::writers::BigEndianBytes hotspot;
        AppendBaseRecord(hotspot, { .id = kHotspot, .rect = ZQCRect(120, 20, 140, 40), .zOrder = 1 });
        hotspot.Be16(0).Be16(0);
        zq::writers::BigEndianBytes fields;
        fields.Be16(-1).Be16(0).Be16(-1).Be16(-1);
        const ScenePage page { .panelKind = zq::panel::NavigatorPanel.Get(), .width = 300, .height = 200,
            .objects = { MapBackdrop(), { zq::obj::NavRollOverHotspot.Get(), hotspot.Get() } }, .fields = fields.Get() };
        return BringPages({ page });
    }
    ZQCPanel& Navigator() { return *PanelOfPage(0); }
    ZQCDisplayObject* Hotspot() { return Navigator().FindObjectById(kHotspot); }
    // Reads the screen itself, not the page's view, so the page's client coordinates are converted
    // first. Rows are indexed by y, then by x within the row.
    BYTE ScreenPixel(int x, int y)
    {
        POINT point { x, y };
        ClientToScreen(Page(0)->GetHwnd(), &point);
        return plat::GetScreen().Row(point.y)[point.x];
    }
};

TEST_F(NavigatorBitmaps, ASecondMarkerReplacesTheFirstInItsPlace)
{
    ASSERT_TRUE(BringNavigator()) << Log();
    ZQCPanel& navigator = Navigator();
    ZQCCreateBitmapAction first;
    (void)first.SetParameters("bird0001", ZQCPoint(150, 50), false, Hotspot());
    ASSERT_TRUE(first.Execute()) << Log();
    // Unlike the scrolling sprite panel, a navigator remembers its marker, and this is what lets
    // the next CreateBitmap find the one to replace.
    ZQCDisplayObject* marker = navigator.GetCreatedObject();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetKind(), zq::obj::NavPositionBitmap);
    EXPECT_EQ(Ids(navigator), (std::vector<int> { kHotspot, 0, 1 }));
    EXPECT_EQ(ScreenPixel(155, 55), 40);

    ZQCCreateBitmapAction second;
    (void)second.SetParameters("bird0002", ZQCPoint(170, 60), false, Hotspot());
    ASSERT_TRUE(second.Execute());
    // Still one marker, in the same slot: replacing neither adds an entry nor moves the first
    // object to the end again.
    EXPECT_EQ(Ids(navigator), (std::vector<int> { kHotspot, 0, 1 }));
    EXPECT_EQ(Text(navigator.GetCreatedObject()->GetRect()), Text(ZQCRect(170, 60, 180, 70)));
    // The two markers do not overlap, so this proves that the old one's area was repainted and not
    // merely covered by the new one.
    EXPECT_NE(ScreenPixel(155, 55), 40);
    EXPECT_EQ(ScreenPixel(175, 65), 41);
}

// The marker goes under the map, which moves to the top of the list: the map stays the backdrop
// whose see-through half lets releases through.
TEST_F(NavigatorBitmaps, TheMapStaysTheBackdropOverAMarker)
{
    ASSERT_TRUE(BringNavigator()) << Log();
    ZQCCreateBitmapAction action;
    (void)action.SetParameters("bird0001", ZQCPoint(150, 50), false, Hotspot());
    ASSERT_TRUE(action.Execute()) << Log();
    ASSERT_EQ(Ids(Navigator()), (std::vector<int> { kHotspot, 0, 1 }));
    // The marker is a bitmap too, but of another kind; the lookup must still give the map and not
    // the marker lying next to it in the list.
    const ZQCBitmap* backdrop = zq::OverlayBackdrop(Navigator());
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->GetKind(), zq::obj::Bitmap);
    EXPECT_EQ(Navigator().GetObjects().Last(), backdrop) << "the map";
    // On the 300-pixel page, x 170 falls in the see-through half of the map and x 40 in the solid
    // half.
    EXPECT_TRUE(zq::IsBackdropSeeThroughAt(Navigator(), ZQCPoint(170, 100)));
    EXPECT_FALSE(zq::IsBackdropSeeThroughAt(Navigator(), ZQCPoint(40, 100)));
}

TEST_F(NavigatorBitmaps, PaintOnARollOverHotspotShowsThroughItsPaintAndLeavesItNoPicture)
{
    ASSERT_TRUE(BringNavigator()) << Log();
    m_Folder.Write("data/page/spot.dib", SolidBmp(10, 10, kSpotIndex));
    const ZQCRect hotspotRect = Hotspot()->GetRect();
    // The picture is placed well away from the hotspot's own area (120, 20, 140, 40), so the
    // position is taken in the panel and not relative to the owner.
    ASSERT_TRUE(PaintAt(Hotspot(), "spot", 30, 30)) << Log();
    EXPECT_EQ(ScreenPixel(35, 35), kSpotIndex);
    EXPECT_EQ(Text(Hotspot()->GetRect()), Text(hotspotRect));

    ZQCRect area(30, 30, 40, 40);
    // Repainting just the picture's area brings back the map's value 20, which shows that the
    // hotspot kept no picture to draw again.
    ASSERT_TRUE(Navigator().Paint(nullptr, &area, true));
    EXPECT_EQ(ScreenPixel(35, 35), 20);
}

// ChangeVexaPanelBmp finds the first open panel of its id and leaves any but a scrolling sprite
// panel as it was: here a navigator's and a Display panel's backdrop keep their picture.
TEST_F(NavigatorBitmaps, ChangeLeavesANavigatorAlone)
{
    ASSERT_TRUE(BringNavigator()) << Log();
    // Taken before the action runs, because the check is that a refused change leaves this state
    // alone, whatever it was. The action asks for transition 2, so arming it too early would show.
    const bool armed = static_cast<bool>(Navigator().IsTransitionArmed());
    ZQCChangeVexaPanelBmpAction action;
    (void)action.SetParameters(kScenePanelId, "bird0002", ZQCPoint(0, 0), 2);
    EXPECT_FALSE(action.Execute());
    EXPECT_EQ(ScreenPixel(10, 10), 20);
    EXPECT_EQ(static_cast<bool>(Navigator().IsTransitionArmed()), armed) << "no transition is armed";
}

using DisplayBitmaps = NavigatorBitmaps;

// Runs on the navigator's fixture but brings its own page, with panelKind left at ScenePage's
// default instead of calling BringNavigator.
TEST_F(DisplayBitmaps, ChangeLeavesADisplayPanelAlone)
{
    ASSERT_TRUE(BringPages({ ScenePage { .width = 300, .height = 200, .objects = { MapBackdrop() } } })) << Log();
    ZQCChangeVexaPanelBmpAction action;
    (void)action.SetParameters(kScenePanelId, "bird0002", ZQCPoint(0, 0), 2);
    // The panel is found by its id, so the failure comes from its kind; the map's value 20 must
    // still be on the screen.
    EXPECT_FALSE(action.Execute());
    EXPECT_EQ(ScreenPixel(10, 10), 20);
}

}
}
