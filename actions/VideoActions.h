// The video actions: PLAYVIDEO plays a video over a display object of an open page, the target
// video action does the same at a size factor or full screen, PlayHotspotVideo plays in a
// hotspot's rectangle, SEEKVIDEO stops and moves a video, STOPVIDEO stops it. All share their
// resource through the live media list.
#pragma once

#include "actions/MediaHoldingAction.h"
#include "foundation/ZQCGeometry.h"

#include <cstdint>

class ZQCVideoMedia;

namespace zq {
class PanelBase;
}

// Plays a video resource over the object it names. Each action keeps its own object and panel ids
// and hands them to the shared resource when it plays, so same-named videos play where their own
// action says. While the engine's video-running flag is set the action runs; a 100 ms timer
// follows the device and ends the action once it neither plays nor seeks.
class ZQCVideoAction : public zq::MediaHoldingAction<ZQCVideoMedia> {
public:
    ZQCVideoAction() : MediaHoldingAction(zq::act::PLAYVIDEO, VIDEO_RES) { }
    // Member-wise; the resource is shared as one more owner.
    ZQCVideoAction(const ZQCVideoAction& other);
    // Stops its timer and lets the resource go.
    ~ZQCVideoAction() override;
    void OnRetire() override;

    // Name (BE16 index), from, to, creation flag, play count, spare flag, object id, panel id;
    // then the lookup. False when the record does not read or there is no resource.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // Hands the resource its frames, play count and target, and plays it in a window placed anew.
    // False without a resource or when the play does not start.
    ZQCBool Execute() override;
    // Plays again in the window it has, from where the resource stands.
    ZQCBool Resume() override;
    // The resource went back to its start: the owner object hears that its media ended.
    ZQCBool OnMediaEnd() override;
    std::int32_t GetPosition() override;
    std::int32_t GetLength() override;
    // The engine's video-running flag, whatever the resource.
    ZQCBool IsRunning() override;
    ZQCBool IsPaused() override;
    ZQCBool Seek(std::int32_t position) override;
    ZQCBool BeginModal(std::intptr_t value) override;
    ZQCBool EndModal(std::intptr_t value) override;
    ZQCBool IsMediaAction() override { return true; }
    ZQCMedia* GetMedia() override;
    // The device neither plays nor seeks any more: the timer stops, the flag is cleared when this
    // video is the current one, and the action is done.
    void OnTimer(const ZQCMessageInfo& message) override;

    // For objects that build the action in code. from, to and play count are taken as 16-bit
    // values; a play count of 0 or -1 becomes 1. False, doing nothing more, when either id is 0;
    // otherwise whether a resource was found or made.
    ZQCBool SetParameters(const ZQCStringRef& name, std::int32_t from, std::int32_t to, ZQCBool creationFlag,
        std::int32_t playCount, ZQCBool spareFlag, ZQCEventObject* owner, std::int32_t objectId, std::int32_t panelId);

    const ZQCString& GetName() const { return m_Name; }
    std::int32_t GetPlayCount() const { return m_PlayCount; }
    ZQCVideoMedia* GetVideo() const { return m_Media; }

protected:
    // Hands the frames, the play count and the target ids over; false without a resource.
    ZQCBool HandOver();
    // Follows the play with the action's one timer.
    void StartTimer();
    void StopTimer();
    // Finds or makes the resource for the name; false when there is none.
    ZQCBool LookUp(ZQCEventObject* owner);

    ZQCString m_Name;
    std::int32_t m_From { 0 };
    std::int32_t m_To { 0 };
    std::int32_t m_PlayCount { 0 };
    ZQCBool m_CreationFlag;
    ZQCBool m_SpareFlag;
    std::int32_t m_ObjectId { 0 };
    std::int32_t m_PanelId { 0 };

private:
    zq::NotCopied<std::int32_t> m_TimerSlot { -1 };
};

// The stored PLAYVIDEO: fired, it fades the title's ambient sound and schedules itself rather than
// a copy, so it stays with its handler list; at its end or rewind the ambient sound may start again.
class ZQCPlayVideoAction : public ZQCVideoAction {
public:
    ZQCPlayVideoAction() = default;
    // A copy made from the action it specialises: that part copied, the rest as constructed.
    explicit ZQCPlayVideoAction(const ZQCVideoAction& source) : ZQCVideoAction(source) { }
    ZQCBool Fire() override;
    ZQCBool OnMediaEnd() override;
    ZQCBool OnMediaDone() override;
};

// Built by video controls: plays at a size factor and, with the notify flag, full screen with an
// end notice. The factor and flag reach the resource when the action is fired or queued and are
// reset after it executes.
class ZQCTargetVideoAction : public ZQCVideoAction {
public:
    // The video record, then the zoom factor and notify flag (BE16 each) when the record found a
    // resource.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    ZQCBool Execute() override;
    ZQCBool Fire() override;
    ZQCBool Queue(ZQCBool copy) override;

    ZQCBool SetParameters(const ZQCStringRef& name, std::int32_t from, std::int32_t to, ZQCBool creationFlag,
        std::int32_t playCount, ZQCBool spareFlag, ZQCEventObject* owner, std::int32_t objectId, std::int32_t panelId,
        std::int32_t zoomFactor, ZQCBool notifyAtEnd);

    std::int32_t m_ZoomFactor { 1 };
    ZQCBool m_NotifyAtEnd;

private:
    // Gives the resource the zoom factor and the notify flag (as its full-screen flag).
    void HandOverSize();
};

// Plays the hotspot's video in the hotspot's rectangle of its panel. One read from a page has no
// rectangle or panel and plays nothing.
class ZQCPlayHotspotVideoAction : public ZQCVideoAction {
public:
    ZQCPlayHotspotVideoAction() { (void)SetId(zq::act::PlayHotspotVideo); }
    // A copy made from the action it specialises: that part copied, the rest as constructed.
    explicit ZQCPlayHotspotVideoAction(const ZQCVideoAction& source) : ZQCVideoAction(source) { }
    ZQCBool Execute() override;

    // Name and owner, the resource (creation value false), then frames 0 to the video's length,
    // play count 1, the rectangle (in panel coordinates) and the panel. Whether there is a resource.
    ZQCBool SetTarget(const ZQCRect& rect, zq::PanelBase* panel, const ZQCStringRef& name, ZQCEventObject* owner);

private:
    ZQCRect m_Rect;
    zq::PanelBase* m_Panel { nullptr };
};

// Stops a video and moves it to a frame; the video-running flag is cleared. Works when built by a
// video control; a stored one stores nothing, has no resource and fails when it runs.
class ZQCSeekVideoAction : public zq::MediaHoldingAction<ZQCVideoMedia> {
public:
    ZQCSeekVideoAction() : MediaHoldingAction(zq::act::SEEKVIDEO, VIDEO_RES) { }
    // Member-wise; the resource is shared as one more owner.
    ZQCSeekVideoAction(const ZQCSeekVideoAction& other);
    ~ZQCSeekVideoAction() override;
    void OnRetire() override;

    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    ZQCBool Execute() override;
    ZQCMedia* GetMedia() override;

    // Name, position and owner; the resource is found or made (creation value 1). Whether there
    // is one.
    ZQCBool SetParameters(const ZQCStringRef& name, std::int32_t position, ZQCEventObject* owner);

private:
    ZQCString m_Name;
    std::int32_t m_Position { 0 };
};

// Stops the named video where it is.
class ZQCStopVideoAction : public zq::MediaHoldingAction<ZQCVideoMedia> {
public:
    ZQCStopVideoAction() : MediaHoldingAction(zq::act::STOPVIDEO, VIDEO_RES) { }
    // Member-wise; the resource is shared as one more owner.
    ZQCStopVideoAction(const ZQCStopVideoAction& other);
    ~ZQCStopVideoAction() override;
    void OnRetire() override;

    // The name (BE16 index), then the lookup (creation value false).
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    ZQCBool Execute() override;
    ZQCMedia* GetMedia() override;

    ZQCBool SetParameters(const ZQCStringRef& name, ZQCEventObject* owner);

private:
    ZQCString m_Name;
};
