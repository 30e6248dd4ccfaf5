// The idle-time scheduler: a stack of action queues in which fired actions run, one step per
// WM_USER message that it posts to the frame window, so that no action runs inside the event
// that triggered it.
#pragma once

#include "engine/ZQCAction.h"
#include "engine/ZQCEventObject.h"
#include "foundation/HandOver.h"
#include "foundation/ZQCList.h"

#include <concepts>
#include <cstdint>
#include <deque>
#include <memory>

// Actions in the order they run. A held action (one its holder owns and schedules itself, as a
// control schedules its play action) comes in by reference and is only pointed at; a copy made for
// the scheduler is handed over as unique_ptr and belongs to the queue, which lets it go through
// DiscardAction or hands it back or on. The queue's own copies never die while queued: only the
// queue can let them go.
class ZQCActionQueue : public ZQCObject {
public:
    ZQCActionQueue() = default;
    // Removes every action from the first on: the copies are discarded, the held actions left.
    ~ZQCActionQueue() override;
    ZQCActionQueue(const ZQCActionQueue&) = delete;
    ZQCActionQueue& operator=(const ZQCActionQueue&) = delete;

    std::int32_t GetCount() const { return m_Order.GetCount(); }
    ZQCAction* First() { return ToAction(m_Order.First()); }
    ZQCAction* Last() { return ToAction(m_Order.Last()); }
    ZQCAction* Next(ZQCAction* action) { return ToAction(m_Order.Next(action)); }
    ZQCAction* Prev(ZQCAction* action) { return ToAction(m_Order.Prev(action)); }
    ZQCBool Contains(const ZQCAction* action) const { return m_Order.FindNode(action) != nullptr; }

    // A held action at the back (front); its holder keeps owning it. False when no node can be
    // allocated.
    ZQCBool Append(ZQCAction& held) { return m_Order.Append(&held); }
    ZQCBool Prepend(ZQCAction& held) { return m_Order.Prepend(&held); }
    // Takes the copy over at the back (front); false, the copy staying with the caller, when no
    // node can be allocated.
    template <std::derived_from<ZQCAction> T>
    ZQCBool Append(std::unique_ptr<T>&& copy) { return TakeOver(copy, false); }
    template <std::derived_from<ZQCAction> T>
    ZQCBool Prepend(std::unique_ptr<T>&& copy) { return TakeOver(copy, true); }
    // Unlinks the action and discards it (DiscardAction) when it is the queue's copy; false when
    // it is not in the queue.
    ZQCBool RemoveAction(ZQCAction* action);
    // Unlinks the action and hands it back when it is the queue's copy; null for a held action,
    // which only leaves, and for one that is not in the queue.
    std::unique_ptr<ZQCAction> Detach(ZQCAction* action);
    // Moves the action, a copy with its ownership, to the back (front) of a queue, this one or
    // another; allocates nothing. False when it is not in this queue.
    ZQCBool MoveTo(ZQCAction* action, ZQCActionQueue& to, bool atFront);
    // Unlinks every entry of an action the queue does not own.
    void Forget(const ZQCAction* action);
    // Unlinks every held action of the owner.
    void ForgetHeldBy(const ZQCEventObject* owner);
    // Removes every done action except keep (the one a running step examines), and answers how
    // many actions remain.
    std::int32_t PurgeDone(const ZQCAction* keep);

private:
    // Every action in order; the held ones' holders and the copies' list own them. Its nodes move
    // between queues.
    class Order : public ZQCRefList {
    public:
        void LinkAtFront(ZQCListNode* node) { LinkNodeBefore(node, m_Head); }
    };
    // The queue's copies, in no order that matters; what it frees goes through DiscardAction.
    class Copies : public ZQCOwningList<ZQCAction> {
    public:
        Copies() = default;
        ~Copies() override { RemoveAll(); }

    protected:
        void FreeItem(ZQCObject* item) override;
    };

    template <class T>
    ZQCBool TakeOver(std::unique_ptr<T>& copy, bool atFront)
    {
        return zq::HandOverAsBase<ZQCAction>(copy, [this, atFront](std::unique_ptr<ZQCAction>& action) { return TakeOverCopy(action, atFront); });
    }
    // TakeOver's work: moves the copy out once it is queued, and leaves it there otherwise.
    ZQCBool TakeOverCopy(std::unique_ptr<ZQCAction>& copy, bool atFront);
    // Only a copy can be the queue's; a held action is known as such without a search.
    bool Owns(const ZQCAction* action) const { return action->IsCopy() && m_Copies.Contains(action); }
    static ZQCAction* ToAction(ZQCObject* item) { return static_cast<ZQCAction*>(item); }

    Order m_Order;
    Copies m_Copies;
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

    // Not done, then at the back (or the front) of the top queue; true when it was queued. A dead
    // action, and a held one whose owner is dead, is not taken; one no node can be had for is
    // reported as low memory. The holder keeps owning it either way.
    ZQCBool Schedule(ZQCAction* action);
    ZQCBool ScheduleFirst(ZQCAction* action);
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
