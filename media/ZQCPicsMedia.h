// The PICS media resource: an animation found by name and played on the panel of the display
// object whose action plays it, stepped by the notices of its own sound queue.
#pragma once

#include "media/PicsPlayer.h"
#include "media/ZQCMedia.h"

#include <cstdint>

// What an action that plays an animation tells the resource about how to draw it. An owner that
// does not implement it plays at (0, 0), opaque, over its host.
class PicsPlaySettings {
public:
    virtual ~PicsPlaySettings() = default;
    // The offset added to every frame's rectangle.
    virtual std::int32_t GetPlayX() const = 0;
    virtual std::int32_t GetPlayY() const = 0;
    // Frames leave out the title's transparent colour.
    virtual ZQCBool IsTransparent() const = 0;
    // Transparent frames lie over the screen's pixels instead of the host's painting.
    virtual ZQCBool IsWithoutHost() const = 0;
};

// Name forms: "@name" plays the program's "WINPICS" resource of the name; "&name" and plain names
// name the file name.ani as for sounds (read from the packed resource store while the Munge
// setting is on). The current owner is the action that played it last: its object's drawing host
// shows the frames.
class ZQCPicsMedia : public ZQCMedia {
public:
    ZQCPicsMedia();
    // Closes the animation.
    ~ZQCPicsMedia() override;

    // Opens the animation anew (the first frame read now when the creation value is set); an
    // animation that cannot be opened leaves a resource that plays nothing. True in every case.
    ZQCBool Open(ZQCAction* owner) override;
    // Plays for the owner, which becomes the current owner: a paused animation resumes, a finished
    // one is opened again first. False while it plays already (the current owner stays), without
    // an animation (message 1042), without a drawing host, for read errors (message 1043), a
    // refused sound format, or an animation that finished at once.
    ZQCBool Play(ZQCAction* owner) override;
    // Closes the animation; the next rewind or open opens it again.
    ZQCBool Stop() override;
    // Positions 0 and 1 close the animation and open it again, for the current owner or, when
    // that one's page is closing, the first owner that stays (which becomes current), and tell the
    // owners; with no owner that stays, or no page open, it is left closed. Other positions change
    // nothing. False before any owner played it.
    ZQCBool Rewind(std::int32_t position) override;
    // Steps the animation for its current owner; false for any other owner.
    ZQCBool OnDeviceMessage(const ZQCMessageInfo& message, ZQCAction* owner) override;
    ZQCBool SetModal(ZQCEngineObject* object) override;
    ZQCBool ClearModal(ZQCEngineObject* object) override;
    // The frame count and the frames shown.
    std::int32_t GetLength() override;
    std::int32_t GetPosition() override;
    ZQCBool IsPlaying() override;
    ZQCBool IsPaused() override;
    ZQCBool IsAtStart() override;
    ZQCBool IsAtEnd() override;
    ZQCBool IsOpen() override;

    // Pause and resume; false without an animation or in the wrong state.
    ZQCBool Pause();
    ZQCBool Resume();

    // Whether an owner repainted the host since the last rewind.
    ZQCBool IsRepainted() const { return m_Repainted; }
    void SetRepainted(ZQCBool repainted) { m_Repainted = repainted; }

private:
    int State() const;
    // The first owner whose page is not closing; null when every one's is.
    ZQCAction* StayingOwner() const;
    // Has the host paint what its page shows over the frames drawn since the last call; false
    // when a part of it fails to paint.
    ZQCBool CoverFrames(ZQCEventObject* host);

    ZQCPicsAnimationPtr m_Animation;
    std::int32_t m_FrameCount { 0 };
    ZQCBool m_Repainted { false };
};
