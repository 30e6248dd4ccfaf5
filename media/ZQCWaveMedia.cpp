// The wave media resource: opening by name form, playing into the first open page window's
// notices, and the answers of its stream.
#include "media/ZQCWaveMedia.h"

#include "engine/TypeRegistry.h"
#include "engine/ZQCAction.h"
#include "engine/ZQCEngine.h"
#include "foundation/Allocation.h"
#include "foundation/ErrorReporting.h"
#include "foundation/FileAccess.h"
#include "foundation/Messages.h"
#include "media/WaveStream.h"

#include <memory>
#include <utility>
#include <new>

namespace {

// Plays one sound through m_Stream, which Open must fill before Play can succeed. Play starts it
// with a page window as the receiver of the device's notices, and OnDeviceMessage answers a notice
// by refilling the buffer it names. The owners are told from here of a rewind to 0 and of a sound
// that is over as soon as it is played.
constexpr const char* kExtension = ".wav";

}

ZQCWaveMedia::ZQCWaveMedia()
    : ZQCMedia(WAVE_RES)
{
}

// Stops the sound first, then hands ownership of the stream to the closing call.
ZQCWaveMedia::~ZQCWaveMedia()
{
    (void)Stop();
    (void)CloseWaveStream(std::move(m_Stream));
}

ZQCBool ZQCWaveMedia::Open(ZQCAction* owner)
{
    std::uint16_t code = kWaveOk;
    // "@ding" looks up the resource "ding"; a name without the mark goes through ResolveFilePath
    // with the extension. The length test keeps an empty name on the file path.
    if (m_Name.GetLength() > 0 && m_Name.CStr()[0] == '@') {
        m_Resource.reset();
        m_Resource = zq::MakeNoThrow<ZQCWaveResource>(m_Name.CStr() + 1);
        if (m_Resource != nullptr && m_Resource->GetData() != nullptr)
            m_Stream = OpenWaveStream(nullptr, code, m_Resource->GetData(), m_Resource->GetSize());
    } else {
        const ZQCString path = ResolveFilePath(owner, kExtension);
        m_Stream = OpenWaveStream(path, code);
    }
    // Failure is reported but not returned: it shows later as a null m_Stream, on which Play gives
    // false.
    if (m_Stream == nullptr)
        OhNoItsAnError(zq::msg::kCannotFindFile, (m_Name + kExtension).CStr());
    return true;
}

ZQCBool ZQCWaveMedia::Play(ZQCAction*)
{
    if (m_Stream == nullptr)
        return false;
    // Play starts from the beginning, even for a paused or still playing sound; Resume is the way
    // to continue one.
    if (!IsAtStart())
        (void)RewindWaveStream(m_Stream.get(), false);
    ZQCEngine* engine = GetEngine();
    zq::PageWindowBase* page = engine != nullptr ? engine->GetFirstOpenPage() : nullptr;
    // The device's notices go to a page window; without one nothing could follow the sound.
    if (page == nullptr)
        return false;
    const bool fromResource = m_Resource != nullptr;
    // Refresh is held back only for file sounds, and the flag records whether this call did it, so
    // that a suspension already in force is not ended here.
    const bool suspendedHere = !fromResource && !engine->IsRefreshSuspended();
    if (suspendedHere)
        engine->SuspendRefresh();
    std::uint16_t code = kWaveOk;
    const ZQCBool played = PlayWaveStream(m_Stream.get(), page->GetHwnd(), code);
    // Comes before the result is tested, so a failed play ends the suspension too.
    if (suspendedHere)
        engine->RequestRefresh();
    if (!played)
        return false;
    // A sound with nothing to play is over already: no notice will come for it.
    if (m_Stream->m_State == kWaveFinished)
        (void)NotifyOwnersDone();
    return true;
}

ZQCBool ZQCWaveMedia::Stop()
{
    return StopWaveStream(m_Stream.get());
}

ZQCBool ZQCWaveMedia::Rewind(std::int32_t position)
{
    // Any other position, or having no stream, changes nothing and still gives true.
    if (position == 0 && m_Stream != nullptr) {
        (void)RewindWaveStream(m_Stream.get(), false);
        // Told last: an owner may let the resource go.
        (void)NotifyOwnersReset();
    }
    return true;
}

ZQCBool ZQCWaveMedia::OnDeviceMessage(const ZQCMessageInfo& message, ZQCAction*)
{
    if (m_Stream == nullptr)
        return false;
    // The parameter is taken as a buffer header's address without a check, so only the wave
    // device's buffer notices may be passed in.
    RefillWaveBuffer(m_Stream.get(), reinterpret_cast<WAVEHDR*>(message.m_LParam));
    return true;
}

ZQCBool ZQCWaveMedia::SetModal(ZQCEngineObject* object)
{
    ZQCEngine* engine = GetEngine();
    // Uses the engine's modal object, where ZQCVideoMedia takes a timer; ClearModal has to undo
    // the same one.
    return engine != nullptr && engine->SetModalObject(object);
}

ZQCBool ZQCWaveMedia::ClearModal(ZQCEngineObject* object)
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr && engine->ClearModalObject(object);
}

std::int32_t ZQCWaveMedia::GetLength()
{
    return static_cast<std::int32_t>(GetWaveStreamLength(m_Stream.get()));
}

std::int32_t ZQCWaveMedia::GetPosition()
{
    return static_cast<std::int32_t>(GetWaveStreamPosition(m_Stream.get()));
}

ZQCBool ZQCWaveMedia::IsPlaying()
{
    return IsWaveStreamPlaying(m_Stream.get());
}

ZQCBool ZQCWaveMedia::IsPaused()
{
    // Reads the stream's own state, whereas ZQCVideoMedia infers a pause from the position.
    return m_Stream != nullptr && m_Stream->m_State == kWavePaused;
}

ZQCBool ZQCWaveMedia::IsAtStart()
{
    // Position 0 alone is not enough, since a sound that has just started may still report it.
    return !IsPlaying() && GetWaveStreamPosition(m_Stream.get()) == 0;
}

ZQCBool ZQCWaveMedia::IsAtEnd()
{
    // A sound of length 0 counts as at its end from position 0 on.
    return GetWaveStreamPosition(m_Stream.get()) >= GetWaveStreamLength(m_Stream.get());
}

ZQCBool ZQCWaveMedia::Pause()
{
    return m_Stream != nullptr && PauseWaveStream(m_Stream.get());
}

ZQCBool ZQCWaveMedia::Resume()
{
    return m_Stream != nullptr && ResumeWaveStream(m_Stream.get());
}
