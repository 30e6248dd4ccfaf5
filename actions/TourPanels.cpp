// Recording and replaying tours: the tour panel base's hooks and commands.
#include "actions/TourPanels.h"

#include "actions/ActionKinds.h"
#include "actions/MessageActions.h"
#include "actions/PageActions.h"
#include "engine/DeferredFrees.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCBinding.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCEventHandler.h"
#include "foundation/Allocation.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "media/MediaList.h"
#include "pages/ZQCPage.h"
#include "platform/win32/Multimedia.h"

#include <memory>
#include <new>

namespace {

// The Value property the step displays show their counts through.
constexpr std::int32_t kValueProperty = 28;

// Keeps the opening handlers of pages quiet while a tour moves through them. StartReplay and
// Resume hold them; Pause, Stop and OnRetire let them go, so a new way out of a running tour must
// do so too.
void HoldOpening()
{
    SuppressEvent(zq::evt::on_open.Get());
    SuppressEvent(zq::evt::on_preopen.Get());
}

void AllowOpening()
{
    AllowEvent(zq::evt::on_open.Get());
    AllowEvent(zq::evt::on_preopen.Get());
}

// Takes the step into the tour; a step no node can be had for is lost, and the shortage is told.
bool AppendStep(ZQCTourStepList& steps, std::unique_ptr<ZQCTourStep> step)
{
    if (steps.Append(std::move(step)))
        return true;
    OhNoItsAnError(zq::msg::kLowOnMemory);
    return false;
}

// Takes a step that has its places into the tour with its action, whole or not at all: a step
// without both places, or without its action, would replay nothing and save as nothing. One
// whose places could not be had is let go, as an action's step that ends incomplete is; one whose
// action could not be made is lost, and the shortage is told.
bool AppendWholeStep(ZQCTourStepList& steps, std::unique_ptr<ZQCTourStep> step, std::unique_ptr<ZQCAction> action)
{
    // Tested before the action, so a step without its places is dropped with no message even when
    // the action is missing as well.
    if (step == nullptr || step->IsIncomplete())
        return false;
    if (action == nullptr) {
        OhNoItsAnError(zq::msg::kLowOnMemory);
        return false;
    }
    // The action goes in before the step joins the list, so the list never holds this step without
    // it.
    step->SetAction(std::move(action));
    return AppendStep(steps, std::move(step));
}

void ShowValue(ZQCPanel& panel, std::int32_t objectId, std::int32_t value)
{
    // An id of -1 stands for a display that was not set; an id that finds no object is passed over
    // as quietly.
    if (objectId == -1)
        return;
    if (ZQCDisplayObject* display = panel.FindObjectById(objectId))
        display->SetIntProperty(kValueProperty, value);
}

}

ZQCTourPanelBase::~ZQCTourPanelBase()
{
    // Retiring starts here, while this class's members still exist; a virtual call from a base
    // destructor would no longer reach the override below.
    Retire();
}

void ZQCTourPanelBase::OnRetire()
{
    // Pages fire their opening events again once the tour that held them back is gone.
    if ((m_Mode != kIdle || m_RemovingPlace) && !m_Suspended)
        AllowOpening();
    // The qualified name fixes the call to this class's version, whatever a derived panel does in
    // its own.
    ZQCTourPanelBase::UnsubscribeFromActions();
    StopTimer();
    // The cursor points into the step list, so it is cleared before the steps are destroyed.
    m_Cursor = nullptr;
    m_Steps.RemoveAll();
    ZQCTransparentPanel::OnRetire();
}

ZQCBool ZQCTourPanelBase::ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents)
{
    // The base's record comes first, then two display ids of 16 bits each.
    if (!ZQCTransparentPanel::ReadFromStore(reader, contents))
        return false;
    reader.ReadInt16(m_CurrentStepDisplayId).ReadInt16(m_StepCountDisplayId);
    return !StreamFailed(reader);
}

// Milliseconds in 32 bits, which wrap to zero after about 49.7 days. Compare two readings by
// unsigned subtraction, not by which is larger.
std::uint32_t ZQCTourPanelBase::Now()
{
    return GetTickCount();
}

// The slot is taken by reference and set to null, so releasing it twice does nothing the second
// time.
void ZQCTourPanelBase::Release(ZQCBinding*& binding)
{
    if (binding != nullptr)
        Unbind(binding);
    binding = nullptr;
}

// The mode must be set before this call, since it decides which bindings are made. While the panel
// is subscribed the call changes nothing, so other bindings need an unsubscribe first.
void ZQCTourPanelBase::SubscribeToActions()
{
    if (IsSubscribed())
        return;
    // Relies on the slot numbers: the slot after an action must directly follow the slot before
    // it, as with kBeforeChange and kBeforeChange + 1.
    const auto bindPair = [this](int before, ZQCTypeId id, ZQCTypeId filter) {
        m_Bindings[before] = BindActionPre(this, id, static_cast<std::int16_t>(filter.Get()), nullptr);
        m_Bindings[before + 1] = BindActionPost(this, id, static_cast<std::int16_t>(filter.Get()), nullptr);
    };
    bindPair(kBeforeChange, zq::act::CHANGEPAGE, NULL_RES);
    bindPair(kBeforeOpen, zq::act::OPENPAGE, NULL_RES);
    bindPair(kBeforeDelay, zq::act::Delay, NULL_RES);
    m_Bindings[kBeforeClose] = BindEventPre(this, zq::evt::on_close, 0, nullptr);
    m_Bindings[kAfterClose] = BindEventPost(this, zq::evt::on_close, 0, nullptr);
    // The start of a wave or of pictures matters just while recording, where it may become a step.
    if (m_Mode == kRecording) {
        bindPair(kBeforeWave, zq::act::PLAYWAVE, WAVE_RES);
        bindPair(kBeforePics, zq::act::PLAYPICS, PICS_RES);
    }
    // A replayed message step goes on when its message has been handled, and this notice tells
    // OnReplayNotice so.
    if (m_Mode == kReplaying)
        m_Bindings[kAfterMessage] = BindActionPost(this, zq::act::sendmessage, 0, nullptr);
    m_Bindings[kBeforeDeactivate] = BindEventPre(this, zq::evt::on_deactivateappEvt, 0, nullptr);
}

// Empties every slot, the one for the NULL action included. Whoever goes on replaying afterwards
// must call BindAfterNull again, as Resume does.
void ZQCTourPanelBase::UnsubscribeFromActions()
{
    for (ZQCBinding*& binding : m_Bindings)
        Release(binding);
}

// The notice bound here is what drives a replay from step to step and what ends the jump back of
// RemoveLastPlace.
void ZQCTourPanelBase::BindAfterNull()
{
    Release(m_Bindings[kAfterNull]);
    m_Bindings[kAfterNull] = BindActionPost(this, zq::act::NullAction, 0, nullptr);
}

// Fired for the notice that follows it: PostNotify receives that through the kAfterNull binding
// and does the next part of the work, so a replay needs no loop of its own.
void ZQCTourPanelBase::FireNull()
{
    ZQCNullAction null;
    (void)null.Fire();
}

void ZQCTourPanelBase::StartTimer()
{
    ZQCEngine* engine = GetEngine();
    // A slot below zero means no timer, so a second start adds none. A failed start puts -1 back,
    // and StopTimer then has nothing to end.
    if (m_TimerSlot < 0 && engine != nullptr && !engine->AddTimer(this, &m_TimerSlot, 100))
        m_TimerSlot = -1;
}

void ZQCTourPanelBase::StopTimer()
{
    ZQCEngine* engine = GetEngine();
    if (m_TimerSlot >= 0 && engine != nullptr)
        (void)engine->KillTimerOf(this, -1);
    // Forgotten even when there is no engine, so that a later StartTimer can add a timer again.
    m_TimerSlot = -1;
}

// Counts places, not steps. The step list does not call this itself; the method that changes the
// list has to.
void ZQCTourPanelBase::RefreshStepCount()
{
    ShowValue(*this, m_StepCountDisplayId, m_Steps.GetPlaceCount());
}

void ZQCTourPanelBase::RefreshCurrentStep()
{
    ShowValue(*this, m_CurrentStepDisplayId, m_Steps.CountPlacesBefore(m_Cursor));
}

ZQCBool ZQCTourPanelBase::SaveTourFile(const ZQCStringRef& path)
{
    // An empty tour writes no file and still answers true.
    if (m_Steps.IsEmpty())
        return true;
    return zq::SaveTourFileAt(path, [this](ZQCBinaryWriter& writer) {
        const std::int32_t places = m_Steps.GetPlaceCount();
        // The stored count and the loop below share one limit, so the number in the file matches
        // the steps that follow it. A tour three steps over the limit stores the limit and loses
        // its last three.
        writer.WriteInt16(m_Steps.GetCount() < zq::kTourMaxSteps ? m_Steps.GetCount() : zq::kTourMaxSteps).WriteInt16(places);
        std::int32_t written = 0;
        for (ZQCTourStep* step = m_Steps.First(); step != nullptr && written < zq::kTourMaxSteps; step = m_Steps.Next(step), ++written)
            step->Write(writer);
    });
}

// Reads nothing from the path here: it empties the tour, shows the new count and answers true.
ZQCBool ZQCTourPanelBase::LoadTourFile(const ZQCStringRef&)
{
    ClearSteps();
    RefreshStepCount();
    return true;
}

// The pending step is closed first because that works on the last step, which must still be in the
// list.
void ZQCTourPanelBase::ClearSteps()
{
    ClosePendingStep();
    m_Cursor = nullptr;
    m_Steps.RemoveAll();
}

std::unique_ptr<ZQCTourStep> ZQCTourPanelBase::CreateStep()
{
    return zq::MakeNoThrow<ZQCTourStep>();
}

// A cursor on this step is cleared before the step is destroyed. A running replay takes a null
// cursor as the end of the tour.
void ZQCTourPanelBase::DeleteStep(ZQCTourStep* step)
{
    if (step == nullptr)
        return;
    if (m_Cursor == step)
        m_Cursor = nullptr;
    m_Steps.Remove(step);
}

// A recorded action's step gets its second place here, after the action has run. If a place is
// still missing, the step is removed, so it is neither replayed nor saved.
void ZQCTourPanelBase::CaptureLastEnd()
{
    ZQCTourStep* last = m_Steps.Last();
    if (last == nullptr)
        return;
    (void)last->CaptureEnd();
    if (last->IsIncomplete())
        DeleteStep(last);
}

// Ends the step being recorded without waiting for its after notice, doing what PostNotify would
// have done. Without a pending step it leaves the timer and the times alone.
void ZQCTourPanelBase::ClosePendingStep()
{
    if (!m_ActionPending)
        return;
    m_ActionPending = false;
    m_PendingActionId = zq::act::NULL_ACT;
    StopTimer();
    m_StepEndTime = Now();
    m_StepEnded = true;
    CaptureLastEnd();
}

// Turns the time spent since the last step into a delay step, so that a replay waits as the user
// did.
void ZQCTourPanelBase::AppendPauseStep()
{
    ZQCTourStep* last = m_Steps.Last();
    // A tour does not begin with a pause, two pauses do not follow each other, and a step without
    // both places gives no place to wait at.
    if (last == nullptr || last->IsDelay() || !last->HasBothLocations())
        return;
    // Unsigned, so the difference holds across the wrap of the tick counter.
    const std::uint32_t elapsed = Now() - m_StepEndTime;
    std::unique_ptr<ZQCTourStep> step = CreateStep();
    if (step == nullptr)
        return;
    // Both places are the end of the last step, so the pause itself moves nowhere.
    SetStartFromEnd(*step, *last);
    SetEndFromEnd(*step, *last);
    std::unique_ptr<ZQCDelayAction> delay = CreateActionAs<ZQCDelayAction>(zq::act::Delay);
    // Whole seconds, with the rest cut off: 2750 milliseconds become 2, and 900 become 0.
    if (delay != nullptr)
        delay->SetSeconds(static_cast<std::int32_t>(elapsed / 1000));
    (void)AppendWholeStep(m_Steps, std::move(step), std::move(delay));
}

// Past the last step the cursor becomes null and stays null. A step newly reached is disarmed, so
// the next notice first takes it to its start and does not fire its action yet.
void ZQCTourPanelBase::AdvanceCursor()
{
    m_Cursor = m_Cursor != nullptr ? m_Steps.Next(m_Cursor) : nullptr;
    if (m_Cursor != nullptr)
        m_Cursor->m_Armed = false;
    RefreshCurrentStep();
}

// Tells the close of the main window, which ends the tour, from that of another window, which a
// recording keeps as a step.
ZQCBool ZQCTourPanelBase::IsMainWindowPage(ZQCObject* source)
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || source == nullptr || source == engine)
        return false;
    auto* page = dynamic_cast<zq::PageWindowBase*>(source);
    return page != nullptr && engine->GetMainWindow() != nullptr && page->GetHwnd() == engine->GetMainWindow();
}

// Takes the notices that come before an action or event. A recording needs both kinds; a replay
// heeds just the events, stopping when the main window closes and pausing when the program loses
// the foreground.
void ZQCTourPanelBase::PreNotify(ZQCBinding* binding, ZQCObject* source)
{
    if (binding == nullptr || m_Suspended)
        return;
    if (m_Mode == kRecording) {
        if (binding->IsEventBinding()) {
            OnRecordingEvent(*binding, source);
        } else if (auto* action = dynamic_cast<ZQCAction*>(source)) {
            OnRecordingAction(*action);
        }
        return;
    }
    if (m_Mode != kReplaying || m_Interrupted || !binding->IsEventBinding())
        return;
    if (binding->GetId() == zq::evt::on_close) {
        if (IsMainWindowPage(source))
            (void)Stop();
    } else if (binding->GetId() == zq::evt::on_deactivateappEvt) {
        // The tour pauses before the queue is dropped, so the drop runs no step.
        zq::DispatchScope dispatch;
        (void)Pause();
        // Pausing may have retired the panel; the scope keeps the object whole, but nothing more
        // may be done with it.
        if (IsDead())
            return;
        if (ZQCEngine* engine = GetEngine())
            engine->NotifyScheduler(nullptr);
    }
}

// Opens a step when a bound action starts: a pause for the idle time, then the action with its
// start place. The end place follows in PostNotify, or in ClosePendingStep if the timer gets there
// first.
void ZQCTourPanelBase::OnRecordingAction(ZQCAction& action)
{
    if (m_ActionPending) {
        // Another bound action starts while one is recorded: the first one's step ends here.
        m_ActionPending = false;
        m_StepEndTime = Now();
        m_StepEnded = true;
        CaptureLastEnd();
        // The second action gets no step of its own. m_PendingActionId still names the first one,
        // so the notice after that one is still recognised.
        return;
    }
    // The pause goes in before the new step, so the tour reads action, wait, action.
    if (m_StepEnded) {
        AppendPauseStep();
        m_StepEnded = false;
    }
    // An id still set means an earlier action has not reported its end; what starts inside it is
    // not recorded separately.
    if (!(m_PendingActionId == zq::act::NULL_ACT))
        return;
    // Set before the returns below, so PostNotify notes the end time even of an action that made
    // no step.
    m_PendingActionId = action.GetId();
    ZQCEventObject* owner = action.GetOwner();
    auto* object = owner != nullptr && owner->Kind() == EventObjectKind::DisplayObject ? dynamic_cast<ZQCDisplayObject*>(owner) : nullptr;
    if (action.IsMediaAction() && object == nullptr)
        return;
    // The step owns its action, so it takes one made for it: the display object's own replay
    // action if there is one, else a copy of the action just starting.
    std::unique_ptr<ZQCAction> replay(object != nullptr ? object->CreateReplayAction() : nullptr);
    if (replay == nullptr)
        replay = CloneAction(action);
    std::unique_ptr<ZQCTourStep> step = replay != nullptr ? CreateStep() : nullptr;
    if (step == nullptr)
        return;
    step->SetAction(std::move(replay));
    (void)step->CaptureStart();
    if (!AppendStep(m_Steps, std::move(step)))
        return;
    RefreshStepCount();
    // Set after the step is in the list, because closing a pending step works on the last step
    // there.
    m_ActionPending = true;
    StartTimer();
}

void ZQCTourPanelBase::OnRecordingEvent(ZQCBinding& binding, ZQCObject* source)
{
    if (binding.GetId() == zq::evt::on_deactivateappEvt) {
        (void)Pause();
        return;
    }
    // A close that happens while an action is pending belongs to that action's step.
    if (!(binding.GetId() == zq::evt::on_close) || m_ActionPending)
        return;
    if (IsMainWindowPage(source)) {
        (void)Stop();
        return;
    }
    // Closing a window records a jump to the pages left open.
    std::unique_ptr<ZQCTourStep> step = CreateStep();
    if (step == nullptr)
        return;
    ZQCTourStep* last = m_Steps.Last();
    // The jump begins where the last step ended, so a close before the first step is not recorded.
    if (!step->CaptureEnd() || last == nullptr)
        return;
    SetStartFromEnd(*step, *last);
    // The jump is made on its own line because the step is moved away in the call below.
    std::unique_ptr<ZQCAction> jump = step->CreateAction();
    if (AppendWholeStep(m_Steps, std::move(step), std::move(jump)))
        RefreshStepCount();
}

// Takes the notices that come after an action or event. An idle panel waits for the end of a jump
// back, a recording closes its step, and a replay passes the notice to OnReplayNotice.
void ZQCTourPanelBase::PostNotify(ZQCBinding* binding, ZQCObject* source)
{
    if (binding == nullptr)
        return;
    if (m_Mode == kIdle) {
        // The jump back of RemoveLastPlace has run: recording goes on from there.
        if (m_RemovingPlace && binding == m_Bindings[kAfterNull]) {
            Release(m_Bindings[kAfterNull]);
            m_RemovingPlace = false;
            m_Mode = kRecording;
        }
        return;
    }
    if (m_Suspended)
        return;
    if (m_Mode == kRecording) {
        auto* action = binding->IsActionBinding() ? dynamic_cast<ZQCAction*>(source) : nullptr;
        // Just the action named by m_PendingActionId ends the step; others that finish meanwhile
        // are passed over.
        if (action == nullptr || !(action->GetId() == m_PendingActionId))
            return;
        StopTimer();
        m_StepEndTime = Now();
        m_StepEnded = true;
        // A media action made no step; every other one takes its end once, here.
        const bool pending = static_cast<bool>(m_ActionPending);
        m_ActionPending = false;
        m_PendingActionId = zq::act::NULL_ACT;
        if (pending)
            CaptureLastEnd();
        return;
    }
    if (!m_Interrupted)
        OnReplayNotice(*binding);
}

// Each NULL notice does one part of a step: an unarmed step is taken to its start, an armed one
// has its action fired and the cursor moves on. Each part fires another NULL action to bring the
// next notice.
void ZQCTourPanelBase::OnReplayNotice(ZQCBinding& binding)
{
    // The last step has run and the cursor has left the tour, so this notice ends the replay.
    if (m_Cursor == nullptr) {
        (void)Stop();
        return;
    }
    zq::DispatchScope dispatch;
    if (&binding == m_Bindings[kAfterMessage]) {
        FireNull();
        return;
    }
    if (&binding != m_Bindings[kAfterNull])
        return;
    ZQCTourStep* step = m_Cursor;
    if (!step->m_Armed) {
        step->GoToStart();
        // Going to a place may retire or pause the panel, so both are tested before the chain is
        // kept going.
        if (IsDead() || m_Suspended)
            return;
        FireNull();
        return;
    }
    // Disarmed before the action fires, so no later notice can fire it a second time by itself.
    step->m_Armed = false;
    ZQCAction* action = step->GetAction();
    // Read before firing, because the step and its action may be gone afterwards.
    const bool message = action != nullptr && action->GetId() == zq::act::sendmessage;
    if (action != nullptr)
        (void)action->Fire();
    if (IsDead() || m_Suspended || m_Mode != kReplaying)
        return;
    // A message step's NULL action follows when the message has been handled.
    if (!message)
        FireNull();
    // Comes after the NULL action is fired, so it relies on that notice arriving later and not
    // inside Fire.
    AdvanceCursor();
}

// Ends a recorded step once no media is playing, for steps that no after notice has closed yet. In
// a replay the ticks do nothing here.
void ZQCTourPanelBase::OnTimer(const ZQCMessageInfo&)
{
    if (m_Mode != kRecording || m_Suspended || IsAnyMediaPlaying() || !m_ActionPending)
        return;
    ClosePendingStep();
}

ZQCBool ZQCTourPanelBase::StartRecording()
{
    // During the jump back of RemoveLastPlace the mode reads idle although a recording is under
    // way, so the second flag is needed to refuse a start.
    if (m_Mode != kIdle || m_RemovingPlace)
        return true;
    // Set before subscribing, which picks its bindings by the mode. Steps already in the tour
    // stay, and new ones follow them.
    m_Mode = kRecording;
    m_ActionPending = false;
    m_StepEnded = false;
    SubscribeToActions();
    m_PendingActionId = zq::act::NULL_ACT;
    return true;
}

ZQCBool ZQCTourPanelBase::StartReplay(ZQCBool)
{
    if (m_Mode != kIdle || m_RemovingPlace)
        return true;
    m_Cursor = m_Steps.First();
    RefreshCurrentStep();
    // With no steps the panel stays idle, and nothing has been bound or held back yet.
    if (m_Cursor == nullptr)
        return true;
    BindAfterNull();
    HoldOpening();
    m_Mode = kReplaying;
    m_Suspended = false;
    m_Interrupted = false;
    m_PausePressed = false;
    SubscribeToActions();
    zq::DispatchScope dispatch;
    // The first step is run directly, without waiting for notices; the NULL action after it starts
    // the chain that runs the rest.
    m_Cursor->GoToStart();
    if (IsDead() || m_Cursor == nullptr)
        return true;
    m_Cursor->m_Armed = false;
    if (ZQCAction* action = m_Cursor->GetAction())
        (void)action->Fire();
    if (IsDead() || m_Mode != kReplaying)
        return true;
    FireNull();
    AdvanceCursor();
    StartTimer();
    return true;
}

ZQCBool ZQCTourPanelBase::Stop()
{
    m_Interrupted = false;
    m_PausePressed = false;
    if (m_Mode == kIdle) {
        // A jump back of RemoveLastPlace that has not run yet ends the recording there.
        if (m_RemovingPlace)
            AllowOpening();
        Release(m_Bindings[kAfterNull]);
        UnsubscribeFromActions();
        m_RemovingPlace = false;
        m_Suspended = false;
        return true;
    }
    // Noted now because the mode is reset before the page is closed below.
    const bool replaying = m_Mode == kReplaying;
    AllowOpening();
    // Done before the bindings go, so an action still being recorded gets its end place and is
    // kept if complete.
    ClosePendingStep();
    m_Suspended = false;
    UnsubscribeFromActions();
    StopTimer();
    m_Mode = kIdle;
    m_PendingActionId = zq::act::NULL_ACT;
    m_StepEnded = false;
    // The tour's own page closes at the end of a replay.
    if (replaying && GetWindow() != nullptr) {
        // Fired last, when the panel is idle and unsubscribed, so it does not take the close of
        // its own page for a notice.
        ZQCClosePageAction close;
        (void)close.SetTarget(GetWindow()->GetPageId());
        (void)close.Fire();
    }
    return true;
}

// The mode is kept, so Resume can tell a recording from a replay.
ZQCBool ZQCTourPanelBase::Pause()
{
    m_Interrupted = false;
    m_PausePressed = false;
    if (m_Mode == kIdle || m_Suspended)
        return true;
    AllowOpening();
    ClosePendingStep();
    m_Suspended = true;
    UnsubscribeFromActions();
    StopTimer();
    // The wait up to this moment is recorded now, so the time spent paused does not count.
    // Clearing m_StepEnded afterwards keeps the next action from adding it again.
    if (m_Mode == kRecording && m_StepEnded) {
        AppendPauseStep();
        RefreshStepCount();
    }
    m_StepEnded = false;
    m_PendingActionId = zq::act::NULL_ACT;
    return true;
}

void ZQCTourPanelBase::GoOnAfterInterruption()
{
    if (!m_Interrupted)
        return;
    // While this flag is set, a replay's notices are ignored, so it must be cleared before the
    // NULL action below is fired.
    m_Interrupted = false;
    m_PausePressed = false;
    if (m_Mode != kReplaying || m_Suspended)
        return;
    if (m_Cursor == nullptr) {
        (void)Stop();
        return;
    }
    zq::DispatchScope dispatch;
    m_Cursor->GoToStart();
    if (IsDead() || m_Mode != kReplaying || m_Suspended || m_Cursor == nullptr)
        return;
    // The step is already at its start, so it is armed and the next notice fires its action.
    m_Cursor->m_Armed = true;
    FireNull();
}

ZQCBool ZQCTourPanelBase::Resume()
{
    m_Interrupted = false;
    m_PausePressed = false;
    if (!m_Suspended || m_Mode == kIdle)
        return true;
    if (m_Mode == kReplaying) {
        // The replay was paused after its last step, so there is nothing left but to end it.
        if (m_Cursor == nullptr)
            return Stop();
        HoldOpening();
        zq::DispatchScope dispatch;
        // Done while still suspended and unsubscribed, so the way back to the step gives the panel
        // no notices.
        m_Cursor->GoToStart();
        if (IsDead())
            return true;
        SubscribeToActions();
        m_Suspended = false;
        // Pausing released this binding with the others, and SubscribeToActions does not make it.
        BindAfterNull();
        StartTimer();
        if (m_Cursor != nullptr)
            m_Cursor->m_Armed = true;
        FireNull();
        return true;
    }
    HoldOpening();
    // The user may have moved while the recording rested: the tour jumps to where it goes on and
    // waits a second there.
    if (std::unique_ptr<ZQCTourStep> place = CreateStep()) {
        (void)place->CaptureStart();
        (void)place->CaptureEnd();
        if (place->HasBothLocations()) {
            // The wait follows only a jump the tour took.
            std::unique_ptr<ZQCAction> jump = place->CreateAction();
            std::unique_ptr<ZQCTourStep> pause = AppendWholeStep(m_Steps, std::move(place), std::move(jump)) ? CreateStep() : nullptr;
            if (pause != nullptr) {
                (void)pause->CaptureStart();
                (void)pause->CaptureEnd();
                std::unique_ptr<ZQCDelayAction> delay = CreateActionAs<ZQCDelayAction>(zq::act::Delay);
                if (delay != nullptr)
                    delay->SetSeconds(1);
                (void)AppendWholeStep(m_Steps, std::move(pause), std::move(delay));
            }
        }
    }
    RefreshStepCount();
    SubscribeToActions();
    m_Suspended = false;
    m_Cursor = m_Steps.Last();
    m_PendingActionId = zq::act::NULL_ACT;
    return true;
}

ZQCBool ZQCTourPanelBase::RemoveLastPlace()
{
    if (m_Mode != kRecording || m_Suspended)
        return true;
    ClosePendingStep();
    m_StepEnded = false;
    // Drops the steps after the last place: with place A, place B and a pause, the pause goes and
    // B is the one to be undone. If no place is left, the tour ends up empty and recording goes
    // on.
    while (ZQCTourStep* last = m_Steps.Last()) {
        if (last->IsPlace())
            break;
        DeleteStep(last);
    }
    ZQCTourStep* place = m_Steps.Last();
    if (place != nullptr) {
        // The jump back is not recorded: the panel rests until its NULL action has run.
        m_Mode = kIdle;
        m_RemovingPlace = true;
        zq::DispatchScope dispatch;
        place->GoToStart();
        if (IsDead())
            return true;
        BindAfterNull();
        FireNull();
        // The jump may have changed the list, so the step is deleted only if it is still there.
        if (m_Steps.Contains(place))
            DeleteStep(place);
    }
    RefreshStepCount();
    return true;
}

ZQCBool ZQCTourPanelBase::StepForward()
{
    // Steps can be walked just while a replay is paused. From the last step there is no way
    // forward.
    if (m_Suspended && m_Mode == kReplaying && m_Cursor != nullptr && m_Cursor != m_Steps.Last())
        WalkToPlace(Direction::Forward);
    return true;
}

ZQCBool ZQCTourPanelBase::StepBack()
{
    // A null cursor is allowed here, as it stands past the last step; in an empty tour it equals
    // the first step, and nothing moves.
    if (m_Suspended && m_Mode == kReplaying && m_Cursor != m_Steps.First())
        WalkToPlace(Direction::Back);
    return true;
}

// Goes to the start of each step on the way and stops at the first place: from place A over a step
// that is no place to place B, it visits both and rests at B.
void ZQCTourPanelBase::WalkToPlace(Direction direction)
{
    zq::DispatchScope dispatch;
    do {
        // Past the last step, the way back starts at the last one; the cursor never leaves the
        // tour.
        ZQCTourStep* next = direction == Direction::Forward ? m_Steps.Next(m_Cursor) : (m_Cursor != nullptr ? m_Steps.Prev(m_Cursor) : m_Steps.Last());
        // At either end of the tour the cursor stays on the last step reached, even when that one
        // is no place.
        if (next == nullptr)
            break;
        m_Cursor = next;
        m_Cursor->GoToStart();
        if (IsDead())
            return;
    } while (m_Cursor != nullptr && !m_Cursor->IsPlace());
    RefreshCurrentStep();
}
