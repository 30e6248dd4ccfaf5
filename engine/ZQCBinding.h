// Bindings: subscriptions of engine objects to an event id or an action id, told before or after,
// the lists that hold them and the global bind, unbind and notify operations on the four tables.
#pragma once

#include "foundation/ZQCList.h"
#include "foundation/ZQCObject.h"

#include <cstdint>

class ZQCBindingList;
class ZQCBindingRefList;

// One subscription. The tables own their bindings; the maker keeps the pointer only to Unbind it.
class ZQCBinding : public ZQCObject {
public:
    using Callback = void (*)(ZQCBinding* binding, ZQCObject* source);

    ZQCBinding(bool isEvent, ZQCTypeId id, std::int16_t filter, ZQCEngineObject* target, const ZQCObject* sourceFilter);
    // Leaves the list of the object that keeps it (an action's own list), when there is one.
    ~ZQCBinding() override;

    ZQCTypeId GetId() const { return m_Id; }
    ZQCBool IsEventBinding() const { return m_IsEvent != 0; }
    ZQCBool IsActionBinding() const { return m_IsEvent == 0; }
    ZQCEngineObject* GetTarget() const { return m_Target; }
    // A callback told instead of the target. No bind operation sets one.
    void SetCallback(Callback callback) { m_Callback = callback; }

    // False, telling nobody, when the filter is set and differs from the parameter. Otherwise the
    // callback, or the target when the source filter is unset or equals the source, is told, and
    // the answer is true (also when the source filter kept the target from being told).
    ZQCBool NotifyPre(std::int16_t parameter, ZQCObject* source);
    ZQCBool NotifyPost(std::int16_t parameter, ZQCObject* source);

    // Unbound while a table was being notified: skipped by every walk and deleted when the
    // outermost walk ends.
    bool IsDead() const { return m_Dead; }
    void MarkDead() { m_Dead = true; }
    // The not-owning list of the object that keeps this binding, which the binding leaves when it
    // is deleted; null when nobody keeps it.
    void SetHolder(ZQCBindingRefList* holder) { m_Holder = holder; }

private:
    ZQCBool Notify(bool before, std::int16_t parameter, ZQCObject* source);

    std::int32_t m_IsEvent;
    Callback m_Callback { nullptr };
    ZQCTypeId m_Id;
    std::int16_t m_Filter;
    ZQCEngineObject* m_Target;
    const ZQCObject* m_SourceFilter;
    bool m_Dead { false };
    ZQCBindingRefList* m_Holder { nullptr };
};

// The bindings of one id, in binding order (earlier subscribers are told first). The lists of the
// tables own their bindings; an action's own lists do not.
class ZQCBindingList : public ZQCOwningList<ZQCBinding> {
public:
    ZQCBindingList() = default;
    ~ZQCBindingList() override = default;

    ZQCBinding* FirstBinding() { return First(); }
    ZQCBinding* NextBinding(ZQCBinding* binding) { return Next(binding); }
    // Unlinks the binding and deletes it; false when it is not in the list.
    ZQCBool RemoveBinding(ZQCBinding* binding) { return Remove(binding); }

    // Tells every live binding that was in the list when the walk began, in order. A binding
    // unbound meanwhile is only marked dead, so the walk never meets a deleted node; one added
    // meanwhile is told from the next walk on.
    void NotifyAll(bool before, std::int16_t parameter, ZQCObject* source);
    // Marks dead (while walking) or removes every binding of the target.
    void UnbindTarget(const ZQCEngineObject* target, bool walking);
    // Deletes the bindings marked dead.
    void SweepDead();
};

// Bindings remembered by an action; the tables own them, so removing one here only unlinks it.
class ZQCBindingRefList : public ZQCRefList {
public:
    ZQCBindingRefList() = default;
    ~ZQCBindingRefList() override = default;

    ZQCBinding* FirstBinding() { return ToBinding(FirstItem()); }
    ZQCBinding* NextBinding(ZQCBinding* binding) { return ToBinding(NextItem(static_cast<ZQCObject*>(binding))); }
    // A new node for the binding at the tail; false when no node can be allocated.
    ZQCBool Append(ZQCBinding* binding) { return AppendItem(static_cast<ZQCObject*>(binding)); }
    // Unlinks the binding, which lives on in its table; false when it is not in the list.
    ZQCBool RemoveBinding(ZQCBinding* binding) { return Remove(binding); }
    // The first live binding of that target, or null.
    ZQCBinding* FindBindingOf(const ZQCEngineObject* target);

private:
    static ZQCBinding* ToBinding(void* item) { return static_cast<ZQCBinding*>(static_cast<ZQCObject*>(item)); }
};

// New bindings appended to the list of the id in the before or after table of events or actions;
// null for an id outside the family's tables, while the tables do not exist, for a null target, or
// when memory runs out.
ZQCBinding* BindEventPre(ZQCEngineObject* target, ZQCTypeId eventId, std::int16_t filter, const ZQCObject* sourceFilter);
ZQCBinding* BindEventPost(ZQCEngineObject* target, ZQCTypeId eventId, std::int16_t filter, const ZQCObject* sourceFilter);
ZQCBinding* BindActionPre(ZQCEngineObject* target, ZQCTypeId actionId, std::int16_t filter, const ZQCObject* sourceFilter);
ZQCBinding* BindActionPost(ZQCEngineObject* target, ZQCTypeId actionId, std::int16_t filter, const ZQCObject* sourceFilter);

// Takes the binding out of its tables and deletes it (at the end of the outermost notification
// when one is running). The caller forgets the pointer. Null, or a binding in no list, does nothing.
void Unbind(ZQCBinding* binding);
// Unbinds every binding of the target from all four tables.
void UnbindAll(const ZQCEngineObject* target);

// Walk one table's list of the id; nothing for an id outside the table.
void NotifyEventPre(ZQCTypeId eventId, std::int16_t parameter, ZQCObject* source);
void NotifyEventPost(ZQCTypeId eventId, std::int16_t parameter, ZQCObject* source);
void NotifyActionPre(ZQCTypeId actionId, std::int16_t parameter, ZQCObject* source);
void NotifyActionPost(ZQCTypeId actionId, std::int16_t parameter, ZQCObject* source);
