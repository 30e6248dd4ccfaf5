// The table object: creation from a field list, the header it writes, opening damaged and
// foreign headers, positioning, appending and deleting, and the write failures that must leave
// the file as it was.
#include "foundation/DbfStatus.h"
#include "foundation/ZQCDbfRecord.h"
#include "foundation/ZQCDbfTable.h"
#include "foundation/testing/DbfDates.h"
#include "platform/core/kernel/HostFile.h"
#include "platform/testing/FileFaults.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Files.h"
#include "tools/writers/DbfWriter.h"
#include "tests/support/ScratchDrive.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using zq::writers::DbfFieldSpec;
using zq::writers::DbfTableSpec;
using zq::writers::ReadDbfHeader;
using zq::test::ScratchDrive;

// The header stores the year counted from 1900, so this date shows up as year 100, month 6, day 27
// in the file.
bool FixedDate(DbfDate& today)
{
    today = DbfDate { 2000, 6, 27 };
    return true;
}

// Stands for a source that has no date to give. The header write must then leave the stored date
// as it is and still update the count.
bool NoDate(DbfDate&)
{
    return false;
}

// Header writes take today's date from the source for the length of a test.
class DateSource {
public:
    // The source is one shared setting, so the destructor puts nullptr back for the next test.
    // Declare this object before the table: locals are destroyed in reverse order, so the table
    // closes while the test's source is still in place.
    explicit DateSource(DbfDateSource source) { SetDbfDateSource(source); }
    ~DateSource() { SetDbfDateSource(nullptr); }
};

// Appends a record whose first field holds the text.
std::int16_t AppendText(ZQCDbfTable& table, const char* text)
{
    // The record is built against the table, so its layout is that of the table's fields. The
    // result of PutStringAt is dropped, and what the caller sees is the status of the append. The
    // unopened table in a later test relies on that.
    ZQCDbfRecord record(&table);
    record.PutStringAt(0, text);
    return table.AppendRecord(record);
}

// Reads the first field of the numbered record as raw text, padding included, so a C4 field
// holding "b" comes back as "b   ". It goes through Goto, so the table's current record moves. The
// two bracketed texts are returned in place of a status and make a failed comparison easy to read.
std::string FirstField(ZQCDbfTable& table, std::uint32_t number)
{
    ZQCDbfRecord record(&table);
    if (table.Goto(number) != 0)
        return "<none>";
    std::vector<std::uint8_t> bytes(table.GetRecordLength());
    if (table.ReadCurrent(bytes.data(), 1, table.GetRecordLength()) != 0)
        return "<unread>";
    DbfFieldDescriptor field;
    table.DescribeField(0, field);
    // The offset counts from the start of the record, whose first byte is the deletion mark, so
    // the first field starts at 1 and not at 0.
    return std::string(bytes.begin() + field.offset, bytes.begin() + field.offset + field.length);
}

TEST(DbfTableCreate, MissingFileIsCreatedFromTheFieldList)
{
    DateSource date(FixedDate);
    ScratchDrive drive;
    ZQCDbfTable table;
    // The sizes below follow from this list. A record is 1 mark byte + 8 + 10 = 19, and the header
    // is 32 bytes + 2 descriptors of 32 + 1 end byte = 97.
    ASSERT_EQ(table.Open("Q:\\COVERAGE", "PAGE:C8|ACCESSED:N10", 4096, true), 0);
    EXPECT_EQ(table.GetFieldCount(), 2);
    EXPECT_EQ(table.GetRecordLength(), 19);
    EXPECT_EQ(table.GetHeaderLength(), 97);
    EXPECT_EQ(table.GetRecordCount(), 0u);
    EXPECT_EQ(table.GetCurrentRecord(), 0u);
    struct Expected {
        const char* name;
        char type;
        std::uint16_t offset;
        std::uint8_t length;
    };
    // PAGE starts after the mark byte at 1, and ACCESSED follows at 1 + 8 = 9.
    const Expected fields[] = { { "PAGE", 'C', 1, 8 }, { "ACCESSED", 'N', 9, 10 } };
    for (std::uint16_t i = 0; i < 2; ++i) {
        DbfFieldDescriptor field;
        ASSERT_TRUE(table.DescribeField(i, field));
        EXPECT_EQ(field.name, fields[i].name);
        EXPECT_EQ(field.type, fields[i].type);
        EXPECT_EQ(field.offset, fields[i].offset);
        EXPECT_EQ(field.length, fields[i].length);
    }
    // Close with false keeps the file. It comes before the read so that the bytes checked below
    // are those of a finished table.
    ASSERT_EQ(table.Close(false), 0);

    const std::vector<std::uint8_t> file = drive.ReadFile("COVERAGE.DBF");
    ASSERT_EQ(file.size(), 97u) << "a new table is its header and nothing more";
    const zq::writers::DbfHeader header = ReadDbfHeader(file);
    EXPECT_EQ(header.version, 3);
    EXPECT_EQ(header.year, 100);
    EXPECT_EQ(header.month, 6);
    EXPECT_EQ(header.day, 27);
    EXPECT_EQ(header.headerLength, 97);
    EXPECT_EQ(header.recordLength, 19);
    // Descriptors are 32 bytes each and start at 32, so PAGE is at 32 and ACCESSED at 64. Within
    // one, the type is byte 11, the offset starts at byte 12 and the length is byte 16.
    EXPECT_EQ(file[32 + 11], 'C');
    EXPECT_EQ(file[32 + 16], 8);
    EXPECT_EQ(file[64 + 12], 9) << "ACCESSED's offset";
    // The byte that ends the descriptors sits right after the second one, at 32 + 2 * 32 = 96.
    EXPECT_EQ(file[96], 0x0D);
    for (int i = 12; i < 32; ++i)
        EXPECT_EQ(file[i], 0) << "reserved byte " << i;
}

TEST(DbfTableCreate, TypeTextsGiveLengthsAndDecimals)
{
    struct Case {
        const char* fieldList;
        char type;
        std::uint8_t length;
        std::uint8_t decimals;
    };
    // The second field carries the case, as a list needs two fields to be accepted. Type and name
    // may be in lower case, and spaces around the numbers are skipped. Lengths are forced into
    // range: C0 and C become 1, C999 becomes 255, D is 8, L is 1 whatever was asked, and the
    // unknown type X gets 10. Decimals are limited too, so N10.9 yields 5, and a C field drops
    // them.
    const Case cases[] = {
        { "K:C1|price:n6.2", 'N', 6, 2 },   { "K:C1|V:N 8 . 3", 'N', 8, 3 }, { "K:C1|V:N10.9", 'N', 10, 5 },
        { "K:C1|V:C0", 'C', 1, 0 },          { "K:C1|V:C", 'C', 1, 0 },       { "K:C1|V:C999", 'C', 255, 0 },
        { "K:C1|V:D", 'D', 8, 0 },           { "K:C1|V:L5", 'L', 1, 0 },      { "K:C1|V:X3", 'X', 10, 0 },
        { "K:C1|V:C8.2", 'C', 8, 0 },
    };
    ScratchDrive drive;
    for (const Case& c : cases) {
        ZQCDbfTable table;
        // Each pass uses the same path on the same drive with a different list. The checks hold
        // only if false as the last argument builds the table anew instead of opening the one left
        // by the pass before.
        ASSERT_EQ(table.Open("Q:\\T", c.fieldList, 4096, false), 0) << c.fieldList;
        DbfFieldDescriptor field;
        ASSERT_TRUE(table.DescribeField(1, field));
        EXPECT_EQ(field.type, c.type) << c.fieldList;
        EXPECT_EQ(field.length, c.length) << c.fieldList;
        EXPECT_EQ(field.decimals, c.decimals) << c.fieldList;
        if (std::string(c.fieldList).find("price") != std::string::npos) {
            EXPECT_EQ(field.name, "PRICE");
        }
    }
}

TEST(DbfTableCreate, NameIsCutTo11CharactersAndSpacesBecomeZeros)
{
    ScratchDrive drive;
    ZQCDbfTable table;
    // The first name has 14 characters and loses its last three. The second has a space inside,
    // which is stored as a zero byte.
    ASSERT_EQ(table.Open("Q:\\T", "ABCDEFGHIJKLMN:C2|A B:C2", 4096, false), 0);
    ASSERT_EQ(table.Close(false), 0);
    const std::vector<std::uint8_t> file = drive.ReadFile("T.DBF");
    EXPECT_EQ(std::string(file.begin() + 32, file.begin() + 43), "ABCDEFGHIJK");
    EXPECT_EQ(file[43], 'C') << "an 11-character name has no terminator";
    // The expected text is given with its length of 3, since a string built from the bare literal
    // would stop at the zero byte and hold just "A".
    EXPECT_EQ(std::string(file.begin() + 64, file.begin() + 67), std::string("A\0B", 3));
}

TEST(DbfTableCreate, MalformedFieldListsCreateNothing)
{
    // A list is refused as a whole when one entry is bad: no type, an empty entry, an empty name
    // or a leading space. A single well-formed field is refused as well, although an existing file
    // with one field does open, as the open tests show.
    const char* cases[] = {
        "", "PAGE", "PAGE:C8", "PAGE:C8|", "PAGE:C8||V:N3", ":C8|V:N3", "PAGE:|V:N3", "PAGE:C8|V", " P:C8|V:N3",
        // A name that starts with the end-of-descriptors byte would cut the fields when reopened.
        "\rA:C1|B:C1", "A:C1|\rB:C1|C:C1",
    };
    ScratchDrive drive;
    for (const char* fieldList : cases) {
        ZQCDbfTable table;
        EXPECT_EQ(table.Open("Q:\\BAD", fieldList, 4096, true), kDbfBadArgument) << '"' << fieldList << '"';
        // The check also protects the next pass. A file left behind here would be found by the
        // next Open, which would then not look at its own field list.
        EXPECT_EQ(TableFileExists("Q:\\BAD", "DBF"), kDbfFileNotFound) << '"' << fieldList << '"';
    }
}

TEST(DbfTableCreate, LongFieldListIsCutToFieldsThatOpenAgain)
{
    std::string fieldList;
    // The entries are F0:C1 to F299:C1, joined with a bar and with none after the last, because a
    // trailing bar would make the list malformed.
    for (int i = 0; i < 300; ++i)
        fieldList += (i ? "|F" : "F") + std::to_string(i) + ":C1";
    ScratchDrive drive;
    ZQCDbfTable table;
    ASSERT_EQ(table.Open("Q:\\WIDE", fieldList.c_str(), 4096, false), 0);
    // With 254 fields the header is 32 * 254 + 33 = 8161 bytes. One more would make it 8193, which
    // the table would refuse when opened again.
    EXPECT_EQ(table.GetFieldCount(), 254) << "255 descriptors make a header longer than 8191 bytes";
    EXPECT_EQ(table.GetHeaderLength(), 32 * 254 + 33);
    ASSERT_EQ(table.Close(false), 0);
    ZQCDbfTable again;
    // The empty list would fail a creation, so success here shows that the fields came from the
    // file.
    ASSERT_EQ(again.Open("Q:\\WIDE", "", 4096, true), 0);
    EXPECT_EQ(again.GetFieldCount(), 254);
}

TEST(DbfTableCreate, MissingDirectoryGivesPathNotFound)
{
    ScratchDrive drive;
    ZQCDbfTable table;
    // A missing directory is reported with its own status, apart from a missing file, and is not
    // created on the way.
    EXPECT_EQ(table.Open("Q:\\NOWHERE\\USERS", "A:C1|B:C1", 4096, true), kDbfPathNotFound);
}

TEST(DbfTableCreate, AFailedCreationLeavesNoFileThatBlocksTheNextOpen)
{
    struct Case { const char* name; const char* fieldList; plat::HostFileFault fault; int error; };
    // The second list has a memo field, so creating it involves two files, and a failure must
    // leave neither behind.
    const Case cases[] = {
        { "disk full writing the header", "A:C1|B:C1", plat::HostFileFault::Write, ENOSPC },
        { "disk full writing the memo header", "A:C1|B:M", plat::HostFileFault::Write, ENOSPC },
    };
    for (const Case& c : cases) {
        ScratchDrive drive;
        {
            ZQCDbfTable table;
            // The fault is armed after the drive and the table exist, so it meets the writes made
            // by Open.
            plat::InjectHostFileFault(c.fault, c.error);
            EXPECT_NE(table.Open("Q:\\USERS", c.fieldList, 4096, true), 0) << c.name;
            // Error 0 disarms the fault, so one that was not used up cannot hit the later opens.
            plat::InjectHostFileFault(c.fault, 0);
        }
        EXPECT_TRUE(drive.ReadFile("USERS.DBF").empty()) << c.name << ": no half-made table";
        EXPECT_TRUE(drive.ReadFile("USERS.FPT").empty()) << c.name << ": no half-made memo file";
        ZQCDbfTable again;
        // A leftover of the failed attempt would be opened as an existing table and rejected as
        // damaged, leaving the caller stuck. This open has to find nothing and create both files
        // from the list.
        EXPECT_EQ(again.Open("Q:\\USERS", c.fieldList, 4096, true), 0) << c.name << ": the next open makes the table";
    }
}

TEST(DbfTableCreate, MemoFieldCreatesTheMemoHeader)
{
    ScratchDrive drive;
    {
        // The inner block closes this table through its destructor before the memo file is read
        // below.
        ZQCDbfTable table;
        ASSERT_EQ(table.Open("Q:\\NOTES", "KEY:C4|TEXT:M", 4096, true), 0);
        DbfFieldDescriptor field;
        ASSERT_TRUE(table.DescribeField(1, field));
        // The list gives no length for M. The field gets 10 characters, the width in which a
        // record holds its memo block number as text.
        EXPECT_EQ(field.length, 10);
    }
    ZQCDbfTable table;
    const std::vector<std::uint8_t> memo = drive.ReadFile("NOTES.FPT");
    ASSERT_EQ(memo.size(), 2024u);
    // Both numbers are stored with the high byte first: 0, 0, 0, 1 is the next free block 1, and
    // 0, 0, 8, 0 is 8 * 256 = 2048, the block size.
    EXPECT_EQ(std::vector<std::uint8_t>(memo.begin(), memo.begin() + 8), (std::vector<std::uint8_t> { 0, 0, 0, 1, 0, 0, 8, 0 }));
    ASSERT_EQ(table.Open("Q:\\NOTES", "", 4096, true), 0);
    EXPECT_EQ(table.GetMemoBlockSize(), 2048u);
    EXPECT_EQ(table.GetMemoNextFree(), 1u);
}

TEST(DbfTableOpen, HeaderAndDescriptorsMustBeReadable)
{
    const std::vector<DbfFieldSpec> twoFields = { { "NAME", 'C', 4 }, { "N", 'N', 3 } };
    struct Case {
        const char* name;
        DbfTableSpec spec;
        std::int16_t status;
    };
    // Two fields give a 97-byte header and records of 1 + 4 + 3 = 8 bytes. A count of 2 needs 97 +
    // 16 = 113 bytes, more than a file with one record has. With 0xFFFFFFFF, a 32-bit product of
    // count and length wraps to 8 below zero, and 97 - 8 = 89 would seem to fit, so the size check
    // must not wrap. A header length of 33 has room for the fixed part and the end byte alone.
    std::vector<Case> cases = {
        { "header length 0", { .fields = twoFields, .headerLength = 0 }, kDbfDamaged },
        { "header length 32", { .fields = twoFields, .headerLength = 32 }, kDbfDamaged },
        { "header length 33 holds no descriptor", { .fields = twoFields, .headerLength = 33 }, kDbfDamaged },
        { "header length 8192", { .fields = twoFields, .headerLength = 8192 }, kDbfDamaged },
        { "header beyond the file", { .fields = twoFields, .headerLength = 4000 }, kDbfDamaged },
        { "no descriptor", { .fields = {} }, kDbfDamaged },
        { "count beyond the file", { .fields = twoFields, .records = { { "A", "1" } }, .recordCount = 2 }, kDbfDamaged },
        { "count that wraps", { .fields = twoFields, .records = { { "A", "1" } }, .recordCount = 0xFFFFFFFF }, kDbfDamaged },
        { "one field", { .fields = { { "ONLY", 'C', 2 } }, .records = { { "ab" } } }, 0 },
        { "records without the end byte", { .fields = twoFields, .records = { { "A", "1" } }, .endOfFileByte = false }, 0 },
    };
    ScratchDrive drive;
    for (const Case& c : cases) {
        drive.WriteFile("T.DBF", zq::writers::WriteDbfTable(c.spec));
        ZQCDbfTable table;
        // The list passed here could create a table. A damaged file must still be reported, not
        // replaced by a new one made from that list.
        EXPECT_EQ(table.Open("Q:\\T", "X:C1|Y:C1", 4096, true), c.status) << c.name;
    }
    drive.WriteFile("T.DBF", { 3, 0, 0 });
    ZQCDbfTable shortFile;
    EXPECT_EQ(shortFile.Open("Q:\\T", "X:C1|Y:C1", 4096, true), kDbfDamaged) << "a file shorter than its header";
}

TEST(DbfTableOpen, LayoutComesFromTheFieldLengthsNotTheStoredOffsets)
{
    // The layout is summed from the lengths: mark byte 1 + 2 + 3 = 6 bytes per record, with B at 1
    // + 2 = 3. The two bytes changed below contradict this and must have no effect.
    DbfTableSpec spec { .fields = { { "A", 'C', 2 }, { "B", 'C', 3 } }, .records = { { "xy", "pqr" } } };
    std::vector<std::uint8_t> file = zq::writers::WriteDbfTable(spec);
    file[64 + 12] = 200; // B's stored offset
    file[10] = 99;       // the stored record length
    ScratchDrive drive;
    drive.WriteFile("T.DBF", file);
    ZQCDbfTable table;
    ASSERT_EQ(table.Open("Q:\\T", "", 4096, true), 0);
    EXPECT_EQ(table.GetRecordLength(), 6);
    ASSERT_EQ(table.GoTop(), 0);
    std::vector<std::uint8_t> bytes(6);
    ASSERT_EQ(table.ReadCurrent(bytes.data(), 1, 6), 0);
    // The leading space is the mark of a record that is not deleted. B's text follows A's
    // directly, so the stored offset of 200 was not used.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), " xypqr");
}

TEST(DbfTableOpen, MemoFileIsOptionalAndItsBlockSizeChecked)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> memo;
        std::int16_t status;
        std::uint32_t blockSize;
    };
    // An empty vector means that no memo file is written. A block size of 0 or 4 GiB - 1 is
    // reported as 0 while the table still opens, and 64 KiB is accepted. Only a memo file too
    // short for its header makes Open fail.
    const Case cases[] = {
        { "no memo file", {}, 0, 0 },
        { "block size 512", zq::writers::WriteMemoHeader(3, 512), 0, 512 },
        { "block size 0", zq::writers::WriteMemoHeader(3, 0), 0, 0 },
        { "block size 64 KiB", zq::writers::WriteMemoHeader(3, 65536), 0, 65536 },
        { "block size 4 GiB - 1", zq::writers::WriteMemoHeader(3, 0xFFFFFFFF), 0, 0 },
        { "memo shorter than its header", zq::writers::WriteMemoHeader(3, 512, 100), kDbfEndOfTable, 0 },
    };
    ScratchDrive drive;
    for (const Case& c : cases) {
        drive.WriteFile("M.DBF", zq::writers::WriteDbfTable({ .fields = { { "K", 'C', 2 }, { "T", 'M', 10 } }, .records = { { "ab", "0000000001" } } }));
        // The memo is written under a lower-case name, to show that it is found whatever its case.
        // On a host where case matters the two names are different files, so both are removed, or
        // one case's memo could serve the next.
        std::remove(drive.HostPath("M.FPT").c_str());
        if (!c.memo.empty())
            drive.WriteFile("m.fpt", c.memo);
        ZQCDbfTable table;
        EXPECT_EQ(table.Open("Q:\\M", "", 4096, true), c.status) << c.name;
        EXPECT_EQ(table.GetMemoBlockSize(), c.blockSize) << c.name;
        std::remove(drive.HostPath("m.fpt").c_str());
    }
}

TEST(DbfTablePosition, EmptyTableAnswersNotOpenOrEmptyUntilAnAppend)
{
    ScratchDrive drive;
    ZQCDbfTable table;
    EXPECT_EQ(table.GetError(), kDbfNotOpenOrEmpty) << "a table just constructed";
    // A successful open of an empty table still leaves it without a current record. Open returns
    // 0, but positioning and reading answer as if no table were open, until the first append sets
    // the position to 1 and clears the error.
    ASSERT_EQ(table.Open("Q:\\E", "A:C3|B:N4", 4096, true), 0);
    EXPECT_EQ(table.GoTop(), kDbfNotOpenOrEmpty);
    EXPECT_EQ(table.GetError(), kDbfNotOpenOrEmpty);
    // A record here is 1 + 3 + 4 = 8 bytes, exactly the buffer.
    char buffer[8];
    EXPECT_EQ(table.ReadCurrent(buffer, 1, table.GetRecordLength()), kDbfNotOpenOrEmpty);
    ASSERT_EQ(AppendText(table, "one"), 0);
    EXPECT_EQ(table.GetError(), 0);
    EXPECT_EQ(table.GetCurrentRecord(), 1u);
}

TEST(DbfTablePosition, GotoAndSkipStayInsideTheTable)
{
    ScratchDrive drive;
    ZQCDbfTable table;
    ASSERT_EQ(table.Open("Q:\\P", "A:C1|B:C1", 4096, true), 0);
    ASSERT_EQ(AppendText(table, "a"), 0);
    EXPECT_EQ(table.Skip(1), kDbfEndOfTable) << "one record";
    EXPECT_EQ(table.Skip(-1), kDbfStartOfTable) << "one record";
    for (const char* text : { "b", "c", "d" })
        ASSERT_EQ(AppendText(table, text), 0);
    struct Case {
        const char* name;
        std::uint32_t from;
        std::int32_t skip;
        std::int16_t status;
        std::uint32_t lands;
    };
    // The table now has four records. A skip that would leave 1 to 4 is refused as a whole and the
    // position stays: from 2, skipping 3 would reach 5, so the table remains at 2 instead of
    // stopping at 4.
    const Case cases[] = {
        { "forward", 1, 2, 0, 3 },       { "to the last", 1, 3, 0, 4 }, { "past the last", 2, 3, kDbfEndOfTable, 2 },
        { "at the last", 4, 1, kDbfEndOfTable, 4 }, { "back", 4, -3, 0, 1 }, { "before the first", 2, -2, kDbfStartOfTable, 2 },
        { "at the first", 1, -1, kDbfStartOfTable, 1 }, { "nowhere", 3, 0, 0, 3 },
    };
    for (const Case& c : cases) {
        ASSERT_EQ(table.Goto(c.from), 0) << c.name;
        EXPECT_EQ(table.Skip(c.skip), c.status) << c.name;
        EXPECT_EQ(table.GetCurrentRecord(), c.lands) << c.name;
    }
    // Record numbers start at 1, so 0 and 5 are the nearest bad values on either side of the four
    // records.
    EXPECT_EQ(table.Goto(0), kDbfOutOfRange);
    EXPECT_EQ(table.Goto(5), kDbfOutOfRange);
    EXPECT_EQ(table.GetError(), 0) << "a bad record number leaves the table usable";
    EXPECT_EQ(FirstField(table, 3), "c");
}

TEST(DbfTableChange, AppendThreeDeleteTheSecond)
{
    ScratchDrive drive;
    ZQCDbfTable table;
    ASSERT_EQ(table.Open("Q:\\U", "NAME:C4|N:N3", 4096, true), 0);
    for (const char* text : { "one", "two", "thre" })
        ASSERT_EQ(AppendText(table, text), 0);
    ASSERT_EQ(table.Goto(2), 0);
    ASSERT_EQ(table.DeleteCurrentRecord(), 0);
    EXPECT_EQ(table.GetRecordCount(), 2u);
    // The number stays at 2 and now names the record that moved up, so a loop that deletes must
    // not step forward after a deletion.
    EXPECT_EQ(table.GetCurrentRecord(), 2u);
    EXPECT_EQ(FirstField(table, 2), "thre");
    const std::vector<std::uint8_t> file = drive.ReadFile("U.DBF");
    EXPECT_EQ(ReadDbfHeader(file).recordCount, 2u);
    // The file shrinks with the deletion: a 97-byte header, two records of 8 and the end byte make
    // 114. The table is still open here, so the change must reach the file before the delete
    // returns.
    ASSERT_EQ(file.size(), 32u * 3 + 1 + 8 * 2 + 1);
    EXPECT_EQ(file.back(), 0x1A);
    EXPECT_EQ(zq::writers::DbfRecordText(file, 1).substr(0, 4), "one ");
}

TEST(DbfTableChange, DeletingTheOnlyRecordLeavesHeaderAndEndByte)
{
    ScratchDrive drive;
    ZQCDbfTable table;
    ASSERT_EQ(table.Open("Q:\\O", "NAME:C4|N:N3", 4096, true), 0);
    ASSERT_EQ(AppendText(table, "solo"), 0);
    ASSERT_EQ(table.DeleteCurrentRecord(), 0);
    EXPECT_EQ(table.GetRecordCount(), 0u);
    EXPECT_EQ(table.GetCurrentRecord(), 0u);
    const std::vector<std::uint8_t> file = drive.ReadFile("O.DBF");
    // The result is one byte longer than a newly created table, which has no end byte until
    // something is appended.
    ASSERT_EQ(file.size(), static_cast<std::size_t>(table.GetHeaderLength()) + 1);
    EXPECT_EQ(file.back(), 0x1A);
    EXPECT_EQ(ReadDbfHeader(file).recordCount, 0u);
    // With no record left there is nothing to delete, and the call says so. The append that
    // follows shows that the table can still be used.
    EXPECT_EQ(table.DeleteCurrentRecord(), kDbfNotOpenOrEmpty);
    ASSERT_EQ(AppendText(table, "next"), 0);
    EXPECT_EQ(FirstField(table, 1), "next");

    ZQCDbfTable unopened;
    EXPECT_EQ(AppendText(unopened, "x"), kDbfNotOpenOrEmpty) << "no table is open";
}

TEST(DbfTableChange, DeletingMovesRecordsAcrossSeveralPieces)
{
    ScratchDrive drive;
    ZQCDbfTable table;
    ASSERT_EQ(table.Open("Q:\\BIG", "A:C250|B:C250", 4096, true), 0);
    // Deleting the first record moves 299 * 501 = 149799 bytes, which takes three pieces, so an
    // error at the seam between pieces would show up in the records sampled below.
    constexpr int kRecords = 300; // 501 bytes each: more than one 65535-byte piece to move
    for (int i = 1; i <= kRecords; ++i)
        ASSERT_EQ(AppendText(table, std::to_string(i).c_str()), 0);
    ASSERT_EQ(table.Goto(1), 0);
    ASSERT_EQ(table.DeleteCurrentRecord(), 0);
    ASSERT_EQ(table.GetRecordCount(), static_cast<std::uint32_t>(kRecords - 1));
    // Each record must now hold the number after its own: 1 holds "2   ", 38 holds "39  ". Padding
    // to four characters keeps "2" from matching "29". The steps of 37 end at 297, so the last
    // record is checked separately.
    for (int i = 1; i < kRecords; i += 37)
        EXPECT_EQ(FirstField(table, static_cast<std::uint32_t>(i)).substr(0, 4), (std::to_string(i + 1) + "    ").substr(0, 4));
    EXPECT_EQ(FirstField(table, kRecords - 1).substr(0, 3), "300");
}

TEST(DbfTableChange, RecordsSurviveReopening)
{
    ScratchDrive drive;
    {
        // There is no call to Close: leaving the block must be enough to keep both records.
        ZQCDbfTable table;
        ASSERT_EQ(table.Open("Q:\\KEEP", "NAME:C4|N:N3", 4096, true), 0);
        for (const char* text : { "a", "b" })
            ASSERT_EQ(AppendText(table, text), 0);
    }
    ZQCDbfTable table;
    // The list differs from the table's fields on purpose. For an existing file it is not used,
    // and the position starts at record 1 because the table is not empty.
    ASSERT_EQ(table.Open("Q:\\KEEP", "IGNORED:C1|X:C1", 4096, true), 0);
    EXPECT_EQ(table.GetRecordCount(), 2u);
    EXPECT_EQ(table.GetCurrentRecord(), 1u);
    EXPECT_EQ(FirstField(table, 2), "b   ");
}

TEST(DbfTableChange, WithoutTodaysDateTheCountIsStillWritten)
{
    ScratchDrive drive;
    // The file starts with no records and a date of its own, 95, 1, 2, so any change to the date
    // by the two appends would be visible.
    drive.WriteFile("D.DBF", zq::writers::WriteDbfTable({ .date = { 95, 1, 2 }, .fields = { { "A", 'C', 2 }, { "B", 'C', 2 } } }));
    DateSource date(NoDate);
    ZQCDbfTable table;
    ASSERT_EQ(table.Open("Q:\\D", "", 4096, true), 0);
    ASSERT_EQ(AppendText(table, "r1"), 0);
    ASSERT_EQ(AppendText(table, "r2"), 0);
    const zq::writers::DbfHeader header = ReadDbfHeader(drive.ReadFile("D.DBF"));
    EXPECT_EQ(header.recordCount, 2u);
    EXPECT_EQ(header.year, 95);
    EXPECT_EQ(header.month, 1);
    EXPECT_EQ(header.day, 2);
    ZQCDbfTable reopened;
    ASSERT_EQ(reopened.Open("Q:\\D", "", 4096, true), 0);
    EXPECT_EQ(reopened.GetRecordCount(), 2u);
}

TEST(DbfTableChange, ReadOnlyTableRefusesAppendAndDeleteUnchanged)
{
    ScratchDrive drive;
    const std::vector<std::uint8_t> original
        = zq::writers::WriteDbfTable({ .fields = { { "A", 'C', 2 }, { "B", 'C', 2 } }, .records = { { "aa", "bb" }, { "cc", "dd" } } });
    drive.WriteFile("RO.DBF", original);
    for (bool deleting : { false, true }) {
        // Opening for writing is denied, yet Open succeeds, so the table can be read but not
        // changed. The fault is set again in each pass, before the open it must meet.
        plat::InjectWriteOpenError(ERROR_ACCESS_DENIED);
        ZQCDbfTable table;
        ASSERT_EQ(table.Open("Q:\\RO", "", 4096, true), 0);
        if (deleting)
            EXPECT_EQ(table.DeleteCurrentRecord(), kDbfWriteFailed);
        else
            EXPECT_EQ(AppendText(table, "zz"), kDbfWriteFailed);
        EXPECT_EQ(table.GetRecordCount(), 2u);
        EXPECT_EQ(table.GetCurrentRecord(), 1u);
        // Close returns the failure that the refused change left in the table, even though the
        // close itself has nothing to write.
        EXPECT_EQ(table.Close(false), kDbfWriteFailed);
        EXPECT_EQ(drive.ReadFile("RO.DBF"), original) << (deleting ? "delete" : "append");
    }
}

TEST(DbfTableChange, FailedAppendWriteLeavesCountAndHeader)
{
    ScratchDrive drive;
    ZQCDbfTable table;
    ASSERT_EQ(table.Open("Q:\\FULL", "A:C2|B:C2", 4096, true), 0);
    ASSERT_EQ(AppendText(table, "a1"), 0);
    // Taken after the first append, so the comparison at the end covers the header, the record and
    // the end byte. A failed append must not leave a partial record or a missing end byte.
    const std::vector<std::uint8_t> before = drive.ReadFile("FULL.DBF");
    plat::InjectHostFileFault(plat::HostFileFault::Write, ENOSPC);
    EXPECT_EQ(AppendText(table, "a2"), kDbfWriteFailed);
    EXPECT_EQ(table.GetRecordCount(), 1u);
    EXPECT_EQ(table.GetCurrentRecord(), 1u);
    EXPECT_EQ(ReadDbfHeader(drive.ReadFile("FULL.DBF")).recordCount, 1u);
    EXPECT_EQ(drive.ReadFile("FULL.DBF"), before);
}

TEST(DbfTableChange, FailedMoveWhileDeletingKeepsTheCount)
{
    ScratchDrive drive;
    ZQCDbfTable table;
    ASSERT_EQ(table.Open("Q:\\MV", "A:C2|B:C2", 4096, true), 0);
    for (const char* text : { "r1", "r2", "r3" })
        ASSERT_EQ(AppendText(table, text), 0);
    ASSERT_EQ(table.Goto(1), 0);
    // Deleting record 1 has to read records 2 and 3 to move them up, so a read fault stops the
    // move. The caller sees a write failure all the same, because the change was not made.
    plat::InjectHostFileFault(plat::HostFileFault::Read, EIO);
    EXPECT_EQ(table.DeleteCurrentRecord(), kDbfWriteFailed);
    EXPECT_EQ(table.GetRecordCount(), 3u);
    EXPECT_EQ(ReadDbfHeader(drive.ReadFile("MV.DBF")).recordCount, 3u);
}

// A disk that fails in the middle of a change: the change reports the failure, and a table
// opened afterwards holds the records it held before, never a count that its bytes do not back.
TEST(DbfTableChange, FaultsDuringChangesAreReportedAndTheTableReopensWhole)
{
    enum class Change { Append, DeleteFirst, DeleteLast, WriteCurrent, Close };
    struct Case {
        const char* name;
        Change change;
        plat::HostFileFault fault;
        int error;
        std::int16_t status;
        bool bytesUnchanged;
    };
    // The same fault gives different statuses: a full disk is a write failure for an append but
    // disk full for a rewrite, and a failed header update is reported as damaged. In the append
    // with the failing header read the bytes are not compared, but the reopened table must still
    // count three records.
    const Case cases[] = {
        { "append, the record write fails", Change::Append, plat::HostFileFault::Write, ENOSPC, kDbfWriteFailed, true },
        { "append, the header read fails", Change::Append, plat::HostFileFault::Read, EIO, kDbfDamaged, false },
        { "delete, a move write fails", Change::DeleteFirst, plat::HostFileFault::Write, ENOSPC, kDbfWriteFailed, true },
        { "delete, a move read fails", Change::DeleteFirst, plat::HostFileFault::Read, EIO, kDbfWriteFailed, true },
        { "delete of the last, the end byte fails", Change::DeleteLast, plat::HostFileFault::Write, EIO, kDbfWriteFailed, true },
        { "rewrite of a record fails", Change::WriteCurrent, plat::HostFileFault::Write, ENOSPC, kDbfDiskFull, true },
        { "close, the header write fails", Change::Close, plat::HostFileFault::Write, EIO, kDbfDamaged, true },
    };
    for (const Case& c : cases) {
        ScratchDrive drive;
        std::vector<std::uint8_t> before;
        {
            ZQCDbfTable table;
            ASSERT_EQ(table.Open("Q:\\FAULT", "A:C2|B:C2", 4096, true), 0);
            for (const char* text : { "r1", "r2", "r3" })
                ASSERT_EQ(AppendText(table, text), 0);
            before = drive.ReadFile("FAULT.DBF");
            // On record 3 nothing follows that would have to move, so the fault meets the end
            // byte. The other changes start at record 1, where a deletion has two records to move.
            ASSERT_EQ(table.Goto(c.change == Change::DeleteLast ? 3 : 1), 0);
            ZQCDbfRecord record(&table);
            // The record is filled before the fault is armed, so that just the change under test
            // can run into it.
            ASSERT_EQ(record.PutStringAt(0, "zz"), 0);
            plat::InjectHostFileFault(c.fault, c.error);
            std::int16_t status = 0;
            switch (c.change) {
            case Change::Append: status = table.AppendRecord(record); break;
            case Change::DeleteFirst:
            case Change::DeleteLast: status = table.DeleteCurrentRecord(); break;
            case Change::WriteCurrent: status = table.WriteCurrent(record); break;
            case Change::Close: status = table.Close(false); break;
            }
            // Disarmed before the block ends, so that the table's destructor and the reopening
            // below work on a sound disk.
            plat::InjectHostFileFault(c.fault, 0);
            EXPECT_EQ(status, c.status) << c.name;
            EXPECT_EQ(table.GetError(), c.status) << c.name << ": the failure stays in the table";
        }
        // Compared after the block, so a destructor that wrote to the file after the failure would
        // be caught as well.
        if (c.bytesUnchanged) {
            EXPECT_EQ(drive.ReadFile("FAULT.DBF"), before) << c.name;
        }
        ZQCDbfTable reopened;
        ASSERT_EQ(reopened.Open("Q:\\FAULT", "", 4096, true), 0) << c.name;
        EXPECT_EQ(reopened.GetRecordCount(), 3u) << c.name;
        // Here "zz" would mean that the failed rewrite got through, and "r2" that the failed
        // deletion had moved records.
        EXPECT_EQ(FirstField(reopened, 1), "r1") << c.name;
        EXPECT_EQ(FirstField(reopened, 3), "r3") << c.name;
    }
}

TEST(DbfTableClose, CloseDeletesOnlyAHealthyTable)
{
    ScratchDrive drive;
    {
        ZQCDbfTable table;
        ASSERT_EQ(table.Open("Q:\\GONE", "A:C1|B:C1", 4096, true), 0);
        ASSERT_EQ(table.Close(true), 0);
        EXPECT_EQ(TableFileExists("Q:\\GONE", "DBF"), kDbfFileNotFound);
    }
    // Ten bytes are fewer than the 32 of the fixed header, so Open reports damage. Close with true
    // must then return that same status and leave the file alone, so that a table that could not
    // be read is not lost.
    drive.WriteFile("BAD.DBF", { 3, 0, 0, 0, 0, 0, 0, 0, 5, 0 });
    ZQCDbfTable table;
    ASSERT_EQ(table.Open("Q:\\BAD", "A:C1|B:C1", 4096, true), kDbfDamaged);
    EXPECT_EQ(table.Close(true), kDbfDamaged);
    EXPECT_EQ(TableFileExists("Q:\\BAD", "DBF"), 0) << "a table whose open failed keeps its file";
}

}
