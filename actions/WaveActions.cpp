// The wave actions: reading, copying, playing through the media target binding, and the end of
// the sound.
#include "actions/WaveActions.h"

#include "engine/AmbientSoundControl.h"
#include "engine/PageStore.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/Allocation.h"
#include "foundation/ZQCBinaryStream.h"
#include "media/MediaList.h"
#include "media/ZQCMediaTargetBinding.h"
#include "media/ZQCWaveMedia.h"

#include <cstdio>
#include <memory>
#include <new>

namespace {

// The code of a text form that cannot be set.
constexpr int kParametersRefused = 5;

ZQCBool IsTourRecording()
{
    ZQCEngine* engine = GetEngine();
    ZQCTitleAppBase* title = engine != nullptr ? engine->GetTitleObject() : nullptr;
    // Without an engine or a title the answer is false, so a sound then plays without a modal
    // state.
    return title != nullptr && title->m_TourRecording;
}

ZQCWaveMedia* FindOrCreateWave(ZQCAction* requester, const ZQCStringRef& name, std::int32_t creationValue)
{
    // The unchecked cast relies on WAVE_RES lookups yielding only wave resources.
    return static_cast<ZQCWaveMedia*>(FindOrCreateMedia(requester, WAVE_RES, name, creationValue));
}

}

ZQCWaveAction::ZQCWaveAction(const ZQCWaveAction& other) = default;

ZQCWaveAction::~ZQCWaveAction()
{
    Retire();
}

void ZQCWaveAction::OnRetire()
{
    LetMediaGo();
    // Only a modal state that this action began is ended here, so begin and end stay paired and
    // one begun elsewhere is left alone.
    if (m_BeganModal)
        if (ZQCEngine* engine = GetEngine())
            engine->EndModalState();
    ZQCKeywordAction::OnRetire();
}

ZQCBool ZQCWaveAction::LookUpResource(ZQCEventObject* owner)
{
    SetOwner(owner);
    // A transient sound is not looked up yet. True here does not mean that the sound exists; that
    // shows only in Execute.
    if (IsTransient())
        return true;
    // The pointer is overwritten without letting a former resource go; SetParameters does that
    // before it calls.
    m_Media = FindOrCreateWave(this, m_Name, m_CreationValue);
    return m_Media != nullptr;
}

ZQCBool ZQCWaveAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    ZQCStringRef name;
    // These reads follow the stored order. m_Blocking comes only from the record: SetParameters
    // does not take it and leaves it as it is.
    const bool read = reader.ReadField([&] {
        ReadStoreName(reader, name);
        reader.ReadInt16(m_From).ReadInt16(m_To).ReadInt16(m_CreationValue).ReadInt16(m_PlayCount);
        reader.ReadBool(m_SpareFlag).ReadBool(m_Blocking);
    });
    if (!read)
        return false;
    m_Name = name;
    return LookUpResource(owner);
}

ZQCBool ZQCWaveAction::SetParameters(const ZQCStringRef& name, std::int32_t from, std::int32_t to, std::int32_t creationValue,
    std::int32_t playCount, ZQCBool spareFlag, ZQCEventObject* owner)
{
    LetMediaGo();
    m_Name = name;
    m_From = from;
    m_To = to;
    m_CreationValue = creationValue;
    m_PlayCount = playCount;
    m_SpareFlag = spareFlag;
    return LookUpResource(owner);
}

ZQCBool ZQCWaveAction::Execute()
{
    // The stored -1 only marks the sound as transient, so the lookup gets 1 as its creation value
    // instead.
    if (IsTransient() && m_Media == nullptr)
        m_Media = FindOrCreateWave(this, m_Name, 1);
    if (m_Media == nullptr)
        return true;
    // The resource is shared, so a play begun by another action of the same name also refuses this
    // one.
    if (m_Media->IsPlaying())
        return false;
    // The former binding is destroyed before the new one is made, so the action never holds two at
    // once.
    m_TargetBinding.reset();
    std::unique_ptr<ZQCMediaTargetBinding> made = zq::MakeNoThrow<ZQCMediaTargetBinding>();
    // The plain pointer is taken before the move, which leaves the unique_ptr empty. The binding
    // itself belongs to the action from then on.
    ZQCMediaTargetBinding* binding = made.get();
    m_TargetBinding = std::move(made);
    if (binding == nullptr)
        return false;
    // The flag keeps a second Execute from beginning another modal state, since OnRetire ends just
    // one.
    if (IsTourRecording() && !m_BeganModal) {
        if (ZQCEngine* engine = GetEngine()) {
            engine->BeginModalState();
            m_BeganModal = true;
        }
    }
    return binding->AttachAndPlay(this);
}

ZQCBool ZQCWaveAction::Complete()
{
    if (m_Media == nullptr)
        return false;
    // Only -1 and -2 repeat here. A play count of 3 goes on to the end of the method and the
    // action is done.
    if (Repeats()) {
        // The binding made by Execute is used again. It is held by a base type, so the cast gives
        // null when there is none or it is of another kind.
        auto* binding = dynamic_cast<ZQCMediaTargetBinding*>(m_TargetBinding.get());
        if (binding == nullptr)
            return false;
        return binding->AttachAndPlay(this);
    }
    // The resource goes before the end is told: a holder that hears it may delete this action.
    if (IsTransient())
        LetMediaGo();
    SetDone(true);
    return true;
}

ZQCBool ZQCWaveAction::OnMediaEnd()
{
    // Complete may already have let a transient resource go; an end notice after that has nothing
    // left to do.
    if (m_Media == nullptr)
        return true;
    // For a transient sound letting go is all that happens: its owner object is not told of the
    // end.
    if (IsTransient())
        LetMediaGo();
    else if (m_Owner != nullptr)
        (void)m_Owner->OnMediaEnd();
    return true;
}

ZQCBool ZQCWaveAction::OnMediaDone() { return true; }

std::int32_t ZQCWaveAction::GetPosition()
{
    return m_Media != nullptr ? m_Media->GetPosition() : 0;
}

ZQCBool ZQCWaveAction::Resume()
{
    // No resource counts as success, as in Execute, whereas the video action answers false in that
    // case.
    return m_Media == nullptr || m_Media->Resume();
}

std::int32_t ZQCWaveAction::GetLength()
{
    return m_Media != nullptr ? m_Media->GetLength() : 0;
}

ZQCBool ZQCWaveAction::IsRunning()
{
    return m_Media != nullptr && m_Media->IsPlaying();
}

ZQCBool ZQCWaveAction::IsPaused()
{
    return m_Media != nullptr && m_Media->IsPaused();
}

ZQCBool ZQCWaveAction::AcceptsRequest(ZQCTypeId, ZQCTypeId resourceKind)
{
    // Requests for picture resources are accepted besides those for waves, and the action id plays
    // no part.
    return resourceKind == WAVE_RES || resourceKind == PICS_RES;
}

ZQCBool ZQCWaveAction::BeginModal(std::intptr_t value)
{
    return m_Media == nullptr || m_Media->SetModal(reinterpret_cast<ZQCEngineObject*>(value));
}

ZQCBool ZQCWaveAction::EndModal(std::intptr_t value)
{
    return m_Media == nullptr || m_Media->ClearModal(reinterpret_cast<ZQCEngineObject*>(value));
}

ZQCBool ZQCWaveAction::PassDeviceMessage(std::intptr_t) { return true; }

int ZQCWaveAction::GetParameterText(ZQCString& text)
{
    // Four 32-bit values of up to 11 characters, the flag, the separators and the closing null
    // need at most 52 bytes, so 80 leaves room.
    char numbers[80];
    std::snprintf(numbers, sizeof numbers, ", %d,%d,%d,%d,%d", static_cast<int>(m_From), static_cast<int>(m_To),
        static_cast<int>(m_CreationValue), static_cast<int>(m_PlayCount), m_SpareFlag ? 1 : 0);
    // The text is appended to what the caller passes, not put in its place. A sound named bell
    // with 0, 100, 1, 2 and a false flag adds "bell, 0,100,1,2,0".
    text += m_Name;
    text += ZQCStringRef(numbers);
    return 0;
}

int ZQCWaveAction::SetParameterText(const ZQCStringRef&) { return kParametersRefused; }
ZQCBool ZQCWaveAction::IsMediaAction() { return true; }
ZQCMedia* ZQCWaveAction::GetMedia() { return m_Media; }

ZQCBool ZQCPlayWaveAction::Fire()
{
    // Giving way comes before scheduling, so each path must bring the ambient sound back: the
    // refusal below at once, a play through OnMediaEnd or OnMediaDone.
    zq::AmbientGiveWay();
    if (ZQCWaveAction::Fire())
        return true;
    // Nothing plays, so no end will bring the ambient sound back: it comes back now.
    zq::AmbientComeBack();
    return false;
}

ZQCBool ZQCPlayWaveAction::OnMediaEnd()
{
    // The owner object that hears the end may delete this action: nothing of it is used after.
    (void)ZQCWaveAction::OnMediaEnd();
    zq::AmbientComeBack();
    return true;
}

ZQCBool ZQCPlayWaveAction::OnMediaDone()
{
    zq::AmbientComeBack();
    return true;
}

ZQCStopWaveAction::ZQCStopWaveAction(const ZQCStopWaveAction& other) = default;

ZQCStopWaveAction::~ZQCStopWaveAction()
{
    Retire();
}

void ZQCStopWaveAction::OnRetire()
{
    LetMediaGo();
    ZQCKeywordAction::OnRetire();
}

ZQCBool ZQCStopWaveAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject*)
{
    ZQCStringRef name;
    if (!reader.ReadField([&] { ReadStoreName(reader, name); }))
        return false;
    m_Name = name;
    // The creation value is 0, and the owner passed in is ignored.
    m_Media = FindOrCreateWave(this, m_Name, 0);
    return m_Media != nullptr;
}

ZQCBool ZQCStopWaveAction::Execute()
{
    // The playing check comes first, so a silent sound is not paused and the answer is false. The
    // pause acts on the shared resource, whichever action started it.
    return m_Media != nullptr && m_Media->IsPlaying() && m_Media->Pause();
}

ZQCMedia* ZQCStopWaveAction::GetMedia() { return m_Media; }

// No bytes are taken from the reader, and true lets the caller treat the action as read.
ZQCBool ZQCSeekWaveAction::ReadFromStore(ZQCBinaryReader&, ZQCEventObject*) { return true; }
ZQCBool ZQCSeekWaveAction::Execute() { return true; }
