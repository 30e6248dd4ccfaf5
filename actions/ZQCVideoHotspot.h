// The video hotspot: an invisible hotspot that plays a video in its own rectangle when clicked or
// when its page opens, and tells when the video has ended.
#pragma once

#include "objects/ZQCNormalHotspot.h"

#include <memory>

class ZQCPlayHotspotVideoAction;
class ZQCStopVideoAction;
class ZQCVideoMedia;

// A click starts the video (stopping all other media first) or, while it plays, stops it. While a
// play runs the hotspot polls the video on one engine timer of 100 ms; when it no longer plays the
// video is stopped, rewound and hidden, and on_finish fires once for that play, with the video
// kind (3) as parameter. Without a video of its name the hotspot does nothing.
class ZQCVideoHotspot : public ZQCNormalHotspot {
public:
    ZQCVideoHotspot() = default;
    // Stops its timer and, unless its page's opening start is under way, all playing media when its
    // video plays; then lets both actions go.
    ~ZQCVideoHotspot() override;
    void OnRetire() override;

    // The play action starts: the poll timer runs.
    void PreNotify(ZQCBinding* binding, ZQCObject* source) override;
    void PostNotify(ZQCBinding*, ZQCObject*) override { }
    void OnTimer(const ZQCMessageInfo& message) override;
    // The video went back to its start: the timer stops, the window hides, on_finish fires once
    // per play; true.
    ZQCBool OnMediaEnd() override;
    // Makes the stop action and the play action for its rectangle of its panel; false only when
    // one cannot be made.
    ZQCBool Open() override;
    // The normal hotspot's defaults, with the cursor "Hand".
    ZQCBool SetDefaults() override;
    // The normal hotspot record, then the video's name (BE16 name index).
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    ZQCBool Paint(ZQCSlate*, const ZQCRect&) override { return true; }
    ZQCBool OnMouseDown(const ZQCPoint&) override { return true; }
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    // With AutoPlay, all media stop and the video starts.
    ZQCBool OnPageOpened() override;

    ZQCStringRef GetVideoName() const { return m_VideoName; }
    // The video of the play action; null without one.
    ZQCVideoMedia* GetVideo() const;

private:
    // All media stop and the play action is queued.
    void StartPlay();

    std::unique_ptr<ZQCPlayHotspotVideoAction> m_VideoAction;
    std::unique_ptr<ZQCStopVideoAction> m_VideoStopAction;
    // A view into the store's name table, which outlives the hotspot.
    ZQCStringRef m_VideoName;
    ZQCBool m_Opening;
    // A play has started and its on_finish has not fired yet.
    bool m_FinishDue { false };
};
