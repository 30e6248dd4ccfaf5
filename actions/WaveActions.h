// The wave actions: PLAYWAVE plays a sound found by name in the live media list and runs until
// it ends (or repeats), STOPWAVE pauses it, SEEKWAVE does nothing.
#pragma once

#include "actions/MediaHoldingAction.h"

#include <cstdint>

class ZQCWaveMedia;

// Plays a wave resource. The action is one of its resource's owners while it holds it; a copy
// made for the scheduler becomes one more. Running while the sound plays.
class ZQCWaveAction : public zq::MediaHoldingAction<ZQCWaveMedia> {
public:
    ZQCWaveAction() : MediaHoldingAction(zq::act::PLAYWAVE, WAVE_RES) { }
    // Member-wise; the resource is shared as one more owner.
    ZQCWaveAction(const ZQCWaveAction& other);
    // Lets the resource go; ends the modal state this action began during a tour recording.
    ~ZQCWaveAction() override;
    void OnRetire() override;

    // The stored record: name, from, to, creation value, play count, spare flag and blocking (each
    // BE16), then the resource lookup. False when the record does not read or the lookup fails.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // Finds the resource of a transient sound, then plays it through a new media target binding,
    // which becomes the engine's modal object. True without a resource (nothing to play); false
    // while the sound plays already or when it does not start.
    ZQCBool Execute() override;
    std::int32_t GetPosition() override;
    ZQCBool Resume() override;
    // The resource went back to its start: a transient one is let go; otherwise the owner object
    // hears that its media ended.
    ZQCBool OnMediaEnd() override;
    ZQCBool OnMediaDone() override;
    // The end of the sound: a repeating action plays it again and stays running (false, watching
    // nothing, when it does not start again); any other is done, and a transient one lets its
    // resource go. False without a resource.
    ZQCBool Complete() override;
    std::int32_t GetLength() override;
    ZQCBool IsRunning() override;
    ZQCBool IsPaused() override;
    ZQCBool AcceptsRequest(ZQCTypeId actionId, ZQCTypeId resourceKind) override;
    // The value is the engine object that is to receive (or no longer receive) the progress.
    ZQCBool BeginModal(std::intptr_t value) override;
    ZQCBool EndModal(std::intptr_t value) override;
    ZQCBool PassDeviceMessage(std::intptr_t message) override;
    // The name, then ", from,to,creation value,play count,spare flag"; setting is refused (5).
    int GetParameterText(ZQCString& text) override;
    int SetParameterText(const ZQCStringRef& text) override;
    ZQCBool IsMediaAction() override;
    ZQCMedia* GetMedia() override;

    // For objects that build a wave action in code: stores the values, then the resource lookup.
    ZQCBool SetParameters(const ZQCStringRef& name, std::int32_t from, std::int32_t to, std::int32_t creationValue,
        std::int32_t playCount, ZQCBool spareFlag, ZQCEventObject* owner);

    const ZQCString& GetName() const { return m_Name; }
    std::int32_t GetPlayCount() const { return m_PlayCount; }

protected:
    ZQCString m_Name;
    std::int32_t m_From { 0 };
    std::int32_t m_To { 0 };
    // -1 or -2 repeat the sound until something stops it.
    std::int32_t m_PlayCount { 0 };
    // -1: the resource is transient, found when the action executes and let go when it ends or
    // is rewound; any other value is the creation value of the lookup when the action is read.
    std::int32_t m_CreationValue { 0 };
    ZQCBool m_SpareFlag;

private:
    // The owner object becomes the action's; a resource is found or made unless the sound is
    // transient. False when that lookup found nothing.
    ZQCBool LookUpResource(ZQCEventObject* owner);
    ZQCBool IsTransient() const { return m_CreationValue == -1; }
    ZQCBool Repeats() const { return m_PlayCount == -1 || m_PlayCount == -2; }

    // Set when Execute began the engine's modal state; the destructor ends it once.
    zq::NotCopied<ZQCBool> m_BeganModal;
};

// PLAYWAVE: the wave action that makes the title's ambient sound give way while it plays.
class ZQCPlayWaveAction : public ZQCWaveAction {
public:
    ZQCPlayWaveAction() = default;
    // A copy made from the action it specialises: that part copied, the rest as constructed.
    explicit ZQCPlayWaveAction(const ZQCWaveAction& source) : ZQCWaveAction(source) { }
    // Fades the ambient sound out, then schedules the copy; a copy not scheduled plays nothing, so
    // the sound comes back at once and the answer is false.
    ZQCBool Fire() override;
    // The wave action's answers, then the ambient sound may start again.
    ZQCBool OnMediaEnd() override;
    ZQCBool OnMediaDone() override;
};

// Pauses the named sound when it plays. Its resource is found or made when it is read, without an
// owner object, so a sound first opened here comes from the template library's folder.
class ZQCStopWaveAction : public zq::MediaHoldingAction<ZQCWaveMedia> {
public:
    ZQCStopWaveAction() : MediaHoldingAction(zq::act::STOPWAVE, WAVE_RES) { }
    // Member-wise; the resource is shared as one more owner.
    ZQCStopWaveAction(const ZQCStopWaveAction& other);
    ~ZQCStopWaveAction() override;
    void OnRetire() override;

    // The name (BE16 index), then the lookup; false when either fails.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // The pause's answer while the sound plays; false otherwise.
    ZQCBool Execute() override;
    ZQCMedia* GetMedia() override;

private:
    ZQCString m_Name;
};

// Reads nothing and does nothing; it never holds a resource.
class ZQCSeekWaveAction : public ZQCKeywordAction {
public:
    ZQCSeekWaveAction() : ZQCKeywordAction(zq::act::SEEKWAVE, WAVE_RES) { }
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    ZQCBool Execute() override;
};
