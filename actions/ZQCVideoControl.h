// The video player controls: the three-part player that drives a video playing over another
// object of its page, the slider that adds up to three extra buttons and a choice of play action,
// the control base with its upright and wide layouts, and the VideoControl kind, which plays
// through a PLAYVIDEO action of its own. They make video actions, so they live with them.
#pragma once

#include "objects/ZQCControl.h"

#include <array>
#include <cstdint>
#include <memory>

class ZQCVideoAction;
class ZQCVideoMedia;

// The player of the program's pictures 300 to 306 over a background, following its video on one engine
// timer of 100 ms. The control's play, stop and rewind actions are the only owners of its three
// video actions; m_VideoAction, m_VideoStopAction and m_VideoSeekAction name the same objects, and
// every replacement of the play action updates both names and the resource at once.
class ZQCVideoPlayerControl : public ZQCControl {
public:
    ZQCVideoPlayerControl();

    // The tick ends the play once the video neither plays nor seeks (not only at its very end):
    // the control stops, marks the play action done, stops the video and, with rewind-at-end,
    // seeks it to its start.
    ZQCBool IsMediaPlaying() override;
    // The play message acts as a release on the first part, the play action made blocking; true.
    ZQCBool OnMessage(int value) override;
    // The timer stops, then the control shows it is not playing.
    ZQCBool OnMediaEnd() override;
    // Loads the pictures (a missing background is no failure), makes the play, stop and seek
    // actions for the video over object m_TargetObjectId of the control's panel, takes the
    // background's size and lays the parts out. A second Open first lets the first's actions go.
    // False, keeping no action, when a picture or an action cannot be had.
    ZQCBool Open() override;
    // The control record, then the target object id and the play message (BE16 each).
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // An object-message action to the control's message id with the play message; the caller
    // owns it.
    std::unique_ptr<ZQCAction> CreateReplayAction() override;
    // One engine timer at most: a second start while one runs does nothing. Stop ends every timer
    // of the control; whether one was stopped.
    ZQCBool StartTimer() override;
    ZQCBool StopTimer() override;
    // The first part at the right edge of the size the control had at Open, the bar centred in
    // it; the second part keeps (0, 0).
    ZQCPoint GetPart1Position() override;
    ZQCPoint GetPart3Position() override;

    std::int32_t GetTargetObjectId() const { return m_TargetObjectId; }
    std::int32_t GetPlayMessage() const { return m_PlayMessage; }
    std::int32_t GetVideoLength() const { return m_VideoLength; }
    ZQCVideoMedia* GetVideoResource() const { return m_VideoResource; }
    ZQCAction* GetVideoAction() const { return m_VideoAction; }

protected:
    // The part rectangles from the part positions and the pictures.
    virtual void LayoutParts();
    // Marks the play action done unless it is, deletes it once and clears both of its names; the
    // resource stays known.
    void DropPlayAction();
    // Puts the action (which may be null) in the play action's place and takes the resource and
    // its length from it.
    void ReplacePlayAction(std::unique_ptr<ZQCVideoAction> action);
    // Loads the program's picture into the member, deleting the one it held; whether it loaded.
    static bool LoadPicture(ZQCDibBitmap& member, unsigned id);
    // The definition id of the control's panel, 0 without one.
    std::int32_t GetPanelId() const;

    std::int32_t m_TargetObjectId { 0 };
    std::int32_t m_PlayMessage { 0 };
    std::int32_t m_VideoLength { 0 };
    // Kept alive by the stop and seek actions, which share it.
    ZQCVideoMedia* m_VideoResource { nullptr };
    ZQCAction* m_VideoAction { nullptr };
    ZQCAction* m_VideoStopAction { nullptr };
    ZQCAction* m_VideoSeekAction { nullptr };

private:
    // Lets the three actions go and forgets the resource.
    void ReleaseActions();

    // The control's size when Open began, for the default part positions.
    std::int32_t m_OpenWidth { 0 };
    std::int32_t m_OpenHeight { 0 };
};

// Adds up to three extra buttons, each playing the control's video through a target-video action
// (kind 0), showing a picture (1 and other kinds) or opening a page (2); kind 3 is no button. A
// button whose picture the program lacks is no button either. With a video mode other than 1 the
// play action is a target-video action that passes the mode on.
class ZQCVideoSliderControl : public ZQCVideoPlayerControl {
public:
    ~ZQCVideoSliderControl() override;

    ZQCBool Open() override;
    // The player record, then the video mode and per button its kind, a BE32 page number for kind
    // 2 only, and its position.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // The control, then the present buttons' pictures.
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override;
    // A release on a playing or page button stops all media and queues its action; any other goes
    // to the control.
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    ZQCBool OnMouseMove(const ZQCPoint& point) override;

    virtual ZQCPoint GetButton1Position() { return ZQCPoint(227, 0); }
    virtual ZQCPoint GetButton2Position() { return ZQCPoint(246, 0); }
    virtual ZQCPoint GetButton3Position() { return ZQCPoint(265, 0); }

    std::int32_t GetVideoMode() const { return m_VideoMode; }

protected:
    void LayoutParts() override;

    static constexpr std::int32_t kNoButton = 3;

    struct ExtraButton {
        std::int32_t m_ButtonKind { kNoButton };
        std::int32_t m_ButtonValue { 0 };
        std::unique_ptr<ZQCAction> m_ButtonAction;
        ZQCPoint m_ButtonPosition;
        ZQCRect m_ButtonRect;
        ZQCDibBitmap m_ButtonPicture;
    };

    std::int32_t m_VideoMode { 1 };
    std::array<ExtraButton, 3> m_Buttons;

private:
    // The button under the point (panel coordinates) whose click plays or opens a page; null for
    // none.
    ExtraButton* FindActiveButton(const ZQCPoint& point);
    void ReleaseButtons();
};

// Adds the upright (pictures 300 and 301) and the wide layout (m_Layout 1: pictures 513 and 514),
// and starts playing directly on its play message.
class ZQCVideoControlBase : public ZQCVideoSliderControl {
public:
    // Hides the playback window of its video, when it has one.
    ~ZQCVideoControlBase() override;
    void OnRetire() override;

    ZQCBool OnMessage(int value) override;
    ZQCBool Open() override;
    // The slider record, then the layout (BE16).
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    ZQCPoint GetPart1Position() override;
    ZQCPoint GetPart2Position() override;
    ZQCPoint GetPart3Position() override;

    std::int32_t GetLayout() const { return m_Layout; }

protected:
    std::int32_t m_Layout { 0 };
};

// The VideoControl kind: always active, it plays through a PLAYVIDEO action of its own (which
// fades the ambient sound and schedules itself), and its release pauses, resumes, starts or
// rewinds without stopping other media first.
class ZQCVideoControl : public ZQCVideoControlBase {
public:
    // Lets the PLAYVIDEO action go before the bases run.
    ~ZQCVideoControl() override;
    void OnRetire() override;

    ZQCBool Open() override;
    // Without a play action, the base release (all media stop). Otherwise by the part under the
    // point: pause, resume, nothing at the end, or start; the second part rewinds. Answers the
    // action's answer, or the repaint's when the control changed.
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
};
