// The idle-time scheduler. No pointer into the queues is kept across a call that runs an action
// or tells bindings: the queue heads are read again afterwards. A step and a flush each open a
// dispatch, so an action deleted meanwhile (a copy the flush ends, a held action whose holder
// goes) stays whole until they have returned.
#include "engine/ZQCIdleScheduler.h"

#include "engine/DeferredFrees.h"
#include "engine/ZQCEngine.h"
#include "foundation/Allocation.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "platform/win32/User.h"

#include <memory>
#include <utility>

ZQCActionQueue::~ZQCActionQueue()
{
    while (ZQCAction* action = First())
        (void)RemoveAction(action);
}

void ZQCActionQueue::Copies::FreeItem(ZQCObject* item)
{
    DiscardAction(std::unique_ptr<ZQCAction>(ToItem(item)));
}

ZQCBool ZQCActionQueue::TakeOverCopy(std::unique_ptr<ZQCAction>& copy, bool atFront)
{
    ZQCAction* action = copy.get();
    if (action == nullptr)
        return false;
    // What the queue owns is a copy, whoever made it, so that the action and the queue agree.
    action->SetIsCopy(true);
    if (!m_Copies.Append(std::move(copy)))
        return false;
    if (atFront ? m_Order.Prepend(action) : m_Order.Append(action))
        return true;
    copy = m_Copies.Take(action);
    return false;
}

ZQCBool ZQCActionQueue::RemoveAction(ZQCAction* action)
{
    if (!m_Order.Remove(action))
        return false;
    DiscardAction(m_Copies.Take(action));
    return true;
}

std::unique_ptr<ZQCAction> ZQCActionQueue::Detach(ZQCAction* action)
{
    if (!m_Order.Remove(action))
        return nullptr;
    return m_Copies.Take(action);
}

ZQCBool ZQCActionQueue::MoveTo(ZQCAction* action, ZQCActionQueue& to, bool atFront)
{
    ZQCListNode* node = m_Order.FindNode(action);
    if (node == nullptr)
        return false;
    (void)m_Order.UnlinkNode(node);
    if (atFront)
        to.m_Order.LinkAtFront(node);
    else
        to.m_Order.AppendNode(node);
    if (ZQCListNode* owned = action->IsCopy() ? m_Copies.FindNode(action) : nullptr) {
        (void)m_Copies.UnlinkNode(owned);
        to.m_Copies.AppendNode(owned);
    }
    return true;
}

void ZQCActionQueue::Forget(const ZQCAction* action)
{
    if (Owns(action))
        return;
    while (m_Order.Remove(action)) { }
}

void ZQCActionQueue::ForgetHeldBy(const ZQCEventObject* owner)
{
    ZQCAction* action = First();
    while (action != nullptr) {
        ZQCAction* next = Next(action);
        if (action->GetOwner() == owner && !Owns(action))
            (void)m_Order.Remove(action);
        action = next;
    }
}

std::int32_t ZQCActionQueue::PurgeDone(const ZQCAction* keep)
{
    // Restarts from the head after each removal: a copy's destructor may change the queue.
    for (;;) {
        ZQCAction* done = nullptr;
        for (ZQCAction* action = First(); action != nullptr; action = Next(action)) {
            if (action != keep && action->IsDone()) {
                done = action;
                break;
            }
        }
        if (done == nullptr)
            return GetCount();
        (void)RemoveAction(done);
    }
}

ZQCIdleScheduler::ZQCIdleScheduler()
{
    (void)m_Queues.Append(std::make_unique<ZQCActionQueue>());
}

ZQCIdleScheduler::~ZQCIdleScheduler()
{
    m_Current = nullptr;
    m_Queue = nullptr;
    m_Queues.RemoveAll();
    UnbindAll(this);
}

bool ZQCIdleScheduler::MayTake(ZQCAction* action)
{
    if (action->IsDead())
        return false;
    // A held action belongs to its owner: one whose owner is dead goes with it.
    ZQCEventObject* owner = action->GetOwner();
    return action->IsCopy() || owner == nullptr || !owner->IsDead();
}

ZQCBool ZQCIdleScheduler::Schedule(ZQCAction* action)
{
    if (!MayTake(action))
        return false;
    action->SetDone(false);
    if (TopQueue()->Append(*action))
        return true;
    OhNoItsAnError(zq::msg::kLowOnMemory);
    return false;
}

ZQCBool ZQCIdleScheduler::ScheduleFirst(ZQCAction* action)
{
    if (!MayTake(action))
        return false;
    action->SetDone(false);
    if (TopQueue()->Prepend(*action))
        return true;
    OhNoItsAnError(zq::msg::kLowOnMemory);
    return false;
}

ZQCBool ZQCIdleScheduler::Schedule(std::unique_ptr<ZQCAction> copy)
{
    return TakeCopy(std::move(copy), false);
}

ZQCBool ZQCIdleScheduler::ScheduleFirst(std::unique_ptr<ZQCAction> copy)
{
    return TakeCopy(std::move(copy), true);
}

ZQCBool ZQCIdleScheduler::TakeCopy(std::unique_ptr<ZQCAction> copy, bool atFront)
{
    // A copy that is not queued has run nowhere and nothing else knows it: it goes with this call.
    if (copy == nullptr)
        return false;
    copy->SetIsCopy(true);
    if (MayTake(copy.get())) {
        copy->SetDone(false);
        ZQCActionQueue* top = TopQueue();
        if (atFront ? top->Prepend(std::move(copy)) : top->Append(std::move(copy)))
            return true;
    }
    DiscardAction(std::move(copy));
    return false;
}

void ZQCIdleScheduler::PostStep()
{
    ZQCEngine* engine = GetEngine();
    HWND main = engine != nullptr ? engine->GetMainWindow() : nullptr;
    if (m_StepPosted || !IsWindow(main))
        return;
    if (PostMessageA(main, WM_USER, 0, reinterpret_cast<LPARAM>(this)))
        m_StepPosted = true;
}

ZQCBool ZQCIdleScheduler::SelectQueue()
{
    for (;;) {
        m_Queue = TopQueue();
        const std::int32_t remaining = m_Queue->PurgeDone(m_Current);
        if (remaining == 0 && m_Queues.GetCount() > 1) {
            (void)m_Queues.Remove(m_Queue);
            continue;
        }
        break;
    }
    BottomQueue()->PurgeDone(m_Current);
    return m_Queue->GetCount() > 0;
}

ZQCBool ZQCIdleScheduler::MustWait(ZQCAction* action)
{
    if (m_Queue == nullptr)
        return false;
    for (ZQCActionQueue* queue = m_Queues.Last(); queue != nullptr; queue = m_Queues.Prev(queue)) {
        for (ZQCAction* other = queue->Last(); other != nullptr; other = queue->Prev(other)) {
            if (other->IsRunning() && action->AcceptsRequest(other->GetId(), other->GetResourceKind()))
                return true;
        }
    }
    return false;
}

ZQCBool ZQCIdleScheduler::RunAction(ZQCAction* action)
{
    if (action == nullptr)
        return false;
    // Without the binding the action still runs, but its end is seen only at the next step: the
    // shortage is reported.
    if (!action->AddPostBinding(this))
        OhNoItsAnError(zq::msg::kLowOnMemory);
    return action->Run();
}

void ZQCIdleScheduler::MoveForRun(ZQCAction* action)
{
    if (!action->IsBlocking()) {
        (void)m_Queue->MoveTo(action, *BottomQueue(), false);
        return;
    }
    std::unique_ptr<ZQCActionQueue> made = zq::MakeNoThrow<ZQCActionQueue>();
    ZQCActionQueue* top = made.get();
    if (top == nullptr || !m_Queues.Append(std::move(made)))
        return;
    ZQCActionQueue* old = m_Queue;
    (void)old->MoveTo(action, *top, true);
    if (old->PurgeDone(m_Current) == 0)
        (void)m_Queues.Remove(old);
    m_Queue = top;
}

void ZQCIdleScheduler::RunStep()
{
    if (m_Current != nullptr)
        return;
    zq::DispatchScope dispatch;
    bool stop = false;
    std::int32_t runs = 0;
    while (!stop && SelectQueue()) {
        // A chain that sets itself off again never runs out of idle actions: after a bounded
        // number of runs the rest waits for the next step, behind the messages already queued.
        if (runs == kRunsPerStep)
            break;
        m_Current = m_Queue->First();
        while (m_Current != nullptr) {
            if (m_Current->IsDone()) {
                (void)m_Queue->RemoveAction(m_Current);
                m_Current = m_Queue->First();
                continue;
            }
            if (m_Current->IsRunning() || m_Current->IsPaused()) {
                if (m_Current->IsBlocking()) {
                    stop = true;
                    break;
                }
                m_Current = m_Queue->Next(m_Current);
                if (m_Current == nullptr)
                    stop = true;
                continue;
            }
            if (MustWait(m_Current)) {
                stop = true;
                break;
            }
            MoveForRun(m_Current);
            // Nothing read before the run is used after it: the action may have scheduled, fired
            // events or flushed.
            (void)RunAction(m_Current);
            ++runs;
            break;
        }
        m_Current = nullptr;
    }
    m_StepPosted = false;
    if (runs == kRunsPerStep)
        PostStep();
}

void ZQCIdleScheduler::Flush(ZQCObject*)
{
    zq::DispatchScope dispatch;
    ++m_FlushDepth;
    ZQCAction* kept = nullptr;
    std::unique_ptr<ZQCAction> keptCopy;
    for (;;) {
        (void)SelectQueue();
        // The head is detached before its after-bindings hear it and read again afterwards: they
        // may schedule, select queues or flush again.
        while (ZQCAction* action = m_Queue->First()) {
            std::unique_ptr<ZQCAction> copy = m_Queue->Detach(action);
            if (action == m_Current) {
                kept = action;
                keptCopy = std::move(copy);
                continue;
            }
            // A held action's subscriber (its holder) may let it go when it hears of the end.
            action->SetDone(true);
            DiscardAction(std::move(copy));
        }
        if (m_Queues.GetCount() <= 1)
            break;
    }
    // The examined action goes back: a copy with its ownership, a held one only while it is whole
    // (one its holder let go of meanwhile is dead).
    if (keptCopy != nullptr) {
        if (!m_Queue->Append(std::move(keptCopy)))
            DiscardAction(std::move(keptCopy));
    } else if (kept != nullptr && !kept->IsDead() && !m_Queue->Append(*kept)) {
        OhNoItsAnError(zq::msg::kLowOnMemory);
    }
    m_StepPosted = false;
    if (--m_FlushDepth > 0)
        return;
    // Each call is taken off before it runs: it may flush again, which runs the rest itself.
    while (!m_AfterFlush.empty()) {
        void (*call)() = m_AfterFlush.front();
        m_AfterFlush.pop_front();
        call();
    }
}

void ZQCIdleScheduler::CallAfterFlush(void (*call)())
{
    if (m_FlushDepth == 0)
        call();
    else
        m_AfterFlush.push_back(call);
}

void ZQCIdleScheduler::PostNotify(ZQCBinding* binding, ZQCObject* source)
{
    if (binding == nullptr || source == nullptr || !binding->IsActionBinding())
        return;
    auto* action = dynamic_cast<ZQCAction*>(source);
    if (action != nullptr && !action->IsCopy())
        (void)SelectQueue();
    PostStep();
}

void ZQCIdleScheduler::Forget(ZQCAction* action)
{
    for (ZQCActionQueue* queue = m_Queues.Last(); queue != nullptr; queue = m_Queues.Prev(queue))
        queue->Forget(action);
}

void ZQCIdleScheduler::ForgetHeldBy(const ZQCEventObject* owner)
{
    for (ZQCActionQueue* queue = m_Queues.Last(); queue != nullptr; queue = m_Queues.Prev(queue))
        queue->ForgetHeldBy(owner);
}
