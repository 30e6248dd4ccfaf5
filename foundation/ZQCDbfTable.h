// One dBASE III table with its memo file: created from a field list or opened from an
// existing file, with its header and field descriptors held in memory, positioned by record
// number, grown by appending and shrunk by deleting records, its header rewritten after each
// change. Every operation answers a table status (foundation/DbfStatus.h) and keeps it.
#pragma once

#include "foundation/ZQCDbfFile.h"
#include "foundation/ZQCObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class ZQCDbfRecord;

// Today's date as the header stores it.
struct DbfDate {
    int year { 0 };  // full year, 1900 and later
    int month { 0 }; // 1 to 12
    int day { 0 };   // 1 to 31
};

// One field as the table describes it.
struct DbfFieldDescriptor {
    std::string_view name; // the stored name, up to 11 bytes, without its padding
    char type { 'C' };
    std::uint16_t offset { 0 }; // in the record, the deletion flag being byte 0
    std::uint8_t length { 0 };
    std::uint8_t decimals { 0 };
};

class ZQCDbfTable : public ZQCObject {
public:
    // No file; status kDbfNotOpenOrEmpty.
    ZQCDbfTable();
    ZQCDbfTable(const ZQCDbfTable&) = delete;
    ZQCDbfTable& operator=(const ZQCDbfTable&) = delete;
    ~ZQCDbfTable() override;

    // Opens name.DBF when openExisting is set and the file can be read; otherwise creates it from
    // the field list ("PAGE:C8|OFFSET:N10", any letter case), which needs at least 2
    // well-formed fields, each a type and a name that starts with neither a space nor 0x0D
    // (kDbfBadArgument otherwise, with nothing created); fields past the 254th,
    // whose header would be longer than opening accepts, are left out. bufferSize is the data
    // file's stream buffer when an existing table is opened.
    std::int16_t Open(const char* name, const char* fieldList, int bufferSize, ZQCBool openExisting);
    // When the status is 0 writes the header and closes the data file (deleting it when asked);
    // with any other status the files stay open until the table is opened again or destroyed. The
    // table's contents are forgotten either way; the status stays.
    std::int16_t Close(ZQCBool deleteFile);

    std::int16_t GoTop() { return Goto(1); }
    // Makes record n current. No records: kDbfNotOpenOrEmpty, kept. n outside 1 to the count:
    // kDbfOutOfRange, answered but not kept.
    std::int16_t Goto(std::uint32_t recordNumber);
    // Moves by count records; kDbfStartOfTable or kDbfEndOfTable (answered, not kept) when that
    // leaves the table.
    std::int16_t Skip(std::int32_t count);
    std::int16_t Next() { return Skip(1); }
    // Reads count records of recordLength bytes from the current record on; the records must
    // exist and the length must be the table's.
    std::int16_t ReadCurrent(void* buffer, std::uint32_t count, std::uint16_t recordLength);
    // Writes the record object's image over the current record. A record object whose own status
    // is not 0 is refused with that status.
    std::int16_t WriteCurrent(const ZQCDbfRecord& record);
    // Appends the record object's image and makes it current. When the image cannot be written
    // the status is kDbfWriteFailed and the count, the current record and the header stay as
    // they were.
    std::int16_t AppendRecord(const ZQCDbfRecord& record);
    // Removes the current record from the file, moving the later ones up; the last record becomes
    // current. A failed read or write ends it with kDbfWriteFailed before the count changes.
    std::int16_t DeleteCurrentRecord();

    ZQCBool IsOk() const { return m_Error == 0; }
    std::int16_t GetError() const { return m_Error; }
    std::uint32_t GetCurrentRecord() const { return m_CurrentRecord; }
    std::uint32_t GetRecordCount() const { return m_RecordCount; }
    std::uint16_t GetRecordLength() const { return m_RecordLength; }
    std::uint16_t GetHeaderLength() const { return m_HeaderLength; }
    std::uint16_t GetFieldCount() const { return m_FieldCount; }
    // The date of the last header write or of the header read at open.
    DbfDate GetHeaderDate() const;
    // The field at index; false for an index not below the field count.
    bool DescribeField(std::uint16_t index, DbfFieldDescriptor& field) const;
    // The first field whose stored name is exactly these bytes; -1 when none.
    int FindFieldNamed(std::string_view name) const;
    // The memo file's block size and next free block, 0 when the table has no usable memo file.
    std::uint32_t GetMemoBlockSize() const { return m_MemoBlockSize; }
    std::uint32_t GetMemoNextFree() const { return m_MemoNextFree; }

private:
    std::int16_t OpenExisting(const char* name, int bufferSize);
    std::int16_t Create(const char* name, const char* fieldList);
    // Creates the files; dataMade and memoMade tell which files it made itself.
    std::int16_t MakeTableFiles(const char* name, const char* fieldList, bool& dataMade, bool& memoMade);
    std::int16_t CreateMemoFile(const char* name, bool& made);
    void OpenMemoFile(const char* name);
    std::int16_t WriteHeader();
    std::int16_t Fail(std::int16_t status) { return m_Error = status; }
    std::uint64_t RecordOffset(std::uint32_t recordNumber) const;
    void ClearState();

    std::int16_t m_Error;
    ZQCDbfFile m_DataFile;
    ZQCDbfFile m_MemoFile;
    std::unique_ptr<std::uint8_t[]> m_MemoBlock;
    std::uint32_t m_MemoBlockSize { 0 };
    std::uint32_t m_MemoNextFree { 0 };
    std::uint8_t m_Version { 0 };
    std::uint8_t m_Year { 0 };
    std::uint8_t m_Month { 0 };
    std::uint8_t m_Day { 0 };
    std::uint32_t m_CurrentRecord { 0 };
    std::uint32_t m_RecordCount { 0 };
    std::uint16_t m_HeaderLength { 0 };
    std::uint16_t m_RecordLength { 0 };
    std::uint16_t m_FieldCount { 0 };
    // 32 bytes per field and the 0x0D byte; bytes 12 to 15 of each hold the field's offset.
    std::unique_ptr<std::uint8_t[]> m_Descriptors;
    std::size_t m_DescriptorBytes { 0 };
};
