// The action base that every action kind derives from, the owning action sequence a handler
// carries with its stored form, and the two ways an action enters the idle-time scheduler.
#pragma once

#include "engine/ZQCBinding.h"
#include "foundation/ZQCList.h"
#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"

#include <concepts>
#include <cstdint>
#include <memory>

class ZQCEventObject;
class ZQCMedia;

// An action stored in a handler never runs itself: Fire schedules a copy, so the stored action can
// fire again while an earlier copy still plays. The scheduler follows an action's life through the
// done, running, paused and blocking answers; SetDone(true) tells the "after" bindings of the
// action id once per completion.
class ZQCAction : public ZQCEngineObject {
public:
    // Id NULL_ACT, no resource kind, not done, not running, blocking.
    ZQCAction();
    // Deletes the target binding, unbinds every binding made through this action and, for a held
    // action, takes it out of the scheduler's queues. A build with checks stops here while the
    // action's own Execute runs.
    ~ZQCAction() override;
    ZQCAction& operator=(const ZQCAction&) = delete;

    // Reads the kind's stored parameters, which follow the BE16 id in an action list. The base
    // reads nothing.
    virtual ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner);
    // Writes the kind's BE16 id and parameters. The base writes nothing.
    virtual void WriteToStore(ZQCBinaryWriter& writer);
    // Does the action's work; false when it failed. Every kind provides it.
    virtual ZQCBool Execute() = 0;
    // Hands a device progress message to the kind's media resource. False in the base.
    virtual ZQCBool ContinueMedia(std::intptr_t message);
    virtual std::int32_t GetPosition();
    // With copy set, Fire; otherwise this very action is scheduled (the caller keeps owning it)
    // and a step is asked for. With copy set, Fire's answer; otherwise true when the scheduler
    // took the action, false (no step asked for) without an engine or scheduler, for a dead
    // action or one whose owner is dead, and when no node can be had (reported as low memory).
    virtual ZQCBool Queue(ZQCBool copy);
    // Schedules a copy of this action that carries its subscribers and asks for a step; true.
    // False, scheduling nothing, when no copy can be made or there is no scheduler to take it.
    virtual ZQCBool Fire();
    virtual ZQCBool Resume();
    // The kind's media ended. True in the base.
    virtual ZQCBool OnMediaEnd();
    virtual ZQCBool OnMediaDone();
    // SetDone(true); true.
    virtual ZQCBool Complete();
    virtual std::int32_t GetLength();
    // True only while Execute runs, in the base; media kinds answer whether their resource plays.
    virtual ZQCBool IsRunning();
    virtual ZQCBool IsPaused();
    virtual ZQCBool IsDone();
    virtual ZQCBool IsBlocking();
    // Asked by the scheduler before it starts this action, for every running action's id and
    // resource kind: true makes this action wait. False in the base.
    virtual ZQCBool AcceptsRequest(ZQCTypeId actionId, ZQCTypeId resourceKind);
    // False: not done. True: done, and the first time the "after" bindings of the action id hear
    // it with the resource kind and this action as source.
    virtual void SetDone(ZQCBool done);
    virtual ZQCBool Seek(std::int32_t position);
    virtual ZQCBool BeginModal(std::intptr_t value);
    virtual ZQCBool EndModal(std::intptr_t value);
    virtual ZQCBool PassDeviceMessage(std::intptr_t message);
    // Appends the parameters in text form: 0 done, 1 when the kind has no text form.
    virtual int GetParameterText(ZQCString& text);
    // 1 when the kind has no text form; 5 when it refuses a new one.
    virtual int SetParameterText(const ZQCStringRef& text);
    virtual ZQCBool IsMediaAction();
    virtual ZQCMedia* GetMedia();
    // The page a page-closing kind closes, for those who hear of its end; false, leaving pageId
    // alone, for every other kind.
    virtual ZQCBool GetClosedPageId(std::int32_t&) const { return false; }

    ZQCTypeId GetId() const { return m_Id; }
    ZQCBool SetId(ZQCTypeId id);
    ZQCTypeId GetResourceKind() const { return m_ResourceKind; }
    ZQCEventObject* GetOwner() const { return m_Owner; }
    void SetOwner(ZQCEventObject* owner) { m_Owner = owner; }
    ZQCBool GetFailedFlag() const { return m_Failed; }
    // Whether a media resource opened for the action takes its file from the owner object's folder.
    ZQCBool UsesOwnerFolder() const { return m_OwnerFolder; }
    void SetOwnerFolder(ZQCBool ownerFolder) { m_OwnerFolder = ownerFolder; }
    ZQCBindingRefList& GetPostBindings() { return m_PostBindings; }
    ZQCBindingRefList& GetPreBindings() { return m_PreBindings; }
    // Set on a copy made for the scheduler: the scheduler deletes it when it drops it.
    ZQCBool IsCopy() const { return m_IsCopy; }
    // True once the action was deleted while a dispatch ran: it is out of the scheduler's queues,
    // tells no subscriber, and its memory goes when the outermost dispatch has returned.
    bool IsDead() const { return m_Dead; }
    // Marks the action dead: it is retired, leaves the scheduler's queues and lets go of its
    // subscribers.
    void MarkDead();
    // Everything the action's end does but freeing its memory, once: it lets its media and timers
    // go and ends what its run began. A deleted action is retired when it is marked dead, or else
    // by its destructor.
    void Retire();
    bool IsRetired() const { return m_Retired; }
    // The media target binding the action holds, or null; the action owns it.
    ZQCObject* GetTargetBinding() const { return m_TargetBinding.get(); }
    void SetIsCopy(ZQCBool isCopy) { m_IsCopy = isCopy; }

    // Called only by the scheduler, after it subscribed to the action's end: tells the "before"
    // bindings, executes, and makes the action done when it failed or is no longer running.
    // Answers false when Execute failed.
    ZQCBool Run();

    // Subscribe a target to the end (post) or start (pre) of this very action: the binding's
    // filter is the resource kind and its source filter this action. A target already subscribed
    // is not bound twice. False for a null target or when no binding is made.
    ZQCBool AddPostBinding(ZQCEngineObject* target);
    ZQCBool AddPreBinding(ZQCEngineObject* target);
    // Re-creates other's subscribers on this action and marks it a copy.
    void CopyBindings(ZQCAction& other);
    // Unbinds every binding of one of this action's two lists.
    void ClearBindings(ZQCBindingRefList& list);
    // Takes over the id, resource kind, creation value, owner, owner-folder flag, blocking and done.
    void CopyBaseFrom(const ZQCAction& other);
    void SetBlockingIfIdle();
    void ClearBlockingIfIdle();

protected:
    // A kind's part of Retire, then its base's part. A kind that overrides it calls Retire from its
    // destructor, so that the most derived such kind runs the whole chain while the action is
    // whole. Nothing in the base.
    virtual void OnRetire();
    // A copy takes over the stored part of the base, as CopyBaseFrom does; what a run leaves behind
    // (running, failed, the copy mark, the target binding, the bindings) is a fresh action's. Each
    // kind's copy constructor starts here, so a field a kind adds is copied unless the kind marks it
    // as running state.
    ZQCAction(const ZQCAction& other);
    // Gives the stored part of the base the values of a fresh action with this id and resource kind.
    void ResetStoredBase(ZQCTypeId id, ZQCTypeId resourceKind);

    ZQCTypeId m_Id;
    ZQCTypeId m_ResourceKind;
    // The value stop actions pass when they look their resource up.
    ZQCBool m_CreationValue { false };
    ZQCEventObject* m_Owner { nullptr };
    // A media resource takes its files from the owner object's folder.
    ZQCBool m_OwnerFolder { true };
    ZQCBool m_Reserved { false };
    ZQCBool m_Done { false };
    ZQCBool m_Running { false };
    ZQCBool m_Failed { false };
    ZQCBool m_Blocking { true };
    ZQCBool m_IsCopy { false };
    bool m_Dead { false };
    bool m_Retired { false };
    // The media target binding a media kind makes in Execute; owned.
    std::unique_ptr<ZQCObject> m_TargetBinding;
    // The tables own the bindings; these lists only remember them.
    ZQCBindingRefList m_PostBindings;
    ZQCBindingRefList m_PreBindings;

private:
    ZQCBool AddBinding(ZQCBindingRefList& list, ZQCEngineObject* target, bool before);
};

// Frees the action, or, while a dispatch runs, marks it dead and hands it to the engine to free
// once the outermost dispatch has returned, so that a run of it still on the stack finishes over
// whole memory. Null does nothing.
void DiscardAction(std::unique_ptr<ZQCAction> action);

// The actions a handler, a script procedure or a tour step runs, in order; owns them, and removing
// one discards it (DiscardAction).
class ZQCActionSequence : public ZQCOwningList<ZQCAction> {
public:
    ZQCActionSequence() = default;
    // Removes every action.
    ~ZQCActionSequence() override;

    // Reads a stored action list: a BE16 count (none when 0 or negative), then per action a BE16
    // id and that kind's parameters. The list has no length field, so nothing after an unknown id
    // or a failed read can be trusted: the read stops there and answers false, keeping the actions
    // read before it.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner);

protected:
    void FreeItem(ZQCObject* item) override;
};

// A new action of the kind with the id stamped on it; null, without a message, for an id no kind
// serves.
std::unique_ptr<ZQCAction> CreateActionById(ZQCTypeId id);
// A copy of the action made by its kind; null and message 1126 for an id no kind serves.
std::unique_ptr<ZQCAction> CloneAction(const ZQCAction& action);

// The forms of the two above for a caller that needs the kind's class: null as well when the
// kind made is not a T, and nothing is left over then.
template <class T>
std::unique_ptr<T> CreateActionAs(ZQCTypeId id)
{
    std::unique_ptr<ZQCAction> made = CreateActionById(id);
    if (dynamic_cast<T*>(made.get()) == nullptr)
        return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(made.release()));
}
template <class T>
std::unique_ptr<T> CloneActionAs(const ZQCAction& action)
{
    std::unique_ptr<ZQCAction> copy = CloneAction(action);
    if (dynamic_cast<T*>(copy.get()) == nullptr)
        return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(copy.release()));
}
