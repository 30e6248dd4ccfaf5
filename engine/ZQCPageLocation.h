// A page location (the open pages at one moment, as the history, link actions and tour steps keep
// them), the link reference that names one in the title's lists, and the two-level table of
// locations those references index.
#pragma once

#include "foundation/ZQCBinaryStream.h"
#include "foundation/ZQCObject.h"

#include <cstdint>
#include <memory>

class ZQCPageLocation : public ZQCObject {
public:
    // A path is set: the location is valid.
    static constexpr std::uint32_t kFlagValid = 1;
    // The location owns its two arrays.
    static constexpr std::uint32_t kFlagOwnsArrays = 2;

    ZQCPageLocation() = default;
    ZQCPageLocation(const ZQCPageLocation&) = delete;
    ZQCPageLocation& operator=(const ZQCPageLocation&) = delete;
    ~ZQCPageLocation() override;

    // A count other than 0 replaces the count and the value. With copy set and a count, the
    // entries are copied into arrays of the location's own (made anew when their length differs;
    // message 1002 and an empty location when they cannot be had); without copy the given arrays
    // are used as they are, not owned. Answers whether the location is valid.
    ZQCBool SetPath(const std::int32_t* pages, const std::int32_t* values, std::int32_t count, std::int32_t value,
        ZQCBool copy);
    // Copies the other's count, value and entries. A location without entries copies nothing: this
    // one keeps its own.
    ZQCBool SetFromObject(const ZQCPageLocation& other);
    // No entries, value 0, invalid.
    void Clear();
    // BE16 count, BE16 value, then per entry a BE32 page number and a BE16 value. A count of 0 or
    // below reads as true and leaves the location without entries and invalid. False when the
    // reader cannot give them or the copy cannot be made.
    ZQCBool Read(ZQCBinaryReader& reader);
    void Write(ZQCBinaryWriter& writer) const;

    ZQCBool IsValid() const { return (m_Flags & kFlagValid) != 0; }
    // The same count and page numbers; a first page of -1 on either side matches any first page.
    // The values are not compared.
    ZQCBool Equals(const ZQCPageLocation& other) const;
    // Equals, and both locations valid.
    ZQCBool SamePages(const ZQCPageLocation& other) const;

    std::int32_t GetCount() const { return m_Count; }
    std::int32_t GetValue() const { return m_Value; }
    // Entry i, or -1 (page) and 0 (value) outside the entries.
    std::int32_t GetPage(std::int32_t index) const;
    std::int32_t GetEntryValue(std::int32_t index) const;

private:
    void FreeArrays();

    std::uint32_t m_Flags { 0 };
    std::int32_t m_Count { 0 };
    // The change transition kept with the path; the entries' values are the open transitions.
    std::int32_t m_Value { 0 };
    // The path's arrays: the location's own, or a caller's it was told to use as they are.
    std::int32_t* m_Pages { nullptr };
    std::int32_t* m_Values { nullptr };
    std::unique_ptr<std::int32_t[]> m_OwnPages;
    std::unique_ptr<std::int32_t[]> m_OwnValues;
    // The length of the arrays the location owns, apart from the count a read or a call set.
    std::int32_t m_Allocated { 0 };
};

// A reference to location m_Index of set m_Set of the link-target table; m_Extra is the link's
// value, carried.
class ZQCLinkRef : public ZQCObject {
public:
    // BE32 set, BE16 index, BE32 extra; the reference becomes valid when they were read.
    ZQCBinaryReader& Read(ZQCBinaryReader& reader);
    // Reads only a reference that is already valid; an invalid one stays as it is.
    ZQCBinaryReader& ReadIfValid(ZQCBinaryReader& reader);
    ZQCBool Set(std::int32_t set, std::int32_t index, std::int32_t extra);

    ZQCBool m_Valid;
    std::int32_t m_Set { 0 };
    std::int32_t m_Index { 0 };
    std::int32_t m_Extra { 0 };
};

// Both valid, and set, index and extra equal.
ZQCBool operator==(const ZQCLinkRef& left, const ZQCLinkRef& right);

class ZQCLinkTargetSet : public ZQCObject {
public:
    // BE16 count (0 or below: none), then the locations. False for a set that already has
    // locations, or when one cannot be read.
    ZQCBool Read(ZQCBinaryReader& reader);
    ZQCPageLocation* GetAt(std::int32_t index);

    std::int32_t m_Read { 0 };
    std::int32_t m_Count { 0 };
    std::unique_ptr<ZQCPageLocation[]> m_Locations;
};

class ZQCLinkTargetTable : public ZQCObject {
public:
    // BE16 set count, BE16 number of stored sets, then per stored set a BE32 set number and the
    // set. A set number outside the table fails the read, as does a failing set; a table with no
    // stored set reads as false and stays not loaded.
    ZQCBool Read(ZQCBinaryReader& reader);
    void Clear();
    // The location the reference names, remembered as the last one looked up; null when its set
    // or index is outside the table.
    ZQCPageLocation* Lookup(const ZQCLinkRef& ref);

    ZQCBool IsLoaded() const { return m_Loaded; }
    const ZQCLinkRef& GetLastRef() const { return m_LastRef; }

private:
    std::int32_t m_Stored { 0 };
    std::int32_t m_Count { 0 };
    std::unique_ptr<ZQCLinkTargetSet[]> m_Sets;
    ZQCLinkRef m_LastRef;
    ZQCBool m_Loaded;
};
