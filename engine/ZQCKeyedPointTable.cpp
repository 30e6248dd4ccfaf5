// The keyed point table's reader and lookups.
#include "engine/ZQCKeyedPointTable.h"

#include "foundation/Allocation.h"

#include <new>

// Fills the table from a stream and answers lookups by key with a linear scan in stored order.
// Read empties the table first, gathers the records in a local array and hands it to the members
// only once the whole set has been read, so a failure leaves no partial table. The lookups share
// FindRecord, whose loop is bounded by the count and so never touches the null array of an empty
// table. Pointers they return last until the next Read.
ZQCBool ZQCKeyedPointTable::Read(ZQCBinaryReader& reader)
{
    m_Records.reset();
    m_Count = 0;
    std::int32_t count = 0;
    reader.ReadInt16(count);
    if (StreamFailed(reader))
        return false;
    if (count <= 0)
        return true;
    std::unique_ptr<Record[]> records = zq::MakeArrayNoThrow<Record>(static_cast<std::size_t>(count));
    if (!records)
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        Record& record = records[i];
        reader.ReadLong(record.key).ReadInt16(record.firstValue).ReadInt16(record.secondValue).ReadPoint(record.point);
    }
    if (StreamFailed(reader))
        return false;
    m_Records = std::move(records);
    m_Count = count;
    return true;
}

const ZQCKeyedPointTable::Record* ZQCKeyedPointTable::FindRecord(std::int32_t key) const
{
    for (std::int32_t i = 0; i < m_Count; ++i) {
        if (m_Records[i].key == key)
            return &m_Records[i];
    }
    return nullptr;
}

const std::int32_t* ZQCKeyedPointTable::FindFirstValue(const std::int32_t& key) const
{
    const Record* record = FindRecord(key);
    return record ? &record->firstValue : nullptr;
}

const std::int32_t* ZQCKeyedPointTable::FindSecondValue(const std::int32_t& key) const
{
    const Record* record = FindRecord(key);
    return record ? &record->secondValue : nullptr;
}

ZQCPoint ZQCKeyedPointTable::Find(const std::int32_t& key) const
{
    const Record* record = FindRecord(key);
    return record ? record->point : ZQCPoint();
}
