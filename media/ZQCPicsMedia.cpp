// The PICS media resource: opening by name form, playing on the owner object's drawing host and
// stepping on the notices of the animation's sound queue.
#include "media/ZQCPicsMedia.h"

#include "engine/TypeRegistry.h"
#include "engine/ZQCAction.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCEventObject.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "graphics/GraphicsHost.h"
#include "media/PicsPlayer.h"

#include <utility>

namespace {

constexpr const char* kExtension = ".ani";

// How the owner wants its frames drawn.
struct DrawRequest {
    int x { 0 };
    int y { 0 };
    ZQCBool transparent { false };
    ZQCBool withoutHost { false };
};

DrawRequest RequestOf(ZQCAction* owner)
{
    DrawRequest request;
    if (const auto* settings = dynamic_cast<const PicsPlaySettings*>(owner)) {
        request.x = settings->GetPlayX();
        request.y = settings->GetPlayY();
        request.transparent = settings->IsTransparent();
        request.withoutHost = settings->IsWithoutHost();
    }
    return request;
}

ZQCEventObject* HostOf(ZQCAction* owner)
{
    ZQCEventObject* object = owner != nullptr ? owner->GetOwner() : nullptr;
    return object != nullptr ? object->GetDrawingHost() : nullptr;
}

// A slate borrowed from the host for one call.
class HostSlate {
public:
    explicit HostSlate(ZQCEventObject* host) : m_Host(host), m_Slate(host->CreateSlate()) { }
    ~HostSlate()
    {
        if (m_Slate != nullptr)
            (void)m_Host->ReleaseSlate(m_Slate);
    }
    HostSlate(const HostSlate&) = delete;
    HostSlate& operator=(const HostSlate&) = delete;
    ZQCSlate* Get() const { return m_Slate; }

private:
    ZQCEventObject* m_Host;
    ZQCSlate* m_Slate;
};

// An owner that is going away: it is retired, or the object it belongs to is, whose folder holds
// its files and whose panel shows its frames. Nothing plays an animation for it again.
bool IsGoing(const ZQCAction& owner)
{
    if (owner.IsRetired() || owner.IsDead())
        return true;
    const ZQCEventObject* object = owner.GetOwner();
    return object != nullptr && (object->IsRetired() || object->IsDead());
}

void RequestRefresh()
{
    if (ZQCEngine* engine = GetEngine())
        engine->RequestRefresh();
}

}

ZQCPicsMedia::ZQCPicsMedia()
    : ZQCMedia(PICS_RES)
{
}

ZQCPicsMedia::~ZQCPicsMedia()
{
    (void)ZQCPicsMedia::Stop();
}

int ZQCPicsMedia::State() const
{
    return GetPICSState(m_Animation.get());
}

ZQCBool ZQCPicsMedia::Open(ZQCAction* owner)
{
    ClosePICS(std::move(m_Animation));
    const bool fromResource = m_Name.GetLength() > 0 && m_Name.CStr()[0] == '@';
    const ZQCString source = fromResource ? ZQCString(m_Name.CStr() + 1) : ResolveFilePath(owner, kExtension);
    ZQCEngine* engine = GetEngine();
    const DrawRequest request = RequestOf(owner);
    int code = 0;
    m_Animation = OpenPICS(source.CStr(), engine != nullptr ? engine->GetMainWindow() : nullptr, zq::GetCurrentPalette(), code,
        m_CreationValue != 0, fromResource, request.x, request.y);
    if (m_Animation != nullptr)
        GetPICSFrameCount(m_Animation.get(), m_FrameCount);
    return true;
}

ZQCBool ZQCPicsMedia::Play(ZQCAction* owner)
{
    // One play at a time: a playing animation keeps the owner it has.
    if (State() == kPicsPlaying)
        return false;
    SetOwner(owner);
    if (m_Animation == nullptr) {
        ErrorBoxOk(zq::msg::kAnimationNotInitialised);
        return false;
    }
    if (State() == kPicsPaused)
        return Resume();
    // A finished animation plays again from its start.
    if (State() == kPicsFinished) {
        if (!Open(owner) || m_Animation == nullptr)
            return false;
    }
    ZQCEventObject* host = HostOf(owner);
    if (host == nullptr)
        return false;
    int code = kPicsOk;
    {
        const HostSlate slate(host);
        if (slate.Get() == nullptr) {
            ErrorBoxOk(zq::msg::kLowOnMemory);
            return false;
        }
        const DrawRequest request = RequestOf(owner);
        code = PlayPICS(m_Animation.get(), slate.Get(), host, request.transparent, request.withoutHost, request.x, request.y);
    }
    switch (code) {
    case kPicsOk: {
        // An animation with nothing to play is over already: no notice will come for it.
        const ZQCBool playing = State() == kPicsPlaying;
        // The first frame lies beneath what the page shows over it; a part that fails to paint
        // there is tried again by the page's next paint. Told last: what paints over the frame
        // may let the resource go.
        (void)CoverFrames(host);
        return playing;
    }
    case kPicsNoAnimation:
    case kPicsReadFailed:
    case kPicsNoMemory:
    case kPicsBadChunk:
        RequestRefresh();
        ErrorBoxOk(zq::msg::kAnimationReadError);
        return false;
    case kPicsBadFormat:
        RequestRefresh();
        return false;
    default:
        return code != kPicsWrongState;
    }
}

ZQCBool ZQCPicsMedia::Stop()
{
    ClosePICS(std::move(m_Animation));
    return true;
}

ZQCBool ZQCPicsMedia::Rewind(std::int32_t position)
{
    if (m_CurrentOwner == nullptr)
        return false;
    if (position != 0 && position != 1)
        return true;
    (void)Stop();
    m_Repainted = false;
    // The animation opens again for an owner that stays, which becomes the current one. An owner
    // whose page is closing has no folder to open it from any more, and nothing would play it; nor
    // does anything once no page is open (the program closing): the animation is left closed.
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || engine->GetFirstOpenPage() == nullptr)
        return true;
    ZQCAction* opener = IsGoing(*m_CurrentOwner) ? StayingOwner() : m_CurrentOwner;
    if (opener == nullptr)
        return true;
    SetOwner(opener);
    if (!Open(opener))
        return false;
    // Told last: an owner may let the resource go.
    if (m_Animation != nullptr)
        (void)NotifyOwnersReset();
    return true;
}

ZQCAction* ZQCPicsMedia::StayingOwner() const
{
    if (m_Owners == nullptr)
        return nullptr;
    for (ZQCObject* item = m_Owners->First(); item != nullptr; item = m_Owners->Next(item)) {
        auto* owner = static_cast<ZQCAction*>(item);
        if (!IsGoing(*owner))
            return owner;
    }
    return nullptr;
}

ZQCBool ZQCPicsMedia::OnDeviceMessage(const ZQCMessageInfo& message, ZQCAction* owner)
{
    if (owner == nullptr || owner != m_CurrentOwner || m_Animation == nullptr)
        return false;
    ZQCEventObject* host = HostOf(owner);
    if (host == nullptr)
        return false;
    int code = kPicsOk;
    {
        const HostSlate slate(host);
        if (slate.Get() == nullptr)
            return false;
        const DrawRequest request = RequestOf(owner);
        code = AdvancePICS(m_Animation.get(), slate.Get(), request.x, request.y, reinterpret_cast<const WAVEHDR*>(message.m_LParam));
    }
    // The frame lies beneath what the page shows over it; a part that fails to paint there is
    // tried again by the page's next paint.
    return CoverFrames(host) && code == kPicsOk;
}

ZQCBool ZQCPicsMedia::CoverFrames(ZQCEventObject* host)
{
    const ZQCRect drawn = TakePICSDrawnArea(m_Animation.get());
    // Told last: what paints over the frame may let the resource go.
    return drawn.IsEmpty() || host->CoverDrawnArea(drawn);
}

ZQCBool ZQCPicsMedia::SetModal(ZQCEngineObject* object)
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr && engine->SetModalObject(object);
}

ZQCBool ZQCPicsMedia::ClearModal(ZQCEngineObject* object)
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr && engine->ClearModalObject(object);
}

std::int32_t ZQCPicsMedia::GetLength()
{
    return m_FrameCount;
}

std::int32_t ZQCPicsMedia::GetPosition()
{
    return GetPICSPosition(m_Animation.get());
}

ZQCBool ZQCPicsMedia::IsPlaying()
{
    return State() == kPicsPlaying;
}

ZQCBool ZQCPicsMedia::IsPaused()
{
    return State() == kPicsPaused;
}

ZQCBool ZQCPicsMedia::IsAtStart()
{
    return m_Animation == nullptr || State() == kPicsReady;
}

ZQCBool ZQCPicsMedia::IsAtEnd()
{
    return m_Animation == nullptr || State() == kPicsFinished;
}

ZQCBool ZQCPicsMedia::IsOpen()
{
    return m_Animation != nullptr;
}

ZQCBool ZQCPicsMedia::Pause()
{
    return m_Animation != nullptr && StopPICS(m_Animation.get()) == kPicsOk;
}

ZQCBool ZQCPicsMedia::Resume()
{
    return m_Animation != nullptr && ResumePICS(m_Animation.get()) == kPicsOk;
}
