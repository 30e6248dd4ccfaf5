// The table of action kinds by id.
#include "engine/ActionFactory.h"

#include "engine/TypeRegistry.h"

#include <array>

namespace {

// Indexed by the id itself, so slot 0 stays null; a null slot means that no kind is set for that
// id.
std::array<const zq::ActionKind*, static_cast<std::size_t>(zq::act::LAST_ACT.Get())> g_Kinds {};

const zq::ActionKind* KindOf(ZQCTypeId id)
{
    const int index = id.Get();
    // LAST_ACT is also the array's length, so letting it through would read one past the end.
    if (index <= zq::act::NULL_ACT.Get() || index >= zq::act::LAST_ACT.Get())
        return nullptr;
    return g_Kinds[static_cast<std::size_t>(index)];
}

}

namespace zq {

void SetActionKind(ZQCTypeId id, const ActionKind* kind)
{
    const int index = id.Get();
    if (index > act::NULL_ACT.Get() && index < act::LAST_ACT.Get())
        g_Kinds[static_cast<std::size_t>(index)] = kind;
}

}

ZQCAction* CreateAction(ZQCTypeId id)
{
    const zq::ActionKind* kind = KindOf(id);
    // A kind may come without a create function; that gives null, just as an id without a kind
    // does.
    return kind != nullptr && kind->create != nullptr ? kind->create() : nullptr;
}

ZQCAction* CopyAction(ZQCTypeId id, const ZQCAction* source)
{
    const zq::ActionKind* kind = KindOf(id);
    if (kind == nullptr || kind->copy == nullptr || source == nullptr)
        return nullptr;
    return kind->copy(*source);
}
