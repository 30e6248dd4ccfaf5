// Damaged tables: a small table and its memo file cut short at every byte and with every header
// and descriptor byte changed, each opened and then read, searched, appended to and deleted from.
// Whatever the bytes, the engine answers a status, and a table it accepts stays consistent: what
// it appends is there, with the right count, when the table is opened again.
#include "foundation/DbfStatus.h"
#include "foundation/ZQCDbfRecord.h"
#include "foundation/ZQCDbfTable.h"
#include "tools/writers/DbfWriter.h"
#include "tests/support/ScratchDrive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using zq::writers::DbfTableSpec;
using zq::writers::ReadDbfHeader;
using zq::test::ScratchDrive;

// Built once and shared by the tests below. A record takes 1 + 6 + 7 + 8 + 1 + 10 = 33 bytes with
// its deletion flag. The third record holds a score that is no number, a blank date and an
// undecided logical, so odd values are met even where the bytes are left alone.
const DbfTableSpec& SmallTable()
{
    static const DbfTableSpec spec {
        .fields = { { "NAME", 'C', 6 }, { "SCORE", 'N', 7, 2 }, { "BORN", 'D', 8 }, { "OK", 'L', 1 }, { "NOTE", 'M', 10 } },
        .records = { { "anna", "  12.50", "19990101", "T", "0000000001" },
            { "BEN", "   -3", "20000627", "F", "0000000000" }, { "cleo", "x", "", "?", "" } },
    };
    return spec;
}

// Reads every field of every record, searches and changes the table; returns a line for the
// first broken promise, empty when none.
std::string Exercise(ScratchDrive& drive, const char* name)
{
    ZQCDbfTable table;
    // A refusal counts as a pass, because damaged bytes may be turned down with any status. The
    // promises below bind a table only once it has been accepted.
    if (table.Open((std::string("Q:\\") + name).c_str(), "", 4096, true) != 0)
        return {};
    const std::string file = std::string(name) + ".DBF";
    const std::uint32_t count = table.GetRecordCount();
    const std::vector<std::uint8_t> bytes = drive.ReadFile(file);
    // The product is taken in 64 bits. A damaged count such as 0xFF000003 times 33 would wrap in
    // 32 bits and could seem to fit the file.
    if (table.GetHeaderLength() + static_cast<std::uint64_t>(count) * table.GetRecordLength() > bytes.size())
        return "the records of an accepted table lie beyond the file";

    ZQCDbfRecord record(&table);
    // An accepted table may be empty, and GoTop fails on an empty one, so the walk and the search
    // need at least one record.
    if (count > 0) {
        std::uint32_t seen = 0;
        std::int16_t step = table.GoTop();
        // The loop stops at the first status that is not 0 and does not tell the end from a
        // failure. The comparison of seen with count afterwards catches a walk that broke off
        // early.
        for (; step == 0; step = table.Next()) {
            ++seen;
            std::vector<char> all(table.GetRecordLength());
            if (table.ReadCurrent(all.data(), 1, table.GetRecordLength()) != 0)
                return "a record of an accepted table does not read";
            ZQCDbfRecord current(&table);
            // The statuses are dropped because a damaged type or length may rightly refuse any of
            // these calls; they just have to return. A record object keeps its first failure, so
            // Attach at the end of each round clears it for the next field.
            for (std::int32_t field = 0; field < table.GetFieldCount(); ++field) {
                // The size passed on is 299, since GetStringAt does not count the terminator in
                // it.
                char text[300];
                std::int32_t value = 0;
                (void)current.GetStringAt(field, text, sizeof text - 1);
                (void)current.GetIntAt(field, value);
                (void)current.SetEmpty(field);
                (void)current.PutStringAt(field, "12345678901234567890");
                (void)current.SetDoubleAt(field, -1e300);
                (void)current.SetLongAt(field, 0x07D0061B);
                (void)current.Attach(&table);
            }
        }
        if (seen != count)
            return "walking the table met " + std::to_string(seen) + " of " + std::to_string(count) + " records";
        ZQCDbfRecord wanted(&table);
        (void)wanted.PutStringAt(0, "anna");
        // A damaged first field may refuse the text, which leaves the template without a key. That
        // is answered with kDbfBadArgument and is as acceptable here as a miss.
        const std::int16_t found = record.Find(wanted, kDbfFindIgnoreCase);
        if (found != 0 && found != kDbfNoMatch && found != kDbfBadArgument)
            return "a search of an accepted table failed with " + std::to_string(found);
    }

    ZQCDbfRecord added(&table);
    (void)added.PutStringAt(0, "zed");
    // The status of PutStringAt is not lost: a record that failed to take its text is refused by
    // AppendRecord with the failure it kept, and is reported here.
    const std::int16_t appended = table.AppendRecord(added);
    if (appended != 0)
        return "an append to an accepted table failed with " + std::to_string(appended);
    if (table.GetRecordCount() != count + 1)
        return "an append did not count its record";
    // There is no Goto before the read, so this also checks that an append makes the new record
    // the current one.
    std::vector<std::uint8_t> last(table.GetRecordLength());
    if (table.ReadCurrent(last.data(), 1, table.GetRecordLength()) != 0
        || std::vector<std::uint8_t>(added.GetImage(), added.GetImage() + table.GetRecordLength()) != last)
        return "the appended record does not read back";
    if (count > 0) {
        if (table.GoTop() != 0 || table.DeleteCurrentRecord() != 0)
            return "deleting the first record failed";
    }
    // Taken after both the append and the deletion, so it is the count the table itself ended with
    // and the one the file has to show.
    const std::uint32_t kept = table.GetRecordCount();
    if (table.Close(false) != 0)
        return "closing failed";

    ZQCDbfTable reopened;
    if (reopened.Open((std::string("Q:\\") + name).c_str(), "", 4096, true) != 0)
        return "the table does not open again after a change";
    if (reopened.GetRecordCount() != kept)
        return "the count after reopening is " + std::to_string(reopened.GetRecordCount()) + ", not " + std::to_string(kept);
    // The header is also read by the writer's own parser, so a wrong count on disk is found even
    // if the engine comes to the right one when it opens the table.
    if (ReadDbfHeader(drive.ReadFile(file)).recordCount != kept)
        return "the header count is stale";
    return {};
}

TEST(DbfDamaged, TableCutShortAtEveryByte)
{
    const std::vector<std::uint8_t> whole = zq::writers::WriteDbfTable(SmallTable());
    const std::vector<std::uint8_t> memo = zq::writers::WriteMemoHeader(2, 64);
    ScratchDrive drive;
    // The range includes both ends: size 0 is an empty file and the last round is the undamaged
    // table.
    for (std::size_t size = 0; size <= whole.size(); ++size) {
        drive.WriteFile("CUT.DBF", std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
        // Both files are written anew in each round, because Exercise appends to and deletes from
        // the table it is given.
        drive.WriteFile("CUT.FPT", memo);
        const std::string broken = Exercise(drive, "CUT");
        ASSERT_TRUE(broken.empty()) << "cut to " << size << " bytes: " << broken;
    }
}

TEST(DbfDamaged, EveryHeaderAndDescriptorByteChanged)
{
    const std::vector<std::uint8_t> whole = zq::writers::WriteDbfTable(SmallTable());
    const std::uint16_t headerLength = ReadDbfHeader(whole).headerLength;
    const std::uint8_t values[] = { 0x00, 0x01, 0x0D, 0x20, 0x7F, 0x80, 0xFE, 0xFF };
    const std::vector<std::uint8_t> memo = zq::writers::WriteMemoHeader(2, 64);
    ScratchDrive drive;
    // The loop stops at the header length, so the record bytes stay as written and just the
    // description of the table is wrong.
    for (std::size_t at = 0; at < headerLength; ++at) {
        for (std::uint8_t value : values) {
            // A fresh copy keeps the damage to one byte at a time. Where the value equals the byte
            // already there, the round runs on the sound table.
            std::vector<std::uint8_t> changed = whole;
            changed[at] = value;
            drive.WriteFile("FLIP.DBF", changed);
            drive.WriteFile("FLIP.FPT", memo);
            const std::string broken = Exercise(drive, "FLIP");
            ASSERT_TRUE(broken.empty()) << "byte " << at << " set to " << int(value) << ": " << broken;
        }
    }
}

TEST(DbfDamaged, MemoFileCutShortOrLyingAboutItsBlocks)
{
    const std::vector<std::uint8_t> table = zq::writers::WriteDbfTable(SmallTable());
    const std::vector<std::uint8_t> memo = zq::writers::WriteMemoHeader(1, 2048);
    const std::uint8_t values[] = { 0x00, 0x01, 0x7F, 0x80, 0xFF };
    ScratchDrive drive;
    std::vector<std::vector<std::uint8_t>> memos;
    for (std::size_t size : { 0, 1, 4, 7, 8, 2023 })
        memos.emplace_back(memo.begin(), memo.begin() + static_cast<std::ptrdiff_t>(size));
    // Memos 0 to 5 are the cut ones; from 6 on, memo i has byte (i - 6) / 5 set to values[(i - 6)
    // % 5]. Memo 13 in a message therefore means byte 1 set to 0x7F.
    for (std::size_t at = 0; at < 8; ++at)
        for (std::uint8_t value : values) {
            memos.push_back(memo);
            memos.back()[at] = value;
        }
    for (std::size_t i = 0; i < memos.size(); ++i) {
        drive.WriteFile("MEMO.DBF", table);
        drive.WriteFile("MEMO.FPT", memos[i]);
        std::int16_t status = 0;
        {
            // The table object ends with this block, before Exercise opens the same files again;
            // status is declared outside to outlive it.
            ZQCDbfTable opened;
            status = opened.Open("Q:\\MEMO", "", 4096, true);
            // Exercise passes over a refused table in silence, so the refusal is judged here: it
            // is allowed for a memo file shorter than 2024 bytes, but not for a full one with a
            // changed byte.
            EXPECT_TRUE(status == 0 || memos[i].size() < 2024) << "memo " << i << ": " << status;
            EXPECT_LE(opened.GetMemoBlockSize(), 65536u) << "memo " << i;
        }
        if (status == 0) {
            const std::string broken = Exercise(drive, "MEMO");
            EXPECT_TRUE(broken.empty()) << "memo " << i << ": " << broken;
        }
    }
}

}
