// The stored forms of the habitat screen's records: a Habitat action's parameters with its 3D
// hotspot table, and a HabitatControl's record.
#pragma once

#include "tools/writers/StoreWriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zq::writers {

struct Hotspot3DSpec {
    int low { 0 };
    int high { 0 };
    std::string screen;
    std::int32_t left { 0 }, top { 0 }, right { 0 }, bottom { 0 };
};

struct HabitatActionSpec {
    std::int32_t environment { 1 };
    std::int32_t x { 0 }, y { 0 }, width { 640 }, height { 480 };
    std::vector<Hotspot3DSpec> hotspots;
    // The stored count, when it is to differ from the records written.
    std::optional<std::int64_t> count {};
};

// The parameters after the action id: BE32 environment, x, y, width, height and count, then the
// records (BE16 low and high, the screen's name as a BE16 length and bytes, BE32 left, top, right,
// bottom).
inline std::vector<std::uint8_t> WriteHabitatParameters(const HabitatActionSpec& spec)
{
    BigEndianBytes bytes;
    bytes.Be32(spec.environment).Be32(spec.x).Be32(spec.y).Be32(spec.width).Be32(spec.height);
    bytes.Be32(spec.count.value_or(static_cast<std::int64_t>(spec.hotspots.size())));
    for (const Hotspot3DSpec& hotspot : spec.hotspots)
        bytes.Be16(hotspot.low).Be16(hotspot.high).Text(hotspot.screen).Be32(hotspot.left).Be32(hotspot.top).Be32(hotspot.right).Be32(hotspot.bottom);
    return bytes.Get();
}

// A HabitatControl's record after its kind: BE16 object id, BE32 page id, BE16 name-table index.
inline std::vector<std::uint8_t> WriteHabitatControl(int id, std::int32_t pageId, int nameIndex)
{
    BigEndianBytes bytes;
    bytes.Be16(id).Be32(pageId).Be16(nameIndex);
    return bytes.Get();
}

}
