// A record of a table held in the table file's layout, its fields read and written as text and
// numbers, the search that uses a record object as its template, the one-field accessor, and the
// key-and-counter table built on them.
#pragma once

#include "foundation/ZQCDbfTable.h"
#include "foundation/ZQCObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class ZQCDbfRecord;

// Where a field lies in a record object's image.
struct DbfFieldView {
    char type { 'C' };
    std::uint8_t* data { nullptr };
    std::uint16_t length { 0 };
    std::uint8_t decimals { 0 };
};

// One field of a record object. Its status is 0 when it names a field; a setter does nothing once
// the status is not 0, and otherwise the status is that of the last setter.
class ZQCDbfField {
public:
    ZQCDbfField(std::int32_t index, ZQCDbfRecord* record, std::int16_t status)
        : m_Index(index), m_Record(record), m_Status(status) { }

    ZQCDbfField& SetString(const char* text);
    ZQCDbfField& SetLong(std::int32_t value);
    // The field as a number; 0 when the accessor names no field or the field does not read.
    std::int32_t GetLong() const;
    // The field's bytes in the record image (not terminated); null when the status is not 0.
    std::uint8_t* GetData() const;
    std::int16_t GetStatus() const { return m_Status; }

private:
    std::int32_t m_Index;
    ZQCDbfRecord* m_Record;
    std::int16_t m_Status;
};

// Search flag: compare key bytes without regard to letter case.
constexpr std::uint32_t kDbfFindIgnoreCase = 0x100;

// One record's bytes, bound to a table that must outlive the binding. A failing operation keeps
// its status in the object, and every later field operation answers it until the object is bound
// again; only a search that finds nothing leaves the status alone.
class ZQCDbfRecord : public ZQCObject {
public:
    ZQCDbfRecord();
    explicit ZQCDbfRecord(ZQCDbfTable* table);
    ZQCDbfRecord(const ZQCDbfRecord&) = delete;
    ZQCDbfRecord& operator=(const ZQCDbfRecord&) = delete;
    ~ZQCDbfRecord() override;

    // Unbinds, then binds to the table when one is given: the image is one record of spaces.
    // The table's status must be 0 or kDbfNotOpenOrEmpty; a table without record length gives
    // kDbfNotOpenOrEmpty and no memory kDbfOutOfMemory. The set-field list starts empty.
    std::int16_t Attach(ZQCDbfTable* table);

    ZQCBool IsOk() const { return m_Status == 0; }
    std::int16_t GetStatus() const { return m_Status; }
    const std::uint8_t* GetImage() const { return m_Image.get(); }
    std::uint16_t GetRecordLength() const { return m_RecordLength; }
    ZQCDbfTable* GetTable() const { return m_Table; }

    ZQCDbfField Field(std::int32_t index);
    // kDbfBadField in the accessor when the table has no such field.
    ZQCDbfField FieldByName(const char* name);

    // By name: kDbfNoSuchField when the table has no such field, else the field operation's status.
    std::int16_t PutString(const char* name, const char* text);
    std::int16_t PutInt(const char* name, std::int32_t value);
    // Copies up to length bytes of the field and a zero byte: buffer holds length + 1 bytes.
    std::int16_t GetString(const char* name, char* buffer, std::size_t length);
    std::int16_t GetInt(const char* name, std::int32_t& value);

    // The index of the named field: the name ends at its first space and is upper-cased, and must
    // then equal a stored name exactly. kDbfNoSuchField when none does.
    std::int16_t FindField(const char* name, std::int32_t& index) const;
    // The field's type, bytes in the image, length and decimals. The record must be bound
    // (kDbfNoTable), the table's status 0 or kDbfNotOpenOrEmpty, the index a field (kDbfBadField).
    std::int16_t FieldInfo(std::int32_t index, DbfFieldView& field) const;

    // The field's empty value: spaces (C), zero in its number format (N), "19000101" (D), "F"
    // (L), "0000000000" (M, G).
    std::int16_t SetEmpty(std::int32_t index);
    // Stores text; an N field takes its number. Empty or null text stores the empty value.
    std::int16_t PutStringAt(std::int32_t index, const char* text);
    // Store the number in the field's format; 0 stores the empty value and an L field "T". A D
    // field given to SetLongAt takes year << 16 | month << 8 | day. kDbfOutOfRange, with the field
    // unchanged, when the text does not fit.
    std::int16_t SetIntAt(std::int32_t index, std::int32_t value);
    std::int16_t SetLongAt(std::int32_t index, std::int32_t value);
    std::int16_t SetDoubleAt(std::int32_t index, double value);
    std::int16_t GetStringAt(std::int32_t index, char* buffer, std::size_t length);
    // An L field reads 1 unless it holds "F"; other fields read their leading decimal integer.
    std::int16_t GetIntAt(std::int32_t index, std::int32_t& value);
    std::int16_t GetLongAt(std::int32_t index, std::int32_t& value);

    // Finds the first record of the table, from record 1 on, whose key fields (the fields set in
    // the template, a record object of the same table) hold the template's bytes, and makes it
    // current and this object's image. kDbfNoMatch, not kept, when there is none.
    std::int16_t Find(const ZQCDbfRecord& templateRecord, std::uint32_t flags, std::uint32_t* countOut = nullptr);

private:
    std::int16_t Fail(std::int16_t status) { return m_Status = status; }
    std::int16_t FieldForWrite(std::int32_t index, DbfFieldView& field);
    std::int16_t StoreNumber(std::int32_t index, double value, bool packedDate);
    void NoteSet(std::int32_t index);
    void Unbind();

    ZQCDbfTable* m_Table { nullptr };
    std::uint16_t m_RecordLength { 0 };
    std::unique_ptr<std::uint8_t[]> m_Image;
    std::uint32_t m_ImageCapacity { 0 };
    std::uint32_t m_ImageCount { 0 };
    std::int16_t m_Status { 0 };
    static constexpr int kMaxSetFields = 16;
    std::uint16_t m_SetFields[kMaxSetFields] {};
    std::uint16_t m_SetFieldCount { 0 };
    ZQCBool m_IgnoreCase;
    ZQCBool m_SecondOption;
};

// A table whose first field holds a key text and whose second a number, as the developer tables
// keep them.
class ZQCDbfKeyedTable : public ZQCDbfTable {
public:
    ZQCDbfKeyedTable() = default;
    ~ZQCDbfKeyedTable() override = default;

    // Sets the number of the key's record, appending a record for a key not yet there.
    std::int16_t PutKeyValue(const char* key, std::int32_t value);
    // Adds 1 to the number of the key's record; a new key starts from 0.
    std::int16_t BumpCounter(const char* key);
    // Keys compare exactly unless this is switched off.
    void SetExactCase(ZQCBool exact) { m_ExactCase = exact; }

private:
    std::int16_t UpdateKey(const char* key, std::int32_t value, bool add);

    ZQCBool m_ExactCase { true };
};
