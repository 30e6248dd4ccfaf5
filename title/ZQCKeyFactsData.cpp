// The key-facts lists' stored forms.
#include "title/ZQCKeyFactsData.h"

#include "foundation/Allocation.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "foundation/ZQCBinaryStream.h"

#include <array>

namespace {

// Makes one element and appends it; the low-memory message and false when memory runs out.
template <typename Element>
Element* AppendNew(std::vector<std::unique_ptr<Element>>& list)
{
    // MakeNoThrow answers null when memory runs out, so the failure ends in a message and a null
    // result that the callers turn into a failed read.
    std::unique_ptr<Element> element = zq::MakeNoThrow<Element>();
    if (element == nullptr) {
        OhNoItsAnError(zq::msg::kLowOnMemory);
        return nullptr;
    }
    list.push_back(std::move(element));
    // The plain pointer stays good while the list grows, because the vector moves its unique_ptrs
    // and not the elements. It dangles once the list is cleared.
    return list.back().get();
}

// The stored count of a list; a negative one counts as none.
bool ReadCount(ZQCBinaryReader& reader, std::int32_t& count)
{
    count = 0;
    if (!reader.ReadField([&] { reader.ReadInt16(count); }))
        return false;
    // A stored 0xFFFF arrives as -1 and becomes 0, so the callers' loops do not run and their
    // reads succeed with an empty list.
    if (count < 0)
        count = 0;
    return true;
}

}

ZQCBool zq::ReadListText(ZQCBinaryReader& reader, ZQCString& text)
{
    // Emptied first, so each failing return below leaves no old text behind.
    text = "";
    std::int32_t length = 0;
    if (!reader.ReadField([&] { reader.ReadInt16(length); }))
        return false;
    if (length <= 0)
        return true;
    // The test comes before the bytes are read: 511 characters and a terminator just fill the
    // 512-byte buffer, and a length of 512 would leave no room for the terminator.
    if (length > kListTextLimit)
        return false;
    // The zero fill supplies the terminator, since the stored bytes need not hold one.
    std::array<char, kListTextLimit + 1> bytes {};
    if (!reader.ReadField([&] { reader.ReadBytes(bytes.data(), length); }))
        return false;
    text = bytes.data();
    return true;
}

ZQCBool zq::ReadEndRows(ZQCBinaryReader& reader, std::int32_t count, std::vector<std::int32_t>& rows)
{
    rows.clear();
    // A negative count must not reach the cast, which would turn it into a huge size.
    rows.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t row = 0;
        // Rows read before the failure stay in the vector; ZQCKeyFactsIndex::ReadFromStore clears
        // them itself.
        if (!reader.ReadField([&] { reader.ReadInt16(row); }))
            return false;
        rows.push_back(row);
    }
    return true;
}

ZQCBool ZQCKeyFactsItem::Read(ZQCBinaryReader& reader)
{
    return zq::ReadListText(reader, m_Text) && reader.ReadField([&] { reader.ReadBool(m_Italic); });
}

ZQCBool ZQCKeyFactsData::Read(ZQCBinaryReader& reader)
{
    Clear();
    std::int32_t count = 0;
    if (!ReadCount(reader, count))
        return false;
    // All references come before all items.
    for (std::int32_t i = 0; i < count; ++i) {
        ZQCLinkRef* key = AppendNew(m_LinkKeys);
        // A reference counts only when the reader gave it and its own Read marked it valid. Clear
        // destroys the element key points to, so key is not used after it.
        if (key == nullptr || !reader.ReadField([&] { key->Read(reader); }) || !key->m_Valid) {
            Clear();
            return false;
        }
    }
    for (std::int32_t i = 0; i < count; ++i) {
        ZQCKeyFactsItem* item = AppendNew(m_Items);
        if (item == nullptr || !item->Read(reader)) {
            Clear();
            return false;
        }
    }
    // Set only once both lists hold count elements, so GetItem and GetLinkKey can share m_Count as
    // their bound. A stored count of 0 also ends here, loaded but empty.
    m_Count = count;
    m_Loaded = true;
    return true;
}

void ZQCKeyFactsData::Clear()
{
    m_Loaded = false;
    m_Count = 0;
    m_Items.clear();
    m_LinkKeys.clear();
}

const ZQCKeyFactsItem* ZQCKeyFactsData::GetItem(std::int32_t i) const
{
    return i >= 0 && i < m_Count ? m_Items[static_cast<std::size_t>(i)].get() : nullptr;
}

const ZQCLinkRef* ZQCKeyFactsData::GetLinkKey(std::int32_t i) const
{
    return i >= 0 && i < m_Count ? m_LinkKeys[static_cast<std::size_t>(i)].get() : nullptr;
}

ZQCBool ZQCIndexEntry::Read(ZQCBinaryReader& reader)
{
    return zq::ReadListText(reader, m_Key) && zq::ReadListText(reader, m_Text)
        && reader.ReadField([&] { reader.ReadLong(m_PageId).ReadBool(m_IsHeading); });
}

ZQCBool ZQCIndexData::Read(ZQCBinaryReader& reader)
{
    m_Entries.clear();
    std::int32_t count = 0;
    if (!ReadCount(reader, count))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        ZQCIndexEntry* entry = AppendNew(m_Entries);
        if (entry == nullptr || !entry->Read(reader)) {
            // GetCount is the vector's size, so a partial list has to go: if the third of five
            // entries fails, three elements are already in it, the broken one included.
            m_Entries.clear();
            return false;
        }
    }
    return true;
}

const ZQCIndexEntry* ZQCIndexData::GetEntry(std::int32_t i) const
{
    return i >= 0 && i < GetCount() ? m_Entries[static_cast<std::size_t>(i)].get() : nullptr;
}
