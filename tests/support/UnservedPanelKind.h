// A panel kind for a test's own panel class: one that no floor serves, so that a template can name
// it and the engine makes the test's panel for it.
#pragma once

#include "engine/KindRegistry.h"
#include "engine/TypeRegistry.h"

#include <cstdint>
#include <optional>

namespace zqtest {

// The kind the maker was registered for already, else the first kind no floor serves, registered
// for it now; none when every kind is served.
inline std::optional<ZQCTypeId> PanelKindFor(zq::PanelMaker make)
{
    for (int id = 1; id + 1 < static_cast<int>(zq::PanelKindKeywords.size()); ++id) {
        const ZQCTypeId kind(static_cast<std::int16_t>(id));
        if (zq::Kinds().FindPanel(kind) == make)
            return kind;
    }
    for (int id = 1; id + 1 < static_cast<int>(zq::PanelKindKeywords.size()); ++id) {
        const ZQCTypeId kind(static_cast<std::int16_t>(id));
        if (zq::Kinds().FindPanel(kind) == nullptr && zq::Kinds().RegisterPanel(kind, make))
            return kind;
    }
    return std::nullopt;
}

}
