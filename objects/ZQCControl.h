// The base of the media player controls: a background picture with a play/pause button (the first
// part), a stop button (the second part) and a progress bar (the third part), driving a play, a
// stop and a rewind action that the concrete controls make for their media.
#pragma once

#include "foundation/ZQCColour.h"
#include "pages/ZQCDisplayObject.h"

#include <memory>

class ZQCAction;

// The control shows four states: stopped at the start (play and idle stop pictures), playing
// (pause and stop pictures, the timer running), paused (play and stop pictures) and at the end
// (play picture; the first part does nothing until the second rewinds). Kinds load the pictures,
// lay out m_PlayRect and m_StopRect (relative to the control's top-left) and make the actions;
// the control owns all of them from then on.
class ZQCControl : public ZQCDisplayObject {
public:
    ZQCControl() = default;
    // Stops its timers, frees each distinct picture once, marks a play action that is not done as
    // done (its subscribers hear it), then deletes the three actions.
    ~ZQCControl() override;
    void OnRetire() override;

    // The play action is about to run: playing, repainted, timer started. And it finished: the
    // timer stops. Only action bindings count.
    void PreNotify(ZQCBinding* binding, ZQCObject* source) override;
    void PostNotify(ZQCBinding* binding, ZQCObject* source) override;
    // Hands the tick to the play action (StepPlayAction); once the media no longer plays the
    // control stops, marks the play action done, runs the stop action and, with rewind-at-end, the rewind action. The
    // control repaints on every tick.
    void OnTimer(const ZQCMessageInfo& message) override;
    // Its media ended: not playing any more; the repaint's answer.
    ZQCBool OnMediaEnd() override;
    // The base record, then the control's own: style and rectangle again, media name, cursor name,
    // autostart, rewind-at-end and the three part positions. False when the base refuses the
    // record or a field of its own does not read.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // Draws background, parts and the played share of the bar through an image of the
    // background's size, copied onto the slate (the owner's when none) at the control's
    // rectangle. False when the image cannot be made or a part does not draw.
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override;
    // A press on a part marks it pressed and repaints; without its pressed pictures or a play
    // action the control takes presses as a plain object.
    ZQCBool OnMouseDown(const ZQCPoint& point) override;
    // Plays, pauses, resumes or rewinds by the part under the release; a click while other media
    // play only stops them.
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    // The cursor name over the two buttons, "Arrow" elsewhere and whenever the control may not
    // be used.
    ZQCBool OnMouseMove(const ZQCPoint& point) override;
    // Becomes ready when its pressed pictures exist; with autostart, stops all media and queues
    // the play action itself.
    ZQCBool OnPageOpened() override;

    // An engine timer of the default interval for the control, and stopping all of them.
    virtual ZQCBool StartTimer();
    virtual ZQCBool StopTimer();
    // The default offsets of the three parts, for the kinds' layouts.
    virtual ZQCPoint GetPart1Position() { return ZQCPoint(15, 0); }
    virtual ZQCPoint GetPart2Position() { return ZQCPoint(0, 0); }
    virtual ZQCPoint GetPart3Position() { return ZQCPoint(4, 3); }

    // The owner panel repaints the control's rectangle at once; its answer, false without one.
    ZQCBool Repaint();
    // Whether the tick finds the media still playing: the play action runs, in the base.
    virtual ZQCBool IsMediaPlaying();

    ZQCBool IsReady() const { return m_Ready; }
    ZQCBool IsPlaying() const { return m_Playing; }
    ZQCStringRef GetMediaName() const { return m_MediaName; }

protected:
    // Hands one tick to the play action: PassDeviceMessage with the address of the notice's record,
    // valid for the call, by default; kinds whose play action steps another way override it.
    virtual ZQCBool StepPlayAction(const ZQCMessageInfo& message);
    // Queues the play action as the control's play message does: blocking when the scheduler is
    // idle, the control told before it runs, and playing unless a handler took the control away.
    void QueuePlayAction();
    // Whether Paint draws the played share of the bar; kinds with a layout without one say no.
    virtual ZQCBool HasProgressBar() const { return true; }

    ZQCPoint m_PlayPosition;
    ZQCRect m_PlayRect;
    ZQCDibBitmap m_PlayImage;
    ZQCDibBitmap m_PlayPressedImage;
    ZQCDibBitmap m_PlayExtraImage1;
    ZQCDibBitmap m_PlayExtraImage2;
    ZQCDibBitmap m_PauseImage;
    ZQCDibBitmap m_PausePressedImage;
    ZQCPoint m_StopPosition;
    ZQCRect m_StopRect;
    ZQCDibBitmap m_StopImage;
    ZQCDibBitmap m_StopPressedImage;
    ZQCDibBitmap m_StopIdleImage;
    ZQCDibBitmap m_StopIdlePressedImage;
    ZQCPoint m_BarPosition;
    ZQCDibBitmap m_BarImage;
    ZQCDibBitmap m_BackgroundImage;
    ZQCBool m_Ready;
    ZQCBool m_Pressed;
    std::unique_ptr<ZQCAction> m_PlayAction;
    std::unique_ptr<ZQCAction> m_StopAction;
    std::unique_ptr<ZQCAction> m_RewindAction;
    // A view into the store's name table, which outlives the control.
    ZQCStringRef m_MediaName;
    ZQCBool m_AutoStart;
    ZQCBool m_RewindAtEnd;
    // Passed by the kinds as the creation flag of the media actions they make.
    ZQCBool m_CreateMedia;
    std::int32_t m_Position { 0 };
    ZQCBool m_Playing;
    ZQCBool m_PlayPressed;
    ZQCBool m_StopPressed;

private:
    // Whether the point (panel content coordinates) lies on the first or the second part.
    ZQCBool IsOnPlayPart(const ZQCPoint& point) const;
    ZQCBool IsOnStopPart(const ZQCPoint& point) const;
    // The first part's release; repaint tells whether the control changed.
    ZQCBool ReleaseOnPlayPart(std::int32_t position, std::int32_t length, bool& repaint);
    // Draws the parts and the bar into the image; the answer of the last step.
    ZQCBool DrawParts(ZQCSlate* image, std::int32_t position, std::int32_t length);
};
