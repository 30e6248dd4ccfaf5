// The sprite: an animated, movable display object that shows one numbered frame picture at a time,
// steps through them at its rate, moves at its speeds or along a per-frame path inside its
// boundary, can be dragged and thrown, collides with other sprites and runs its event procedures.
#pragma once

#include "objects/ZQCBitmap.h"
#include "objects/ZQCSpriteEvents.h"
#include "pages/ZQCDisplayObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZQCSpritePanel;

class ZQCSpriteObject : public ZQCDisplayObject {
public:
    // Sprite state bits (m_SpriteState), apart from the display-object state word.
    static constexpr std::uint32_t Enabled = 1;
    static constexpr std::uint32_t Active = 2;
    static constexpr std::uint32_t Playing = 4;
    static constexpr std::uint32_t Finished = 8;
    static constexpr std::uint32_t Shown = 16;
    static constexpr std::uint32_t Captured = 32;
    static constexpr std::uint32_t Forward = 64;
    // Mode bits (m_Mode).
    static constexpr std::uint32_t TransparentMode = 1;
    static constexpr std::uint32_t Pathed = 2;
    static constexpr std::uint32_t Linked = 4;
    static constexpr std::uint32_t Framed = 8;
    static constexpr std::uint32_t Draggable = 16;
    static constexpr std::uint32_t Idler = 32;
    static constexpr std::uint32_t Throw = 64;
    static constexpr std::uint32_t MouseInteractive = 128;
    static constexpr std::uint32_t IdleLoader = 256;

    // The cursor is "Arrow"; the stored defaults (state 82, mode 128, At End 4, ...) until read.
    ZQCSpriteObject();
    // Frees the frames; the panel that showed the sprite forgets it.
    ~ZQCSpriteObject() override;
    void OnRetire() override;
    void OnDead() override;

    // The display-object record, then the sprite's own: counts are checked, a negative frame
    // count reads as none, procedures with an event id outside the table are kept unfired. False
    // when any field does not read, the hit mask cannot be had or a procedure fails.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // Rebuilds the frame pictures (none current), loads the Load Frames range, joins the panel's
    // idle loaders for the rest and fills an empty clip rectangle and boundary from the panel.
    // False when a picture object cannot be made or a frame of the range does not load.
    ZQCBool Open() override;
    // Frees every frame picture and forgets which frames did not load, so the next Open reads
    // them all again and reports a missing one anew; true.
    ZQCBool Close() override;
    ZQCBool IsSprite() override { return true; }
    ZQCBool IsTransparent() const override { return (m_Mode & TransparentMode) != 0; }
    ZQCBool HitTest(const ZQCPoint& point) override;
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override;
    ZQCBool OnMouseDown(const ZQCPoint& point) override;
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    ZQCBool OnMouseMove(const ZQCPoint& point) override;
    ZQCBool OnRollOn() override;
    ZQCBool OnRollOff() override;

    PropertyResult GetIntProperty(std::int32_t id, std::int32_t& value) override;
    PropertyResult SetIntProperty(std::int32_t id, std::int32_t value) override;
    PropertyResult GetBoolProperty(std::int32_t id, ZQCBool& value) override;
    PropertyResult SetBoolProperty(std::int32_t id, ZQCBool value) override;
    PropertyResult GetStringProperty(std::int32_t id, ZQCString& value) override;
    PropertyResult SetStringProperty(std::int32_t id, const ZQCStringRef& value) override;
    PropertyType GetPropertyType(std::int32_t id, std::int32_t& labelId) override;

    // Whether the two sprites collide now: not for itself, not when either has When Hit 1,
    // otherwise same Z Order and touching rectangles.
    virtual ZQCBool Collides(ZQCSpriteObject& other);
    // Turns both sprites away from the side they met on (each as far as it may) and fires the
    // collision event with the side. Either sprite may be gone when it returns.
    virtual ZQCBool OnCollision(ZQCSpriteObject& other, DWORD now);

    // Starts play at the tick; false unless Enabled.
    ZQCBool Play(DWORD tick);
    // Ends play: fires the stop event, hides and resets; the sprite stays stopped.
    void Stop();
    // One animation step; true when the frame changed or the sprite moved. The sprite may be gone
    // when it returns (its procedures ran).
    ZQCBool Step(DWORD tick);
    // When a step next has something to do, from the pass's tick now: the next frame, the next
    // move that goes at least a pixel, or the next Time procedure to run. False when the sprite is
    // not enabled, playing and active, or nothing of it is timed: a step then does nothing until
    // a message changes it.
    ZQCBool NextStepDue(DWORD now, DWORD& due) const;
    // Shows the frame (1-based); false for a frame outside the sprite's.
    ZQCBool SetFrame(std::int32_t frame);
    // Sets or clears state bits with their side effects (play, stop, capture, repaint).
    ZQCBool SetFlags(std::uint32_t bits, ZQCBool on);
    ZQCBool SetModeFlag(std::uint32_t bits, ZQCBool on);
    // Sets or clears state bits with no side effect.
    void SetStateDirect(std::uint32_t bits, ZQCBool on);
    // Loads (frees) the frames first to last, 1-based; last -1 means the last frame. With
    // tellMissing (the sprite's own opening) a frame whose file does not open is put to the user,
    // once; when the user goes on without it, the frames of the range that do not come stay empty
    // and the load goes on.
    ZQCBool LoadFrames(std::int32_t first, std::int32_t last, bool tellMissing = false);
    ZQCBool FreeFrames(std::int32_t first, std::int32_t last);
    // Loads one missing frame in the load order; leaves the panel's idle loaders when all are in
    // or a frame does not load.
    void IdleLoadNext();
    // Frees the loaded frames other than the current one; true when one was freed.
    ZQCBool FreeUnusedFrames();
    void Reset();

    // Movement (ZQCSpriteMovement.cpp).
    // Moves the anchor under the boundary rules while Enabled, Playing and Active.
    void MoveAlongPath(std::int64_t x, std::int64_t y, ZQCBool notify);
    void MoveTo(const ZQCPoint& point) { MoveAlongPath(point.m_X, point.m_Y, true); }
    // The start position (and path origin); placed there at once while not Enabled.
    void SetLocation(const ZQCPoint& point);
    // Cut down to the owner panel's area (OwnerArea); an empty result is ignored.
    void SetBoundary(const ZQCRect& rect);
    void SetClipRect(const ZQCRect& rect);
    ZQCBool SetFrameRate(std::int32_t rate, std::int32_t& msPerFrame);
    void RecomputeRect();
    std::int32_t MoveInterval() const;

    // The panel's notifier; none skips every notification.
    void SetNotifier(ZQCSpriteRelation* notifier) { m_Notifier = notifier; }
    ZQCSpriteRelation* GetNotifier() const { return m_Notifier; }
    // The folder of a collection sprite's frame pictures; empty for page sprites.
    void SetCollectionFolder(const ZQCStringRef& folder) { m_CollectionFolder = folder; }
    // Marks a sprite of the title's collection: lent to playlists, its endless path ends at the
    // path's end.
    void SetInCollection() { m_InCollection = true; }
    // Detaches a collection sprite from its panel: closed, frames deleted, no owner or notifier.
    void Detach();

    ZQCBool IsReady() const { return (m_SpriteState & Enabled) != 0; }
    ZQCBool IsPlaying() const { return (m_SpriteState & Playing) != 0; }
    ZQCBool IsActive() const { return (m_SpriteState & Active) != 0; }
    ZQCBool IsFinished() const { return (m_SpriteState & Finished) != 0; }
    ZQCBool TestSpriteState(std::uint32_t bits) const { return (m_SpriteState & bits) != 0; }
    ZQCBool TestMode(std::uint32_t bits) const { return (m_Mode & bits) != 0; }
    std::uint32_t GetSpriteState() const { return m_SpriteState; }
    std::uint32_t GetMode() const { return m_Mode; }
    ZQCBool HasNoHotPoint() const { return m_HotPoint.m_X == -1 && m_HotPoint.m_Y == -1; }
    ZQCPoint GetHotPoint() const { return m_HotPoint; }
    ZQCPoint GetGrab() const { return m_Grab; }
    ZQCPoint GetCurrentPosition() const { return ZQCPoint(static_cast<int>(m_X), static_cast<int>(m_Y)); }
    void GetSpeeds(std::int32_t& x, std::int32_t& y) const { x = m_SpeedX; y = m_SpeedY; }
    void SetSpeeds(std::int32_t x, std::int32_t y) { m_SpeedX = x; m_SpeedY = y; }
    std::int32_t GetCurrentFrameNumber() const { return m_CurrentFrame + 1; }
    std::int32_t GetFrameCount() const { return m_FrameCount; }
    std::int32_t GetFrameRate() const { return m_MsPerFrame != 0 ? 1000 / m_MsPerFrame : 0; }
    DWORD GetStartTime() const { return m_StartTime; }
    std::int32_t GetLoopCount() const { return m_LoopCount; }
    std::int32_t GetEntrySides() const { return m_EntrySides; }
    const ZQCRect& GetBoundary() const { return m_Boundary; }
    const ZQCRect& GetClipRect() const { return m_ClipTo; }
    ZQCBool IsFrameLoaded(std::int32_t index) const;
    ZQCSpriteEventTable& GetEvents() { return m_Events; }
    // The sprite of the id among the notifier's; none without a notifier.
    ZQCSpriteObject* FindPartner(std::int32_t id);
    // The name of frame n (1-based) as the file type forms it.
    ZQCString FrameName(std::int32_t frame) const;

protected:
    // What the kinds that place themselves (the scrolling sprites) reach: the anchor, the
    // boundary and clip rectangles, the grab offset, the sides met, and the repaint and events a
    // move brings.
    void SetAnchor(std::int32_t x, std::int32_t y) { m_X = x; m_Y = y; }
    ZQCRect& BoundaryArea() { return m_Boundary; }
    ZQCRect& ClipArea() { return m_ClipTo; }
    void SetGrab(const ZQCPoint& grab) { m_Grab = grab; }
    void ClearHitSides() { m_HitSides = 0; }
    void QueueRepaint(std::uint32_t how, const ZQCRect& oldRect, const ZQCRect& newRect) { Notify(how, oldRect, newRect); }
    ZQCBool FireSpriteEvent(std::int32_t index) { return Fire(index); }
    ZQCSpritePanel* OwnerSpritePanel() const { return SpritePanel(); }

private:
    // The panel as a sprite panel; none for another kind or no panel.
    ZQCSpritePanel* SpritePanel() const;
    // The owner panel's area in the sprite's own coordinates (ZQCSpritePanel::GetSpriteArea; the
    // view from (0, 0) for another panel): the boundary and clip rectangle a record leaves empty.
    ZQCRect OwnerArea() const;
    // The rectangle cut down to OwnerArea when it does not lie inside it.
    ZQCRect CutToOwnerArea(const ZQCRect& rect) const;
    // Queues the repaint with the panel; nothing once the sprite is dead.
    void Notify(std::uint32_t how, const ZQCRect& oldRect, const ZQCRect& newRect);
    // Runs the event's procedures; nothing once the sprite is dead, and the rest of them no more
    // once one has removed it.
    ZQCBool Fire(std::int32_t index, std::uint32_t flags = 0, ZQCSpriteObject* partner = nullptr);
    // Reads the frame's picture, putting a file that does not open to the user when tellMissing
    // is set, and a file that is there and is no picture in any case; a failure is remembered for
    // the frame until the next Close, and a picture the user went on without is not read again
    // before the next Open.
    ZQCBool LoadFrame(std::int32_t index, bool tellMissing = false);
    void UnloadFrame(std::int32_t index);
    // Whether the frame did not load since the last Close.
    ZQCBool HasLoadFailed(std::int32_t index) const;
    // Reports the frame with message 1094, once between a Close and the next, and not at all
    // once the user went on without a frame.
    void ReportLoadFailure(std::int32_t index);
    // How SelectFrame places a sprite on a path: Move goes through the boundary rules (and may
    // run procedures), as every move of a playing sprite does; Direct only sets the anchor.
    enum class Placement { Direct, Move };
    void SelectFrame(Placement placement = Placement::Direct);
    ZQCBool ShowFrame();
    // False when play ended.
    ZQCBool AdvanceFrame();
    // One loop less; false when none remain.
    ZQCBool CountLoop();
    void EndPlay();
    void ClampFrames();
    ZQCBool RebuildFrames();
    void FreeFrameObjects();
    // The path offset of the frame; (0, 0) when the path has none for it.
    ZQCPoint PathOffset(std::int32_t frame) const;
    ZQCBool FreeMove(DWORD tick);
    void ConstrainDrag(ZQCPoint& point);
    ZQCPoint NearestAdmissible(const ZQCPoint& wanted, const ZQCPoint& from) const;
    std::int32_t Width() const { return m_Rect.Width(); }
    std::int32_t Height() const { return m_Rect.Height(); }
    PropertyResult MoveEdge(std::int32_t id, std::int32_t value);
    ZQCString PointsText() const;
    ZQCBool ParsePoints(const ZQCStringRef& text);

    std::int32_t m_FrameCount { 0 };
    ZQCString m_FileName;
    ZQCPoint m_StartPosition;
    ZQCRect m_Boundary;
    ZQCRect m_ClipTo;
    ZQCRect m_SpareRect;
    std::int32_t m_LoadFirst { 0 };
    std::int32_t m_LoadLast { -1 };
    std::int32_t m_LoadOrder { 0 };
    std::vector<std::unique_ptr<ZQCBitmap>> m_Frames;
    ZQCBitmap* m_CurrentBitmap { nullptr };
    std::int32_t m_X { 0 };
    std::int32_t m_Y { 0 };
    std::vector<ZQCPoint> m_Points;
    std::int32_t m_StartFrame { 0 };
    std::int32_t m_MsPerFrame { 0 };
    std::uint32_t m_Mode { MouseInteractive };
    std::int32_t m_FileType { 0 };
    std::int32_t m_PathType { 0 };
    std::int32_t m_LinkType { 0 };
    std::int32_t m_AtEnd { 4 };
    std::int32_t m_AtBoundary { 1 };
    std::int32_t m_WhenHit { 2 };
    std::uint32_t m_SpriteState { Active | Shown | Forward };
    std::uint32_t m_Alignment { 3 };
    std::int32_t m_SpeedX { 0 };
    std::int32_t m_SpeedY { 0 };
    std::int32_t m_Loops { 1 };
    std::int32_t m_EntrySides { 0 };
    ZQCPoint m_HotPoint { -1, -1 };
    ZQCSpriteEventTable m_Events;
    std::int32_t m_StartMsPerFrame { 0 };
    std::uint32_t m_StartMode { MouseInteractive };
    std::uint32_t m_StartState { Active | Shown | Forward };
    std::int32_t m_StartSpeedX { 0 };
    std::int32_t m_StartSpeedY { 0 };
    std::int32_t m_StartZOrder { 0 };
    std::int32_t m_StartLoops { 1 };
    std::int32_t m_StartPathType { 0 };
    std::int32_t m_StartLinkType { 0 };
    std::int32_t m_StartAtEnd { 4 };
    std::int32_t m_StartAtBoundary { 1 };
    std::int32_t m_StartWhenHit { 2 };
    std::unique_ptr<ZQCHitMask> m_PolyBoundary;
    std::int32_t m_CurrentFrame { 0 };
    DWORD m_StartTime { 0 };
    DWORD m_LastMoveX { 0 };
    DWORD m_LastMoveY { 0 };
    DWORD m_NextMove { 0 };
    DWORD m_NextFrame { 0 };
    ZQCPoint m_LastGoodPoint;
    ZQCPoint m_PressPoint;
    std::uint32_t m_HitSides { 0 };
    ZQCPoint m_Grab;
    std::vector<ZQCBool> m_Loaded;
    // The frames that did not load: paints, steps and the idle loader do not read them again.
    std::vector<ZQCBool> m_LoadFailed;
    ZQCPoint m_PathOrigin;
    std::int32_t m_LoopCount { 1 };
    ZQCSpriteRelation* m_Notifier { nullptr };
    ZQCString m_CollectionFolder;
    ZQCBool m_LoadFailureReported;
    // The user went on without a frame's picture since the last Close.
    bool m_WentWithoutFrames { false };
    ZQCBool m_InCollection;
};

namespace zq {
// Signed difference of two ticks: no freeze across the clock's wrap.
inline ZQCBool TickReached(DWORD tick, DWORD deadline) { return static_cast<std::int32_t>(tick - deadline) >= 0; }
// The earliest of the ticks taken, compared across the clock's wrap; none until one is taken.
struct EarliestTick {
    void Take(DWORD tick)
    {
        if (!found || !TickReached(tick, due))
            due = tick;
        found = true;
    }
    bool found = false;
    DWORD due = 0;
};
// Positions stay inside what a rectangle edge can hold.
inline std::int32_t SaturatePosition(std::int64_t value) { return static_cast<std::int32_t>(value < -32768 ? -32768 : value > 32767 ? 32767 : value); }
// A speed turned round, and a speed's size: a script may set any 32-bit speed, and the most
// negative one turns into the largest positive one.
inline std::int32_t ReversedSpeed(std::int32_t speed) { return speed == INT32_MIN ? INT32_MAX : -speed; }
inline std::int32_t SpeedSize(std::int32_t speed) { return speed < 0 ? ReversedSpeed(speed) : speed; }
}
