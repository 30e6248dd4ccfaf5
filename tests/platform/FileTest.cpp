// OpenFile and the handle calls with the error codes the program branches on, the directory
// search, and the drive and volume queries.
#include "platform/core/kernel/FileSystem.h"
#include "platform/core/layer/Handles.h"
#include "platform/core/kernel/HostFile.h"
#include "platform/testing/FileFaults.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Files.h"
#include "platform/win32/Memory.h"
#include "tests/support/LayerRestart.h"
#include "tests/support/TempDirectory.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Drives the Win32 file calls, the runtime's directory search and the volume queries against a
// temporary folder mapped as C:, which starts with one ten-byte file, Data\Digits.txt. Most tests
// open that file through OpenFile and check the returned value together with the last error or
// errno. The drive map and the injected faults are shared state outside the fixture, so SetUp
// rebuilds the map and TearDown clears it along with a pending open error. Paths are often spelled
// in another letter case than the file on disk, which makes lookup regardless of case part of what
// is tested.
class FileTest : public testing::Test {
protected:
    void SetUp() override
    {
        plat::SetProgramDrive('C');
        plat::UnmapAllDrives();
        m_Folder.Write("Data/Digits.txt", "0123456789");
        ASSERT_TRUE(plat::MapDrive('C', m_Folder.Path()));
    }
    void TearDown() override
    {
        // Drops an injected open error that a test ended without using, so the next test's first
        // open does not fail with it.
        plat::InjectOpenFileError(0);
        plat::UnmapAllDrives();
    }

    zq::test::TempDirectory m_Folder;
};

TEST_F(FileTest, OpenFileReportsTheErrorCodesTheProgramBranchesOn)
{
    // One call and its outcome. An injected value of 0 means no forced error, and a result of 1 is
    // the success answer of OF_EXIST, not a handle, so the loop has nothing to close.
    struct Case {
        const char* name;
        const char* path;
        UINT style;
        WORD injected;
        HFILE result;
        WORD code;
    };
    const Case cases[] = {
        { "missing file", "C:\\data\\none.txt", OF_READ, 0, HFILE_ERROR, 2 },
        { "missing folder", "C:\\none\\digits.txt", OF_READ, 0, HFILE_ERROR, 3 },
        { "missing file tested with OF_EXIST", "C:\\data\\none.txt", OF_EXIST, 0, HFILE_ERROR, 2 },
        { "existing file tested with OF_EXIST", "C:\\DATA\\DIGITS.TXT", OF_EXIST | OF_SHARE_DENY_NONE, 0, 1, 0 },
        { "a folder cannot be opened", "C:\\data", OF_READ, 0, HFILE_ERROR, 5 },
        { "CD-ROM not ready", "C:\\data\\digits.txt", OF_READ, 101, HFILE_ERROR, 101 },
        { "CD-ROM memory error", "C:\\data\\digits.txt", OF_READ, 102, HFILE_ERROR, 102 },
        { "CD-ROM format", "C:\\data\\digits.txt", OF_READ, 103, HFILE_ERROR, 103 },
        { "CD-ROM door open", "C:\\data\\digits.txt", OF_READ, 104, HFILE_ERROR, 104 },
    };
    for (const Case& c : cases) {
        plat::InjectOpenFileError(c.injected);
        OFSTRUCT info;
        // Filled with a pattern so that the expected 0 in nErrCode and the size in cBytes can only
        // be there if OpenFile wrote them, on success as well as on failure.
        std::memset(&info, 0xCC, sizeof info);
        EXPECT_EQ(OpenFile(c.path, &info, c.style), c.result) << c.name;
        EXPECT_EQ(info.nErrCode, c.code) << c.name;
        EXPECT_EQ(info.cBytes, sizeof(OFSTRUCT)) << c.name;
        // The last error is compared only for failures, since a successful call need not reset it.
        if (c.code) {
            EXPECT_EQ(GetLastError(), c.code) << c.name;
        }
    }
    OFSTRUCT info;
    // The path of the last row, which failed with 104, now opens. The name reported back has its
    // drive letter in upper case, but the rest stays as the caller spelled it and does not take
    // the spelling on disk.
    HFILE file = OpenFile("c:\\data\\digits.txt", &info, OF_READ);
    ASSERT_NE(file, HFILE_ERROR) << "an injected error is used once";
    EXPECT_STREQ(info.szPathName, "C:\\data\\digits.txt");
    EXPECT_EQ(_lclose(file), 0);
}

// Only a plain file opens as a file: a named pipe in a file's place (a page store, a settings file
// or a picture) is refused as a folder is, for reading and for writing, instead of handing out a
// handle whose reads wait for a writer that never comes. The test holds the pipe open itself, so
// that an open that takes the pipe returns at once.
TEST_F(FileTest, ANamedPipeInAFilesPlaceIsRefused)
{
    const std::string pipe = m_Folder.At("Data/Pipe.dat");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << std::strerror(errno);
    // Opening with O_RDWR holds both ends of the pipe, so neither a reader nor a writer opening it
    // by mistake has to wait for the other side.
    const int held = open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(held, 0) << std::strerror(errno);
    struct Case { const char* name; UINT style; };
    const Case cases[] = { { "read", OF_READ }, { "write", OF_WRITE }, { "read and write", OF_READWRITE } };
    for (const Case& c : cases) {
        OFSTRUCT info;
        const HFILE file = OpenFile("C:\\data\\pipe.dat", &info, c.style);
        EXPECT_EQ(file, HFILE_ERROR) << c.name;
        // 5 is the Win32 code for access denied, the same one the folder row expects in the test
        // above.
        EXPECT_EQ(info.nErrCode, 5) << c.name;
        // Reached only when the refusal did not happen. Closing the handle keeps a failed row from
        // leaving it open for the rows after it.
        if (file != HFILE_ERROR) {
            EXPECT_EQ(_lclose(file), 0) << c.name;
        }
    }
    close(held);
}

TEST_F(FileTest, OpenFileCutsThePathNameButNotThePath)
{
    // Builds a path longer than OFSTRUCT can report. Ten levels add 16 characters each and two add
    // 17, so the folder has 4 + 194 = 198 characters, and the drive prefix and file name bring the
    // whole path to 210 against a limit of 128.
    std::string folder = "Data";
    for (int i = 0; i < 12; ++i)
        folder += "/Level" + std::to_string(i) + "-abcdefgh";
    m_Folder.Write(folder + "/deep.txt", "deep");
    std::string windows = "C:\\" + folder + "\\deep.txt";
    // The host folder is written with forward slashes, while the Windows path needs backslashes
    // throughout.
    std::replace(windows.begin(), windows.end(), '/', '\\');
    ASSERT_GT(windows.size(), static_cast<size_t>(OFS_MAXPATHNAME));
    OFSTRUCT info;
    HFILE file = OpenFile(windows.c_str(), &info, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    // The last byte of the field is kept for the terminator, so 127 characters of the name remain.
    EXPECT_EQ(std::strlen(info.szPathName), static_cast<size_t>(OFS_MAXPATHNAME - 1));
    EXPECT_EQ(std::string(info.szPathName), windows.substr(0, OFS_MAXPATHNAME - 1));
    char text[4];
    // Reading the four bytes of the deep file shows that the open used the full path and not the
    // shortened name.
    EXPECT_EQ(_lread(file, text, 4), 4u);
    _lclose(file);
}

TEST_F(FileTest, ReadsSeeksAndStopsAtTheEnd)
{
    OFSTRUCT info;
    HFILE file = OpenFile("C:\\Data\\Digits.txt", &info, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    // HFILE is an integer and HANDLE a pointer, so the value is widened to pointer size before it
    // is converted.
    EXPECT_EQ(GetFileSize(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(file)), nullptr), 10u);
    char buffer[16] {};
    // Three bytes before the end of ten is position 7, which leaves just "789" for a read that
    // asks for sixteen.
    EXPECT_EQ(_llseek(file, -3, FILE_END), 7);
    EXPECT_EQ(_lread(file, buffer, sizeof buffer), 3u) << "a read past the end is short";
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(_lread(file, buffer, sizeof buffer), 0u) << "a read at the end answers 0";
    EXPECT_EQ(_hread(file, buffer, 4), 0);
    EXPECT_EQ(_llseek(file, 2, FILE_BEGIN), 2);
    // Moves on from 2 to 5, so the next two bytes are "56".
    EXPECT_EQ(_llseek(file, 3, FILE_CURRENT), 5);
    EXPECT_EQ(_hread(file, buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "56");
    EXPECT_EQ(_llseek(file, -1, FILE_BEGIN), HFILE_ERROR) << "no position before the start";
    EXPECT_EQ(_llseek(file, 0, 7), HFILE_ERROR) << "unknown origin";
    // A position far beyond the ten bytes is allowed, as seeking does not depend on the file's
    // size. The limit is the signed 32-bit result: one step further could not be told from a
    // negative value such as the error.
    EXPECT_EQ(_llseek(file, 0x7FFFFFFF, FILE_BEGIN), 0x7FFFFFFF) << "the last position a LONG holds";
    EXPECT_EQ(_llseek(file, 1, FILE_CURRENT), HFILE_ERROR) << "past what a LONG holds";
    EXPECT_EQ(_llseek(file, 0, FILE_CURRENT), 0x7FFFFFFF) << "a refused move leaves the position";
    // Back inside the file, so that the write below is refused for the open mode and not for a
    // position at the limit.
    EXPECT_EQ(_llseek(file, 5, FILE_BEGIN), 5);
    EXPECT_EQ(_lwrite(file, "x", 1), static_cast<UINT>(HFILE_ERROR)) << "opened for reading only";
    EXPECT_EQ(_lclose(file), 0);

    struct BadHandle {
        const char* name;
        HFILE file;
    };
    // The first entry uses the value of the handle just closed above, so that close has to come
    // before this loop.
    for (const BadHandle& bad : { BadHandle { "closed", file }, BadHandle { "never opened", 999 }, BadHandle { "error value", HFILE_ERROR } }) {
        // Cleared for each row, so the invalid-handle code must come from this row's read.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(_lread(bad.file, buffer, 1), static_cast<UINT>(HFILE_ERROR)) << bad.name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << bad.name;
        EXPECT_EQ(_llseek(bad.file, 0, FILE_BEGIN), HFILE_ERROR) << bad.name;
        EXPECT_EQ(_lclose(bad.file), HFILE_ERROR) << bad.name;
        EXPECT_EQ(GetFileSize(bad.file, nullptr), INVALID_FILE_SIZE) << bad.name;
    }
}

TEST_F(FileTest, AFailedReadOrWriteIsAnErrorNotAShortCount)
{
    OFSTRUCT info;
    HFILE file = OpenFile("C:\\Data\\Digits.txt", &info, OF_READWRITE);
    ASSERT_NE(file, HFILE_ERROR);
    char buffer[4] {};
    // The fault is given as a host errno and must come out as a Win32 code: EIO becomes
    // ERROR_GEN_FAILURE here, and ENOSPC becomes ERROR_DISK_FULL below.
    plat::InjectHostFileFault(plat::HostFileFault::Read, EIO);
    // _lread returns an unsigned count, so its error is HFILE_ERROR cast to UINT. _hwrite below is
    // signed and compares directly.
    EXPECT_EQ(_lread(file, buffer, sizeof buffer), static_cast<UINT>(HFILE_ERROR)) << "never taken as the end";
    EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
    EXPECT_EQ(_lread(file, buffer, sizeof buffer), 4u) << "the fault is used once";
    plat::InjectHostFileFault(plat::HostFileFault::Write, ENOSPC);
    EXPECT_EQ(_hwrite(file, "ab", 2), HFILE_ERROR);
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_EQ(_lclose(file), 0);
}

TEST_F(FileTest, AnInjectedFaultCanWaitForReadsThatGoThrough)
{
    // The OFSTRUCT is optional here: null is passed, as the test needs only the handle.
    HFILE file = OpenFile("C:\\Data\\Digits.txt", nullptr, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    char buffer[4] {};
    // The last argument is the number of reads let through before the fault. Two reads take 8 of
    // the 10 bytes, the third fails without moving the position, and the fourth gets the 2 bytes
    // left.
    plat::InjectHostFileFault(plat::HostFileFault::Read, EIO, 2);
    EXPECT_EQ(_lread(file, buffer, sizeof buffer), 4u);
    EXPECT_EQ(_lread(file, buffer, sizeof buffer), 4u);
    EXPECT_EQ(_lread(file, buffer, sizeof buffer), static_cast<UINT>(HFILE_ERROR)) << "the third read fails part way into the file";
    EXPECT_EQ(_lread(file, buffer, sizeof buffer), 2u) << "once";
    EXPECT_EQ(_lclose(file), 0);
}

TEST_F(FileTest, TellsWhetherTwoPathsNameOneFile)
{
    // Holds the same bytes as Digits.txt, so a comparison by content would wrongly call the two
    // files one.
    m_Folder.Write("Data/Other.txt", "0123456789");
    // Puts D: on the folder that is also C:\Data, which gives one file two paths with different
    // drives.
    ASSERT_TRUE(plat::MapDrive('D', m_Folder.At("Data")));
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        bool same;
    };
    // The folder x in the second row does not exist, so the dot-dot has to be resolved in the
    // path's text and not by walking the disk. A missing file or a null path answers false instead
    // of failing in some other way.
    const Case cases[] = {
        { "the same spelling", "C:\\Data\\Digits.txt", "C:\\Data\\Digits.txt", true },
        { "letter case and dot-dot", "C:\\Data\\Digits.txt", "c:\\DATA\\x\\..\\digits.TXT", true },
        { "another drive on the same folder", "C:\\Data\\Digits.txt", "D:\\Digits.txt", true },
        { "a path rooted on the current drive", "\\Data\\Digits.txt", "C:\\Data\\Digits.txt", true },
        { "a file with the same bytes", "C:\\Data\\Digits.txt", "C:\\Data\\Other.txt", false },
        { "a missing file", "C:\\Data\\Digits.txt", "C:\\Data\\None.txt", false },
        { "a folder and a file in it", "C:\\Data", "C:\\Data\\Digits.txt", false },
        { "no path", nullptr, "C:\\Data\\Digits.txt", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::IsSameFile(c.first, c.second), c.same) << c.name;
}

TEST_F(FileTest, CreatesTruncatesWritesAndDeletes)
{
    OFSTRUCT info;
    // The lower-case path must find Digits.txt and empty it. On a host whose file names are
    // case-sensitive, creating by the given spelling would add a second file and leave the old ten
    // digits in place.
    HFILE file = OpenFile("C:\\data\\digits.txt", &info, OF_CREATE | OF_WRITE);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(GetFileSize(file, nullptr), 0u) << "OF_CREATE truncates";
    EXPECT_EQ(_lwrite(file, "abc", 3), 3u);
    EXPECT_EQ(_hwrite(file, "de", 2), 2);
    _lclose(file);
    EXPECT_EQ(m_Folder.Read("Data/Digits.txt"), "abcde") << "the existing entry is reused, not a second spelling";

    // Nothing matches this name, so a new entry is made, and it keeps the letter case given.
    file = OpenFile("C:\\data\\New.Log", &info, OF_CREATE);
    ASSERT_NE(file, HFILE_ERROR);
    _lclose(file);
    EXPECT_TRUE(m_Folder.Exists("Data/New.Log"));

    // OF_DELETE answers 1 for success, which is not an open handle and must not be closed.
    EXPECT_EQ(OpenFile("C:\\DATA\\NEW.LOG", &info, OF_DELETE), 1);
    EXPECT_FALSE(m_Folder.Exists("Data/New.Log"));
    EXPECT_EQ(OpenFile("C:\\DATA\\NEW.LOG", &info, OF_DELETE), HFILE_ERROR);
    // 2 is the code for a file not found: the first call already removed it.
    EXPECT_EQ(info.nErrCode, 2);

    EXPECT_TRUE(CreateDirectoryA("C:\\data\\Saved", nullptr));
    EXPECT_EQ(GetFileAttributesA("c:\\DATA\\saved"), FILE_ATTRIBUTE_DIRECTORY);
    // The existing folder is found despite the other letter case, so no second folder is made
    // beside it.
    EXPECT_FALSE(CreateDirectoryA("C:\\data\\SAVED", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(GetFileAttributesA("c:\\data\\digits.txt"), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_TRUE(DeleteFileA("c:\\data\\digits.txt"));
    EXPECT_EQ(GetFileAttributesA("c:\\data\\digits.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// Returns the names a pattern matches in the order the search gives them, or an empty list when
// nothing is found. A failed _findfirst leaves no search to close, so it returns early.
std::vector<std::string> FindAll(const char* pattern)
{
    std::vector<std::string> names;
    _finddata_t data;
    std::intptr_t handle = _findfirst(pattern, &data);
    if (handle == -1)
        return names;
    // _findfirst has already filled in the first entry, so it is stored before _findnext is asked
    // for another. Calling _findnext first would lose it.
    do
        names.push_back(data.name);
    while (_findnext(handle, &data) == 0);
    EXPECT_EQ(_findclose(handle), 0);
    return names;
}

TEST_F(FileTest, FindsEntriesByDosWildcards)
{
    m_Folder.Write("List/A.TXT", "a");
    m_Folder.Write("List/b.txt", "bb");
    m_Folder.Write("List/readme", "");
    // A folder without an extension, which lets the patterns show that folders are matched like
    // files.
    m_Folder.MakeFolder("List/Sub");
    using Names = std::vector<std::string>;
    struct Case {
        const char* pattern;
        Names names;
    };
    // The lists are compared in order, and upper-case names sort before lower-case ones, so Sub
    // comes ahead of b.txt. The pattern *.* also matches names without a dot, while *. matches
    // only those without an extension. A drive's root has no dot entries, and C:\list\..\*
    // resolves to the root before the search, so it has none either. A path ending in a backslash
    // has no pattern and finds nothing.
    const Case cases[] = {
        { "C:\\list\\*.*", { ".", "..", "A.TXT", "Sub", "b.txt", "readme" } },
        { "C:\\list\\*", { ".", "..", "A.TXT", "Sub", "b.txt", "readme" } },
        { "C:\\list\\*.", { ".", "..", "Sub", "readme" } },
        { "C:\\LIST\\*.txt", { "A.TXT", "b.txt" } },
        { "c:/list/?.TXT", { "A.TXT", "b.txt" } },
        { "C:\\list\\SUB", { "Sub" } },
        { "C:\\list\\none*", {} },
        { "C:\\nowhere\\*.*", {} },
        { "C:\\list\\", {} },
        { "C:\\*.*", { "Data", "List" } },
        { "C:\\list\\..\\*", { "Data", "List" } },
        { "C:\\list\\sub\\*.*", { ".", ".." } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindAll(c.pattern), c.names) << c.pattern;

    _finddata_t data;
    errno = 0;
    EXPECT_EQ(_findfirst("C:\\list\\none*", &data), -1);
    EXPECT_EQ(errno, ENOENT);

    // Walks the six entries one by one: the two dot entries and A.TXT are checked in full, and the
    // next three calls step over Sub, b.txt and readme.
    std::intptr_t handle = _findfirst("C:\\list\\*.*", &data);
    ASSERT_NE(handle, -1);
    EXPECT_STREQ(data.name, ".");
    EXPECT_EQ(data.attrib, _A_SUBDIR);
    EXPECT_EQ(data.size, 0u) << "a folder has no size";
    ASSERT_EQ(_findnext(handle, &data), 0);
    EXPECT_STREQ(data.name, "..");
    EXPECT_EQ(data.attrib, _A_SUBDIR);
    ASSERT_EQ(_findnext(handle, &data), 0);
    EXPECT_STREQ(data.name, "A.TXT");
    EXPECT_EQ(data.attrib, _A_ARCH);
    // The file was written with the single byte "a".
    EXPECT_EQ(data.size, 1u);
    ASSERT_EQ(_findnext(handle, &data), 0);
    ASSERT_EQ(_findnext(handle, &data), 0);
    ASSERT_EQ(_findnext(handle, &data), 0);
    EXPECT_EQ(_findnext(handle, &data), -1) << "the search ends past the last entry";
    EXPECT_EQ(_findnext(handle, &data), -1);
    // Reaching the end does not release the search, so closing it still succeeds, once. The second
    // close below fails.
    EXPECT_EQ(_findclose(handle), 0);
    EXPECT_EQ(_findnext(handle, &data), -1) << "a closed search";
    EXPECT_EQ(_findclose(handle), -1);
}

// A handle of another kind, a closed one, or one of an earlier run names nothing: every call
// fails as Win32 does and none reaches another object.
TEST_F(FileTest, RefusesHandlesOfOtherKindsAndClosedOnes)
{
    OFSTRUCT info;
    const HFILE file = OpenFile("C:\\Data\\Digits.txt", &info, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    _finddata_t data;
    const std::intptr_t search = _findfirst("C:\\Data\\*.*", &data);
    ASSERT_NE(search, -1);
    // A movable block is known by a handle, which gives the test a live handle of a third kind
    // beside the file and the search.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 4);
    ASSERT_NE(memory, nullptr);
    const auto memoryValue = static_cast<std::intptr_t>(reinterpret_cast<std::uintptr_t>(memory));

    EXPECT_TRUE(plat::IsHandleOfKind(static_cast<std::uintptr_t>(file), plat::HandleKind::Kernel));
    EXPECT_TRUE(plat::IsHandleOfKind(static_cast<std::uintptr_t>(search), plat::HandleKind::Search));
    EXPECT_NE(static_cast<std::intptr_t>(file), search);

    struct BadFile {
        const char* name;
        HFILE file;
    };
    // The first two values are live handles of other kinds, so a check that only asks whether a
    // handle exists would let them through. The kind has to match too.
    const BadFile badFiles[] = {
        { "a search handle", static_cast<HFILE>(search) },
        { "a memory handle", static_cast<HFILE>(memoryValue) },
        { "a small number", 1 },
        { "the error value", HFILE_ERROR },
    };
    char buffer[4];
    for (const BadFile& bad : badFiles) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(_lread(bad.file, buffer, 1), static_cast<UINT>(HFILE_ERROR)) << bad.name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << bad.name;
        EXPECT_EQ(_lwrite(bad.file, "x", 1), static_cast<UINT>(HFILE_ERROR)) << bad.name;
        EXPECT_EQ(_llseek(bad.file, 0, FILE_BEGIN), HFILE_ERROR) << bad.name;
        EXPECT_EQ(GetFileSize(bad.file, nullptr), INVALID_FILE_SIZE) << bad.name;
        EXPECT_EQ(_lclose(bad.file), HFILE_ERROR) << bad.name;
    }
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetFileSize(memory, nullptr), INVALID_FILE_SIZE) << "a memory handle is no file";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // The real file still answers its size, so the refused calls, the closes among them, did not
    // touch it.
    EXPECT_EQ(GetFileSize(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(file)), nullptr), 10u);

    // The same check in the other direction: the search calls refuse a live file handle, a live
    // memory handle and a small number, and report EINVAL through errno.
    for (std::intptr_t bad : { static_cast<std::intptr_t>(file), memoryValue, std::intptr_t { 1 } }) {
        errno = 0;
        EXPECT_EQ(_findnext(bad, &data), -1) << bad;
        EXPECT_EQ(errno, EINVAL) << bad;
        EXPECT_EQ(_findclose(bad), -1) << bad;
    }

    EXPECT_EQ(_lclose(file), 0);
    // The search closes normally here, which shows that none of the refused _findclose calls had
    // ended it.
    EXPECT_EQ(_findclose(search), 0);
    // GlobalFree answers null on success and the handle itself on failure.
    EXPECT_EQ(GlobalFree(memory), nullptr);
    // The old value must stay dead: if it were given out again, a caller holding the closed handle
    // would read or close the new file.
    const HFILE again = OpenFile("C:\\Data\\Digits.txt", &info, OF_READ);
    EXPECT_NE(again, file) << "a closed handle's value is not given out again";
    EXPECT_EQ(_lclose(again), 0);
    const std::intptr_t searchAgain = _findfirst("C:\\Data\\*.*", &data);
    EXPECT_NE(searchAgain, search);
    EXPECT_EQ(_findclose(searchAgain), 0);
}

// Open files, searches, drive mappings, the current directory and the Windows directory belong
// to one run of the layer; the next run maps only the program's drive.
TEST_F(FileTest, NothingOfARunSurvivesARestart)
{
    OFSTRUCT info;
    const HFILE file = OpenFile("C:\\Data\\Digits.txt", &info, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    _finddata_t data;
    const std::intptr_t search = _findfirst("C:\\Data\\*.*", &data);
    ASSERT_NE(search, -1);
    ASSERT_TRUE(plat::MapDrive('D', m_Folder.At("Data")));
    plat::SetWindowsDirectory(m_Folder.At("Data"));
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\Data"));
    // Left pending on purpose, like the error mode below, so that the checks after the restart can
    // show that neither is carried over.
    plat::InjectOpenFileError(101);
    SetErrorMode(SEM_FAILCRITICALERRORS);

    // From here on, the handles and settings made above belong to the run that ended.
    ASSERT_TRUE(zq::test::RestartLayer());

    char buffer[4];
    EXPECT_EQ(_lread(file, buffer, 1), static_cast<UINT>(HFILE_ERROR)) << "the file of the first run";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(_findnext(search, &data), -1) << "the search of the first run";
    EXPECT_EQ(GetDriveTypeA("D:\\"), DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(plat::WindowsDirectory(), "");
    // Bit 0 stands for A:, so with C as the program's drive the mask is 1 << 2, or 4.
    EXPECT_EQ(GetLogicalDrives(), 1u << (plat::ProgramDrive() - 'A')) << "only the program's drive";
    char current[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryA(sizeof current, current), 0u);
    const std::string programRoot { plat::ProgramDrive(), ':', '\\' };
    EXPECT_EQ(current, programRoot);
    // SetErrorMode returns the mode it replaces, so 0 here means that SEM_FAILCRITICALERRORS did
    // not outlast the restart.
    EXPECT_EQ(SetErrorMode(0), 0u);
    // C: has to be pointed at the test folder again, as the mapping made in SetUp went with the
    // first run.
    ASSERT_TRUE(plat::MapDrive('C', m_Folder.Path()));
    const HFILE fresh = OpenFile("C:\\Data\\Digits.txt", &info, OF_READ);
    EXPECT_NE(fresh, HFILE_ERROR) << "no injected error of the first run";
    // Handle values are not reused across runs either, so a handle kept from the first run cannot
    // name a file of the second.
    EXPECT_NE(fresh, file);
    _lclose(fresh);
}

TEST_F(FileTest, AnswersDriveTypesAndVolumeLabels)
{
    ASSERT_TRUE(plat::MapDrive('D', m_Folder.At("Data")));
    plat::SetDriveType('D', DRIVE_CDROM);
    // The lower-case letter names the same drive that the line above sets in upper case.
    plat::SetVolumeLabel('d', "VEXA_CD");
    EXPECT_EQ(GetDriveTypeA("C:\\"), DRIVE_FIXED);
    // Text after the root, such as a wildcard, does not change the answer, which goes by the
    // drive.
    EXPECT_EQ(GetDriveTypeA("c:\\*"), DRIVE_FIXED);
    EXPECT_EQ(GetDriveTypeA("d:\\*.*"), DRIVE_CDROM);
    EXPECT_EQ(GetDriveTypeA("Q:\\"), DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(GetDriveTypeA(nullptr), DRIVE_FIXED) << "null is the current drive";
    // Bit 2 is C: and bit 3 is D:, which makes 4 + 8 = 12.
    EXPECT_EQ(GetLogicalDrives(), (1u << 2) | (1u << 3));

    char label[32];
    char system[16];
    DWORD serial = 0;
    ASSERT_TRUE(GetVolumeInformationA("D:\\", label, sizeof label, &serial, nullptr, nullptr, system, sizeof system));
    EXPECT_STREQ(label, "VEXA_CD");
    EXPECT_STREQ(system, "CDFS");
    // The buffer still holds the label of D:, so the empty text shows that the call overwrites it
    // when a drive has no label.
    ASSERT_TRUE(GetVolumeInformationA("C:\\", label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_STREQ(label, "") << "no label unless one is set";
    EXPECT_FALSE(GetVolumeInformationA("Q:\\", label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0));
    // VEXA_CD needs 8 bytes with its terminator, and the call is told it has 4. It fails instead
    // of returning a shortened label.
    EXPECT_FALSE(GetVolumeInformationA("D:\\", label, 4, nullptr, nullptr, nullptr, nullptr, 0)) << "label longer than the buffer";

    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS);
    // Puts the earlier mode back and, in the same call, reads the one just set.
    EXPECT_EQ(SetErrorMode(previous), SEM_FAILCRITICALERRORS) << "the error mode is kept and answered";
}

}
