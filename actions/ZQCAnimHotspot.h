// The animation hotspot: an invisible hotspot that plays a PICS animation at a point of its panel
// when it is clicked, or over and over, and fires events at the animation's end and at each rewind;
// and the console's kind of it, which plays its animation once per start. They make their own PICS
// actions, so they live with the action kinds.
#pragma once

#include "pages/ZQCDisplayObject.h"

#include <cstdint>
#include <memory>

class ZQCPicsAction;
class ZQCStopPicsAction;

// While its animation plays the hotspot is the engine's modal object, so each sound buffer the
// animation finishes reaches it as a step. Mode -2 loops the animation and makes a click fire
// on_click; any other mode plays it once per click. With HoldRefresh the engine's refresh (and
// with it the mouse) stays suspended from the click until the first pass has played.
class ZQCAnimHotspot : public ZQCDisplayObject {
public:
    static constexpr std::int32_t kLoopMode = -2;

    ZQCAnimHotspot() = default;
    // Always stops being the engine's modal object; deletes the actions and the proxy.
    ~ZQCAnimHotspot() override;
    void OnRetire() override;
    ZQCAnimHotspot(const ZQCAnimHotspot&) = delete;
    ZQCAnimHotspot& operator=(const ZQCAnimHotspot&) = delete;

    // One step of the animation. At its end: mode -2 rewinds and plays again; otherwise the
    // hotspot stops being modal, rewinds (AutoRewind) or closes (LoadOnDemand) the animation,
    // gives the refresh back (HoldRefresh) and fires on_finish.
    void OnTimer(const ZQCMessageInfo& message) override;
    // The message value acts as a release at the hotspot's top-left corner. True.
    ZQCBool OnMessage(int value) override;
    // The animation was rewound: with LoadOnDemand (outside the hotspot's own restart) it is
    // closed, the close's answer; on_pics_rewind fires in every case.
    ZQCBool OnMediaEnd() override;
    ZQCBool Open() override { return true; }
    // The base record, then the animation's name, target panel, point, mode, transparent,
    // HoldRefresh and message value; then, unless LoadOnDemand, Prepare's answer.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // Cursor "hand" and ResetResources.
    ZQCBool SetDefaults() override;
    ZQCBool Paint(ZQCSlate*, const ZQCRect&) override { return true; }
    ZQCBool OnMouseDown(const ZQCPoint&) override { return true; }
    // Mode -2 fires on_click; otherwise the animation plays from its start when it does not play
    // and the point lies inside. A click that only stopped other media does nothing more unless
    // the hotspot is AlwaysActive. A setup that waits (LoadOnDemand, or a page being read) is made
    // first; false only when that fails.
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    // Sets up a hotspot whose setup waited for its page's window; with AutoPlay the animation
    // starts as the page opens. False only when a Prepare fails.
    ZQCBool OnPageOpened() override;
    // With FixedPosition the rectangle and the animation's point move by the offset.
    void MoveRelative(const ZQCPoint& offset) override;

    // Makes the play and stop actions once (later calls only move the play action to the point
    // and open its animation again). On a child page without PlayInChild the animation plays in
    // the target panel of the page the child page belongs to, through a proxy object there. Then,
    // with HoldRefresh, suspends the refresh. False, keeping nothing of the try, when the target
    // panel, an action or the animation's resource cannot be had.
    ZQCBool Prepare();

    ZQCPicsAction* GetPlayAction() const { return m_PlayAction.get(); }
    ZQCDisplayObject* GetProxyObject() const { return m_ProxyObject.get(); }
    std::int32_t GetMode() const { return m_Mode; }
    ZQCPoint GetAnimPosition() const { return m_AnimPosition; }

protected:
    // Whether the page of the proxy's panel is still open.
    bool ProxyPageOpen() const;
    // Drops the proxy and the actions when the page of the proxy's panel has closed.
    void DropProxyIfGone();
    // Fires the event with the hotspot's own object kind as its parameter.
    void FireWithKind(ZQCTypeId event);
    // Ends the refresh hold of the pass that played: true when the pass held it, which the caller
    // then gives back.
    bool EndHeldPass()
    {
        const bool held = m_HoldingPass;
        m_HoldingPass = false;
        return held;
    }

private:
    // Rewinds the animation and plays it again for the hotspot; true when it plays.
    bool Restart();
    // Whether the hotspot is read for a child page, playing in the page below, before the page's
    // window is made.
    bool PlaysBelowUnmadePage() const;
    // Gives the refresh back when the call suspended it.
    void ResumeRefresh(bool suspendedHere);

    std::int32_t m_MessageValue { 0 };
    std::int32_t m_TargetPanelId { 0 };
    // Owned; drawn on by the play action in the target panel of the owning page.
    std::unique_ptr<ZQCDisplayObject> m_ProxyObject;
    // The window of the proxy's page. A window handle is never used again, so the page is found
    // open by it only while it is the same page; a page at a freed page's address is another one.
    HWND m_ProxyWindow { nullptr };
    std::unique_ptr<ZQCPicsAction> m_PlayAction;
    std::unique_ptr<ZQCStopPicsAction> m_StopAction;
    // A view into the store's name table, which outlives the hotspot.
    ZQCStringRef m_AnimationName;
    ZQCBool m_NeedsSetup { true };
    std::int32_t m_Mode { 0 };
    ZQCPoint m_AnimPosition;
    ZQCPoint m_BasePosition;
    ZQCBool m_HoldRefresh;
    // The hotspot's own rewind before it plays again: the rewind notice closes nothing.
    bool m_Restarting { false };
    // The refresh is held for the pass that plays now; a loop gives it back after its first pass.
    bool m_HoldingPass { false };
};

// The console's animation hotspot: an animation hotspot whose record also holds a console
// rectangle, and which plays its animation once per start, whatever its mode, without suspending
// the refresh again at each frame.
class ZQCConsoleAnimHotspot : public ZQCAnimHotspot {
public:
    // One step of the animation. At its end the hotspot stops being modal; with AutoRewind the
    // animation is rewound and with LoadOnDemand stopped; a refresh the click held goes back, and
    // on_finish fires with the kind as its parameter.
    void OnTimer(const ZQCMessageInfo& message) override;
    // The animation hotspot's record, then, when that was read, the console rectangle as four BE16
    // edges (left, top, right, bottom). False when either part fails; a failed rectangle is left
    // empty.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;

    const ZQCRect& GetConsoleRect() const { return m_ConsoleRect; }

private:
    // Stored for the console; nothing in the hotspot reads it.
    ZQCRect m_ConsoleRect;
};
