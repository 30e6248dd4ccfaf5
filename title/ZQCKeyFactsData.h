// The stored lists behind the key-facts screens: the wrap lists' items (a text, an italic flag and a
// link reference into the title's link table) and the index lists' entries (a heading or an entry
// with the page it opens and its key), with the end rows that place each item on the list's rows.
#pragma once

#include "engine/ZQCPageLocation.h"
#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZQCBinaryReader;

namespace zq {

// The longest text a list item stores; a longer field is refused.
inline constexpr std::int32_t kListTextLimit = 511;
// A BE16 length and that many bytes, at most kListTextLimit; false, the text empty, for a longer
// field or one the reader cannot give whole.
ZQCBool ReadListText(ZQCBinaryReader& reader, ZQCString& text);
// count BE16 end rows (sign-extended) after an item list; false when fewer are stored. The rows are
// kept as stored: a list's item-at-row search treats them as rising.
ZQCBool ReadEndRows(ZQCBinaryReader& reader, std::int32_t count, std::vector<std::int32_t>& rows);

}

class ZQCKeyFactsItem : public ZQCObject {
public:
    // The text, then a BE16 italic flag (any non-zero value is italic).
    ZQCBool Read(ZQCBinaryReader& reader);

    ZQCString m_Text;
    ZQCBool m_Italic;
};

// The items of a wrap list and their link references: a BE16 count n, n references (BE32 list id,
// BE16 item number, BE32 value), then n items.
class ZQCKeyFactsData : public ZQCObject {
public:
    ~ZQCKeyFactsData() override { Clear(); }

    // Replaces the data by the stored one. A count of 0 or below reads nothing more and is true.
    // False when a reference or an item does not read, or memory runs out (message 1002); the data
    // is then empty and not loaded.
    ZQCBool Read(ZQCBinaryReader& reader);
    void Clear();

    std::int32_t GetCount() const { return m_Count; }
    // Null for a number outside the list.
    const ZQCKeyFactsItem* GetItem(std::int32_t i) const;
    const ZQCLinkRef* GetLinkKey(std::int32_t i) const;
    ZQCBool IsLoaded() const { return m_Loaded; }

private:
    std::vector<std::unique_ptr<ZQCKeyFactsItem>> m_Items;
    std::int32_t m_Count { 0 };
    std::vector<std::unique_ptr<ZQCLinkRef>> m_LinkKeys;
    ZQCBool m_Loaded;
};

class ZQCIndexEntry : public ZQCObject {
public:
    // The key, the text, a BE32 page id and a BE16 heading flag.
    ZQCBool Read(ZQCBinaryReader& reader);

    ZQCString m_Text;
    std::int32_t m_PageId { 0 };
    ZQCBool m_IsHeading;
    ZQCString m_Key;
};

// The entries of an index list: a BE16 count, then that many entries.
class ZQCIndexData : public ZQCObject {
public:
    // Replaces the entries by the stored ones. A count of 0 or below reads none and is true. False
    // when an entry does not read or memory runs out (message 1002); the data is then empty.
    ZQCBool Read(ZQCBinaryReader& reader);
    void Clear() { m_Entries.clear(); }

    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_Entries.size()); }
    // Null for a number outside the list.
    const ZQCIndexEntry* GetEntry(std::int32_t i) const;

private:
    std::vector<std::unique_ptr<ZQCIndexEntry>> m_Entries;
};
