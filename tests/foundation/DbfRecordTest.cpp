// Record objects, fields and the search: number and date formats, the empty values, name lookup,
// the search by template across chunks and letter case, the keyed table's updates, real tables
// written by other programs, and tables of this engine read by an independent reader.
#include "foundation/DbfStatus.h"
#include "foundation/ZQCDbfRecord.h"
#include "foundation/ZQCDbfTable.h"
#include "tools/writers/DbfWriter.h"
#include "tests/support/ScratchDrive.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zq::test::ScratchDrive;

// The bytes of the named field in the record image.
std::string FieldBytes(ZQCDbfRecord& record, const char* name)
{
    std::int32_t index = -1;
    // The failures come back as marker texts, which no expected value equals, so a wrong name
    // shows up in the caller's comparison.
    if (record.FindField(name, index) != 0)
        return "<no field>";
    DbfFieldView field;
    if (record.FieldInfo(index, field) != 0)
        return "<no info>";
    // The length is needed because a field has no terminator; its bytes run straight on into the
    // next field of the record.
    return std::string(reinterpret_cast<const char*>(field.data), field.length);
}

class DbfRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The drive is new and empty, so opening with a field list creates the table. The fields
        // are numbered from 0 in this order: NAME 0, N 1, P 2, S 3, DAY 4, OK 5, MEMO 6. The tests
        // below use these numbers, so a change of order breaks them.
        ASSERT_EQ(m_Table.Open("Q:\\R", "NAME:C20|N:N10|P:N10.2|S:N3|DAY:D|OK:L|MEMO:M", 4096, true), 0);
    }

    ScratchDrive m_Drive;
    // Declared after the drive and therefore destroyed before it, so the table never outlives the
    // place its files are in.
    ZQCDbfTable m_Table;
};

TEST_F(DbfRecordTest, NumbersAreWrittenInTheFieldsFormat)
{
    struct Case {
        const char* name;
        const char* field;
        double value;
        const char* stored;
    };
    // Without decimals the value is cut, so -7.9 gives -7; with decimals it is rounded. 2.005
    // still gives 2.00, because the nearest double lies slightly below 2.005. Numbers are
    // right-aligned in the field's width, and zero in a date field is the empty date, 19000101.
    const Case cases[] = {
        { "integer", "N", 42, "        42" },         { "zero is the empty value", "N", 0, "         0" },
        { "negative", "N", -7, "        -7" },        { "cut toward zero", "N", -7.9, "        -7" },
        { "two decimals", "P", 3.14159, "      3.14" }, { "zero with decimals", "P", 0, "      0.00" },
        { "rounded decimals", "P", 2.005, "      2.00" }, { "fills the width", "S", 999, "999" },
        { "logical true", "OK", 5, "T" },               { "logical false", "OK", 0, "F" },
        { "date from an integer", "DAY", 19991231, "19991231" }, { "date zero", "DAY", 0, "19000101" },
        { "memo zero", "MEMO", 0, "0000000000" },
    };
    for (const Case& c : cases) {
        ZQCDbfRecord record(&m_Table);
        std::int32_t index = -1;
        ASSERT_EQ(record.FindField(c.field, index), 0) << c.name;
        EXPECT_EQ(record.SetDoubleAt(index, c.value), 0) << c.name;
        EXPECT_EQ(FieldBytes(record, c.field), c.stored) << c.name;
    }
    ZQCDbfRecord record(&m_Table);
    EXPECT_EQ(record.PutInt("N", 42), 0);
    EXPECT_EQ(FieldBytes(record, "N"), "        42");
    // Leading blanks are skipped and reading stops at the x, so 12.5 is stored with the field's
    // two decimals.
    EXPECT_EQ(record.PutString("P", "  12.5xyz"), 0) << "the number's leading text counts";
    EXPECT_EQ(FieldBytes(record, "P"), "     12.50");
}

TEST_F(DbfRecordTest, NumberThatDoesNotFitKeepsTheOldBytes)
{
    struct Case {
        const char* name;
        const char* field;
        const char* text;
    };
    // With two decimals 12345678.5 becomes 12345678.50, which is 11 characters in a field of 10.
    // 1e30 is a valid double, but a field without decimals goes through a 64-bit integer, which
    // cannot hold it.
    const Case cases[] = {
        { "four digits in three", "S", "1234" }, { "beyond a double", "N", "1e999" }, { "too wide with decimals", "P", "12345678.5" },
        { "beyond 64 bits", "N", "1e30" },
    };
    for (const Case& c : cases) {
        ZQCDbfRecord record(&m_Table);
        // A value is stored first so that keeping the old bytes can be told from emptying the
        // field.
        ASSERT_EQ(record.PutString(c.field, "7"), 0);
        const std::string before = FieldBytes(record, c.field);
        EXPECT_EQ(record.PutString(c.field, c.text), kDbfOutOfRange) << c.name;
        EXPECT_EQ(record.GetStatus(), kDbfOutOfRange) << c.name << ": the record object keeps the failure";
        EXPECT_EQ(FieldBytes(record, c.field), before) << c.name;
        EXPECT_EQ(m_Table.AppendRecord(record), kDbfOutOfRange) << c.name << ": a failed record is not appended";
        EXPECT_EQ(m_Table.GetRecordCount(), 0u) << c.name;
        // Without this a record object that once failed would go on refusing; Attach is the way to
        // use it again.
        EXPECT_EQ(record.Attach(&m_Table), 0) << "binding again starts afresh";
    }
}

TEST_F(DbfRecordTest, PackedDateAndTextFields)
{
    ZQCDbfRecord record(&m_Table);
    // A packed date has the year in the high 16 bits, then a byte for the month and a byte for the
    // day. This one is 0x07D0061B.
    EXPECT_EQ(record.Field(4).SetLong(2000 << 16 | 6 << 8 | 27).GetStatus(), 0);
    EXPECT_EQ(FieldBytes(record, "DAY"), "20000627");
    // The year here is 65535, which does not fit the four digits that a date field has for it.
    EXPECT_EQ(record.SetLongAt(4, static_cast<std::int32_t>(0xFFFF0101)), kDbfOutOfRange) << "a five-digit year";

    // The first record now keeps its failure and would refuse further calls, so the text checks
    // need a new one.
    ZQCDbfRecord names(&m_Table);
    EXPECT_EQ(names.PutString("NAME", "Anna"), 0);
    EXPECT_EQ(FieldBytes(names, "NAME"), "Anna" + std::string(16, ' '));
    // The size given to GetString leaves out the terminator, so the buffer is one byte longer than
    // the field. The padding blanks come back with the text.
    char buffer[21];
    EXPECT_EQ(names.GetString("NAME", buffer, 20), 0);
    EXPECT_EQ(std::string(buffer), "Anna" + std::string(16, ' '));
    char shortBuffer[4];
    EXPECT_EQ(names.GetString("NAME", shortBuffer, 3), 0);
    EXPECT_STREQ(shortBuffer, "Ann");
    // Text that is too long is cut to the field and reported as success, whereas a number that
    // does not fit is refused.
    EXPECT_EQ(names.PutString("NAME", std::string(30, 'x').c_str()), 0);
    EXPECT_EQ(FieldBytes(names, "NAME"), std::string(20, 'x'));
    EXPECT_EQ(names.GetString("NAME", buffer, 0), kDbfNoRoom);
}

TEST_F(DbfRecordTest, IntegersReadFromTheFieldText)
{
    struct Case {
        const char* field;
        const char* text;
        std::int16_t status;
        std::int32_t value;
    };
    // The character field lets texts through that a numeric field would reformat. A fraction is
    // cut toward zero, reading stops at the first character that is no digit, and text without
    // digits gives 0. A logical field set from a question mark reads as 1.
    const Case cases[] = {
        { "N", "123", 0, 123 },   { "P", "-4.75", 0, -4 },        { "N", "", 0, 0 },
        { "NAME", "2147483647", 0, 2147483647 }, { "NAME", "-2147483648", 0, -2147483647 - 1 },
        { "NAME", "2147483648", kDbfOutOfRange, 0 }, { "NAME", "12abc", 0, 12 }, { "NAME", "abc", 0, 0 },
        { "OK", "T", 0, 1 },      { "OK", "?", 0, 1 },            { "OK", "F", 0, 0 },
    };
    for (const Case& c : cases) {
        ZQCDbfRecord record(&m_Table);
        ASSERT_EQ(record.PutString(c.field, c.text), 0) << c.field << " " << c.text;
        // No case expects -99, so a call that answers 0 without setting the value is noticed.
        std::int32_t value = -99;
        EXPECT_EQ(record.GetInt(c.field, value), c.status) << c.field << " " << c.text;
        // After a failure the value is not looked at; a caller should not use it either.
        if (c.status == 0) {
            EXPECT_EQ(value, c.value) << c.field << " " << c.text;
        }
    }
}

TEST_F(DbfRecordTest, EmptyValuesByType)
{
    ZQCDbfRecord record(&m_Table);
    // The seven indexes cover the whole record. An empty text stores the empty value of the
    // field's type and does not fail. An empty date therefore looks the same as 1 January 1900,
    // and an empty logical the same as false.
    for (std::int32_t index = 0; index < 7; ++index)
        ASSERT_EQ(record.PutStringAt(index, ""), 0);
    EXPECT_EQ(FieldBytes(record, "NAME"), std::string(20, ' '));
    EXPECT_EQ(FieldBytes(record, "N"), "         0");
    EXPECT_EQ(FieldBytes(record, "P"), "      0.00");
    EXPECT_EQ(FieldBytes(record, "DAY"), "19000101");
    EXPECT_EQ(FieldBytes(record, "OK"), "F");
    EXPECT_EQ(FieldBytes(record, "MEMO"), "0000000000");
}

TEST_F(DbfRecordTest, NamesAreUpperCasedAndEndAtASpace)
{
    ZQCDbfRecord record(&m_Table);
    EXPECT_EQ(record.FieldByName("name").SetString("x").GetStatus(), 0);
    // The name ends at the first blank, so this sets field N, as the next line reads back.
    EXPECT_EQ(record.FieldByName("N trailing words").SetString("5").GetStatus(), 0);
    EXPECT_EQ(record.FieldByName("N").GetLong(), 5);
    // NAMES must not be taken for NAME, so a name has to match in full. The accessor for a missing
    // field can still be used: its setters repeat the failure, its data is null and its number is
    // 0.
    ZQCDbfField missing = record.FieldByName("NAMES");
    EXPECT_EQ(missing.GetStatus(), kDbfBadField);
    EXPECT_EQ(missing.SetString("changed").GetStatus(), kDbfBadField);
    EXPECT_EQ(missing.GetData(), nullptr);
    EXPECT_EQ(missing.GetLong(), 0);
    // The last field is number 6, so 7 is the first index out of range.
    EXPECT_EQ(record.Field(7).GetStatus(), kDbfBadField);
    EXPECT_EQ(record.GetStatus(), 0) << "an accessor's failure stays in the accessor";
    // The same kind of mistake has another status here than through an accessor, and it stays in
    // the record object, so the valid call that follows fails too.
    EXPECT_EQ(record.PutString("", "x"), kDbfNoSuchField);
    EXPECT_EQ(record.PutString("NAME", "y"), kDbfNoSuchField) << "the record object keeps its failure";

    ZQCDbfRecord unbound;
    EXPECT_EQ(unbound.PutStringAt(0, "x"), kDbfNoTable);
}

TEST_F(DbfRecordTest, FindMatchesKeyFieldsWithOrWithoutCase)
{
    // N is ten times the length of the name: 40 for ANNA, 30 for Ben and 40 for CARL. The number
    // read back later shows that the whole record was loaded and not just the key.
    for (const char* name : { "ANNA", "Ben", "CARL" }) {
        ZQCDbfRecord record(&m_Table);
        ASSERT_EQ(record.PutString("NAME", name), 0);
        ASSERT_EQ(record.PutInt("N", static_cast<std::int32_t>(std::string(name).size()) * 10), 0);
        ASSERT_EQ(m_Table.AppendRecord(record), 0);
    }
    struct Case {
        const char* key;
        std::uint32_t flags;
        std::int16_t status;
        std::uint32_t record;
    };
    // The key is compared over the full width of the field with its padding, so ANN does not find
    // ANNA. Without the flag, letter case must agree in full.
    const Case cases[] = {
        { "carl", kDbfFindIgnoreCase, 0, 3 }, { "carl", 0, kDbfNoMatch, 0 }, { "Ben", 0, 0, 2 },
        { "BEN", 0, kDbfNoMatch, 0 },          { "ANN", kDbfFindIgnoreCase, kDbfNoMatch, 0 },
    };
    for (const Case& c : cases) {
        ZQCDbfRecord query(&m_Table);
        ZQCDbfRecord result(&m_Table);
        ASSERT_EQ(query.PutString("NAME", c.key), 0);
        EXPECT_EQ(result.Find(query, c.flags), c.status) << c.key;
        EXPECT_EQ(result.GetStatus(), 0) << c.key << ": a miss is answered, not kept";
        if (c.status != 0)
            continue;
        // A match also moves the table: the record found becomes the current one.
        EXPECT_EQ(m_Table.GetCurrentRecord(), c.record) << c.key;
        std::int32_t value = 0;
        EXPECT_EQ(result.GetInt("N", value), 0);
        EXPECT_EQ(value, static_cast<std::int32_t>(std::string(c.key).size()) * 10) << c.key;
    }

    // After a miss the same record object is filled and appended, as the user table saves.
    ZQCDbfRecord query(&m_Table);
    // The same object serves for the search and for the append, which works because a miss leaves
    // no failure behind in it.
    ZQCDbfRecord result(&m_Table);
    ASSERT_EQ(query.PutString("NAME", "Dora"), 0);
    ASSERT_EQ(result.Find(query, kDbfFindIgnoreCase), kDbfNoMatch);
    ASSERT_EQ(result.PutString("NAME", "Dora"), 0);
    EXPECT_EQ(m_Table.AppendRecord(result), 0);
    EXPECT_EQ(m_Table.GetRecordCount(), 4u);

    ZQCDbfRecord noKey(&m_Table);
    EXPECT_EQ(result.Find(noKey, 0), kDbfBadArgument) << "a template with no field set";
    ZQCDbfRecord memoOnly(&m_Table);
    ASSERT_EQ(memoOnly.PutStringAt(6, "1"), 0);
    // A new searcher, so that the answer cannot be a failure kept from the search before it.
    ZQCDbfRecord searcher(&m_Table);
    EXPECT_EQ(searcher.Find(memoOnly, 0), kDbfBadArgument) << "memo fields are never keys";
}

TEST(DbfRecordSearch, SearchReadsEveryChunkAndUsesEveryKey)
{
    ScratchDrive drive;
    ZQCDbfTable table;
    // 511-byte records: a chunk holds 127 of them.
    ASSERT_EQ(table.Open("Q:\\WIDE", "A:C250|B:C250|K:N10", 4096, true), 0);
    constexpr int kRecords = 300;
    // Column A alone matches every second record, so a search has to use K as well to reach the
    // wanted one. B is never set; it just makes the records wide.
    for (int i = 1; i <= kRecords; ++i) {
        ZQCDbfRecord record(&table);
        ASSERT_EQ(record.PutString("A", i % 2 ? "odd" : "even"), 0);
        ASSERT_EQ(record.PutInt("K", i), 0);
        ASSERT_EQ(table.AppendRecord(record), 0);
    }
    // 127 and 128 are the last record of the first chunk and the first of the second, 254 and 255
    // the same one chunk later. 300 ends the third chunk, which holds just 46 records.
    for (int wanted : { 1, 127, 128, 254, 255, 300 }) {
        ZQCDbfRecord query(&table);
        ZQCDbfRecord result(&table);
        ASSERT_EQ(query.PutString("A", wanted % 2 ? "odd" : "even"), 0);
        ASSERT_EQ(query.PutInt("K", wanted), 0);
        EXPECT_EQ(result.Find(query, 0), 0) << wanted;
        EXPECT_EQ(table.GetCurrentRecord(), static_cast<std::uint32_t>(wanted));
    }
    ZQCDbfRecord query(&table);
    ZQCDbfRecord result(&table);
    ASSERT_EQ(query.PutString("A", "odd"), 0);
    // Record 2 has "even" in A, so each of the two keys has matches, but no record matches both.
    ASSERT_EQ(query.PutInt("K", 2), 0);
    EXPECT_EQ(result.Find(query, 0), kDbfNoMatch) << "every key must match";
}

TEST(DbfKeyedTable, BumpCounterAppendsOnceThenCounts)
{
    ScratchDrive drive;
    ZQCDbfKeyedTable table;
    ASSERT_EQ(table.Open("Q:\\COVERAGE", "PAGE:C8|ACCESSED:N10", 4096, true), 0);
    // Going to the first record of an empty table is a failure, not a quiet success, so a caller
    // must expect this status from a new table.
    EXPECT_EQ(table.GoTop(), kDbfNotOpenOrEmpty);
    // A key that is not there yet is appended with the count 1, and later calls raise it in place:
    // INTRO goes 1, 2, 3 over its three calls while GLOBE stays a record of its own.
    EXPECT_EQ(table.BumpCounter("INTRO"), 0);
    EXPECT_EQ(table.GetRecordCount(), 1u);
    EXPECT_EQ(table.BumpCounter("INTRO"), 0);
    EXPECT_EQ(table.BumpCounter("GLOBE"), 0);
    EXPECT_EQ(table.BumpCounter("INTRO"), 0);
    EXPECT_EQ(table.GetRecordCount(), 2u);
    // PutKeyValue replaces the number and does not add to it, so GLOBE goes from 1 to 40.
    EXPECT_EQ(table.PutKeyValue("GLOBE", 40), 0);
    EXPECT_EQ(table.BumpCounter("intro"), 0) << "keys compare exactly by default";
    EXPECT_EQ(table.GetRecordCount(), 3u);
    EXPECT_EQ(table.BumpCounter(nullptr), kDbfBadArgument);
    // The table is closed before the file is read, so that what the checks see is what it left on
    // disk.
    ASSERT_EQ(table.Close(false), 0);

    const std::vector<std::uint8_t> file = drive.ReadFile("COVERAGE.DBF");
    // The text is the 8-character key followed by the 10-character number, without the deletion
    // flag.
    EXPECT_EQ(zq::writers::DbfRecordText(file, 1), "INTRO            3");
    EXPECT_EQ(zq::writers::DbfRecordText(file, 2), "GLOBE           40");
    EXPECT_EQ(zq::writers::DbfRecordText(file, 3), "intro            1");
}

TEST(DbfKeyedTable, KeyOfEightCharactersFillsTheField)
{
    ScratchDrive drive;
    ZQCDbfKeyedTable table;
    table.SetExactCase(false);
    ASSERT_EQ(table.Open("Q:\\OFFSETS", "PAGE:C8|OFFSET:N10", 4096, true), 0);
    // The key uses all 8 characters and leaves no room for a terminator in the field, so neither
    // storing nor comparing it may depend on one.
    EXPECT_EQ(table.PutKeyValue("ABCDEFGH", 1), 0);
    EXPECT_EQ(table.PutKeyValue("abcdefgh", 2), 0) << "found without regard to case";
    EXPECT_EQ(table.GetRecordCount(), 1u);
    // Searching by the number shows that the second call replaced 1 with 2 in the existing record.
    ZQCDbfRecord query(&table);
    ASSERT_EQ(query.PutString("OFFSET", "2"), 0);
    ZQCDbfRecord found(&table);
    ASSERT_EQ(found.Find(query, 0), 0);
    // The key keeps the spelling it was first stored with. The length is given because the field's
    // bytes carry no terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(found.FieldByName("PAGE").GetData()), 8), "ABCDEFGH");
}

// The corpus tables, copied beside the test so that the engine's header rewrite never reaches the
// shared files.
class DbfCorpus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests below can rely
        // on the directory.
        ASSERT_TRUE(std::filesystem::is_directory(std::string(ZQ_CORPUS_DIR) + "/dbf"))
            << "the shared corpus is missing: " << ZQ_CORPUS_DIR << "/dbf (set ZQ_CORPUS_DIR when configuring)";
    }

    void Copy(const std::string& name)
    {
        // Binary mode keeps the bytes unchanged. A table that cannot be read arrives as an empty
        // file, and the test then fails when it opens it.
        std::ifstream in(std::string(ZQ_CORPUS_DIR) + "/dbf/" + name, std::ios::binary);
        m_Drive.WriteFile(name, std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }

    ScratchDrive m_Drive;
};

// One row of the printed field list, in the order in which its columns are read.
struct SummaryField {
    std::string name;
    char type;
    int length;
    int decimals;
};

// The fields and record count that another reader printed for the table.
bool ReadSummary(const std::string& table, std::vector<SummaryField>& fields, std::uint32_t& records)
{
    std::ifstream in(std::string(ZQ_CORPUS_DIR) + "/dbf/" + table + "_summary.txt");
    std::string line;
    bool inFields = false;
    // Rows count as fields only after the dashed line; what stands before it is heading, of which
    // just the record count is used. The label has 8 characters, and stoul skips the blanks after
    // it.
    while (std::getline(in, line)) {
        if (line.rfind("Records:", 0) == 0)
            records = static_cast<std::uint32_t>(std::stoul(line.substr(8)));
        else if (line.rfind("----", 0) == 0)
            inFields = true;
        else if (inFields && !line.empty()) {
            std::istringstream row(line);
            SummaryField field;
            row >> field.name >> field.type >> field.length >> field.decimals;
            fields.push_back(field);
        }
    }
    // False covers a missing summary as well as one without rows, so a comparison against nothing
    // cannot pass.
    return !fields.empty();
}

TEST_F(DbfCorpus, TablesOfOtherProgramsOpenWithTheirFieldsAndRecords)
{
    for (const std::string name : { "dbase_03", "dbase_83", "dbase_8b" }) {
        Copy(name + ".dbf");
        std::vector<SummaryField> expected;
        std::uint32_t records = 0;
        ASSERT_TRUE(ReadSummary(name, expected, records)) << name;
        ZQCDbfTable table;
        ASSERT_EQ(table.Open(("Q:\\" + name).c_str(), "", 4096, true), 0) << name;
        EXPECT_EQ(table.GetRecordCount(), records) << name;
        // This has to stop the test, because the loop below uses the table's field numbers to
        // index the expected list.
        ASSERT_EQ(table.GetFieldCount(), expected.size()) << name;
        // Starts at 1 for the deletion flag that stands before the first field.
        std::uint32_t recordLength = 1;
        for (std::uint16_t i = 0; i < table.GetFieldCount(); ++i) {
            DbfFieldDescriptor field;
            ASSERT_TRUE(table.DescribeField(i, field));
            EXPECT_EQ(field.name, expected[i].name) << name << " field " << i;
            EXPECT_EQ(field.type, expected[i].type) << name << " field " << i;
            EXPECT_EQ(field.length, expected[i].length) << name << " field " << i;
            EXPECT_EQ(field.decimals, expected[i].decimals) << name << " field " << i;
            recordLength += field.length;
        }
        EXPECT_EQ(table.GetRecordLength(), recordLength) << name;
        EXPECT_EQ(table.GetMemoBlockSize(), 0u) << name << ": a .dbt memo file is not this engine's";
        // Every record reads, and each begins with a deletion flag.
        std::vector<std::uint8_t> bytes(table.GetRecordLength());
        // Records are numbered from 1, unlike fields, which are numbered from 0.
        for (std::uint32_t n = 1; n <= records; ++n) {
            ASSERT_EQ(table.Goto(n), 0) << name << " record " << n;
            ASSERT_EQ(table.ReadCurrent(bytes.data(), 1, table.GetRecordLength()), 0) << name << " record " << n;
            EXPECT_TRUE(bytes[0] == ' ' || bytes[0] == '*') << name << " record " << n;
        }
    }
}

TEST_F(DbfCorpus, FieldValuesReadAsAnotherReaderShowsThem)
{
    Copy("dbase_03.dbf");
    ZQCDbfTable table;
    ASSERT_EQ(table.Open("Q:\\dbase_03", "", 4096, true), 0);
    ASSERT_EQ(table.GoTop(), 0);
    ZQCDbfRecord query(&table);
    // The fields are reached by number, because lookup by name fails for the mixed-case names in
    // this table.
    ASSERT_EQ(query.Field(0).SetString("0507121").GetStatus(), 0);
    ZQCDbfRecord first(&table);
    ASSERT_EQ(first.Find(query, 0), 0);
    EXPECT_EQ(table.GetCurrentRecord(), 1u);
    struct Case {
        std::int32_t field;
        const char* text;
    };
    const Case cases[] = { { 1, "CMP                 " }, { 9, "10:56:30am" }, { 10, "  5.2" }, { 12, "Postprocessed Code" } };
    for (const Case& c : cases) {
        char buffer[64];
        // The length of the expected text limits what is read, so a longer field is compared by
        // its beginning.
        ASSERT_EQ(first.GetStringAt(c.field, buffer, std::string(c.text).size()), 0);
        EXPECT_STREQ(buffer, c.text) << "field " << c.field;
    }
    EXPECT_EQ(first.FieldByName("Point_ID").GetStatus(), kDbfBadField) << "names are matched upper-cased";
}

TEST(DbfIndependentReader, TablesOfThisEngineReadTheSameInDbfdump)
{
    const char* reader = "/usr/bin/dbfdump";
    if (!std::filesystem::exists(reader))
        GTEST_SKIP() << "dbfdump (Debian package shapelib) is not installed";
    ScratchDrive drive;
    {
        // The inner block ends the table object before dbfdump reads the file from outside.
        ZQCDbfTable table;
        ASSERT_EQ(table.Open("Q:\\USERS", "NAME:C12|SET:N3|SCORE:N8.2|SEEN:D|OK:L", 4096, true), 0);
        const std::array<const char*, 3> names = { "Anna", "Ben", "Carl" };
        for (std::size_t i = 0; i < names.size(); ++i) {
            ZQCDbfRecord record(&table);
            ASSERT_EQ(record.PutString("NAME", names[i]), 0);
            ASSERT_EQ(record.PutInt("SET", static_cast<std::int32_t>(i + 1)), 0);
            // The scores are 0, 10.25 and 20.50. The dates are 3, 4 and 5 February 2001, and the
            // logical is true for Anna and Carl and false for Ben.
            ASSERT_EQ(record.SetDoubleAt(2, 10.25 * static_cast<double>(i)), 0);
            ASSERT_EQ(record.SetLongAt(3, 2001 << 16 | 2 << 8 | static_cast<std::int32_t>(i + 3)), 0);
            ASSERT_EQ(record.SetIntAt(4, static_cast<std::int32_t>((i + 1) % 2)), 0);
            ASSERT_EQ(table.AppendRecord(record), 0);
        }
        // Ben is deleted, so the other reader must list Carl as its second record, which it
        // numbers 1.
        ASSERT_EQ(table.Goto(2), 0);
        ASSERT_EQ(table.DeleteCurrentRecord(), 0);
    }
    // Error output is joined to the normal output so that it appears in the failure message if the
    // command fails.
    const std::string command = std::string(reader) + " -h -m -r '" + drive.HostPath("USERS.DBF") + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char chunk[512];
    // fread answers 0 at the end of the output, which ends the loop; got keeps a short last piece
    // from adding stale bytes.
    while (std::size_t got = std::fread(chunk, 1, sizeof chunk, pipe))
        output.append(chunk, got);
    ASSERT_EQ(pclose(pipe), 0) << output;
    // dbfdump prints numbers left-aligned in the field's width.
    const char* expected[] = {
        "Field 0: Type=C/String, Title=`NAME', Width=12, Decimals=0",
        "Field 2: Type=N/Double, Title=`SCORE', Width=8, Decimals=2",
        "Title=`SEEN', Width=8, Decimals=0",
        "Record: 0\nNAME: Anna        \nSET: 1  \nSCORE: 0.00    \nSEEN: 20010203\nOK: T\n",
        "Record: 1\nNAME: Carl        \nSET: 3  \nSCORE: 20.50   \nSEEN: 20010205\nOK: T\n",
    };
    for (const char* text : expected)
        EXPECT_NE(output.find(text), std::string::npos) << text << "\n--- dbfdump:\n" << output;
    // Numbers start at 0, so a record 2 would mean that the deleted one is still listed.
    EXPECT_EQ(output.find("Record: 2"), std::string::npos) << output;
}

}
