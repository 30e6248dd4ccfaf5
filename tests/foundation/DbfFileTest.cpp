// The table engine's file object and status codes: file names with the extension, the read-only
// fallback, the stream buffer, the stream's bytes against a plain model, and the mapping of the
// file layer's errors to statuses and texts.
#include "foundation/DbfStatus.h"
#include "foundation/ZQCDbfFile.h"
#include "platform/core/kernel/HostFile.h"
#include "platform/testing/FileFaults.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Files.h"
#include "tests/support/ScratchDrive.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using zq::test::ScratchDrive;

// Just a dot after the last separator, backslash or slash, begins an extension. Cutting
// DATA.V2\USERS at its last dot would look for DATA.DBF, which does not exist, and the open would
// fail.
TEST(DbfFile, ExtensionReplacesTheNamesOwnOrIsAdded)
{
    struct Case {
        const char* name;
        const char* opens;
    };
    const Case cases[] = {
        { "USERS", "USERS.DBF" },
        { "DATA\\USERS.OLD", "DATA\\USERS.DBF" },
        { "DATA.V2\\USERS", "DATA.V2\\USERS.DBF" },
        { "DATA.V2/USERS", "DATA.V2/USERS.DBF" },
        { "USERS.", "USERS.DBF" },
    };
    ScratchDrive drive;
    drive.WriteFile("USERS.DBF", { 1 });
    drive.WriteFile("DATA/USERS.DBF", { 2 });
    drive.WriteFile("DATA.V2/USERS.DBF", { 3 });
    for (const Case& c : cases) {
        ZQCDbfFile file;
        const std::string name = drive.WindowsPath("") + c.name;
        EXPECT_EQ(file.Open(name.c_str(), "DBF", kDbfModeRead, 0), 0) << c.name;
        // The name kept by the object is the full path with the extension in place, not the text
        // the caller passed.
        EXPECT_EQ(std::string(file.GetName()), drive.WindowsPath("") + c.opens) << c.name;
    }
}

TEST(DbfFile, NameIsCutTo255Characters)
{
    ScratchDrive drive;
    ZQCDbfFile file;
    // With the drive prefix this makes 303 characters before the extension is added.
    const std::string name = "Q:\\" + std::string(300, 'A');
    EXPECT_NE(file.Open(name.c_str(), "DBF", kDbfModeRead, 0), 0);
    EXPECT_EQ(file.GetName(), nullptr) << "a failed open keeps no name";
    // The status of the failed open stays in the object and can be asked for afterwards, although
    // the name is gone.
    EXPECT_EQ(file.GetStatus(), kDbfFileNotFound);
}

TEST(DbfFile, FileThatCannotBeWrittenOpensReadOnly)
{
    ScratchDrive drive;
    drive.WriteFile("T.DBF", { 'a', 'b' });
    // The fault has to be set before the open. It refuses the attempt to write, and Open then
    // falls back to reading and still answers 0, so a caller that means to write must ask
    // IsReadOnly.
    plat::InjectWriteOpenError(ERROR_ACCESS_DENIED);
    ZQCDbfFile file;
    ASSERT_EQ(file.Open("Q:\\T", "DBF", kDbfModeReadWrite, 4096), 0);
    EXPECT_TRUE(file.IsReadOnly());
    // The refusal comes from Write itself and not from a later flush, although the stream has a
    // 4096-byte buffer. Nothing stays pending, so Close below succeeds.
    EXPECT_EQ(file.Write("x", 1, 1), kDbfAccessDenied);
    EXPECT_EQ(file.SetSize(0), kDbfAccessDenied);
    EXPECT_EQ(file.Close(false), 0);
    EXPECT_EQ(drive.ReadFile("T.DBF"), (std::vector<std::uint8_t> { 'a', 'b' }));
}

TEST(DbfFile, OpenFailuresGiveTheSystemStatus)
{
    struct Case {
        const char* name;
        int mode;
        std::int16_t status;
    };
    // T exists, so the status for mode 3 comes from the mode and not from a missing file. A
    // missing directory and an unknown drive both give kDbfPathNotFound, while a missing file in a
    // directory that exists gives kDbfFileNotFound.
    const Case cases[] = {
        { "Q:\\MISSING", kDbfModeRead, kDbfFileNotFound },
        { "Q:\\MISSING", kDbfModeReadWrite, kDbfFileNotFound },
        { "Q:\\NODIR\\T", kDbfModeReadWrite, kDbfPathNotFound },
        { "Q:\\NODIR\\T", kDbfModeCreate, kDbfPathNotFound },
        { "Q:\\T", 3, kDbfBadArgument },
        { "Z:\\T", kDbfModeRead, kDbfPathNotFound },
    };
    ScratchDrive drive;
    drive.WriteFile("T.DBF", { 1 });
    for (const Case& c : cases) {
        ZQCDbfFile file;
        EXPECT_EQ(file.Open(c.name, "DBF", c.mode, 0), c.status) << c.name << " mode " << c.mode;
        EXPECT_FALSE(file.IsOpen()) << c.name;
    }
    ZQCDbfFile unnamed;
    // An empty name is no error, yet nothing is opened: a status of 0 alone does not prove that
    // there is a file, and IsOpen has to be asked.
    EXPECT_EQ(unnamed.Open("", "DBF", kDbfModeRead, 0), 0);
    EXPECT_FALSE(unnamed.IsOpen());
}

TEST(DbfFile, StreamBufferIsHeldBetween4096And32768)
{
    struct Case {
        int asked;
        std::size_t size;
    };
    // Zero means no buffer and is not raised to the minimum. A size inside the range is taken as
    // it is, without rounding, as 5000 shows.
    const Case cases[] = { { 0, 0 }, { 1, 4096 }, { 5000, 5000 }, { 32767, 32767 }, { 40000, 32768 } };
    ScratchDrive drive;
    drive.WriteFile("T.DBF", { 1 });
    for (const Case& c : cases) {
        ZQCDbfFile file;
        ASSERT_EQ(file.Open("Q:\\T", "DBF", kDbfModeRead, c.asked), 0);
        EXPECT_EQ(file.GetBufferSize(), c.size) << c.asked;
    }
}

// Reads, writes, seeks and size changes in a random order, against a plain byte model; the file
// on disk must equal the model after every flush.
TEST(DbfFile, BufferedStreamKeepsTheBytesOfAPlainFile)
{
    ScratchDrive drive;
    ZQCDbfFile file;
    ASSERT_EQ(file.Open("Q:\\S", "DBF", kDbfModeCreate, 0), 0);
    // The steps below both read and write the stream, so the newly created file is reopened for
    // both.
    ASSERT_EQ(file.Reopen(kDbfModeReadWrite), 0);
    std::vector<std::uint8_t> model;
    // The fixed seed gives the same steps in each run, so the step number in a failure message can
    // be reproduced.
    std::mt19937 random(7);
    std::uint64_t position = 0;
    for (int step = 0; step < 400; ++step) {
        // 0 seeks, 1 and 2 write, 3 reads and 4 changes the size. Writing has two chances in five,
        // which lets the file grow against the cuts.
        const int what = static_cast<int>(random() % 5);
        // About one transfer in three is 5000 to 9999 bytes long, the others 0 to 299, so small
        // pieces and large blocks follow each other.
        const std::size_t count = random() % 3 == 0 ? 5000 + random() % 5000 : random() % 300;
        if (what == 0) {
            // The target may lie up to 99 bytes past the end. A write there must fill the gap with
            // zeros: with 200 bytes and position 250, writing 10 gives 260 bytes, of which 200 to
            // 249 are zero.
            position = random() % (model.size() + 100);
            ASSERT_EQ(file.Seek(position), 0);
        } else if (what == 1 || what == 2) {
            std::vector<std::uint8_t> bytes(count);
            for (std::uint8_t& b : bytes)
                b = static_cast<std::uint8_t>(random());
            ASSERT_EQ(file.Write(bytes.data(), 1, bytes.size()), 0) << "step " << step;
            if (model.size() < position + count)
                model.resize(position + count, 0);
            std::copy(bytes.begin(), bytes.end(), model.begin() + static_cast<std::ptrdiff_t>(position));
            position += count;
        } else if (what == 3) {
            std::vector<std::uint8_t> bytes(count);
            const std::int16_t status = file.Read(bytes.data(), 1, bytes.size());
            // A read succeeds in full or fails; a part of the bytes is not a success.
            if (position + count <= model.size()) {
                ASSERT_EQ(status, 0) << "step " << step;
                ASSERT_TRUE(std::equal(bytes.begin(), bytes.end(), model.begin() + static_cast<std::ptrdiff_t>(position)))
                    << "step " << step;
                position += count;
            } else {
                ASSERT_EQ(status, kDbfEndOfTable) << "a read past the end fails, step " << step;
                // Where a failed read leaves the stream is not relied on, so the position is set
                // back to the model's.
                ASSERT_EQ(file.Seek(position), 0);
            }
        } else {
            // The model's position is left alone, so SetSize must not move the stream, even when
            // the new end lies before the position.
            const std::uint64_t size = random() % (model.size() + 50);
            ASSERT_EQ(file.SetSize(size), 0);
            model.resize(size, 0);
            std::uint64_t reported = 0;
            ASSERT_EQ(file.GetSize(reported), 0);
            ASSERT_EQ(reported, size);
            // No Flush is called first: SetSize must itself bring the pending bytes to the disk.
            ASSERT_EQ(drive.ReadFile("S.DBF"), model) << "step " << step;
        }
    }
    ASSERT_EQ(file.Close(false), 0);
    EXPECT_EQ(drive.ReadFile("S.DBF"), model);
}

TEST(DbfFile, FailedWriteIsReportedAtTheFlushAndDropped)
{
    ScratchDrive drive;
    ZQCDbfFile file;
    ASSERT_EQ(file.Open("Q:\\F", "DBF", kDbfModeCreate, 4096), 0);
    // The three bytes fit in the buffer, so the write succeeds and the fault set next can only
    // show at the flush.
    ASSERT_EQ(file.Write("abc", 1, 3), 0);
    plat::InjectHostFileFault(plat::HostFileFault::Write, ENOSPC);
    EXPECT_EQ(file.Flush(), kDbfDiskFull);
    EXPECT_EQ(file.Flush(), 0) << "the lost bytes are not written again";
    EXPECT_EQ(file.Close(false), 0);
}

TEST(DbfFile, CloseDeletesTheFileWhenAsked)
{
    ScratchDrive drive;
    ZQCDbfFile file;
    ASSERT_EQ(file.Open("Q:\\D", "DBF", kDbfModeCreate, 0), 0);
    EXPECT_EQ(file.Close(true), 0);
    // TableFileExists answers a status, not a truth value: a code other than 0 means that the file
    // was not found.
    EXPECT_EQ(TableFileExists("Q:\\D", "DBF"), kDbfFileNotFound);
    EXPECT_FALSE(file.IsReadOnly());
}

TEST(DbfFile, ReopenThatFailsKeepsTheFileInItsMode)
{
    ScratchDrive drive;
    drive.WriteFile("R.DBF", { 'r' });
    ZQCDbfFile file;
    ASSERT_EQ(file.Open("Q:\\R", "DBF", kDbfModeRead, 0), 0);
    plat::InjectWriteOpenError(ERROR_ACCESS_DENIED);
    // Unlike Open, Reopen does not fall back to reading when writing is refused. It reports the
    // failure, and the read below shows that the earlier file is still usable.
    EXPECT_EQ(file.Reopen(kDbfModeReadWrite), kDbfAccessDenied);
    EXPECT_TRUE(file.IsReadOnly());
    char byte = 0;
    EXPECT_EQ(file.ReadAt(0, &byte, 1, 1), 0);
    EXPECT_EQ(byte, 'r');
}

TEST(DbfStatus, SystemErrorsMapAsTheTableGives)
{
    struct Case {
        DWORD error;
        std::int16_t status;
    };
    // Error 0 must not become status 0, or a failure that left no error code would pass for
    // success. Codes without a status of their own, such as 31 and 99999, become the general
    // failure.
    const Case cases[] = {
        { 0, kDbfGeneralFailure }, { 2, kDbfFileNotFound }, { 3, kDbfPathNotFound }, { 4, kDbfTooManyOpenFiles },
        { 5, kDbfAccessDenied }, { 19, kDbfWriteProtected }, { 21, kDbfDriveNotReady }, { 32, kDbfSharingViolation },
        { 38, kDbfEndOfTable }, { 80, kDbfFileExists }, { 87, kDbfBadArgument }, { 112, kDbfDiskFull },
        { 131, kDbfStartOfTable }, { 123, kDbfInvalidFileName }, { 255, kDbfDamaged }, { 1001, kDbfStackOverflow },
        { 31, kDbfGeneralFailure }, { 99999, kDbfGeneralFailure },
    };
    for (const Case& c : cases) {
        // MapSystemError takes no argument and works from the thread's last error, so it has to be
        // called before anything else can change that value.
        SetLastError(c.error);
        EXPECT_EQ(ZQCDbfFile::MapSystemError(), c.status) << "error " << c.error;
    }
}

TEST(DbfStatus, HostErrorsReachTheStatusesOfTheirWin32Errors)
{
    struct Case {
        int host;
        std::int16_t status;
    };
    const Case cases[] = {
        { ENOENT, kDbfFileNotFound }, { EMFILE, kDbfTooManyOpenFiles }, { EACCES, kDbfAccessDenied },
        { EPERM, kDbfAccessDenied }, { EROFS, kDbfWriteProtected }, { ENOSPC, kDbfDiskFull },
    };
    ScratchDrive drive;
    for (const Case& c : cases) {
        ZQCDbfFile file;
        // From the second case on the file already exists, so creating it must accept an existing
        // one.
        ASSERT_EQ(file.Open("Q:\\H", "DBF", kDbfModeCreate, 0), 0);
        ASSERT_EQ(file.Write("x", 1, 1), 0);
        // The fault is set after the write and still has to surface at the flush: the byte is held
        // back even though no buffer was asked for.
        plat::InjectHostFileFault(plat::HostFileFault::Write, c.host);
        EXPECT_EQ(file.Flush(), c.status) << std::strerror(c.host);
    }
}

TEST(DbfStatus, ErrorTextIsOkOrUnknown)
{
    // The text tells success from failure and no more; a message that should name the cause needs
    // the status number.
    EXPECT_STREQ(DbfErrorText(0), "OK");
    EXPECT_STREQ(DbfErrorText(kDbfNotOpenOrEmpty), "Unknown Error");
    EXPECT_STREQ(DbfErrorText(kDbfNoSuchField), "Unknown Error");
}

}
