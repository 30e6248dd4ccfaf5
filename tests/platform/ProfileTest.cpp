// INI files with the profile functions' rules: case-blind names, trimmed and unquoted values,
// the integer reading, cut-off strings, lists, writes that leave every other line alone, and
// writes that never leave the file shortened when a step fails.
#include "platform/core/kernel/FileSystem.h"
#include "platform/core/kernel/HostFile.h"
#include "platform/testing/FileFaults.h"
#include "platform/testing/SettingsReads.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Files.h"
#include "platform/win32/Profile.h"
#include "tests/support/SettledFile.h"
#include "tests/support/TempDirectory.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <time.h>

namespace {

constexpr const char* SettingsText =
    "; written by hand\r\n"
    "[Directory]\r\n"
    "Data = \"C:\\Title\\Data\"  \r\n"
    "MinimumkRAM=  7\r\n"
    "Top=-12abc\r\n"
    "Word=abc\r\n"
    "Empty=\r\n"
    "\r\n"
    "[Toggles]\r\n"
    "Sound=1\r\n";

class ProfileTest : public testing::Test {
protected:
    void SetUp() override
    {
        plat::SetProgramDrive('C');
        plat::UnmapAllDrives();
        ASSERT_TRUE(plat::MapDrive('C', m_Folder.Path()));
        m_Folder.Write("Title/Settings.ini", SettingsText);
    }
    void TearDown() override { plat::UnmapAllDrives(); }

    std::string Read(const char* section, const char* key, const char* fallback = "?", DWORD size = 512,
        const char* file = "C:\\TITLE\\settings.INI")
    {
        std::string buffer(size, '\x7F');
        DWORD length = GetPrivateProfileStringA(section, key, fallback, buffer.data(), size, file);
        EXPECT_LT(length, size);
        EXPECT_EQ(buffer[length], '\0') << "always terminated";
        return buffer.substr(0, length);
    }
    std::string Settings() const { return m_Folder.Read("Title/Settings.ini"); }

    zq::test::TempDirectory m_Folder;
};

TEST_F(ProfileTest, ReadsStringsWithoutRegardToCase)
{
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        const char* fallback;
        const char* file;
        const char* expected;
    };
    const char* file = "C:\\TITLE\\settings.INI";
    const Case cases[] = {
        { "names ignore case; blanks and quotes go", "directory", "DATA", "?", file, "C:\\Title\\Data" },
        { "blanks before the value go", "Directory", "MinimumkRAM", "?", file, "7" },
        { "an empty value is a value", "Directory", "Empty", "?", file, "" },
        { "missing key gives the default", "Directory", "Country", "us  ", file, "us" },
        { "a null default is empty", "Directory", "Country", nullptr, file, "" },
        { "missing section", "Internet", "Browser", "none", file, "none" },
        { "key of another section", "Toggles", "Data", "none", file, "none" },
        { "missing file", "Directory", "Data", "none", "C:\\Title\\missing.ini", "none" },
        { "missing folder", "Directory", "Data", "none", "C:\\Nowhere\\settings.ini", "none" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.section, c.key, c.fallback, 512, c.file), c.expected) << c.name;
}

TEST_F(ProfileTest, StripsOnePairOfDoubleOrSingleQuotes)
{
    m_Folder.Write("Title/Quotes.ini",
        "[Directory]\n"
        "Data='D:\\Vexa\\'\n"
        "Double=\"D:\\Vexa\\\"\n"
        "Padded =  'a b'  \n"
        "Mixed='abc\"\n"
        "Lone='\n"
        "Inner=a'b'c\n"
        "Twice=''x''\n");
    struct Case {
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        { "Data", "D:\\Vexa\\" },   // the data directory of a title installed by hand
        { "Double", "D:\\Vexa\\" },
        { "Padded", "a b" },
        { "Mixed", "'abc\"" },      // the two ends must be the same quote
        { "Lone", "'" },             // one character is no pair
        { "Inner", "a'b'c" },
        { "Twice", "'x'" },          // only one pair goes
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read("Directory", c.key, "?", 512, "C:\\Title\\Quotes.ini"), c.expected) << c.key;
}

TEST_F(ProfileTest, EmptyListsEndInTwoTerminators)
{
    using namespace std::string_literals;
    m_Folder.Write("Title/Empty.ini", "[NoKeys]\n; only a comment\n");
    struct Case {
        const char* name;
        const char* section; // null lists the sections
        const char* file;
        DWORD size;
        std::string expected; // the first min(size, 3) bytes of the buffer
    };
    const Case cases[] = {
        { "a section without keys", "NoKeys", "C:\\Title\\Empty.ini", 8, "\0\0\x7F"s },
        { "a missing section", "Internet", "C:\\Title\\Empty.ini", 8, "\0\0\x7F"s },
        { "the sections of a missing file", nullptr, "C:\\Title\\missing.ini", 8, "\0\0\x7F"s },
        { "a buffer of two", "NoKeys", "C:\\Title\\Empty.ini", 2, "\0\0"s },
        { "a buffer of one has room for one", "NoKeys", "C:\\Title\\Empty.ini", 1, "\0"s },
    };
    for (const Case& c : cases) {
        std::string keys(8, '\x7F');
        EXPECT_EQ(GetPrivateProfileStringA(c.section, nullptr, "default", keys.data(), c.size, c.file), 0u) << c.name;
        EXPECT_EQ(keys.substr(0, std::min<size_t>(c.size, 3)), c.expected) << c.name;
        if (!c.section)
            continue;
        std::string lines(8, '\x7F');
        EXPECT_EQ(GetPrivateProfileSectionA(c.section, lines.data(), c.size, c.file), 0u) << c.name;
        EXPECT_EQ(lines.substr(0, std::min<size_t>(c.size, 3)), c.expected) << c.name << " (section lines)";
    }
}

TEST_F(ProfileTest, ReadsIntegersAsTheProfileFunctionsDo)
{
    struct Case {
        const char* key;
        INT fallback;
        INT expected;
    };
    const Case cases[] = {
        { "MinimumkRAM", 2500, 7 }, // leading blanks
        { "Top", -1, -12 },         // digits up to the first other character
        { "Word", 5, 0 },           // no digits
        { "Empty", 5, 0 },          // nothing at all
        { "Missing", 2500, 2500 },  // missing key
        { "Missing", -1, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("DIRECTORY", c.key, c.fallback, "C:\\Title\\Settings.ini")), c.expected) << c.key;
    EXPECT_EQ(GetPrivateProfileIntA("Directory", "MinimumkRAM", 3, "C:\\Title\\missing.ini"), 3u);
}

TEST_F(ProfileTest, CutsLongValuesToTheBuffer)
{
    const std::string longValue(600, 'v');
    ASSERT_TRUE(WritePrivateProfileStringA("Directory", "Data", longValue.c_str(), "C:\\Title\\Settings.ini"));
    EXPECT_EQ(Read("Directory", "Data"), longValue.substr(0, 511)) << "a buffer of 512 keeps 511 characters";
    EXPECT_EQ(Read("Directory", "Data", "?", 1), "");
}

TEST_F(ProfileTest, ListsKeysAndSections)
{
    using namespace std::string_literals;
    EXPECT_EQ(Read(nullptr, nullptr), "Directory\0Toggles\0"s);
    EXPECT_EQ(Read("TOGGLES", nullptr), "Sound\0"s);
    EXPECT_EQ(Read("Internet", nullptr), ""s);
    char list[8];
    EXPECT_EQ(GetPrivateProfileStringA("Directory", nullptr, "", list, sizeof list, "C:\\Title\\Settings.ini"), 6u);
    EXPECT_EQ(std::string(list, 8), "Data\0M\0\0"s) << "a cut list still ends with two terminators";
    char section[64];
    DWORD length = GetPrivateProfileSectionA("toggles", section, sizeof section, "C:\\Title\\Settings.ini");
    EXPECT_EQ(std::string(section, length), "Sound=1\0"s);
}

TEST_F(ProfileTest, WritesKeepEveryOtherLine)
{
    const char* file = "C:\\Title\\Settings.ini";
    ASSERT_TRUE(WritePrivateProfileStringA("directory", "DATA", "D:\\Vexa", file));
    ASSERT_TRUE(WritePrivateProfileStringA("Directory", "Country", "uk", file));
    ASSERT_TRUE(WritePrivateProfileStringA("Toggles", "Word", nullptr, file)) << "deleting a missing key";
    ASSERT_TRUE(WritePrivateProfileStringA("Directory", "Word", nullptr, file));
    ASSERT_TRUE(WritePrivateProfileStringA("Internet", "Browser", "lynx", file));
    EXPECT_EQ(Settings(),
        "; written by hand\r\n"
        "[Directory]\r\n"
        "Data=D:\\Vexa\r\n"
        "MinimumkRAM=  7\r\n"
        "Top=-12abc\r\n"
        "Empty=\r\n"
        "Country=uk\r\n"
        "\r\n"
        "[Toggles]\r\n"
        "Sound=1\r\n"
        "[Internet]\r\n"
        "Browser=lynx\r\n");
    ASSERT_TRUE(WritePrivateProfileStringA("toggles", nullptr, nullptr, file));
    EXPECT_EQ(Read("Toggles", "Sound", "gone"), "gone") << "a null key deletes the section";
    EXPECT_EQ(Read("Internet", "Browser"), "lynx");

    ASSERT_TRUE(WritePrivateProfileStringA("Directory", "Data", "x", "C:\\Title\\New.ini"));
    EXPECT_EQ(m_Folder.Read("Title/New.ini"), "[Directory]\r\nData=x\r\n") << "a missing file is created";
    EXPECT_FALSE(WritePrivateProfileStringA("Directory", "Data", "x", "C:\\Nowhere\\New.ini"));
}

// A file is read from the disk once while it stays as it was; every change, by the program's own
// write or by another process rewriting it in place or replacing it, is seen by the next read.
TEST_F(ProfileTest, TheNextReadSeesEveryChangeOfTheFile)
{
    const char* file = "C:\\Title\\Settings.ini";
    const std::string path = m_Folder.At("Title/Settings.ini");
    std::string inPlace = SettingsText;
    inPlace.replace(inPlace.find("Sound=1"), 7, "Sound=3");
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* expected;
    };
    const Case cases[] = {
        { "a write of the program", [&] { EXPECT_TRUE(WritePrivateProfileStringA("Toggles", "Sound", "2", file)); }, "2" },
        { "another process rewriting the file in place at the same length",
            [&] { std::ofstream(path, std::ios::binary | std::ios::trunc) << inPlace; }, "3" },
        { "another process replacing the file",
            [&] {
                m_Folder.Write("Title/new.tmp", "[Toggles]\r\nSound=4\r\n");
                std::filesystem::rename(m_Folder.At("Title/new.tmp"), path);
            },
            "4" },
        { "the file removed", [&] { std::filesystem::remove(path); }, "gone" },
    };
    for (const Case& c : cases) {
        m_Folder.Write("Title/Settings.ini", SettingsText);
        zq::test::WaitUntilSettled(path);
        EXPECT_EQ(Read("Toggles", "Sound", "gone"), "1") << c.name;
        const std::size_t reads = plat::SettingsFileReads();
        EXPECT_EQ(Read("toggles", "sound", "gone"), "1") << c.name;
        EXPECT_EQ(GetPrivateProfileIntA("Directory", "MinimumkRAM", 0, file), 7u) << c.name;
        EXPECT_EQ(plat::SettingsFileReads(), reads) << c.name << ": an unchanged file is not read again";
        c.change();
        EXPECT_EQ(Read("Toggles", "Sound", "gone"), c.expected) << c.name;
    }
}

// A file changed in the last few milliseconds of a second: the next second begins less than the
// coarsest grain of file times after its change. Written by the test once the file-time clock reads
// that late in its second, again until the change time shows it; a file system of whole seconds
// takes the first write, whose time carries no fraction.
void WriteLateInItsSecond(const zq::test::TempDirectory& folder, const std::string& relative, const std::string& text)
{
    constexpr long LateInASecond = 995'000'000;
    const std::string path = folder.At(relative);
    for (int tries = 0; tries < 20; ++tries) {
        for (timespec now {}; clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 && now.tv_nsec < LateInASecond;)
            std::this_thread::yield();
        folder.Write(relative, text);
        struct stat written {};
        ASSERT_EQ(stat(path.c_str(), &written), 0);
        if (written.st_ctim.tv_nsec == 0 || written.st_ctim.tv_nsec >= LateInASecond)
            return;
    }
    FAIL() << "no write of " << path << " came late enough in its second";
}

// The wait for a file to settle waits as the profile functions judge it: a file changed late in its
// second is kept once waited for, and a change after that is still seen.
TEST_F(ProfileTest, AFileWaitedForIsKeptAlsoWhenItChangedLateInItsSecond)
{
    ASSERT_NO_FATAL_FAILURE(WriteLateInItsSecond(m_Folder, "Title/Settings.ini", SettingsText));
    zq::test::WaitUntilSettled(m_Folder.At("Title/Settings.ini"));
    EXPECT_EQ(Read("Toggles", "Sound"), "1");
    const std::size_t reads = plat::SettingsFileReads();
    EXPECT_EQ(Read("Toggles", "Sound"), "1");
    EXPECT_EQ(plat::SettingsFileReads(), reads) << "a settled file is not read again";
    m_Folder.Write("Title/Settings.ini", "[Toggles]\r\nSound=2\r\n");
    EXPECT_EQ(Read("Toggles", "Sound"), "2") << "a change since is seen";
}

// Where file times carry fractions of a second, a file is kept from the moment its change time lies
// behind the file-time clock by the coarsest such grain, without waiting for the next second, and
// a rewrite in place at the same length right after is still seen.
TEST_F(ProfileTest, AFileSettledWithinItsSecondIsKeptAndARewriteStillSeen)
{
    const char* file = "C:\\Title\\Settings.ini";
    const std::string path = m_Folder.At("Title/Settings.ini");
    struct stat written {};
    ASSERT_EQ(stat(path.c_str(), &written), 0);
    // A file system of whole seconds keeps the file from the next second on.
    if (written.st_ctim.tv_nsec == 0)
        zq::test::WaitUntilSettled(path);
    const auto nanoseconds = [](const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    for (timespec now {}; clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 && nanoseconds(now) - nanoseconds(written.st_ctim) < 10'000'000;)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(Read("Toggles", "Sound"), "1");
    const std::size_t reads = plat::SettingsFileReads();
    EXPECT_EQ(Read("Toggles", "Sound"), "1");
    EXPECT_EQ(GetPrivateProfileIntA("Directory", "MinimumkRAM", 0, file), 7u);
    EXPECT_EQ(plat::SettingsFileReads(), reads) << "a settled file is not read again";

    std::string inPlace = SettingsText;
    inPlace.replace(inPlace.find("Sound=1"), 7, "Sound=3");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << inPlace;
    EXPECT_EQ(Read("Toggles", "Sound"), "3");
}

// A write that leaves the text as it stands does not touch the file: with every write to the disk
// failing, setting a key to its own value still succeeds, and a real change still fails.
TEST_F(ProfileTest, AWriteThatChangesNothingLeavesTheFileAlone)
{
    const char* file = "C:\\Title\\Settings.ini";
    plat::InjectHostFileFault(plat::HostFileFault::Write, ENOSPC);
    const BOOL same = WritePrivateProfileStringA("toggles", "SOUND", "1", file);
    const BOOL missingKeyDeleted = WritePrivateProfileStringA("Toggles", "Music", nullptr, file);
    const BOOL changed = WritePrivateProfileStringA("Toggles", "Sound", "0", file);
    plat::InjectHostFileFault(plat::HostFileFault::Write, 0);
    EXPECT_EQ(same, TRUE);
    EXPECT_EQ(missingKeyDeleted, TRUE);
    EXPECT_EQ(changed, FALSE);
    EXPECT_EQ(Settings(), SettingsText);
}

TEST_F(ProfileTest, ReadOnlyFileFailsSilently)
{
    std::filesystem::permissions(m_Folder.At("Title/Settings.ini"), std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    EXPECT_FALSE(WritePrivateProfileStringA("Directory", "Data", "D:\\Vexa", "C:\\Title\\Settings.ini"));
    EXPECT_EQ(Settings(), SettingsText);
    EXPECT_EQ(Read("Directory", "Data"), "C:\\Title\\Data") << "still readable";
}

// The settings file is never left shortened: whatever step of a write fails, the old file stays
// whole and no temporary file is left beside it.
TEST_F(ProfileTest, AFailedWriteLeavesTheOldFileWhole)
{
    struct Case {
        const char* name;
        plat::HostFileFault fault;
        int error;
        DWORD lastError;
    };
    const Case cases[] = {
        { "a full disk", plat::HostFileFault::Write, ENOSPC, ERROR_DISK_FULL },
        { "a failed flush", plat::HostFileFault::Sync, EIO, ERROR_GEN_FAILURE },
        { "a failed rename", plat::HostFileFault::Rename, EACCES, ERROR_ACCESS_DENIED },
        { "a read error is no end of file", plat::HostFileFault::Read, EIO, ERROR_GEN_FAILURE },
    };
    for (const Case& c : cases) {
        plat::InjectHostFileFault(c.fault, c.error);
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(WritePrivateProfileStringA("Directory", "Data", "D:\\Vexa", "C:\\Title\\Settings.ini")) << c.name;
        EXPECT_EQ(GetLastError(), c.lastError) << c.name;
        plat::InjectHostFileFault(c.fault, 0);
        EXPECT_EQ(Settings(), SettingsText) << c.name;
        size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_Folder.At("Title")))
            ++entries;
        EXPECT_EQ(entries, 1u) << c.name << ": no temporary file is left";
    }
    const auto mode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read;
    std::filesystem::permissions(m_Folder.At("Title/Settings.ini"), mode);
    ASSERT_TRUE(WritePrivateProfileStringA("Directory", "Data", "D:\\Vexa", "C:\\Title\\Settings.ini"));
    EXPECT_EQ(Read("Directory", "Data"), "D:\\Vexa") << "the next write goes through";
    EXPECT_EQ(std::filesystem::status(m_Folder.At("Title/Settings.ini")).permissions() & std::filesystem::perms::all, mode)
        << "the new file keeps the old one's permissions";
}

// A settings file that is a link stays a link: the file at the end of the chain is replaced, or
// made there when the link names no file yet.
TEST_F(ProfileTest, AWriteThroughALinkReplacesTheFileItNames)
{
    m_Folder.MakeFolder("Shared");
    m_Folder.Write("Shared/Settings.ini", SettingsText);
    struct Case {
        const char* name;
        const char* linkTo; // what Title/Settings.ini links to
        const char* endsAt; // the file written, relative to the folder
    };
    const Case cases[] = {
        { "absolute link", "@/Shared/Settings.ini", "Shared/Settings.ini" },
        { "relative link", "../Shared/Settings.ini", "Shared/Settings.ini" },
        { "link to a link", "../Shared/Next.ini", "Shared/Settings.ini" },
        { "link to no file yet", "../Shared/New.ini", "Shared/New.ini" },
    };
    std::filesystem::create_symlink("Settings.ini", m_Folder.At("Shared/Next.ini"));
    for (const Case& c : cases) {
        const std::string link = m_Folder.At("Title/Settings.ini");
        std::filesystem::remove(link);
        const std::string target = c.linkTo[0] == '@' ? m_Folder.Path() + (c.linkTo + 1) : c.linkTo;
        std::filesystem::create_symlink(target, link);
        ASSERT_TRUE(WritePrivateProfileStringA("Directory", "Country", c.name, "C:\\Title\\Settings.ini")) << c.name;
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << c.name;
        EXPECT_EQ(Read("Directory", "Country"), c.name);
        EXPECT_NE(m_Folder.Read(c.endsAt).find(std::string("Country=") + c.name), std::string::npos) << c.name;
    }
}

TEST_F(ProfileTest, BareNamesLiveInTheWindowsDirectory)
{
    char buffer[64];
    EXPECT_EQ(GetProfileStringA("mmapp", "Path", "none", buffer, sizeof buffer), 4u) << "no WIN.INI by default";
    EXPECT_STREQ(buffer, "none");
    EXPECT_FALSE(WriteProfileStringA("mmapp", "Path", "C:\\App.ini"));
    EXPECT_FALSE(WritePrivateProfileStringA("Directory", "Data", "x", "Vexa.ini"));
    EXPECT_EQ(Read("Directory", "Data", "none", 64, "Vexa.ini"), "none");

    m_Folder.Write("Windows/win.ini", "[MMApp]\nPath=C:\\App.ini\n");
    plat::SetWindowsDirectory(m_Folder.At("Windows"));
    EXPECT_EQ(GetProfileStringA("mmapp", "path", "none", buffer, sizeof buffer), 10u);
    EXPECT_STREQ(buffer, "C:\\App.ini");
    EXPECT_EQ(GetProfileIntA("mmapp", "missing", 9), 9u);
    ASSERT_TRUE(WriteProfileStringA("mmapp", "Developer", "1"));
    EXPECT_EQ(m_Folder.Read("Windows/win.ini"), "[MMApp]\nPath=C:\\App.ini\nDeveloper=1\n") << "the file's own line ends are kept";

    ASSERT_TRUE(WritePrivateProfileStringA("Directory", "Data", "x", "Vexa.ini"));
    EXPECT_TRUE(m_Folder.Exists("Windows/Vexa.ini"));
    EXPECT_EQ(GetWindowsDirectoryA(buffer, sizeof buffer), 3u);
    EXPECT_EQ(Read("Directory", "Data", "none", 64, (std::string(buffer) + "vexa.ini").c_str()), "x");
}

}
