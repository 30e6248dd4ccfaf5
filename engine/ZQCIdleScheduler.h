// The idle-time scheduler: a stack of action queues in which fired actions run, one step per
// WM_USER message that it posts to the frame window, so that no action runs inside the event
// that triggered it.
#pragma once

#include "engine/ZQCAction.h"
#include "engine/ZQCEventObject.h"
#include "foundation/ZQCList.h"

#include <cstdint>
#include <deque>
#include <memory>

// Actions in order. Removing an action discards it (DiscardAction) when it is a copy and only
// unlinks it otherwise.
class ZQCActionQueue : public ZQCRefList {
public:
    ZQCActionQueue() = default;
    // Removes every action, deleting the copies.
    ~ZQCActionQueue() override;

    ZQCAction* First() { return ToAction(FirstItem()); }
    ZQCAction* Last() { return ToAction(LastItem()); }
    ZQCAction* Next(ZQCAction* action) { return ToAction(NextItem(static_cast<ZQCObject*>(action))); }
    ZQCAction* Prev(ZQCAction* action) { return ToAction(PrevItem(static_cast<ZQCObject*>(action))); }
    ZQCBool Append(ZQCAction* action) { return ZQCList::Append(action); }
    ZQCBool Prepend(ZQCAction* action) { return ZQCList::Prepend(action); }
    // Unlinks the action and deletes it when it is a copy; false when it is not in the queue.
    ZQCBool RemoveAction(ZQCAction* action);
    // Unlinks the action, whatever its kind; false when it is not in the queue.
    ZQCBool Detach(ZQCAction* action) { return ZQCList::Remove(action); }
    // Removes every done action except keep (the one a running step examines), and answers how
    // many actions remain.
    std::int32_t PurgeDone(const ZQCAction* keep);

    std::int32_t m_Counter { 0 };

private:
    static ZQCAction* ToAction(void* item) { return static_cast<ZQCAction*>(static_cast<ZQCObject*>(item)); }
};

// The stack of queues; the last is the top. Owns its queues.
class ZQCActionQueueList : public ZQCOwningList<ZQCActionQueue> {
public:
    ZQCActionQueueList() = default;
    ~ZQCActionQueueList() override = default;

    ZQCBool Remove(ZQCActionQueue* queue) { return ZQCList::Remove(queue); }
};

// A blocking action (one that must finish before anything behind it starts) runs at the front of a
// queue of its own on top of the stack, so the actions its own events schedule run before the
// older ones resume. Re-entry is expected: actions run inside a step and may pump messages, fire
// events, schedule or flush.
class ZQCIdleScheduler : public ZQCEventObject {
public:
    // Makes the bottom queue; there is always at least one.
    ZQCIdleScheduler();
    // Removes every queue (deleting copies) and every binding of the scheduler.
    ~ZQCIdleScheduler() override;

    // Not done, then at the back (or the front) of the top queue. A dead action, and a held one
    // whose owner is dead, is not taken.
    void Schedule(ZQCAction* action);
    void ScheduleFirst(ZQCAction* action);
    // Takes a copy over as the scheduler's own, at the back (or the front) of the top queue; true
    // when it was queued. A copy that is not queued (a dead one, or no room on low memory) is
    // freed here.
    ZQCBool Schedule(std::unique_ptr<ZQCAction> copy);
    ZQCBool ScheduleFirst(std::unique_ptr<ZQCAction> copy);
    // Posts one step message to the main window unless one is waiting or there is no main window.
    // When posting fails no step is pending; the next request or action end tries again.
    void PostStep();
    // Runs actions one after another until a blocking action is running, a running action makes
    // the next one wait, no idle action is left, or kRunsPerStep actions have run; in the last
    // case the step posts the next one, so the messages queued meanwhile come first. Returns at
    // once inside another step.
    virtual void RunStep();
    // Ends every scheduled action: each is made done (its "after" bindings hear it) and removed.
    // The action a running step examines stays, in the remaining queue. What the bindings schedule
    // meanwhile is ended too, also by a flush they run inside this one.
    virtual void Flush(ZQCObject* unused);
    // Runs the call once no flush runs: at once outside a flush, else as the outermost flush ends,
    // so that what it schedules stays queued. The call finds what it works on again.
    void CallAfterFlush(void (*call)());
    // The end of an action the scheduler started: asks for the next step.
    void PostNotify(ZQCBinding* binding, ZQCObject* source) override;
    // Unlinks an action that its holder deletes from every queue, so no step meets it again.
    void Forget(ZQCAction* action);
    // Unlinks every held action of an owner that died, so that none runs for it.
    void ForgetHeldBy(const ZQCEventObject* owner);

    // More actions than any page's chain of events fires at once.
    static constexpr std::int32_t kRunsPerStep = 256;

    ZQCBool IsStepPosted() const { return m_StepPosted; }
    // True while a step runs its actions.
    ZQCBool IsRunningStep() const { return m_Current != nullptr; }
    std::int32_t CountQueues() const { return m_Queues.GetCount(); }

private:
    // Makes the top queue that still holds actions the step's queue, dropping empty queues above
    // the bottom; true when it holds actions.
    ZQCBool SelectQueue();
    // False for an action that must not enter a queue: a dead one, or a held one of a dead owner.
    static bool MayTake(ZQCAction* action);
    // True when a running action makes action wait.
    ZQCBool MustWait(ZQCAction* action);
    // The owning forms' work: the copy is marked as the scheduler's, then queued or freed.
    ZQCBool TakeCopy(std::unique_ptr<ZQCAction> copy, bool atFront);
    // Subscribes to the action's end and runs it.
    ZQCBool RunAction(ZQCAction* action);
    // Moves an idle action where it runs: a non-blocking one to the back of the bottom queue, a
    // blocking one to the front of a new top queue.
    void MoveForRun(ZQCAction* action);
    ZQCActionQueue* TopQueue() { return m_Queues.Last(); }
    ZQCActionQueue* BottomQueue() { return m_Queues.First(); }

    ZQCActionQueueList m_Queues;
    ZQCAction* m_Current { nullptr };
    ZQCActionQueue* m_Queue { nullptr };
    ZQCBool m_StepPosted { false };
    // The flushes under way, one inside another, and the calls that wait for their end.
    std::int32_t m_FlushDepth { 0 };
    std::deque<void (*)()> m_AfterFlush;
};
