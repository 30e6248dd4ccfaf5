// The title's ambient sound controller: each base page's looping background sound, chosen from the
// page table of the title data block, faded and changed as the base page changes, and kept out of
// the way of the other media.
#pragma once

#include "engine/AmbientSoundControl.h"
#include "engine/ZQCEventObject.h"
#include "foundation/ZQCObject.h"
#include "platform/win32/Types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class ZQCBinding;
class ZQCWaveAction;

// The controller owns its player, a looping wave action that it hands to the scheduler itself
// (no copy): every path that deletes the player takes it out of the scheduler first, so the
// scheduler never meets it again.
class ZQCAmbientSound : public ZQCEventObject, public ZQCAmbientSoundControl {
public:
    // Sound numbers 1 to kSoundCount name the title's ambient sounds.
    static constexpr std::int32_t kSoundCount = 25;

    // fadeSound is the title's "fadesound" setting, looked at on every fade; it outlives the
    // controller. On, not suspended, no sound chosen.
    explicit ZQCAmbientSound(const ZQCBool& fadeSound);
    // Takes the player out of the scheduler and deletes it, which lets its sound go once; removes
    // the subscriptions.
    ~ZQCAmbientSound() override;

    // The page table: BE16 count, then per page a BE32 page id and a BE16 sound number. Then
    // subscribes to the start and end of CHANGEPAGE, the start of PLAYWAVE, the end of on_close
    // and the end of Link. False, subscribing nothing and keeping no table, when the table cannot be made or
    // does not read whole.
    ZQCBool Read(ZQCBinaryReader& reader);

    ZQCBool Pause() override;
    void Resume() override;
    void Suspend() override;
    ZQCBool FadeIfOn() override;
    ZQCBool RestartIfIdle() override;
    ZQCBool OnMediaFinished() override { return RestartIfIdle(); }
    void Stop() override;
    void OnLinkEnded() override;
    // On, with a player whose sound plays.
    ZQCBool IsPlaying() override;
    ZQCBool HasSound() override { return m_Current != -1; }

    // Before CHANGEPAGE: a base page that changes to one without a sound fades its sound out.
    // Before PLAYWAVE: the player's own start ends its wait.
    void PreNotify(ZQCBinding* binding, ZQCObject* source) override;
    // After on_close: the sound comes back once the pages opened over the base page have closed.
    // After CHANGEPAGE: the new base page's sound replaces the old one, or goes on when it is the same.
    // After Link (the link's follow-up, once the link has ended): OnLinkEnded.
    void PostNotify(ZQCBinding* binding, ZQCObject* source) override;
    // The template library's folder and "\": the sounds are "ambient\" and their names.
    void GetDirectory(ZQCString& directory) override;

    // The index of the page's sound in the name table: the first pair of the page, -1 for none or
    // a number outside 1 to kSoundCount.
    std::int32_t SoundForPage(std::int32_t pageId) const;
    // The index of the chosen sound, -1 for none.
    std::int32_t GetCurrent() const { return m_Current; }
    ZQCBool HasPlayer() const { return m_Player != nullptr; }
    // The sound's name as the player is given it: "ambient\" and the base name; empty outside the
    // table.
    static ZQCString SoundName(std::int32_t index);

private:
    struct PageSound {
        std::int32_t pageId;
        std::int32_t sound;
    };
    enum Subscription { AfterChange, BeforeChange, BeforeWave, AfterClose, AfterLink, SubscriptionCount };

    void OnChangeStarting(ZQCObject* source);
    void OnChangeEnded();
    void OnPageClosed();
    // The sound of the first open page, the base page; -1 for none or without an open page.
    std::int32_t SoundOfBasePage() const;
    // Makes and schedules a player of the chosen sound, unless suspended, off, without a choice,
    // during a link or a fade, or while a player exists; a start a link holds back is noted, and
    // the link's end starts it. A sound that does not open leaves no player and no choice.
    void Start();
    // Whether the player's sound plays; a player that has finished or never started is deleted.
    ZQCBool IsWavePlaying();
    // Fades the sound to silence over the time (at once without the setting or a volume control),
    // then stops it and deletes the player; the choice stays.
    void FadeOut(DWORD milliseconds);
    // Stops the sound of a player the controller has let go, marks it done and deletes it.
    void EndPlayer(std::unique_ptr<ZQCWaveAction> player);
    void DeletePlayer();
    void Unsubscribe();

    const ZQCBool& m_FadeSound;
    std::int32_t m_SavedPageCount { 0 };
    std::vector<PageSound> m_PageTable;
    std::array<ZQCBinding*, SubscriptionCount> m_Bindings {};
    std::int32_t m_Current { -1 };
    ZQCBool m_On { true };
    ZQCBool m_Suspended;
    ZQCBool m_StartPending;
    // Set while a fade pumps messages: nothing starts meanwhile.
    ZQCBool m_Fading;
    // A start was held back while a link was under way; the link's end makes it.
    ZQCBool m_StartAfterLink;
    ZQCTypeId m_PageKind;
    std::unique_ptr<ZQCWaveAction> m_Player;
    // Counts the players made, so that a call can tell whether the player it began with is still
    // the one kept without comparing the address of one that may have gone.
    std::uint32_t m_PlayersMade { 0 };
};
