// Writers of the key-facts lists' stored parts: the wrap lists' and the index lists' data-handler
// records and the key-facts panel's fields after the ambient panel's, so that tests and the sample
// builder state a list in a few fields.
#pragma once

#include "tools/writers/StoreWriter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zq::writers {

// One item of a wrap list ("Main", "Video") with its link reference.
struct WrapItemSpec {
    std::string text;
    bool italic { false };
    std::int32_t listId { 0 };
    int item { 0 };
    std::int32_t value { 0 };
};

// Style id, count, the references, the items, then one end row per entry of endRows (tests give
// fewer or more than items to damage the record).
inline std::vector<std::uint8_t> WrapListRecord(int styleId, const std::vector<WrapItemSpec>& items, const std::vector<int>& endRows)
{
    BigEndianBytes record;
    record.Be16(styleId).Be16(static_cast<int>(items.size()));
    for (const WrapItemSpec& item : items)
        record.Be32(item.listId).Be16(item.item).Be32(item.value);
    for (const WrapItemSpec& item : items)
        record.Text(item.text).Bool(item.italic);
    for (int row : endRows)
        record.Be16(row);
    return record.Get();
}

// One entry of an index list ("KFData", "MapData").
struct IndexEntrySpec {
    std::string text;
    bool heading { false };
    std::int32_t pageId { 0 };
    std::string key {};
};

inline std::vector<std::uint8_t> IndexListRecord(int normalStyleId, int headingStyleId, const std::vector<IndexEntrySpec>& entries,
    const std::vector<int>& endRows)
{
    BigEndianBytes record;
    record.Be16(normalStyleId).Be16(headingStyleId).Be16(static_cast<int>(entries.size()));
    for (const IndexEntrySpec& entry : entries)
        record.Text(entry.key).Text(entry.text).Be32(entry.pageId).Bool(entry.heading);
    for (int row : endRows)
        record.Be16(row);
    return record.Get();
}

// The key-facts panel's fields after the ambient panel's record.
struct KeyFactsPanelSpec {
    int indexButton { -1 };
    int mapButton { -1 };
    std::optional<std::array<std::int32_t, 3>> indexPages {};
    std::int32_t mapPage { -1 };
};

inline void AppendKeyFactsPanelFields(BigEndianBytes& record, const KeyFactsPanelSpec& spec)
{
    record.Be16(spec.indexButton).Be16(spec.mapButton).Bool(spec.indexPages.has_value());
    if (spec.indexPages)
        for (std::int32_t page : *spec.indexPages)
            record.Be32(page);
    record.Be32(spec.mapPage);
}

}
