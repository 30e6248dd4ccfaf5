// The tour panels: the base that records the user's moves between pages as tour steps and replays
// them through the idle-time scheduler, and the file panel that pages hold, which saves and loads
// tours, records links and reports its state to the title.
#pragma once

#include "actions/TourSteps.h"
#include "pages/PanelKinds.h"

#include <cstdint>
#include <initializer_list>

class ZQCBinding;

// Records and replays a tour. It never takes input of its own for this: it listens, through
// bindings, to the actions that move the user and to pages closing, and turns each move into a
// step between two page locations. A replay runs each step in two turns of a chain of NULL
// actions, whose completion tells that everything scheduled before has run: the first brings the
// user to the step's start, the second runs its action.
class ZQCTourPanelBase : public ZQCTransparentPanel {
public:
    static constexpr std::int32_t kIdle = 0;
    static constexpr std::int32_t kRecording = 1;
    static constexpr std::int32_t kReplaying = 2;

    ZQCTourPanelBase() = default;
    // Unsubscribes, stops the timer and deletes the steps. A panel that goes while it records or
    // replays lets pages fire on_open and on_preopen again.
    ~ZQCTourPanelBase() override;
    void OnRetire() override;

    // The panel record, then BE16 current-step display id and BE16 step-count display id.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents) override;
    // Recording: an action is about to run, or an event fires. Replaying: on_close of the main
    // window's page stops, losing the focus pauses.
    void PreNotify(ZQCBinding* binding, ZQCObject* source) override;
    // Recording: an action ended and its step takes its end. Replaying: the NULL chain moves on.
    void PostNotify(ZQCBinding* binding, ZQCObject* source) override;
    // Recording: an action whose end is never told is closed once no media plays.
    void OnTimer(const ZQCMessageInfo& message) override;

    // Whether the panel's name object is hidden; an animation played meanwhile hides the hiding
    // page for its play. No name is hidden in the base.
    virtual ZQCBool IsNameHidden() const { return false; }
    // Hide the open hiding page, and show it again; nothing in the base.
    virtual void HideHidingPage() { }
    virtual void RestoreHidingPage() { }

    // The bindings of the mode; nothing while they are in place.
    virtual void SubscribeToActions();
    // Every binding the panel holds goes, the one after NULL included.
    virtual void UnsubscribeFromActions();
    // The base's file: step count, place count and the steps, without a name; a save that cannot
    // be written is told and answered as the file panel's is.
    virtual ZQCBool SaveTourFile(const ZQCStringRef& path);
    // Empties the tour; true, reading nothing.
    virtual ZQCBool LoadTourFile(const ZQCStringRef& name);
    // Every step goes, a step being recorded included; a replay cursor on one becomes none.
    virtual void ClearSteps();
    // A new step without action or locations.
    virtual std::unique_ptr<ZQCTourStep> CreateStep();
    // The step takes a copy of one location of the other; nothing in the base.
    virtual void SetStartFromStart(ZQCTourStep&, const ZQCTourStep&) { }
    virtual void SetEndFromStart(ZQCTourStep&, const ZQCTourStep&) { }
    virtual void SetStartFromEnd(ZQCTourStep&, const ZQCTourStep&) { }
    virtual void SetEndFromEnd(ZQCTourStep&, const ZQCTourStep&) { }

    // The commands; each answers true. A command outside its mode does nothing.
    virtual ZQCBool RemoveLastPlace();
    // The argument is not used.
    virtual ZQCBool StartReplay(ZQCBool play);
    virtual ZQCBool Stop();
    virtual ZQCBool Pause();
    virtual ZQCBool Resume();
    virtual ZQCBool StartRecording();
    virtual ZQCBool StepForward();
    virtual ZQCBool StepBack();

    std::int32_t GetMode() const { return m_Mode; }
    ZQCBool IsSuspended() const { return m_Suspended; }
    ZQCTourStepList& GetSteps() { return m_Steps; }
    // The step the replay is at; none past the last one.
    ZQCTourStep* GetCursor() const { return m_Cursor; }

    // Set by the title's input guard when the user stops a replay by its pause button, a window
    // frame or another application; while it is set the replay's hooks do nothing. Pause, Resume
    // and Stop clear it.
    ZQCBool m_Interrupted;
    // Set by the guard while a press it gave the pause button is held; the next release, and
    // whatever clears the mark, clears it.
    ZQCBool m_PausePressed;

    // An interruption came to nothing (the pause button's press was released off it): the mark is
    // cleared and, while a replay runs, the step at the cursor goes to its start again and a NULL
    // action carries the replay on, as a resume does. The caller has emptied the scheduler's queue
    // (the press may have done so already, while the mark kept the replay's steps from running),
    // so no other NULL action of the replay waits. The panel may be gone when it returns.
    void GoOnAfterInterruption();

protected:
    // The bindings, in the order they are made.
    enum BindingSlot : int {
        kBeforeChange, kAfterChange, kBeforeOpen, kAfterOpen, kBeforeClose, kAfterClose, kBeforeDelay, kAfterDelay,
        kBeforeWave, kAfterWave, kBeforePics, kAfterPics, kAfterNull, kBeforeDeactivate, kAfterMessage, kBindingCount
    };

    ZQCBool IsSubscribed() const { return m_Bindings[kBeforeChange] != nullptr; }
    // Recording, or resting idle while the jump back of RemoveLastPlace waits to run.
    ZQCBool IsRecording() const { return m_Mode == kRecording || m_RemovingPlace; }
    // Unbinds the slot's binding when there is one.
    void Release(ZQCBinding*& binding);
    // The step-count and current-step displays show the places recorded and those before the
    // cursor; a display that is not there is skipped.
    void RefreshStepCount();
    void RefreshCurrentStep();
    // The tick count the pauses between steps are measured on.
    static std::uint32_t Now();

    ZQCTourStepList m_Steps;
    std::int32_t m_Mode { kIdle };
    ZQCBool m_Suspended;

private:
    // Binds after NULL, replacing the binding there was.
    void BindAfterNull();
    // Fires a NULL action, whose completion comes after everything scheduled so far.
    static void FireNull();
    void StartTimer();
    void StopTimer();
    // The cursor moves step by step, each step going to its start, until it reaches a place or the
    // end of the tour; the current-step display follows.
    enum class Direction { Forward, Back };
    void WalkToPlace(Direction direction);
    // The cursor moves to the next step, which is disarmed; the current-step display follows.
    void AdvanceCursor();
    // The pending step takes its end now, as when its action ends: it goes when incomplete.
    void ClosePendingStep();
    // The last step takes its end and goes when it is then incomplete.
    void CaptureLastEnd();
    // Appends a Delay step for the time since the last step ended, after a complete place.
    void AppendPauseStep();
    // Removes and deletes a step, the cursor becoming none when it stood on it.
    void DeleteStep(ZQCTourStep* step);
    void OnRecordingAction(ZQCAction& action);
    void OnRecordingEvent(ZQCBinding& binding, ZQCObject* source);
    void OnReplayNotice(ZQCBinding& binding);
    // Whether the closing window is the main window's page.
    static ZQCBool IsMainWindowPage(ZQCObject* source);

    ZQCBinding* m_Bindings[kBindingCount] {};
    ZQCTourStep* m_Cursor { nullptr };
    std::int32_t m_CurrentStepDisplayId { -1 };
    std::int32_t m_StepCountDisplayId { -1 };
    ZQCBool m_ActionPending;
    // When the last step ended, while m_StepEnded is set.
    std::uint32_t m_StepEndTime { 0 };
    ZQCBool m_StepEnded;
    ZQCTypeId m_PendingActionId;
    // Removing the last place waits, idle, for its NULL action before recording again.
    ZQCBool m_RemovingPlace;
    std::int32_t m_TimerSlot { -1 };
};

// The tour panel pages hold: the tour's name and its files, steps between page locations, the
// recording of links and video, the tour state reported to the title, and the ambient sound
// silenced while a tour records or replays.
class ZQCTourFilePanel : public ZQCTourPanelBase {
public:
    ZQCTourFilePanel() = default;
    // A panel that goes while it records or replays clears the title's tour state, switches the
    // ambient sound on again when it silenced it and, while replaying, ends the refresh
    // suspension.
    ~ZQCTourFilePanel() override;
    void OnRetire() override;

    // The base's record, then BE16 ids of the eight tour buttons.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents) override;
    // Ignored while a link jumps.
    void PreNotify(ZQCBinding* binding, ZQCObject* source) override;
    // A link that ended while recording becomes one step, at the place it led to.
    void PostNotify(ZQCBinding* binding, ZQCObject* source) override;
    // The title learns which page kind holds the tour panel; then the panel's resources.
    ZQCBool LoadResources() override;
    // Property 31, "Text": the tour's name, cut to the length a tour file holds; nothing repaints.
    // Other ids are the panel's.
    PropertyResult GetStringProperty(std::int32_t id, ZQCString& value) override;
    PropertyResult SetStringProperty(std::int32_t id, const ZQCStringRef& value) override;
    PropertyType GetPropertyType(std::int32_t id, std::int32_t& labelId) override;

    void SubscribeToActions() override;
    void UnsubscribeFromActions() override;
    // Writes the tour to exactly that path; true without writing for an empty tour. A file that
    // cannot be made or written whole is told to the user (message 1136 with the path, in an OK
    // box), leaves the path as it was, and the answer is false.
    ZQCBool SaveTourFile(const ZQCStringRef& path) override;
    // Replaces the tour by the one in the name's ".trs" file. False when it does not open (the
    // tour is then empty and keeps its name) or does not read (the steps read before stay).
    ZQCBool LoadTourFile(const ZQCStringRef& name) override;
    std::unique_ptr<ZQCTourStep> CreateStep() override;
    void SetStartFromStart(ZQCTourStep& step, const ZQCTourStep& other) override;
    void SetEndFromStart(ZQCTourStep& step, const ZQCTourStep& other) override;
    void SetStartFromEnd(ZQCTourStep& step, const ZQCTourStep& other) override;
    void SetEndFromEnd(ZQCTourStep& step, const ZQCTourStep& other) override;

    ZQCBool StartReplay(ZQCBool play) override;
    ZQCBool Stop() override;
    ZQCBool Pause() override;
    ZQCBool Resume() override;
    ZQCBool StartRecording() override;

    // Saves under the first free "zq<n>.trs" of the Tours folder, made when missing; the save's
    // answer.
    ZQCBool SaveToNewFile();
    // The second and the fourth small navigator buttons of the first open navigator palette page
    // hear on_enable_request, or on_disable_request; nothing without such a page.
    void EnableNavigatorButtons(ZQCBool enable);

    ZQCString m_TourName;

private:
    static constexpr int kButtonCount = 8;

    // The title's replaying or recording flag with this panel and its pause button; set only when
    // the panel offers a pause button (button 3, else 7, present and visible). Cleared with no
    // panel and no button.
    void ReportTourState(ZQCBool replaying, ZQCBool on);
    ZQCDisplayObject* OfferedPauseButton();

    // Tour buttons 1 to 8, looked up by id each time; an absent button is skipped and counts as
    // not visible. Shown is Visible and enabled, hidden is invisible and Disabled. Buttons 1 to 4
    // and 5 to 8 are two alternative sets: the first one is used when it shows any of the buttons.
    ZQCDisplayObject* Button(int number);
    ZQCBool IsButtonVisible(int number);
    void ShowButton(int number, ZQCBool show);
    void SelectButton(int number, ZQCBool selected);
    ZQCBool UsesFirstButtonSet(std::initializer_list<int> shown);

    ZQCBinding* m_BeforeLink { nullptr };
    ZQCBinding* m_AfterLink { nullptr };
    ZQCBinding* m_BeforeVideo { nullptr };
    ZQCBinding* m_AfterVideo { nullptr };
    std::int32_t m_ButtonIds[kButtonCount] { -1, -1, -1, -1, -1, -1, -1, -1 };
    ZQCBool m_AmbientWasOn;
    ZQCBool m_Destroying;
};

// The TourPanel kind, which builds on the file panel above, has a pair of its own.
#include "actions/ZQCTourPanel.h"
