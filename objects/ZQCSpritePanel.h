// The sprite panel, which animates its sprites on idle time, repaints only what they report,
// loads missing frames in the background and lends ambient sprites from the title's collection
// through its random playlist; and that playlist.
#pragma once

#include "foundation/ZQCColour.h"
#include "objects/ZQCSpriteEvents.h"
#include "pages/PanelKinds.h"

#include <cstdint>
#include <vector>

class ZQCClipRect;
class ZQCSpriteObject;

// The ambient playlist of a sprite panel: after the user has rested for a while, one sprite picked
// at random from the panel's clip-rectangle groups walks through, and when it is done the next
// is picked after a new pause. Items are numbered across the groups in list order.
class ZQCRandomPlaylist {
public:
    // Appends a group (an object of the panel; not owned).
    void AddGroup(ZQCClipRect* group) { m_Groups.push_back(group); }
    // Places every group's sprites, counts the items and makes the first pick, due after 500 ms.
    void Prepare();
    // The chosen sprite once elapsed idle ms reach the delay; none before, when nothing is chosen
    // or when the item cannot be made (another is picked then).
    ZQCSpriteObject* Update(std::int32_t elapsed);
    // Takes the shown sprite back (closed, no notifier) and picks the next.
    void StopCurrent();
    // Chooses the next item (never the same one twice in a row when there are two or more) and
    // answers its group's delay; with no items nothing is chosen.
    std::int32_t PickNext();
    // The shown sprite leaves without being closed (its panel or page is going).
    void ForgetCurrent() { m_Current = nullptr; }

    ZQCBool IsEmpty() const { return m_Groups.empty(); }
    ZQCSpriteObject* GetCurrent() const { return m_Current; }
    std::int32_t GetChosen() const { return m_Chosen; }
    std::int32_t GetDelay() const { return m_Delay; }
    std::int32_t GetItemTotal() const { return m_ItemTotal; }
    const std::vector<ZQCClipRect*>& GetGroups() const { return m_Groups; }

private:
    // The group holding the item, with the item's index inside it; none for an item out of range.
    ZQCClipRect* GroupOf(std::int32_t item, std::int32_t& local) const;
    void CountItems();

    std::vector<ZQCClipRect*> m_Groups;
    std::int32_t m_ItemTotal { -1 };
    std::int32_t m_Chosen { -1 };
    std::int32_t m_Delay { 0 };
    ZQCSpriteObject* m_Current { nullptr };
};

class ZQCSpritePanel : public ZQCDisplay {
public:
    // Animation state bits (m_AnimState).
    static constexpr std::uint32_t ClockRestarted = 1;
    static constexpr std::uint32_t RectsPending = 2;
    static constexpr std::uint32_t PlaylistPlaying = 4;
    // The layer the sort gives the first picture, the backdrop: behind every sprite. The backdrop
    // keeps it wherever the list moves it later.
    static constexpr std::int32_t BackdropZOrder = -30000;

    ZQCSpritePanel() = default;
    // Lets the lent sprites go (out of the object list, no owner or notifier), leaves the idle
    // handlers and stops its timer.
    ~ZQCSpritePanel() override;
    void OnRetire() override;

    // The panel record, then the objects are sorted: sprites, playlist groups and the backdrop.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents) override;
    // The objects load; then the AutoPlay sprites start.
    ZQCBool LoadResources() override;
    // Starts the animation (idle handler, playlist), then opens as a Display panel.
    ZQCBool Open() override;
    // The animation pass; then the engine hears when the animation next has work, so the loop
    // can wait until then.
    ZQCBool OnIdle(long idleCount) override;
    void OnTimer(const ZQCMessageInfo& message) override;
    ZQCBool OnMouseDown(const ZQCPoint& point) override;
    ZQCBool OnMouseUp(const ZQCPoint& point) override;
    ZQCBool OnMouseMove(const ZQCPoint& point) override;

    // One animation pass: loads one missing frame, runs the playlist, steps the sprites and
    // repaints; true while there is anything to animate.
    ZQCBool Animate(long idleCount);
    // Repaints the pending rectangles, merged first: each is drawn into one off-screen image of the
    // panel's size, the page's later panels over it there, and copied from there to the window.
    // False, with them still pending, when the image gets no bitmap (OnNoSlateToPaint) or the
    // window gives no slate; false too when a later panel fails to paint.
    virtual ZQCBool PaintSprites();
    // Where a pending rectangle (content coordinates) is painted; panels whose content wraps place
    // it in the view.
    virtual ZQCRect PlaceUpdateRect(const ZQCRect& rect);
    // The area, in content coordinates, that a sprite whose record leaves its boundary or clip
    // rectangle empty moves and shows in, and that a boundary or clip rectangle a script sets is
    // cut to: the view, from (0, 0) to the panel's width and height.
    virtual ZQCRect GetSpriteArea() const;
    // A repaint's image got no bitmap: the sprites free their frames other than the current ones,
    // and when none could, the low-memory message is shown, once for the panel.
    virtual void OnNoSlateToPaint();
    // Queues a repaint; an empty rectangle is ignored.
    void AddUpdateRect(const ZQCRect& rect);
    void AddIdleLoader(ZQCSpriteObject* sprite);
    void RemoveIdleLoader(ZQCSpriteObject* sprite);
    ZQCSpriteRelation& GetNotifier() { return m_Sprites.GetRelation(); }
    ZQCBool FreeUnusedFrames();
    // A sprite leaving the panel (destroyed or detached): it leaves the sprite and idle-loader
    // lists, and the playlist when it is the one shown.
    void ForgetSprite(ZQCSpriteObject* sprite);

    std::uint32_t GetAnimState() const { return m_AnimState; }
    ZQCSpriteList& GetSprites() { return m_Sprites; }
    ZQCSpriteList& GetIdleLoaders() { return m_IdleLoaders; }
    ZQCRandomPlaylist& GetPlaylist() { return m_Playlist; }
    const std::vector<ZQCRect>& GetUpdateRects() const { return m_UpdateRects; }
    // Merges the pending rectangles that touch, until no two do: each merged rectangle is the
    // union of the pending ones it holds. Their order is not kept.
    void MergeUpdateRects();
    // The pixels the last PaintSprites repainted, the merged rectangles' areas added up.
    std::int64_t GetLastPaintedArea() const { return m_LastPaintedArea; }
    // When the next animation pass has work, judged after a pass: at once while frames wait to
    // load or rectangles to be painted, else the earliest of the sprites' next steps and the
    // playlist's next pick. False when nothing falls due before a message changes the scene.
    ZQCBool NextWorkDue(DWORD& due);

private:
    // Makes the paint image when there is none of the panel's size; false when it gets no bitmap.
    ZQCBool KeepPaintImage();
    void FreePaintImage();
    void SortObjects();
    void StartAnimation();
    ZQCBool StepSprites();
    void RunPlaylist(long idleCount, DWORD now);
    // Takes the playlist sprite off the panel without deleting it; the next is picked.
    void ReleasePlaylistSprite(ZQCSpriteObject* sprite, DWORD now);
    void TellScriptsTheMouse(const ZQCPoint& point);

    std::uint32_t m_AnimState { 0 };
    DWORD m_PlaylistClock { 0 };
    // The tick the last animation pass read.
    DWORD m_PassTick { 0 };
    std::int32_t m_TimerId { -1 };
    ZQCRect m_OwnArea;
    ZQCSpriteList m_Sprites;
    ZQCSpriteList m_IdleLoaders;
    ZQCSpriteObject* m_IdleLoaderCursor { nullptr };
    ZQCBool m_LowMemoryReported;
    ZQCBool m_IdleRegistered;
    ZQCRandomPlaylist m_Playlist;
    std::vector<ZQCRect> m_UpdateRects;
    // The merge's working list, kept so that a pass allocates nothing once one as large has run.
    std::vector<ZQCRect> m_MergedRects;
    std::int64_t m_LastPaintedArea { 0 };
    // The image repaints are drawn in, of the panel's size, made by the first repaint that needs
    // it and kept until the panel's size changes or the panel goes.
    ZQCDibBitmap m_PaintImage {};
};
