// The ambient sound controller: its page table, the page-change hooks, and starting, fading and
// stopping the looping player.
#include "title/ZQCAmbientSound.h"

#include "actions/PageActions.h"
#include "actions/WaveActions.h"
#include "engine/PageBases.h"
#include "engine/ZQCBinding.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTemplateLibrary.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/Allocation.h"
#include "foundation/ZQCBinaryStream.h"
#include "media/MediaList.h"
#include "media/WaveStream.h"
#include "media/ZQCWaveMedia.h"

#include <memory>
#include <new>

namespace {

// The base names of the sounds, by sound number - 1; each lies in the folder "ambient".
constexpr std::array<const char*, ZQCAmbientSound::kSoundCount> kSoundNames {
    "dcr1s", "der1s", "dercre1s", "derjur1s", "dertri1s", "dms1s", "es1x1s", "pit1s", "pit2s", "pit3s",
    "dec1s", "dwc1s", "dsh1s", "tlcre1s", "tljur1s", "tltri1s", "pit0s", "dss1s", "mainportw", "bracportw",
    "elasportw", "maiaportw", "pterportw", "trexportw", "tricportw",
};

// Fades: a page change to another sound, one to no sound, and switching off or giving way.
constexpr DWORD kChangeFadeMs = 1000;
constexpr DWORD kGiveWayFadeMs = 750;

ZQCWaveMedia* WaveOf(ZQCWaveAction* player)
{
    return player != nullptr ? static_cast<ZQCWaveMedia*>(player->GetMedia()) : nullptr;
}

ZQCWaveStream* StreamOf(ZQCWaveAction* player)
{
    ZQCWaveMedia* media = WaveOf(player);
    return media != nullptr ? media->GetStream() : nullptr;
}

}

ZQCAmbientSound::ZQCAmbientSound(const ZQCBool& fadeSound) : m_FadeSound(fadeSound) { }

ZQCAmbientSound::~ZQCAmbientSound()
{
    Unsubscribe();
    DeletePlayer();
}

void ZQCAmbientSound::Unsubscribe()
{
    for (ZQCBinding*& binding : m_Bindings) {
        Unbind(binding);
        binding = nullptr;
    }
}

ZQCBool ZQCAmbientSound::Read(ZQCBinaryReader& reader)
{
    Unsubscribe();
    m_PageTable.clear();
    std::int32_t count = 0;
    if (!reader.ReadField([&] { reader.ReadInt16(count); }))
        return false;
    std::vector<PageSound> table;
    if (count > 0) {
        table.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            PageSound pair {};
            if (!reader.ReadField([&] { reader.ReadLong(pair.pageId).ReadInt16(pair.sound); }))
                return false;
            table.push_back(pair);
        }
    }
    m_PageTable = std::move(table);
    m_Bindings[AfterChange] = BindActionPost(this, zq::act::CHANGEPAGE, 0, nullptr);
    m_Bindings[BeforeChange] = BindActionPre(this, zq::act::CHANGEPAGE, 0, nullptr);
    m_Bindings[AfterClose] = BindEventPost(this, zq::evt::on_close, 0, nullptr);
    m_Bindings[BeforeWave] = BindActionPre(this, zq::act::PLAYWAVE, static_cast<std::int16_t>(WAVE_RES.Get()), nullptr);
    m_Bindings[AfterLink] = BindActionPost(this, zq::act::Link, 0, nullptr);
    return true;
}

std::int32_t ZQCAmbientSound::SoundForPage(std::int32_t pageId) const
{
    for (const PageSound& pair : m_PageTable)
        if (pair.pageId == pageId)
            return pair.sound >= 1 && pair.sound <= kSoundCount ? pair.sound - 1 : -1;
    return -1;
}

ZQCString ZQCAmbientSound::SoundName(std::int32_t index)
{
    if (index < 0 || index >= kSoundCount)
        return ZQCString();
    return ZQCString("ambient\\") + kSoundNames[static_cast<std::size_t>(index)];
}

void ZQCAmbientSound::GetDirectory(ZQCString& directory)
{
    ZQCEngine* engine = GetEngine();
    ZQCTemplateLibrary* library = engine != nullptr ? engine->GetTemplateLibrary() : nullptr;
    directory = library != nullptr ? library->GetDirectory() : ZQCString();
    directory += "\\";
}

void ZQCAmbientSound::PreNotify(ZQCBinding* binding, ZQCObject* source)
{
    if (binding == nullptr)
        return;
    if (binding == m_Bindings[BeforeWave]) {
        // Only the player's own start ends its wait; any other sound leaves it queued.
        if (source != nullptr && source == static_cast<ZQCObject*>(m_Player.get()))
            m_StartPending = false;
    } else if (binding == m_Bindings[BeforeChange]) {
        OnChangeStarting(source);
    }
}

void ZQCAmbientSound::PostNotify(ZQCBinding* binding, ZQCObject*)
{
    if (binding == nullptr)
        return;
    if (binding == m_Bindings[AfterClose]) {
        OnPageClosed();
    } else if (binding == m_Bindings[AfterChange]) {
        OnChangeEnded();
    } else if (binding == m_Bindings[AfterLink]) {
        OnLinkEnded();
    }
}

void ZQCAmbientSound::OnLinkEnded()
{
    if (!m_StartAfterLink)
        return;
    // The link's page change chose the sound while the link was under way; a link still under
    // way (the follow-up of one the scheduler drops hears its end first) holds it back again.
    m_StartAfterLink = false;
    Start();
}

void ZQCAmbientSound::OnChangeStarting(ZQCObject* source)
{
    if (!m_On || m_Suspended)
        return;
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || engine->CountOpenPages() == 0)
        return;
    zq::PageWindowBase* current = engine->Pages().GetCurrentPage();
    const zq::PageContentsBase* contents = current != nullptr ? current->GetPageContents() : nullptr;
    if (contents == nullptr)
        return;
    const ZQCTypeId kind = contents->GetPageKind();
    m_PageKind = kind == zq::page::HIDING_PAGE || kind == zq::page::NAVPALETTE_PAGE ? zq::page::BASE_PAGE : kind;
    if (m_PageKind != zq::page::BASE_PAGE)
        return;
    const auto* change = dynamic_cast<const ZQCPageChangeAction*>(source);
    if (change != nullptr && SoundForPage(change->m_PageId) == -1 && m_Current != -1) {
        FadeOut(kGiveWayFadeMs);
        m_Current = -1;
    }
    (void)IsWavePlaying();
}

void ZQCAmbientSound::OnChangeEnded()
{
    if (!m_On || m_Suspended || m_PageKind != zq::page::BASE_PAGE)
        return;
    std::int32_t next = SoundOfBasePage();
    if (next == -1)
        return;
    if (next == m_Current) {
        if (!IsWavePlaying())
            Start();
        return;
    }
    if (m_Current != -1) {
        FadeOut(kChangeFadeMs);
        // The fade passes messages on: a page change meanwhile leaves another base page, whose
        // sound is the one to start.
        next = SoundOfBasePage();
        if (next == -1)
            return;
    }
    m_Current = next;
    Start();
}

std::int32_t ZQCAmbientSound::SoundOfBasePage() const
{
    ZQCEngine* engine = GetEngine();
    zq::PageWindowBase* base = engine != nullptr ? engine->GetFirstOpenPage() : nullptr;
    return base != nullptr ? SoundForPage(base->GetPageId()) : -1;
}

void ZQCAmbientSound::OnPageClosed()
{
    if (!m_Suspended)
        return;
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || engine->CountOpenPages() > m_SavedPageCount)
        return;
    m_Suspended = false;
    if (!IsAnyMediaPlaying())
        Start();
}

void ZQCAmbientSound::Start()
{
    if (m_Suspended || m_Current == -1 || !m_On || m_Fading || m_Player != nullptr)
        return;
    ZQCEngine* engine = GetEngine();
    ZQCTitleAppBase* title = engine != nullptr ? engine->GetTitleObject() : nullptr;
    if (title != nullptr && title->IsLinkInProgress()) {
        m_StartAfterLink = true;
        return;
    }
    m_StartAfterLink = false;
    std::unique_ptr<ZQCWaveAction> made = zq::MakeNoThrow<ZQCWaveAction>();
    if (made == nullptr)
        return;
    made->ClearBlockingIfIdle();
    // A sound that does not open leaves a resource that plays nothing: no player is kept for it.
    if (!made->SetParameters(SoundName(m_Current), -1, -1, 1, -1, true, this) || StreamOf(made.get()) == nullptr) {
        m_Current = -1;
        return;
    }
    ZQCWaveAction* player = made.get();
    m_Player = std::move(made);
    ++m_PlayersMade;
    m_StartPending = true;
    // A player the queue cannot take (told as low memory) never starts: it goes, and the next
    // start makes another.
    if (!player->Queue(false))
        DeletePlayer();
}

ZQCBool ZQCAmbientSound::IsWavePlaying()
{
    ZQCWaveAction* player = m_Player.get();
    if (player == nullptr)
        return false;
    const std::uint32_t playerMade = m_PlayersMade;
    ZQCWaveMedia* media = WaveOf(player);
    if (media != nullptr && media->IsPlaying())
        return true;
    if (m_StartPending) {
        // The player still waits in the scheduler, which StopAllMedia empties.
        (void)StopAllMedia(false);
    } else {
        player->SetDone(true);
    }
    // What StopAllMedia or the done notice ran may have dealt with the player already, and may
    // have started another, which stays.
    if (m_PlayersMade == playerMade)
        DeletePlayer();
    return false;
}

void ZQCAmbientSound::FadeOut(DWORD milliseconds)
{
    if (m_Current == -1 || !IsWavePlaying())
        return;
    // The fade passes device notices on, whose handlers may stop or fade the sound again: the
    // player leaves the controller before the fade, so only this call ends it.
    std::unique_ptr<ZQCWaveAction> player = std::move(m_Player);
    m_StartPending = false;
    ZQCEngine* engine = GetEngine();
    ZQCWaveStream* stream = StreamOf(player.get());
    bool faded = false;
    bool volumeRead = false;
    std::uint16_t left = 0;
    std::uint16_t right = 0;
    if (engine != nullptr && stream != nullptr && stream->m_Device != nullptr && m_FadeSound && WaveDeviceHasVolume(&stream->m_Device)) {
        engine->SuspendRefresh();
        volumeRead = static_cast<bool>(GetWaveVolume(&stream->m_Device, left, right));
        m_Fading = true;
        (void)FadeWaveVolume(&stream->m_Device, milliseconds);
        m_Fading = false;
        engine->RequestRefresh();
        faded = true;
    }
    if (ZQCWaveMedia* media = WaveOf(player.get())) {
        (void)media->Pause();
        // The stream may have closed during the fade; a volume never read is not written back.
        ZQCWaveStream* after = media->GetStream();
        if (faded && volumeRead && after != nullptr && after->m_Device != nullptr)
            (void)SetWaveVolume(&after->m_Device, left, right);
    }
    EndPlayer(std::move(player));
}

void ZQCAmbientSound::EndPlayer(std::unique_ptr<ZQCWaveAction> player)
{
    if (ZQCWaveMedia* media = WaveOf(player.get()))
        (void)media->Stop();
    player->SetDone(true);
    // Deleting a held action, as the call ends, takes it out of the scheduler's queues.
}

void ZQCAmbientSound::DeletePlayer()
{
    // The player leaves the controller before it goes, so what its end runs finds none.
    const std::unique_ptr<ZQCWaveAction> player = std::move(m_Player);
    m_StartPending = false;
}

ZQCBool ZQCAmbientSound::Pause()
{
    const ZQCBool wasOn = m_On;
    m_On = false;
    FadeOut(kGiveWayFadeMs);
    return wasOn;
}

void ZQCAmbientSound::Resume()
{
    if (m_On)
        return;
    m_On = true;
    if (m_Suspended)
        return;
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || engine->GetFirstOpenPage() == nullptr)
        return;
    m_Current = SoundOfBasePage();
    Start();
}

void ZQCAmbientSound::Suspend()
{
    if (m_Suspended)
        return;
    FadeOut(0);
    m_Suspended = true;
    ZQCEngine* engine = GetEngine();
    m_SavedPageCount = engine != nullptr ? engine->CountOpenPages() : 0;
}

ZQCBool ZQCAmbientSound::FadeIfOn()
{
    if (m_On)
        FadeOut(kGiveWayFadeMs);
    return true;
}

ZQCBool ZQCAmbientSound::RestartIfIdle()
{
    if (m_On && m_Player == nullptr)
        Start();
    return true;
}

void ZQCAmbientSound::Stop()
{
    if (m_Current == -1 || !IsWavePlaying())
        return;
    std::unique_ptr<ZQCWaveAction> player = std::move(m_Player);
    m_StartPending = false;
    EndPlayer(std::move(player));
}

ZQCBool ZQCAmbientSound::IsPlaying()
{
    return m_On && m_Player != nullptr && m_Player->IsRunning();
}
