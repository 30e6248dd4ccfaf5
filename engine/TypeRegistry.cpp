// The per-id tables' lifetime, the keyword look-ups and the event suppression table.
#include "engine/TypeRegistry.h"

#include "engine/EngineState.h"
#include "engine/TypeTables.h"
#include "platform/core/layer/Verify.h"

namespace {

template <std::size_t N>
const char* KeywordOf(const std::array<const char*, N>& table, ZQCTypeId id)
{
    // The table's own length bounds the id, so the closing LAST_ entry still has a keyword and the
    // id after it gives null.
    const int index = id.Get();
    return index >= 0 && index < static_cast<int>(N) ? table[static_cast<std::size_t>(index)] : nullptr;
}

// The suppression functions reach the table through here. Ids 0 to 22 have an entry; LAST_EVT, 23,
// gives null, as does any id while no tables exist.
ZQCBool* SuppressionEntry(int eventId)
{
    zq::TypeTables* tables = zq::GetTypeTables();
    if (tables == nullptr || eventId < 0 || eventId >= zq::EventTableSize)
        return nullptr;
    return &tables->suppressed[static_cast<std::size_t>(eventId)];
}

}

namespace zq {

TypeTables* GetTypeTables()
{
    std::optional<TypeTables>& tables = EngineFloor().typeTables;
    // Points into the engine floor's optional, so it dangles once FreeTypeTables has reset that.
    return tables ? &*tables : nullptr;
}

}

void NumberTypeIds()
{
    std::optional<zq::TypeTables>& tables = zq::EngineFloor().typeTables;
    // Emplacing again would destroy the existing tables, with their bindings and suppressed
    // events.
    if (!tables)
        tables.emplace();
}

void FreeTypeTables()
{
    std::optional<zq::TypeTables>& tables = zq::EngineFloor().typeTables;
    if (tables)
        VERIFY(tables->walkDepth == 0);
    tables.reset();
}

bool TypeTablesExist() { return zq::EngineFloor().typeTables.has_value(); }

const char* ActionKeyword(ZQCTypeId id) { return KeywordOf(zq::ActionKeywords, id); }
const char* EventKeyword(ZQCTypeId id) { return KeywordOf(zq::EventKeywords, id); }
const char* ObjectKindKeyword(ZQCTypeId id) { return KeywordOf(zq::ObjectKindKeywords, id); }
const char* PanelKindKeyword(ZQCTypeId id) { return KeywordOf(zq::PanelKindKeywords, id); }
const char* PageKindKeyword(ZQCTypeId id) { return KeywordOf(zq::PageKindKeywords, id); }

ZQCBool IsEventBlocked(ZQCTypeId eventId)
{
    const ZQCBool* entry = SuppressionEntry(eventId.Get());
    return entry != nullptr && *entry;
}

void SuppressEvent(int eventId)
{
    // A flag, not a count: one AllowEvent undoes any number of these calls.
    if (ZQCBool* entry = SuppressionEntry(eventId))
        *entry = true;
}

void AllowEvent(int eventId)
{
    if (ZQCBool* entry = SuppressionEntry(eventId))
        *entry = false;
}
