// The PICS actions: reading, copying, playing through the media target binding, the host's repaint
// when an animation is rewound, and the end of a play.
#include "actions/PicsActions.h"

#include "actions/TourPanels.h"
#include "engine/AmbientSoundControl.h"
#include "engine/PageStore.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/Allocation.h"
#include "foundation/ZQCBinaryStream.h"
#include "media/MediaList.h"
#include "media/ZQCMediaTargetBinding.h"
#include "pages/ZQCPanel.h"

#include <cstdio>
#include <memory>
#include <new>
#include <utility>

namespace {

// The code of a text form that cannot be set.
constexpr int kParametersRefused = 5;

ZQCPicsMedia* FindOrCreatePics(ZQCAction* requester, const ZQCStringRef& name, std::int32_t creationValue)
{
    return static_cast<ZQCPicsMedia*>(FindOrCreateMedia(requester, PICS_RES, name, creationValue));
}

ZQCTourPanelBase* ActiveTourPanel()
{
    ZQCEngine* engine = GetEngine();
    ZQCTitleAppBase* title = engine != nullptr ? engine->GetTitleObject() : nullptr;
    return title != nullptr ? title->m_ActiveTourPanel : nullptr;
}

const ZQCMessageInfo* NoticeOf(std::intptr_t message)
{
    return reinterpret_cast<const ZQCMessageInfo*>(message);
}

}

ZQCPicsAction::LifeMark::LifeMark(ZQCPicsAction& action)
    : m_Action(action)
    , m_Outer(action.m_Marks)
{
    action.m_Marks = this;
}

ZQCPicsAction::LifeMark::~LifeMark()
{
    if (m_Alive)
        m_Action.m_Marks = m_Outer;
}

ZQCPicsAction::~ZQCPicsAction()
{
    Retire();
}

void ZQCPicsAction::OnRetire()
{
    for (LifeMark* mark = std::exchange(m_Marks.Get(), nullptr); mark != nullptr; mark = mark->m_Outer)
        mark->m_Alive = false;
    SetOwner(nullptr);
    // Only the action an animation plays for steps it: the stop and seek actions that share it
    // would leave it playing for nobody, so it closes with that action.
    if (m_Media != nullptr && m_Media->GetCurrentOwner() == this && m_Media->IsPlaying())
        (void)m_Media->Stop();
    LetMediaGo();
    ZQCKeywordAction::OnRetire();
}

ZQCBool ZQCPicsAction::ReadRecord(ZQCBinaryReader& reader, ZQCBool withBlocking)
{
    ZQCStringRef name;
    std::int32_t x = 0;
    std::int32_t y = 0;
    const bool read = reader.ReadField([&] {
        ReadStoreName(reader, name);
        reader.ReadInt16(m_From).ReadInt16(m_To).ReadBool(m_CreationFlag).ReadInt16(m_PlayCount);
        reader.ReadBool(m_SpareFlag).ReadBool(m_Transparent).ReadBool(m_RewindAtEnd);
        if (withBlocking)
            reader.ReadBool(m_Blocking);
        reader.ReadInt16(x).ReadInt16(y);
    });
    if (!read)
        return false;
    m_Name = name;
    SetPosition(x, y);
    return true;
}

ZQCBool ZQCPicsAction::LookUpResource(ZQCEventObject* owner)
{
    SetOwner(owner);
    LetMediaGo();
    m_Media = FindOrCreatePics(this, m_Name, m_CreationFlag ? 1 : 0);
    return m_Media != nullptr;
}

ZQCBool ZQCPicsAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    return ReadRecord(reader, false) && LookUpResource(owner);
}

ZQCBool ZQCPicsAction::SetParameters(const ZQCStringRef& name, std::int32_t from, std::int32_t to, ZQCBool creationFlag,
    std::int32_t playCount, ZQCBool spareFlag, ZQCEventObject* owner, std::int32_t x, std::int32_t y)
{
    m_Name = name;
    m_From = from;
    m_To = to;
    m_CreationFlag = creationFlag;
    m_PlayCount = playCount == 0 || playCount == -1 ? 1 : playCount;
    m_SpareFlag = spareFlag;
    SetPosition(x, y);
    return LookUpResource(owner);
}

ZQCPicsAction::ZQCPicsAction(const ZQCPicsAction& other) = default;

ZQCBool ZQCPicsAction::Execute()
{
    return m_Media == nullptr || m_Media->Play(this);
}

ZQCBool ZQCPicsAction::ContinueMedia(std::intptr_t message)
{
    if (m_Media == nullptr)
        return true;
    const ZQCMessageInfo* notice = NoticeOf(message);
    return notice != nullptr && m_Media->OnDeviceMessage(*notice, this);
}

ZQCBool ZQCPicsAction::PassDeviceMessage(std::intptr_t message)
{
    return ContinueMedia(message);
}

ZQCPanel* ZQCPicsAction::OpenHost() const
{
    ZQCEventObject* object = m_Owner;
    auto* host = object != nullptr ? dynamic_cast<ZQCPanel*>(object->GetDrawingHost()) : nullptr;
    return host != nullptr && !host->IsClosing() ? host : nullptr;
}

ZQCBool ZQCPicsAction::OnMediaEnd()
{
    if (m_Media == nullptr)
        return false;
    // The repaint and the owner object may run handlers that delete this action.
    const LifeMark mark(*this);
    if (!m_Media->IsRepainted()) {
        if (ZQCPanel* host = OpenHost()) {
            // Marked first: a handler the repaint runs may rewind again.
            m_Media->SetRepainted(true);
            (void)host->Paint(nullptr, nullptr, true);
        }
    }
    if (!mark.Gone() && m_Owner != nullptr)
        (void)m_Owner->OnMediaEnd();
    return true;
}

ZQCBool ZQCPicsAction::EndPlay(bool& gone)
{
    gone = false;
    if (m_Media == nullptr)
        return false;
    if (!m_RewindAtEnd) {
        // The stopped animation is opened again for the next play; one that does not open fails the end.
        return m_Media->Stop() && m_Media->Open(this);
    }
    // The rewind tells the owner object, whose handlers may delete this action.
    const LifeMark mark(*this);
    const ZQCBool result = m_Media->Rewind(0);
    gone = mark.Gone();
    return result;
}

ZQCBool ZQCPicsAction::Complete()
{
    const bool hadMedia = m_Media != nullptr;
    bool gone = false;
    const ZQCBool result = EndPlay(gone);
    if (!gone && hadMedia)
        SetDone(true);
    return result;
}

std::int32_t ZQCPicsAction::GetPosition()
{
    return m_Media != nullptr ? m_Media->GetPosition() : 0;
}

ZQCBool ZQCPicsAction::Resume()
{
    return m_Media == nullptr || m_Media->Resume();
}

std::int32_t ZQCPicsAction::GetLength()
{
    return m_Media != nullptr ? m_Media->GetLength() : 0;
}

ZQCBool ZQCPicsAction::IsRunning()
{
    return m_Media != nullptr && m_Media->IsPlaying();
}

ZQCBool ZQCPicsAction::IsPaused()
{
    return m_Media != nullptr && m_Media->IsPaused();
}

ZQCBool ZQCPicsAction::AcceptsRequest(ZQCTypeId, ZQCTypeId resourceKind)
{
    return resourceKind == WAVE_RES || resourceKind == PICS_RES;
}

ZQCBool ZQCPicsAction::Seek(std::int32_t position)
{
    return m_Media == nullptr || m_Media->Rewind(position);
}

ZQCBool ZQCPicsAction::BeginModal(std::intptr_t value)
{
    return m_Media == nullptr || m_Media->SetModal(reinterpret_cast<ZQCEngineObject*>(value));
}

ZQCBool ZQCPicsAction::EndModal(std::intptr_t value)
{
    return m_Media == nullptr || m_Media->ClearModal(reinterpret_cast<ZQCEngineObject*>(value));
}

int ZQCPicsAction::GetParameterText(ZQCString& text)
{
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, ", %d,%d,%d,%d,%d,%d,%d", static_cast<int>(m_From), static_cast<int>(m_To),
        m_CreationFlag ? 1 : 0, static_cast<int>(m_PlayCount), m_SpareFlag ? 1 : 0, static_cast<int>(m_X), static_cast<int>(m_Y));
    text += m_Name;
    text += ZQCStringRef(numbers);
    return 0;
}

int ZQCPicsAction::SetParameterText(const ZQCStringRef&) { return kParametersRefused; }
ZQCBool ZQCPicsAction::IsMediaAction() { return true; }
ZQCMedia* ZQCPicsAction::GetMedia() { return m_Media; }

ZQCBool ZQCGalleryPicsAction::Execute()
{
    if (m_Media == nullptr)
        return false;
    m_TargetBinding.reset();
    std::unique_ptr<ZQCMediaTargetBinding> made = zq::MakeNoThrow<ZQCMediaTargetBinding>();
    ZQCMediaTargetBinding* binding = made.get();
    m_TargetBinding = std::move(made);
    if (binding == nullptr)
        return false;
    // The play may show a box, whose loop runs handlers that delete this action or play it again.
    const LifeMark mark(*this);
    const ZQCBool played = binding->AttachAndPlay(this);
    return !mark.Gone() && played;
}

ZQCBool ZQCGalleryPlayPicsAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    return ReadRecord(reader, true) && LookUpResource(owner);
}

ZQCPlayPicsAction::~ZQCPlayPicsAction()
{
    Retire();
}

void ZQCPlayPicsAction::OnRetire()
{
    RestoreHidingPage();
    ZQCGalleryPicsAction::OnRetire();
}

void ZQCPlayPicsAction::RestoreHidingPage()
{
    if (!m_HidPage)
        return;
    m_HidPage = false;
    if (ZQCTourPanelBase* panel = ActiveTourPanel())
        panel->RestoreHidingPage();
}

void ZQCPlayPicsAction::LetAmbientBack()
{
    if (!m_HoldsAmbient)
        return;
    m_HoldsAmbient = false;
    zq::AmbientAnimationEnded();
}

ZQCBool ZQCPlayPicsAction::Fire()
{
    zq::AmbientStop();
    if (ZQCGalleryPicsAction::Fire())
        return true;
    // No copy went to the queue, so no end will let the ambient sound back: it comes back now.
    zq::AmbientAnimationEnded();
    return false;
}

ZQCBool ZQCPlayPicsAction::Queue(ZQCBool)
{
    zq::AmbientStop();
    if (ZQCAction::Queue(false))
        return true;
    // Nothing plays, so no end will let the ambient sound back: it comes back now.
    zq::AmbientAnimationEnded();
    return false;
}

ZQCBool ZQCPlayPicsAction::Execute()
{
    zq::AmbientStop();
    if (m_Media == nullptr || m_Media->IsPlaying())
        return true;
    // Every ending of this play, a start that fails included, lets the ambient sound back once.
    m_HoldsAmbient = true;
    if (!m_HidPage) {
        ZQCTourPanelBase* panel = ActiveTourPanel();
        if (panel != nullptr && panel->IsNameHidden()) {
            m_HidPage = true;
            panel->HideHidingPage();
        }
    }
    const ZQCBool playing = ZQCGalleryPicsAction::Execute();
    // A play that does not start has no end to wait for.
    if (!playing) {
        RestoreHidingPage();
        LetAmbientBack();
    }
    return playing;
}

ZQCBool ZQCPlayPicsAction::OnMediaEnd()
{
    // Restored and taken before the owner object hears it, whose handlers may delete this action.
    RestoreHidingPage();
    const bool heldAmbient = static_cast<bool>(m_HoldsAmbient);
    m_HoldsAmbient = false;
    (void)ZQCPicsAction::OnMediaEnd();
    // The owner object that heard the end may have deleted this action: nothing of it is used.
    if (heldAmbient)
        zq::AmbientAnimationEnded();
    return true;
}

ZQCBool ZQCPlayPicsAction::OnMediaDone() { return true; }

ZQCBool ZQCPlayPicsAction::Complete()
{
    const bool hadMedia = m_Media != nullptr;
    bool gone = false;
    const ZQCBool result = EndPlay(gone);
    // Gone, the destructor restored the page; without rewind at end no rewind notice comes, and
    // the end restores the page and lets the ambient sound back here.
    if (gone)
        return result;
    if (hadMedia)
        SetDone(true);
    RestoreHidingPage();
    LetAmbientBack();
    return result;
}

ZQCBool ZQCPlayLDPicsAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    if (!ReadRecord(reader, false))
        return false;
    SetOwner(owner);
    return true;
}

ZQCBool ZQCPlayLDPicsAction::Execute()
{
    if (m_Media == nullptr)
        m_Media = FindOrCreatePics(this, m_Name, m_CreationFlag ? 1 : 0);
    else if (!m_Media->IsOpen())
        if (!m_Media->Open(this))
            return false;
    return ZQCGalleryPicsAction::Execute();
}

ZQCBool ZQCPlayLDPicsAction::OnMediaEnd()
{
    if (m_Media == nullptr)
        return false;
    const LifeMark mark(*this);
    if (ZQCPanel* host = OpenHost())
        (void)host->Paint(nullptr, nullptr, true);
    if (mark.Gone())
        return true;
    // The media list keeps the resource until its notice walk is over.
    ZQCPicsMedia* media = m_Media;
    m_Media = nullptr;
    return ReleaseMedia(this, media);
}

ZQCBool ZQCPlayLDPicsAction::Complete()
{
    if (m_Media == nullptr)
        return false;
    ZQCBool result = true;
    if (m_RewindAtEnd)
        result = m_Media->Rewind(0);
    if (result && m_Media != nullptr) {
        ZQCPicsMedia* media = m_Media;
        m_Media = nullptr;
        result = ReleaseMedia(this, media);
    }
    SetDone(true);
    return result;
}

ZQCStopPicsAction::~ZQCStopPicsAction()
{
    Retire();
}

void ZQCStopPicsAction::OnRetire()
{
    LetMediaGo();
    ZQCKeywordAction::OnRetire();
}

ZQCBool ZQCStopPicsAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    ZQCStringRef name;
    if (!reader.ReadField([&] { ReadStoreName(reader, name); }))
        return false;
    return SetTarget(name, owner);
}

ZQCBool ZQCStopPicsAction::SetTarget(const ZQCStringRef& name, ZQCEventObject* owner)
{
    m_Name = name;
    SetOwner(owner);
    LetMediaGo();
    m_Media = FindOrCreatePics(this, m_Name, 0);
    return m_Media != nullptr;
}

ZQCBool ZQCStopPicsAction::Execute()
{
    return m_Media == nullptr || m_Media->Pause();
}

ZQCMedia* ZQCStopPicsAction::GetMedia() { return m_Media; }

ZQCStopPicsAction::ZQCStopPicsAction(const ZQCStopPicsAction& other) = default;

ZQCSeekPicsAction::ZQCSeekPicsAction(const ZQCSeekPicsAction& other) = default;

ZQCSeekPicsAction::~ZQCSeekPicsAction()
{
    Retire();
}

void ZQCSeekPicsAction::OnRetire()
{
    LetMediaGo();
    ZQCKeywordAction::OnRetire();
}

ZQCBool ZQCSeekPicsAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    return ReadOwnerOnly(reader, owner);
}

ZQCBool ZQCSeekPicsAction::SetParameters(const ZQCStringRef& name, std::int32_t position, ZQCEventObject* owner)
{
    m_Name = name;
    m_Position = position;
    SetOwner(owner);
    LetMediaGo();
    m_Media = FindOrCreatePics(this, m_Name, 1);
    return m_Media != nullptr;
}

ZQCBool ZQCSeekPicsAction::Execute()
{
    return m_Media == nullptr || m_Media->Rewind(m_Position);
}

ZQCMedia* ZQCSeekPicsAction::GetMedia() { return m_Media; }

