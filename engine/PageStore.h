// The packed page store's head as both of its readers need it (the engine's loader and the title
// object's second reading), the name references every record reader uses, and the store's path.
#pragma once

#include "foundation/ZQCBinaryStream.h"
#include "foundation/ZQCString.h"

#include <cstdint>

class ZQCStoreVersionRecord;

namespace zq {

// The three positions after the version record, and P, where the name table starts.
struct PageStoreHeader {
    // A: where the object data starts; the offsets of the offset table count from it.
    std::int32_t objectBase { 0 };
    // B: the name table's size in bytes.
    std::int32_t nameTableSize { 0 };
    // C: the end of the template block and the start of the offset table.
    std::int32_t templateEnd { 0 };
    // P: the position right after the three numbers.
    std::int32_t nameTableStart { 0 };

    std::int32_t TemplateBlockSize() const { return templateEnd - nameTableSize - nameTableStart; }
    std::int32_t OffsetTableSize() const { return objectBase - templateEnd; }
};

// Reads A, B and C from a reader that stands just after the version record and checks them
// against the file: P <= P + B <= C <= A <= fileSize and B >= 2 (the name count). False, with the
// header unusable, when the numbers cannot be read or do not fit.
[[nodiscard]] bool ReadPageStoreHeader(ZQCBinaryReader& reader, std::int64_t fileSize, PageStoreHeader& header);

}

// The program directory followed by the store's file name (string 5402).
ZQCString GetPageStorePath();

// Reads a BE16 name index: 0 gives the empty name, k the store's name k - 1 as a view that lives
// as long as the engine. An index the store does not hold, or a failed read, gives the empty view.
ZQCBinaryReader& ReadStoreName(ZQCBinaryReader& reader, ZQCStringRef& name);
