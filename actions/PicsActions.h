// The PICS actions: play, stop and seek an animation found by name in the live media list, drawn
// on the panel of the object that owns the action. PLAYPICS, PLAYLDPICS and GalleryPlayPics play
// through a media target binding; the animation control, the animation hotspot and the modal
// runner build plain PICS actions in code and hand them the progress notices themselves.
#pragma once

#include "actions/MediaHoldingAction.h"
#include "media/ZQCPicsMedia.h"

#include <cstdint>

class ZQCPanel;

// Plays an animation. The action is one of its resource's owners while it holds it; a copy made
// for the scheduler becomes one more. It tells the resource where and how the frames are drawn.
class ZQCPicsAction : public zq::MediaHoldingAction<ZQCPicsMedia>, public PicsPlaySettings {
public:
    ZQCPicsAction() : MediaHoldingAction(zq::act::PLAYPICS, PICS_RES) { }
    // Member-wise; the resource is shared as one more owner.
    ZQCPicsAction(const ZQCPicsAction& other);
    // Forgets the owner object, closes the animation when it plays for this action, then lets the
    // resource go; an End call under way learns it is gone.
    ~ZQCPicsAction() override;
    void OnRetire() override;

    // The stored record (name, from, to, creation flag, play count, spare flag, transparent,
    // rewind at end, x, y, each BE16), then the resource lookup; false when either fails.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // The resource plays for this action; true without a resource.
    ZQCBool Execute() override;
    // The message is the address of the notice's ZQCMessageInfo: the resource steps for this
    // action. True without a resource.
    ZQCBool ContinueMedia(std::intptr_t message) override;
    ZQCBool PassDeviceMessage(std::intptr_t message) override;
    // Frames shown.
    std::int32_t GetPosition() override;
    ZQCBool Resume() override;
    // The resource went back to its start: the host is repainted once per rewind (which removes
    // the frame drawn last) and the owner object hears that its media ended.
    ZQCBool OnMediaEnd() override;
    // The end of the animation: rewound (host repainted, owners told) with rewind at end, else
    // closed and reopened quietly with the last frame left on the screen. Done; false without a
    // resource. A handler the rewind runs may delete the action: the call then ends there.
    ZQCBool Complete() override;
    std::int32_t GetLength() override;
    ZQCBool IsRunning() override;
    ZQCBool IsPaused() override;
    ZQCBool AcceptsRequest(ZQCTypeId actionId, ZQCTypeId resourceKind) override;
    ZQCBool Seek(std::int32_t position) override;
    // The value is the engine object that is to receive (or no longer receive) the progress.
    ZQCBool BeginModal(std::intptr_t value) override;
    ZQCBool EndModal(std::intptr_t value) override;
    // The name, then ", from,to,creation flag,play count,spare flag,x,y"; setting is refused (5).
    int GetParameterText(ZQCString& text) override;
    int SetParameterText(const ZQCStringRef& text) override;
    ZQCBool IsMediaAction() override;
    ZQCMedia* GetMedia() override;

    std::int32_t GetPlayX() const override { return m_X; }
    std::int32_t GetPlayY() const override { return m_Y; }
    ZQCBool IsTransparent() const override { return m_Transparent; }
    ZQCBool IsWithoutHost() const override { return m_WithoutHost; }

    // For objects that build the action in code: stores the values (a play count of 0 or -1
    // becomes 1), the owner object becomes the action's, then the resource is found or made.
    // True when a resource was found.
    ZQCBool SetParameters(const ZQCStringRef& name, std::int32_t from, std::int32_t to, ZQCBool creationFlag,
        std::int32_t playCount, ZQCBool spareFlag, ZQCEventObject* owner, std::int32_t x, std::int32_t y);
    void SetPosition(std::int32_t x, std::int32_t y)
    {
        m_X = static_cast<std::int16_t>(x);
        m_Y = static_cast<std::int16_t>(y);
    }
    void SetTransparent(ZQCBool transparent) { m_Transparent = transparent; }
    void SetWithoutHost(ZQCBool withoutHost) { m_WithoutHost = withoutHost; }
    void SetRewindAtEnd(ZQCBool rewindAtEnd) { m_RewindAtEnd = rewindAtEnd; }
    ZQCBool GetRewindAtEnd() const { return m_RewindAtEnd; }
    const ZQCString& GetName() const { return m_Name; }

protected:
    // Reads the record's fields; the blocking flag between rewind at end and the position when
    // withBlocking is set. False when the record does not read.
    ZQCBool ReadRecord(ZQCBinaryReader& reader, ZQCBool withBlocking);
    // The owner object becomes the action's; the resource is found or made. False when none was.
    ZQCBool LookUpResource(ZQCEventObject* owner);
    // The owner object's drawing host when it is a panel that is not closing; null otherwise.
    ZQCPanel* OpenHost() const;
    // The end of a play before the action is done: rewound (the owners told) with rewind at end,
    // else closed and opened again quietly. gone is set when a handler the rewind ran deleted the
    // action, which must then touch nothing of itself. False without a resource.
    ZQCBool EndPlay(bool& gone);

    ZQCString m_Name;
    std::int32_t m_From { 0 };
    std::int32_t m_To { 0 };
    std::int32_t m_PlayCount { 0 };
    ZQCBool m_CreationFlag { false };
    ZQCBool m_SpareFlag { false };
    ZQCBool m_RewindAtEnd { true };
    ZQCBool m_Transparent { false };
    // Not stored and not copied.
    zq::NotCopied<ZQCBool> m_WithoutHost { false };
    std::int16_t m_X { 0 };
    std::int16_t m_Y { 0 };

    // Watches the action across a call that may run handlers: Gone() once they deleted it.
    class LifeMark {
    public:
        // Never inlined: the action holds the address of the mark, a local of the call it
        // watches, only until that call returns (or the action goes first), which a compiler
        // looking into the call cannot tell.
        [[gnu::noinline]] explicit LifeMark(ZQCPicsAction& action);
        ~LifeMark();
        LifeMark(const LifeMark&) = delete;
        LifeMark& operator=(const LifeMark&) = delete;
        bool Gone() const { return !m_Alive; }

    private:
        friend class ZQCPicsAction;
        ZQCPicsAction& m_Action;
        LifeMark* m_Outer;
        bool m_Alive { true };
    };

private:
    // The marks of the calls under way, innermost first; the destructor clears them.
    zq::NotCopied<LifeMark*> m_Marks { nullptr };
};

// Plays through a new media target binding, which becomes the engine's modal object and completes
// the action at the end. False without a resource or when the play does not start.
class ZQCGalleryPicsAction : public ZQCPicsAction {
public:
    ZQCGalleryPicsAction() = default;
    // A copy made from the action it specialises: that part copied, the rest as constructed.
    explicit ZQCGalleryPicsAction(const ZQCPicsAction& source) : ZQCPicsAction(source) { }
    ZQCBool Execute() override;
};

// GalleryPlayPics: the PLAYPICS record with the blocking flag stored after rewind at end.
class ZQCGalleryPlayPicsAction : public ZQCGalleryPicsAction {
public:
    ZQCGalleryPlayPicsAction() { (void)SetId(zq::act::GalleryPlayPics); }
    // A copy made from the action it specialises: that part copied, the rest as constructed.
    explicit ZQCGalleryPlayPicsAction(const ZQCPicsAction& source) : ZQCGalleryPicsAction(source) { }
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
};

// PLAYPICS: the stored action itself is scheduled; an animation already playing goes on
// untouched. While the active tour panel hides its name, the hiding page is hidden for the play;
// it comes back exactly once however the play ends (rewound, completed without rewind, failed,
// or the action deleted meanwhile). Firing, queueing and executing stop the title's ambient sound;
// the rewind at the end tells it the animation finished, and so does a fire or a queueing the
// scheduler does not take, which plays nothing.
class ZQCPlayPicsAction : public ZQCGalleryPicsAction {
public:
    ZQCPlayPicsAction() = default;
    // A copy made from the action it specialises: that part copied, the rest as constructed.
    explicit ZQCPlayPicsAction(const ZQCPicsAction& source) : ZQCGalleryPicsAction(source) { }
    ~ZQCPlayPicsAction() override;
    void OnRetire() override;
    ZQCBool Fire() override;
    // Schedules this very action whatever the caller asked.
    ZQCBool Queue(ZQCBool copy) override;
    // True, playing nothing, without a resource or while it plays; otherwise the binding play.
    ZQCBool Execute() override;
    ZQCBool OnMediaEnd() override;
    ZQCBool OnMediaDone() override;
    ZQCBool Complete() override;

private:
    void RestoreHidingPage();
    // Tells the ambient sound, once per play, that the animation that stopped it has ended.
    void LetAmbientBack();

    zq::NotCopied<ZQCBool> m_HidPage { false };
    // A play began that stopped the ambient sound and has not ended yet.
    zq::NotCopied<ZQCBool> m_HoldsAmbient { false };
};

// PLAYLDPICS holds its resource only while it plays: found or made at Execute, let go at the end.
// It is made with the PLAYPICS id; its maker stamps its own.
class ZQCPlayLDPicsAction : public ZQCGalleryPicsAction {
public:
    ZQCPlayLDPicsAction() = default;
    // A copy made from the action it specialises: that part copied, the rest as constructed.
    explicit ZQCPlayLDPicsAction(const ZQCPicsAction& source) : ZQCGalleryPicsAction(source) { }
    // The PLAYPICS record; nothing is looked up.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    ZQCBool Execute() override;
    // Repaints the host and lets the resource go; false without one.
    ZQCBool OnMediaEnd() override;
    ZQCBool Complete() override;
};

// stopPICS pauses the named animation, which keeps its place. Notices about it go under the wave
// kind.
class ZQCStopPicsAction : public zq::MediaHoldingAction<ZQCPicsMedia> {
public:
    ZQCStopPicsAction() : MediaHoldingAction(zq::act::stopPICS, WAVE_RES) { }
    // Member-wise; the resource is shared as one more owner.
    ZQCStopPicsAction(const ZQCStopPicsAction& other);
    ~ZQCStopPicsAction() override;
    void OnRetire() override;
    // The name (BE16 index); the owner object becomes the action's; the resource is found or made.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // The pause's answer; true without a resource.
    ZQCBool Execute() override;
    ZQCMedia* GetMedia() override;
    // For objects that build it in code; true when a resource was found.
    ZQCBool SetTarget(const ZQCStringRef& name, ZQCEventObject* owner);

private:
    ZQCString m_Name;
};

// seekPICS moves the named animation: positions 0 and 1 rewind it, others change nothing. It stores
// nothing, so one read from the page store has no resource and does nothing.
class ZQCSeekPicsAction : public zq::MediaHoldingAction<ZQCPicsMedia> {
public:
    ZQCSeekPicsAction() : MediaHoldingAction(zq::act::seekPICS, PICS_RES) { }
    // Member-wise; the resource is shared as one more owner.
    ZQCSeekPicsAction(const ZQCSeekPicsAction& other);
    ~ZQCSeekPicsAction() override;
    void OnRetire() override;
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // The rewind's answer; true without a resource.
    ZQCBool Execute() override;
    ZQCMedia* GetMedia() override;
    // For objects that build it in code; true when a resource was found.
    ZQCBool SetParameters(const ZQCStringRef& name, std::int32_t position, ZQCEventObject* owner);

private:
    ZQCString m_Name;
    std::int32_t m_Position { 0 };
};
