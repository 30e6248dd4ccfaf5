// The action base: its flags, its own subscriptions, Fire and Queue, Run and SetDone, and the
// reading of stored action lists.
#include "engine/ZQCAction.h"

#include "engine/Factories.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCIdleScheduler.h"
#include "foundation/ErrorReporting.h"
#include "foundation/ZQCBinaryStream.h"
#include "platform/core/layer/Verify.h"

#include <memory>
#include <utility>

// Takes an action from its stored form through scheduling and running to its end. Fire clones the
// stored action, gives the clone the same subscribers through CopyBindings and hands it to the
// scheduler. When the scheduler calls Run, the "before" bindings hear of it, Execute does the
// work, and SetDone tells the "after" bindings, at once or when a longer run finishes. The
// bindings live in shared tables and the action only remembers them, so it must clear its lists
// before it goes. An action sequence frees its items through DiscardAction, which puts the freeing
// off while a dispatch runs.
ZQCAction::ZQCAction()
{
    // In a constructor the virtual IsRunning reaches the base version, which reads m_Running. That
    // is false here, so blocking is set.
    SetBlockingIfIdle();
}

// Names the same seven fields as ResetStoredBase and CopyBaseFrom, so a stored field added to the
// base belongs in all three. The dead and retired flags start out false, so a copy of a dead
// action is alive.
ZQCAction::ZQCAction(const ZQCAction& other) :
    ZQCEngineObject(other),
    m_Id(other.m_Id),
    m_ResourceKind(other.m_ResourceKind),
    m_CreationValue(other.m_CreationValue),
    m_Owner(other.m_Owner),
    m_OwnerFolder(other.m_OwnerFolder),
    m_Done(other.m_Done),
    m_Blocking(other.m_Blocking)
{
}

void ZQCAction::ResetStoredBase(ZQCTypeId id, ZQCTypeId resourceKind)
{
    m_Id = id;
    m_ResourceKind = resourceKind;
    m_CreationValue = false;
    m_Owner = nullptr;
    m_OwnerFolder = true;
    m_Done = false;
    m_Blocking = true;
}

// Retire is not called here: the derived part is already gone, and OnRetire would reach only the
// empty base version.
ZQCAction::~ZQCAction()
{
#ifndef NDEBUG
    // Freed while its own Execute is on the stack: the way out there is DiscardAction.
    VERIFY(!m_Running);
#endif
    // A held action may still wait in the scheduler when its holder goes (a control closing with
    // its page); copies belong to the scheduler, which unlinks them before deleting them.
    if (!m_IsCopy)
        if (ZQCEngine* engine = GetEngine(); engine != nullptr && engine->GetScheduler() != nullptr)
            engine->GetScheduler()->Forget(this);
    m_TargetBinding.reset();
    ClearBindings(m_PostBindings);
    ClearBindings(m_PreBindings);
}

void ZQCAction::MarkDead()
{
    if (m_Dead)
        return;
    // Set before Retire, so a MarkDead that comes back in through OnRetire returns at once.
    m_Dead = true;
    Retire();
    if (ZQCEngine* engine = GetEngine(); engine != nullptr && engine->GetScheduler() != nullptr)
        engine->GetScheduler()->Forget(this);
    ClearBindings(m_PostBindings);
    ClearBindings(m_PreBindings);
}

void ZQCAction::Retire()
{
    if (m_Retired)
        return;
    m_Retired = true;
    OnRetire();
}

void ZQCAction::OnRetire()
{
}

void DiscardAction(std::unique_ptr<ZQCAction> action)
{
    if (action == nullptr)
        return;
    ZQCEngine* engine = GetEngine();
    // Returning here deletes the action on the spot, as the unique_ptr parameter still owns it.
    if (engine == nullptr || !engine->GetDeferredFrees().IsDispatching())
        return;
    // The memory may stay for a while, so the action leaves the scheduler and unbinds its
    // subscribers now, not in its destructor.
    action->MarkDead();
    engine->GetDeferredFrees().Free(std::move(action));
}

// True lets a kind without parameters pass the list reader, which stops at the first false.
ZQCBool ZQCAction::ReadFromStore(ZQCBinaryReader&, ZQCEventObject*) { return true; }
void ZQCAction::WriteToStore(ZQCBinaryWriter&) { }
ZQCBool ZQCAction::ContinueMedia(std::intptr_t) { return false; }
std::int32_t ZQCAction::GetPosition() { return 0; }
ZQCBool ZQCAction::Resume() { return false; }
ZQCBool ZQCAction::OnMediaEnd() { return true; }
ZQCBool ZQCAction::OnMediaDone() { return true; }
std::int32_t ZQCAction::GetLength() { return 0; }
ZQCBool ZQCAction::IsRunning() { return m_Running; }
ZQCBool ZQCAction::IsPaused() { return false; }
ZQCBool ZQCAction::IsDone() { return m_Done; }
ZQCBool ZQCAction::IsBlocking() { return m_Blocking; }
ZQCBool ZQCAction::AcceptsRequest(ZQCTypeId, ZQCTypeId) { return false; }
ZQCBool ZQCAction::Seek(std::int32_t) { return false; }
ZQCBool ZQCAction::BeginModal(std::intptr_t) { return false; }
ZQCBool ZQCAction::EndModal(std::intptr_t) { return true; }
ZQCBool ZQCAction::PassDeviceMessage(std::intptr_t) { return true; }
int ZQCAction::GetParameterText(ZQCString&) { return 1; }
int ZQCAction::SetParameterText(const ZQCStringRef&) { return 1; }
ZQCBool ZQCAction::IsMediaAction() { return false; }
ZQCMedia* ZQCAction::GetMedia() { return nullptr; }

ZQCBool ZQCAction::SetId(ZQCTypeId id)
{
    m_Id = id;
    return true;
}

ZQCBool ZQCAction::Queue(ZQCBool copy)
{
    if (copy)
        return Fire();
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || !engine->Schedule(this))
        return false;
    engine->RunScheduler();
    return true;
}

ZQCBool ZQCAction::Fire()
{
    // A copy nobody takes would be lost, so nothing is made without a scheduler.
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || engine->GetScheduler() == nullptr)
        return false;
    std::unique_ptr<ZQCAction> copy = CloneAction(*this);
    if (copy == nullptr)
        return false;
    // Must come before Schedule: it sets the copy mark that makes the scheduler the owner, and the
    // subscribers have to be bound before a step can run the copy.
    copy->CopyBindings(*this);
    if (!engine->Schedule(std::move(copy)))
        return false;
    engine->RunScheduler();
    return true;
}

ZQCBool ZQCAction::Complete()
{
    SetDone(true);
    return true;
}

void ZQCAction::SetDone(ZQCBool done)
{
    if (!done) {
        m_Done = false;
        return;
    }
    // A second SetDone(true) tells nobody; SetDone(false) is what arms the notice again.
    if (m_Done)
        return;
    // Set before the notice, so a subscriber that calls SetDone(true) again stops at the check
    // above. Nothing after the notice touches the action, as a subscriber may have deleted it.
    m_Done = true;
    NotifyActionPost(m_Id, static_cast<std::int16_t>(m_ResourceKind.Get()), this);
}

ZQCBool ZQCAction::Run()
{
    NotifyActionPre(m_Id, static_cast<std::int16_t>(m_ResourceKind.Get()), this);
    m_Failed = false;
    m_Running = true;
    const ZQCBool result = Execute();
    // Cleared before the IsRunning test below; the base IsRunning reads this flag, and a plain
    // kind would otherwise never become done.
    m_Running = false;
    // The flag is only raised, never lowered, so a failure that Execute recorded in m_Failed while
    // answering true still counts.
    if (!result)
        m_Failed = true;
    // The answer is settled before the end is told: a holder that hears it may delete its action.
    const ZQCBool succeeded = !m_Failed;
    // A kind whose media still plays stays undone and needs a later SetDone(true). A failed one is
    // done at once, whatever IsRunning answers.
    if (m_Failed || !IsRunning())
        SetDone(true);
    return succeeded;
}

ZQCBool ZQCAction::AddPostBinding(ZQCEngineObject* target) { return AddBinding(m_PostBindings, target, false); }

ZQCBool ZQCAction::AddPreBinding(ZQCEngineObject* target) { return AddBinding(m_PreBindings, target, true); }

ZQCBool ZQCAction::AddBinding(ZQCBindingRefList& list, ZQCEngineObject* target, bool before)
{
    if (target == nullptr)
        return false;
    if (list.FindBindingOf(target) != nullptr)
        return true;
    // Narrowed the same way as the parameter in Run and SetDone, so both sides compare equal. A
    // resource kind of 0 gives filter 0, which lets every parameter through; the source filter
    // still limits the binding to this action.
    const auto filter = static_cast<std::int16_t>(m_ResourceKind.Get());
    ZQCBinding* binding = before ? BindActionPre(target, m_Id, filter, this) : BindActionPost(target, m_Id, filter, this);
    if (binding == nullptr)
        return false;
    if (!list.Append(binding)) {
        Unbind(binding);
        return false;
    }
    // Set only once the list holds the binding. If the tables delete it first, its destructor uses
    // the holder to leave this list.
    binding->SetHolder(&list);
    return true;
}

// New bindings are made because each one's source filter names the action it was made for. This
// action's id and resource kind must be set beforehand, since AddBinding reads them.
void ZQCAction::CopyBindings(ZQCAction& other)
{
    for (ZQCBinding* binding = other.m_PostBindings.FirstBinding(); binding != nullptr;
         binding = other.m_PostBindings.NextBinding(binding))
        if (!binding->IsDead())
            (void)AddPostBinding(binding->GetTarget());
    for (ZQCBinding* binding = other.m_PreBindings.FirstBinding(); binding != nullptr;
         binding = other.m_PreBindings.NextBinding(binding))
        if (!binding->IsDead())
            (void)AddPreBinding(binding->GetTarget());
    m_IsCopy = true;
}

void ZQCAction::ClearBindings(ZQCBindingRefList& list)
{
    while (ZQCBinding* binding = list.FirstBinding()) {
        (void)list.RemoveBinding(binding);
        // During a walk Unbind only marks the binding, which may then outlive this action. Without
        // the null its destructor would reach into a list that is gone.
        binding->SetHolder(nullptr);
        Unbind(binding);
    }
}

void ZQCAction::CopyBaseFrom(const ZQCAction& other)
{
    m_Id = other.m_Id;
    m_ResourceKind = other.m_ResourceKind;
    m_CreationValue = other.m_CreationValue;
    m_Owner = other.m_Owner;
    m_Blocking = other.m_Blocking;
    m_Done = other.m_Done;
    m_OwnerFolder = other.m_OwnerFolder;
}

void ZQCAction::SetBlockingIfIdle()
{
    if (!IsRunning())
        m_Blocking = true;
}

void ZQCAction::ClearBlockingIfIdle()
{
    if (!IsRunning())
        m_Blocking = false;
}

ZQCActionSequence::~ZQCActionSequence()
{
    // Done here, while the FreeItem override is still in force; from the base destructor the
    // virtual call would no longer reach it.
    RemoveAll();
}

void ZQCActionSequence::FreeItem(ZQCObject* item)
{
    DiscardAction(std::unique_ptr<ZQCAction>(ToItem(item)));
}

ZQCBool ZQCActionSequence::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    std::int32_t count = 0;
    if (!reader.ReadField([&] { reader.ReadInt16(count); }))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        ZQCTypeId id;
        if (!reader.ReadField([&] { reader.ReadActionId(id); }))
            return false;
        std::unique_ptr<ZQCAction> action = CreateActionById(id);
        // The tests run in order: an unknown id reads no parameters, and an action whose
        // parameters fail is not appended. With a count of 3 and an unknown second id, the list
        // keeps the first action and the third is not read.
        if (action == nullptr || !action->ReadFromStore(reader, owner) || !Append(std::move(action)))
            return false;
    }
    return true;
}

std::unique_ptr<ZQCAction> CreateActionById(ZQCTypeId id)
{
    std::unique_ptr<ZQCAction> action = CreateAction(id);
    if (action != nullptr)
        (void)action->SetId(id);
    return action;
}

std::unique_ptr<ZQCAction> CloneAction(const ZQCAction& action)
{
    return CopyAction(action.GetId(), &action);
}
