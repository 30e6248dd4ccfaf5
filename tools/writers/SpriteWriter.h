// Writers of the sprites' stored records: a sprite's own fields after its display-object record,
// a clip rectangle's, and the title's sprite collection, so that tests, benchmarks and the sample
// builder state a sprite scene in a few fields.
#pragma once

#include "tools/writers/ScriptWriter.h"
#include "tools/writers/StoreWriter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zq::writers {

// The fields of a sprite record after the display-object record; defaults are the stored ones a
// sprite starts with.
struct SpriteSpec {
    int frameCount { 1 };
    std::string fileName {};
    int loadFirst { 0 }, loadLast { -1 };
    int loadOrder { 0 };
    int startX { 0 }, startY { 0 };
    std::array<int, 4> clipTo { 0, 0, 0, 0 };
    std::array<int, 4> spare { 0, 0, 0, 0 };
    std::array<int, 4> boundary { 0, 0, 0, 0 };
    int startFrame { 0 };
    int msPerFrame { 0 };
    int mode { 128 };
    int fileType { 0 };
    int pathType { 0 };
    int linkType { 0 };
    int atEnd { 4 };
    int atBoundary { 1 };
    int whenHit { 2 };
    int state { 82 };
    int alignment { 3 };
    int speedX { 0 }, speedY { 0 };
    int loops { 1 };
    int entrySides { 0 };
    int hotX { -1 }, hotY { -1 };
    // A hit-mask record written after the present flag; absent writes the flag 0.
    std::optional<std::vector<std::uint8_t>> polyBoundary {};
    std::vector<std::pair<int, int>> points {};
    std::vector<ProcedureSpec> procedures {};
};

void WriteSpriteFields(BigEndianBytes& out, const SpriteSpec& sprite);

// The fields of a clip rectangle after its display-object record.
struct ClipRectSpec {
    int minDelay { 0 };
    int delayRange { 0 };
    std::vector<int> ids {};
    std::vector<std::pair<int, int>> offsets {};
};

void WriteClipRectFields(BigEndianBytes& out, const ClipRectSpec& clip);

// One sprite of the collection: its stored kind, its display-object record as the caller wrote it
// and its own fields.
struct CollectionSpriteSpec {
    int kind { 15 };
    std::vector<std::uint8_t> baseRecord {};
    SpriteSpec sprite {};
};

// The collection as the title block holds it: the folder's name-table index + 1 (0: none), the
// count and the sprites.
std::vector<std::uint8_t> WriteSpriteCollection(int folderName, const std::vector<CollectionSpriteSpec>& sprites);

}
