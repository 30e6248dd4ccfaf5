// Bindings and the walks over the binding tables. A walk never meets a deleted binding: while any
// walk runs, unbinding only marks, and the marked bindings go when the outermost walk ends.
#include "engine/ZQCBinding.h"

#include "engine/TypeTables.h"
#include "foundation/Allocation.h"
#include "platform/core/layer/Verify.h"

#include <memory>

namespace {

// Keeps the subscriptions to events and actions in four tables, before and after for each family,
// with one list per id. The bind and notify functions find their list through ListsOf, and a
// notification walks it, each binding deciding by its filter and source whether its target hears.
// All walks share one depth count in the type tables. While it is above zero an unbind only marks
// the binding dead and sets deadPending, and the walk that brings the count back to zero sweeps
// every list.
enum class Family { Event, Action };

// The before and after lists of an id, or nulls for an id outside the family's tables.
struct ListPair {
    ZQCBindingList* before { nullptr };
    ZQCBindingList* after { nullptr };
};

ListPair ListsOf(Family family, int id)
{
    zq::TypeTables* tables = zq::GetTypeTables();
    // A negative id must go before the cast, which would turn -1 into a huge index.
    if (tables == nullptr || id < 0)
        return {};
    const auto index = static_cast<std::size_t>(id);
    // The bound is tested before the tables are indexed: EventTableSize - 1 is the last id served,
    // and EventTableSize itself gives two nulls.
    if (family == Family::Event)
        return id < zq::EventTableSize ? ListPair { &tables->eventBefore[index], &tables->eventAfter[index] } : ListPair {};
    return id < zq::ActionTableSize ? ListPair { &tables->actionBefore[index], &tables->actionAfter[index] } : ListPair {};
}

ZQCBinding* Bind(Family family, bool before, ZQCEngineObject* target, ZQCTypeId id, std::int16_t filter, const ZQCObject* sourceFilter)
{
    const ListPair lists = ListsOf(family, id.Get());
    ZQCBindingList* list = before ? lists.before : lists.after;
    if (list == nullptr || target == nullptr)
        return nullptr;
    std::unique_ptr<ZQCBinding> binding = zq::MakeNoThrow<ZQCBinding>(family == Family::Event, id, filter, target, sourceFilter);
    // Taken before the move below, which leaves the unique_ptr empty.
    ZQCBinding* made = binding.get();
    // The table's list owns the binding from here on.
    if (made == nullptr || !list->Append(std::move(binding)))
        return nullptr;
    return made;
}

void Notify(Family family, bool before, ZQCTypeId id, std::int16_t parameter, ZQCObject* source)
{
    const ListPair lists = ListsOf(family, id.Get());
    ZQCBindingList* list = before ? lists.before : lists.after;
    if (list != nullptr)
        list->NotifyAll(before, parameter, source);
}

template <typename Visit>
void ForEachList(zq::TypeTables& tables, Visit visit)
{
    for (auto* table : { &tables.actionBefore, &tables.actionAfter })
        for (ZQCBindingList& list : *table)
            visit(list);
    for (auto* table : { &tables.eventBefore, &tables.eventAfter })
        for (ZQCBindingList& list : *table)
            visit(list);
}

}

ZQCBinding::ZQCBinding(bool isEvent, ZQCTypeId id, std::int16_t filter, ZQCEngineObject* target, const ZQCObject* sourceFilter)
    : m_IsEvent(isEvent ? 1 : 0)
    , m_Id(id)
    , m_Filter(filter)
    , m_Target(target)
    , m_SourceFilter(sourceFilter)
{
}

ZQCBinding::~ZQCBinding()
{
    // A binding deleted from the table side, by a sweep or UnbindAll, leaves its action's list
    // here, so ClearBindings later meets no freed pointer.
    if (m_Holder != nullptr)
        (void)m_Holder->RemoveBinding(this);
}

ZQCBool ZQCBinding::NotifyPre(std::int16_t parameter, ZQCObject* source) { return Notify(true, parameter, source); }

ZQCBool ZQCBinding::NotifyPost(std::int16_t parameter, ZQCObject* source) { return Notify(false, parameter, source); }

ZQCBool ZQCBinding::Notify(bool before, std::int16_t parameter, ZQCObject* source)
{
    // A filter of 0 takes every parameter. A filter of 5 lets 5 through and turns 7 away.
    if (m_Filter != 0 && m_Filter != parameter)
        return false;
    // A callback is told whatever the source is; the source filter guards only the target.
    if (m_Callback != nullptr) {
        m_Callback(this, source);
    } else if (m_SourceFilter == nullptr || m_SourceFilter == source) {
        if (before)
            m_Target->PreNotify(this, source);
        else
            m_Target->PostNotify(this, source);
    }
    return true;
}

ZQCBinding* ZQCBindingRefList::FindBindingOf(const ZQCEngineObject* target)
{
    for (const ZQCListNode* node = m_Head; node != nullptr; node = node->m_Next) {
        ZQCBinding* binding = ToBinding(node->m_Item);
        // A dead binding can stay in the list until the sweep. Skipping it lets a target that was
        // unbound during a walk subscribe again.
        if (!binding->IsDead() && binding->GetTarget() == target)
            return binding;
    }
    return nullptr;
}

void ZQCBindingList::NotifyAll(bool before, std::int16_t parameter, ZQCObject* source)
{
    zq::TypeTables* tables = zq::GetTypeTables();
    VERIFY(tables != nullptr);
    // Marks where this walk ends. With A and B in the list, a C added by A's handler goes behind B
    // and is not told this time.
    ZQCListNode* const last = m_Tail;
    // One count serves all four tables, because a handler may notify other ids or unbind from any
    // list.
    ++tables->walkDepth;
    // Nodes stay linked while the walk runs, so the next node can be read after the call.
    for (ZQCListNode* node = m_Head; node != nullptr; node = node->m_Next) {
        ZQCBinding* binding = ToItem(node->m_Item);
        if (!binding->IsDead()) {
            if (before)
                (void)binding->NotifyPre(parameter, source);
            else
                (void)binding->NotifyPost(parameter, source);
        }
        if (node == last)
            break;
    }
    // The decrement stands first so that it happens even with nothing pending. A nested walk goes
    // from 2 to 1 and leaves the dead alone; only the step from 1 to 0 sweeps.
    if (--tables->walkDepth == 0 && tables->deadPending) {
        tables->deadPending = false;
        ForEachList(*tables, [](ZQCBindingList& list) { list.SweepDead(); });
    }
}

void ZQCBindingList::UnbindTarget(const ZQCEngineObject* target, bool walking)
{
    ZQCListNode* node = m_Head;
    while (node != nullptr) {
        // Read before the removal, which deletes the binding and unlinks its node.
        ZQCListNode* next = node->m_Next;
        ZQCBinding* binding = ToItem(node->m_Item);
        if (binding->GetTarget() == target) {
            if (walking)
                binding->MarkDead();
            else
                (void)RemoveBinding(binding);
        }
        node = next;
    }
}

// Runs only at walk depth zero, since a walk further up the stack could still be standing on a
// node removed here.
void ZQCBindingList::SweepDead()
{
    ZQCListNode* node = m_Head;
    while (node != nullptr) {
        ZQCListNode* next = node->m_Next;
        if (ToItem(node->m_Item)->IsDead())
            (void)RemoveBinding(ToItem(node->m_Item));
        node = next;
    }
}

ZQCBinding* BindEventPre(ZQCEngineObject* target, ZQCTypeId eventId, std::int16_t filter, const ZQCObject* sourceFilter)
{
    return Bind(Family::Event, true, target, eventId, filter, sourceFilter);
}

ZQCBinding* BindEventPost(ZQCEngineObject* target, ZQCTypeId eventId, std::int16_t filter, const ZQCObject* sourceFilter)
{
    return Bind(Family::Event, false, target, eventId, filter, sourceFilter);
}

ZQCBinding* BindActionPre(ZQCEngineObject* target, ZQCTypeId actionId, std::int16_t filter, const ZQCObject* sourceFilter)
{
    return Bind(Family::Action, true, target, actionId, filter, sourceFilter);
}

ZQCBinding* BindActionPost(ZQCEngineObject* target, ZQCTypeId actionId, std::int16_t filter, const ZQCObject* sourceFilter)
{
    return Bind(Family::Action, false, target, actionId, filter, sourceFilter);
}

void Unbind(ZQCBinding* binding)
{
    zq::TypeTables* tables = zq::GetTypeTables();
    if (binding == nullptr || tables == nullptr)
        return;
    const ListPair lists = ListsOf(binding->IsEventBinding() ? Family::Event : Family::Action, binding->GetId().Get());
    // The binding knows its family and id but not its side, so both lists are searched.
    for (ZQCBindingList* list : { lists.before, lists.after }) {
        if (list == nullptr || !list->Contains(binding))
            continue;
        // A walk over any list counts, not just one over this list. The marked binding stays
        // linked, so unbinding it again before the sweep merely marks it again.
        if (tables->walkDepth > 0) {
            binding->MarkDead();
            tables->deadPending = true;
        } else {
            (void)list->RemoveBinding(binding);
        }
        return;
    }
}

// Bindings hold their target as a bare pointer, so a target has to be unbound before it is freed.
void UnbindAll(const ZQCEngineObject* target)
{
    zq::TypeTables* tables = zq::GetTypeTables();
    if (target == nullptr || tables == nullptr)
        return;
    const bool walking = tables->walkDepth > 0;
    ForEachList(*tables, [&](ZQCBindingList& list) { list.UnbindTarget(target, walking); });
    // Set even when the target had no binding; the sweep then simply finds nothing of it.
    if (walking)
        tables->deadPending = true;
}

void NotifyEventPre(ZQCTypeId eventId, std::int16_t parameter, ZQCObject* source)
{
    Notify(Family::Event, true, eventId, parameter, source);
}

void NotifyEventPost(ZQCTypeId eventId, std::int16_t parameter, ZQCObject* source)
{
    Notify(Family::Event, false, eventId, parameter, source);
}

void NotifyActionPre(ZQCTypeId actionId, std::int16_t parameter, ZQCObject* source)
{
    Notify(Family::Action, true, actionId, parameter, source);
}

// SetDone passes the action itself as source, which is how a binding made by AddPostBinding tells
// its own action from others with the same id.
void NotifyActionPost(ZQCTypeId actionId, std::int16_t parameter, ZQCObject* source)
{
    Notify(Family::Action, false, actionId, parameter, source);
}
