// The per-id tables that NumberTypeIds makes and FreeTypeTables deletes, shared by the type
// registry, the bindings and the event suppression.
#pragma once

#include "engine/TypeRegistry.h"
#include "engine/ZQCBinding.h"

#include <array>

namespace zq {

inline constexpr int ActionTableSize = act::LAST_ACT.Get();
inline constexpr int EventTableSize = evt::LAST_EVT.Get();

struct TypeTables {
    std::array<ZQCBindingList, ActionTableSize> actionBefore;
    std::array<ZQCBindingList, ActionTableSize> actionAfter;
    std::array<ZQCBindingList, EventTableSize> eventBefore;
    std::array<ZQCBindingList, EventTableSize> eventAfter;
    std::array<ZQCBool, EventTableSize> suppressed {};
    // How many notification walks are running; bindings unbound meanwhile are only marked dead.
    int walkDepth { 0 };
    bool deadPending { false };
};

// The tables, or null outside NumberTypeIds .. FreeTypeTables.
TypeTables* GetTypeTables();

}
