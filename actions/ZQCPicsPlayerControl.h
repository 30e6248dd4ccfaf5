// The PICS player controls: the media player control for an animation named in its record, drawn
// from the program's own part pictures, with the upright, wide and compact layouts of the
// animation control. They make their own PICS actions, so they live with the action kinds.
#pragma once

#include "objects/ZQCControl.h"

#include <cstdint>

// Plays, pauses and rewinds one animation. Instead of a timer it is the engine's modal object while
// the animation plays, so each sound buffer the animation finishes steps it through the control.
class ZQCPicsPlayerControl : public ZQCControl {
public:
    ZQCPicsPlayerControl() = default;
    // Stops being the engine's modal object before anything of it goes.
    ~ZQCPicsPlayerControl() override;
    void OnRetire() override;

    // The play message queues the play action (blocking, the control subscribed to its start);
    // other values are ignored. True.
    ZQCBool OnMessage(int value) override;
    // Loads the part pictures 300 to 306, makes the play, stop and rewind actions on the resource of
    // the media name and lays the parts out. False, without a message, when a picture is missing or
    // an action or its resource cannot be had; the actions made so far are deleted.
    ZQCBool Open() override;
    // The control record, then the play message (BE16, sign-extended); the control record's answer.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // A sendmessage of the control's message id with the play message and no owner; the caller
    // owns it. None while the action kinds have no maker.
    std::unique_ptr<ZQCAction> CreateReplayAction() override;
    // The play action is about to run: as the control does, and the control also hears its end.
    void PreNotify(ZQCBinding* binding, ZQCObject* source) override;
    // The play action's end: as the control does; a play that ended with its animation neither
    // playing nor paused (one that would not open) shows the play picture again.
    void PostNotify(ZQCBinding* binding, ZQCObject* source) override;
    // Becomes the engine's modal object, and stops being it (only itself is cleared).
    ZQCBool StartTimer() override;
    ZQCBool StopTimer() override;

    // The control keeps its top-left corner and takes the background's size; the parts take the
    // kind's positions, the first and second parts the play and rewind pictures' sizes.
    void Layout();

    std::int32_t GetPlayMessage() const { return m_PlayMessage; }

protected:
    // The tick is a sound buffer's done notice: the play action steps the animation on it.
    ZQCBool StepPlayAction(const ZQCMessageInfo& message) override;
    // Deletes the picture in the slot and loads the bitmap resource in its place, quietly; false
    // when there is none.
    static bool ReplacePicture(ZQCDibBitmap& slot, int id);

    std::int32_t m_PlayMessage { 0 };
};

// Adds the choice of the wide layout (layout 1) over the upright one.
class ZQCAnimationControlBase : public ZQCPicsPlayerControl {
public:
    // The player's Open; with layout 1 the wide background and bar (513, 514) replace the upright
    // ones and the parts are laid out again.
    ZQCBool Open() override;
    // The player's record, then the layout (BE16, sign-extended) when that read.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    ZQCPoint GetPart1Position() override;
    ZQCPoint GetPart2Position() override;
    ZQCPoint GetPart3Position() override;

    std::int32_t GetLayout() const { return m_Layout; }

protected:
    std::int32_t m_Layout { 0 };
};

// AnimationControl: always active, with the compact layout 2 (pictures 523 to 527, no progress bar)
// and a message that rewinds it.
class ZQCAnimationControl : public ZQCAnimationControlBase {
public:
    // The rewind message rewinds a running, paused or moved animation (nothing is repainted);
    // other values go to the player. True.
    ZQCBool OnMessage(int value) override;
    // AlwaysActive, the base's Open, then with layout 2 the compact pictures and layout.
    ZQCBool Open() override;
    // The base's record, then the rewind message (BE16, sign-extended); false when either does
    // not read.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    ZQCPoint GetPart1Position() override;
    ZQCPoint GetPart2Position() override;

    std::int32_t GetRewindMessage() const { return m_RewindMessageId; }

protected:
    ZQCBool HasProgressBar() const override { return m_Layout != kCompactLayout; }

private:
    static constexpr std::int32_t kCompactLayout = 2;

    std::int32_t m_RewindMessageId { 0 };
};
