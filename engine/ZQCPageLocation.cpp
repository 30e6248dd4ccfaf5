// Page locations with their stored form, link references and the link-target table.
#include "engine/ZQCPageLocation.h"

#include "foundation/Allocation.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Keeps page locations, each a list of page ids with one value per page, and the table through
// which link references find them. A location either owns its arrays or borrows the caller's, and
// SetPath is where that is decided; reading and copying both go through it with copy set. The
// table reads numbered sets, each set reads its locations, and Lookup follows a reference's set
// and index to one of them. This helper is the check made after stream reads, before their values
// are used.
bool ReaderOk(const ZQCBinaryReader& reader)
{
    return !StreamFailed(reader);
}

}

ZQCPageLocation::~ZQCPageLocation()
{
    FreeArrays();
}

// Drops owned arrays or merely forgets borrowed ones. The count, value and valid flag are left
// alone because SetPath still needs the count afterwards; other callers reset them.
void ZQCPageLocation::FreeArrays()
{
    m_OwnPages.reset();
    m_OwnValues.reset();
    m_Pages = nullptr;
    m_Values = nullptr;
    m_Allocated = 0;
    m_Flags &= ~kFlagOwnsArrays;
}

ZQCBool ZQCPageLocation::SetPath(const std::int32_t* pages, const std::int32_t* values, std::int32_t count,
    std::int32_t value, ZQCBool copy)
{
    // A count of 0 means keep the present count and value, which Read relies on after setting them
    // itself. A negative count takes the new value but becomes 0.
    if (count != 0) {
        m_Value = value;
        m_Count = count > 0 ? count : 0;
    }
    if (m_Count != 0 && copy) {
        // Owned arrays of the right size are overwritten in place: going from 3 entries to 3
        // reuses them, from 3 to 5 allocates anew. Borrowed arrays never pass this test, so the
        // copy below does not write into the caller's memory.
        if (!(m_Flags & kFlagOwnsArrays) || m_Allocated != m_Count) {
            FreeArrays();
            m_Flags &= ~kFlagValid;
            m_OwnPages = zq::MakeArrayNoThrow<std::int32_t>(static_cast<std::size_t>(m_Count));
            m_OwnValues = zq::MakeArrayNoThrow<std::int32_t>(static_cast<std::size_t>(m_Count));
            m_Pages = m_OwnPages.get();
            m_Values = m_OwnValues.get();
            m_Flags |= kFlagOwnsArrays;
            m_Allocated = m_Count;
            // One of the two allocations may have succeeded; FreeArrays drops it, and the zero
            // count keeps the location from claiming entries it lacks.
            if (m_Pages == nullptr || m_Values == nullptr) {
                OhNoItsAnError(zq::msg::kLowOnMemory);
                FreeArrays();
                m_Count = 0;
                m_Flags &= ~kFlagValid;
                return false;
            }
        }
        for (std::int32_t i = 0; i < m_Count; ++i) {
            // A missing source array yields -1 for pages and 0 for values, the same answers
            // GetPage and GetEntryValue give for an index out of range.
            m_Pages[i] = pages != nullptr ? pages[i] : -1;
            m_Values[i] = values != nullptr ? values[i] : 0;
        }
        m_Flags |= kFlagValid;
    } else if (!copy) {
        // The caller's arrays are borrowed here and must outlive their use by this location. The
        // cast drops const only so that the same members can point at either kind.
        FreeArrays();
        m_Pages = const_cast<std::int32_t*>(pages);
        m_Values = const_cast<std::int32_t*>(values);
    }
    return IsValid();
}

ZQCBool ZQCPageLocation::SetFromObject(const ZQCPageLocation& other)
{
    // Copying a location onto itself changes nothing, so borrowed arrays stay borrowed.
    if (&other == this)
        return IsValid();
    return SetPath(other.m_Pages, other.m_Values, other.m_Count, other.m_Value, true);
}

void ZQCPageLocation::Clear()
{
    FreeArrays();
    m_Count = 0;
    m_Value = 0;
    m_Flags &= ~kFlagValid;
}

ZQCBool ZQCPageLocation::Read(ZQCBinaryReader& reader)
{
    std::int32_t count = 0;
    std::int32_t value = 0;
    reader.ReadInt16(count).ReadInt16(value);
    if (!ReaderOk(reader))
        return false;
    // A negative stored count is treated as an empty location.
    if (count < 0)
        count = 0;
    // Entries are gathered in temporaries, so a stream that fails partway leaves the location as
    // it was.
    std::vector<std::int32_t> pages(static_cast<std::size_t>(count));
    std::vector<std::int32_t> values(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count && ReaderOk(reader); ++i)
        reader.ReadLong(pages[static_cast<std::size_t>(i)]).ReadInt16(values[static_cast<std::size_t>(i)]);
    if (!ReaderOk(reader))
        return false;
    m_Value = value;
    if (count == 0) {
        // A stored location without pages reads, and stands for no location.
        Clear();
        // Clear has just zeroed the value, so the stored one is put back.
        m_Value = value;
        return true;
    }
    // The count goes in first because SetPath is called with 0 and keeps it. The copy is required,
    // as the vectors end with this method.
    m_Count = count;
    return SetPath(pages.data(), values.data(), 0, 0, true);
}

void ZQCPageLocation::Write(ZQCBinaryWriter& writer) const
{
    writer.WriteShort(m_Count).WriteShort(m_Value);
    // Entries go out in the order Read takes them: the page, then its value.
    for (std::int32_t i = 0; i < m_Count; ++i)
        writer.WriteLong(GetPage(i)).WriteShort(GetEntryValue(i));
}

std::int32_t ZQCPageLocation::GetPage(std::int32_t index) const
{
    return m_Pages != nullptr && index >= 0 && index < m_Count ? m_Pages[index] : -1;
}

std::int32_t ZQCPageLocation::GetEntryValue(std::int32_t index) const
{
    return m_Values != nullptr && index >= 0 && index < m_Count ? m_Values[index] : 0;
}

ZQCBool ZQCPageLocation::Equals(const ZQCPageLocation& other) const
{
    if (m_Count != other.m_Count)
        return false;
    for (std::int32_t i = 0; i < m_Count; ++i) {
        const std::int32_t mine = GetPage(i);
        const std::int32_t theirs = other.GetPage(i);
        // In the first entry, -1 on either side matches any page: {-1, 7} equals {12, 7}, but {12,
        // -1} does not. Entry values are not compared, and because of the wildcard two locations
        // may both equal a third without equalling each other.
        if (i == 0 && (mine == -1 || theirs == -1))
            continue;
        if (mine != theirs)
            return false;
    }
    return true;
}

ZQCBool ZQCPageLocation::SamePages(const ZQCPageLocation& other) const
{
    return IsValid() && other.IsValid() && Equals(other);
}

ZQCBinaryReader& ZQCLinkRef::Read(ZQCBinaryReader& reader)
{
    std::int32_t set = 0;
    std::int32_t index = 0;
    std::int32_t extra = 0;
    reader.ReadLong(set).ReadInt16(index).ReadLong(extra);
    // All three fields are read before any is stored, so a failed read keeps the previous
    // reference and its valid state.
    if (ReaderOk(reader))
        (void)Set(set, index, extra);
    return reader;
}

ZQCBinaryReader& ZQCLinkRef::ReadIfValid(ZQCBinaryReader& reader)
{
    // An invalid reference consumes nothing from the stream.
    return m_Valid ? Read(reader) : reader;
}

ZQCBool ZQCLinkRef::Set(std::int32_t set, std::int32_t index, std::int32_t extra)
{
    m_Set = set;
    m_Index = index;
    m_Extra = extra;
    m_Valid = true;
    return true;
}

ZQCBool operator==(const ZQCLinkRef& left, const ZQCLinkRef& right)
{
    // Two invalid references are not equal, so an unset one does not even equal itself.
    return left.m_Valid && right.m_Valid && left.m_Set == right.m_Set && left.m_Index == right.m_Index
        && left.m_Extra == right.m_Extra;
}

ZQCBool ZQCLinkTargetSet::Read(ZQCBinaryReader& reader)
{
    // A set that already holds locations is not read again; one read with a count of 0 holds none
    // and can be.
    if (m_Locations)
        return false;
    std::int32_t count = 0;
    reader.ReadInt16(count);
    if (!ReaderOk(reader))
        return false;
    if (count <= 0)
        return true;
    m_Locations = zq::MakeArrayNoThrow<ZQCPageLocation>(static_cast<std::size_t>(count));
    if (!m_Locations) {
        OhNoItsAnError(zq::msg::kLowOnMemory);
        return false;
    }
    m_Count = count;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!m_Locations[i].Read(reader))
            return false;
        // Counts only complete locations, and GetAt stops there: if the third of five fails,
        // indexes 0 and 1 are served and the rest give null.
        ++m_Read;
    }
    return true;
}

ZQCPageLocation* ZQCLinkTargetSet::GetAt(std::int32_t index)
{
    return index >= 0 && index < m_Read ? &m_Locations[index] : nullptr;
}

ZQCBool ZQCLinkTargetTable::Read(ZQCBinaryReader& reader)
{
    Clear();
    std::int32_t count = 0;
    std::int32_t stored = 0;
    reader.ReadInt16(count);
    if (!ReaderOk(reader))
        return false;
    if (count > 0) {
        m_Sets = zq::MakeArrayNoThrow<ZQCLinkTargetSet>(static_cast<std::size_t>(count));
        if (!m_Sets) {
            OhNoItsAnError(zq::msg::kLowOnMemory);
            return false;
        }
        // Set only once the array exists, so the range check in Lookup also covers a table without
        // sets.
        m_Count = count;
    }
    reader.ReadInt16(stored);
    if (!ReaderOk(reader))
        return false;
    m_Stored = stored;
    bool result = false;
    for (std::int32_t i = 0; i < stored; ++i) {
        std::int32_t setNumber = -1;
        reader.ReadLong(setNumber);
        // Nothing after a set number outside the table can be placed: the read ends.
        if (!ReaderOk(reader) || setNumber < 0 || setNumber >= m_Count)
            return false;
        // Sets may come in any order, since each carries its number. A number repeated after a set
        // with locations ends the read, because that set refuses a second one.
        result = static_cast<bool>(m_Sets[setNumber].Read(reader));
        if (!result)
            break;
    }
    // With no stored sets the result is still false, and the table does not count as loaded.
    if (result)
        m_Loaded = true;
    return result;
}

void ZQCLinkTargetTable::Clear()
{
    m_Sets.reset();
    m_Count = 0;
    m_Stored = 0;
    m_Loaded = false;
}

ZQCPageLocation* ZQCLinkTargetTable::Lookup(const ZQCLinkRef& ref)
{
    if (ref.m_Set < 0 || ref.m_Set >= m_Count)
        return nullptr;
    ZQCPageLocation* location = m_Sets[ref.m_Set].GetAt(ref.m_Index);
    // Only a hit is remembered, so a failed lookup leaves the last reference as it was. The
    // location returned belongs to the table and is gone after Clear or another Read.
    if (location != nullptr)
        m_LastRef = ref;
    return location;
}
