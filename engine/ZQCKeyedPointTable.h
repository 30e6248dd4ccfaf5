// A small table from a page number to two values and a point, read from the title data block; the
// navigation palette's locator asks it where to put its marker.
#pragma once

#include "foundation/ZQCBinaryStream.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCObject.h"

#include <cstdint>
#include <memory>

class ZQCKeyedPointTable : public ZQCObject {
public:
    struct Record {
        std::int32_t key { 0 };
        std::int32_t firstValue { 0 };
        std::int32_t secondValue { 0 };
        ZQCPoint point;
    };

    ZQCKeyedPointTable() = default;
    ~ZQCKeyedPointTable() override = default;

    // Reads a BE16 count (0 or below: an empty table) and that many 12-byte records. False when
    // the reader cannot give them all, or the records cannot be allocated; the table is then empty.
    ZQCBool Read(ZQCBinaryReader& reader);

    // Lookups answer from the first record with the key: pointers into the table (null when no
    // record has it), or the point ((0, 0) when none).
    const std::int32_t* FindFirstValue(const std::int32_t& key) const;
    const std::int32_t* FindSecondValue(const std::int32_t& key) const;
    ZQCPoint Find(const std::int32_t& key) const;

    std::int32_t GetCount() const { return m_Count; }

private:
    const Record* FindRecord(std::int32_t key) const;

    std::int32_t m_Count { 0 };
    std::unique_ptr<Record[]> m_Records;
};
