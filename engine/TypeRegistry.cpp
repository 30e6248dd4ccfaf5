// The per-id tables' lifetime, the keyword look-ups and the event suppression table.
#include "engine/TypeRegistry.h"

#include "engine/TypeTables.h"
#include "platform/core/layer/Verify.h"

#include <optional>

namespace {

// Held in place, so making the tables cannot fail.
std::optional<zq::TypeTables> g_TypeTables;

template <std::size_t N>
const char* KeywordOf(const std::array<const char*, N>& table, ZQCTypeId id)
{
    const int index = id.Get();
    return index >= 0 && index < static_cast<int>(N) ? table[static_cast<std::size_t>(index)] : nullptr;
}

ZQCBool* SuppressionEntry(int eventId)
{
    zq::TypeTables* tables = zq::GetTypeTables();
    if (tables == nullptr || eventId < 0 || eventId >= zq::EventTableSize)
        return nullptr;
    return &tables->suppressed[static_cast<std::size_t>(eventId)];
}

}

namespace zq {

TypeTables* GetTypeTables() { return g_TypeTables ? &*g_TypeTables : nullptr; }

}

void NumberTypeIds()
{
    if (!g_TypeTables)
        g_TypeTables.emplace();
}

void FreeTypeTables()
{
    if (g_TypeTables)
        VERIFY(g_TypeTables->walkDepth == 0);
    g_TypeTables.reset();
}

bool TypeTablesExist() { return g_TypeTables.has_value(); }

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
    if (ZQCBool* entry = SuppressionEntry(eventId))
        *entry = true;
}

void AllowEvent(int eventId)
{
    if (ZQCBool* entry = SuppressionEntry(eventId))
        *entry = false;
}
