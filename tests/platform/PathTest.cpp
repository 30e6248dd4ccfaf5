// Windows paths onto host files: case-blind components, drive roots that ".." cannot leave,
// the current directory, shares, DOS wildcards and the C run-time's path splitting.
#include "platform/core/kernel/FileSystem.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Files.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

namespace {

// Drive C: is root/ inside a temporary folder; outside.txt sits next to root/, beyond reach.
class PathTest : public testing::Test {
protected:
    void SetUp() override
    {
        plat::SetProgramDrive('C');
        plat::UnmapAllDrives();
        m_Folder.Write("root/Data/Pages/Image.BMP", "picture");
        m_Folder.Write("outside.txt", "secret");
        // A fatal failure here makes the framework skip the test body, so no test runs against an
        // unmapped C:. The letter is given in lower case while the tests use both cases.
        ASSERT_TRUE(plat::MapDrive('c', m_Folder.At("root")));
    }
    // Runs before m_Folder is destroyed, so the drive table does not keep pointing at a folder
    // whose owner is gone.
    void TearDown() override { plat::UnmapAllDrives(); }

    // Expected results are built from the spelling written in SetUp, so comparing with them also
    // proves that the resolver returns the host's own case and not the caller's.
    std::string Host(std::string_view relative) const { return m_Folder.At(relative); }

    zq::test::TempDirectory m_Folder;
};

TEST_F(PathTest, ResolvesEveryComponentWithoutRegardToCase)
{
    EXPECT_EQ(plat::ResolvePath("c:\\DATA\\pages\\IMAGE.bmp", plat::ResolveFor::Existing), Host("root/Data/Pages/Image.BMP"));
    EXPECT_EQ(plat::ResolvePath("C:/data/PAGES/image.bmp", plat::ResolveFor::Existing), Host("root/Data/Pages/Image.BMP"));
    HFILE file = _lopen("c:\\DATA\\pages\\IMAGE.bmp", OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    // Zero-filled and one byte longer than the seven bytes read, so the last byte terminates the
    // string for the comparison below.
    char text[8] {};
    EXPECT_EQ(_lread(file, text, 7), 7u);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_STREQ(text, "picture");
}

// Both files can exist only on a host file system that tells case apart. For a spelling that
// matches neither, the expected winner is README.TXT, which comes first in byte order because
// capitals sort before small letters.
TEST_F(PathTest, ExactSpellingWinsOverACaseBlindMatch)
{
    m_Folder.Write("root/readme.txt", "lower");
    m_Folder.Write("root/README.TXT", "upper");
    EXPECT_EQ(plat::ResolvePath("C:\\readme.txt", plat::ResolveFor::Existing), Host("root/readme.txt"));
    EXPECT_EQ(plat::ResolvePath("C:\\README.TXT", plat::ResolveFor::Existing), Host("root/README.TXT"));
    // With no exact entry the choice does not depend on the order the host lists entries in.
    EXPECT_EQ(plat::ResolvePath("C:\\ReadMe.Txt", plat::ResolveFor::Existing), Host("root/README.TXT"));
}

TEST_F(PathTest, ResolvesRelativeRootedAndDottedForms)
{
    ASSERT_TRUE(SetCurrentDirectoryA("c:\\data"));
    struct Case {
        const char* name;
        const char* path;
        const char* host; // relative to the temporary folder; null when the path must fail
        // Compared only when host is null; the 0 in the succeeding cases is not checked.
        DWORD error;
    };
    // A missing last component gives ERROR_FILE_NOT_FOUND; a missing or non-folder component
    // before it, or an unmapped drive, gives ERROR_PATH_NOT_FOUND. The folder x does not exist, so
    // "x\.." has to cancel out in the text before the host is asked. C:\..\outside.txt becomes
    // C:\outside.txt, which root/ does not hold.
    const Case cases[] = {
        { "relative to the current directory", "pages\\image.bmp", "root/Data/Pages/Image.BMP", 0 },
        { "drive-relative on the current drive", "C:Pages\\Image.bmp", "root/Data/Pages/Image.BMP", 0 },
        { "rooted on the current drive", "\\Data\\.\\Pages\\x\\..\\Image.bmp", "root/Data/Pages/Image.BMP", 0 },
        { "dot-dot stops at the drive root", "..\\..\\..\\..\\Data\\Pages\\Image.BMP", "root/Data/Pages/Image.BMP", 0 },
        { "dot-dot cannot reach beyond the root", "C:\\..\\outside.txt", nullptr, ERROR_FILE_NOT_FOUND },
        { "missing file", "C:\\Data\\Pages\\none.bmp", nullptr, ERROR_FILE_NOT_FOUND },
        { "missing folder", "C:\\Data\\None\\Image.bmp", nullptr, ERROR_PATH_NOT_FOUND },
        { "a file used as a folder", "C:\\Data\\Pages\\Image.bmp\\x", nullptr, ERROR_PATH_NOT_FOUND },
        { "unmapped drive", "Q:\\Data", nullptr, ERROR_PATH_NOT_FOUND },
        { "the drive root itself", "c:\\", "root", 0 },
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that an error left by the previous one cannot pass for this
        // one's.
        SetLastError(ERROR_SUCCESS);
        std::optional<std::string> host = plat::ResolvePath(c.path, plat::ResolveFor::Existing);
        if (c.host) {
            EXPECT_EQ(host, Host(c.host)) << c.name;
        } else {
            EXPECT_FALSE(host) << c.name;
            EXPECT_EQ(GetLastError(), c.error) << c.name;
        }
    }
}

TEST_F(PathTest, CreatingKeepsTheNewNameButNeedsTheFolder)
{
    // The existing folder takes the host's spelling, Data, while the new last component stays as
    // the caller typed it.
    EXPECT_EQ(plat::ResolvePath("c:\\DATA\\NewFile.TXT", plat::ResolveFor::Create), Host("root/Data/NewFile.TXT"));
    // When the file already exists, its own entry is returned, so creating over it does not leave
    // a second file that differs only in case.
    EXPECT_EQ(plat::ResolvePath("c:\\data\\pages\\image.bmp", plat::ResolveFor::Create), Host("root/Data/Pages/Image.BMP"));
    EXPECT_FALSE(plat::ResolvePath("c:\\Missing\\NewFile.TXT", plat::ResolveFor::Create));
    HFILE file = _lcreat("C:\\data\\log.txt", 0);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_TRUE(m_Folder.Exists("root/Data/log.txt"));
}

TEST_F(PathTest, KeepsTheCurrentDirectoryInWindowsForm)
{
    char buffer[MAX_PATH];
    EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), 3u);
    EXPECT_STREQ(buffer, "C:\\") << "the root of the program's drive at first";
    ASSERT_TRUE(SetCurrentDirectoryA("c:\\data\\.\\pages\\"));
    // On success the count leaves out the terminator: "C:\data\pages" has 13 characters. The
    // too-short call below returns 14 because the size needed includes it.
    EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), 13u);
    // The drive letter is raised to a capital, and "." and the trailing backslash go, but the
    // folders keep the caller's spelling and not the host's Data/Pages.
    EXPECT_STREQ(buffer, "C:\\data\\pages");
    EXPECT_EQ(GetCurrentDirectoryA(5, buffer), 14u) << "a short buffer gets the size needed";
    EXPECT_FALSE(SetCurrentDirectoryA("c:\\data\\pages\\image.bmp"));
    EXPECT_FALSE(SetCurrentDirectoryA("c:\\nowhere"));
    // Still based on C:\data\pages, which shows that the two refused changes left the directory
    // alone. Neither x nor y exists: the path is worked out as text, with "/" turned into a
    // backslash.
    EXPECT_EQ(plat::FullWindowsPath("..\\x/y"), "C:\\data\\x\\y");
}

TEST_F(PathTest, MapsSharesAndRefusesUnknownOnes)
{
    ASSERT_TRUE(plat::MapShare("server", "share", Host("root")));
    // Three ".." follow two folders; the third stops at the share's root and does not remove the
    // share name.
    EXPECT_EQ(plat::ResolvePath("\\\\SERVER\\Share\\data\\pages\\..\\..\\..\\data\\pages\\image.bmp", plat::ResolveFor::Existing),
        Host("root/Data/Pages/Image.BMP"));
    EXPECT_FALSE(plat::ResolvePath("\\\\server\\other\\data", plat::ResolveFor::Existing));
    EXPECT_FALSE(plat::ResolvePath("\\\\server", plat::ResolveFor::Existing));
    EXPECT_EQ(GetDriveTypeA("\\\\server\\share\\"), DRIVE_REMOTE);
}

TEST(DosPattern, FollowsDosWildcardRules)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        { "*.*", "readme", true }, { "*.*", "image.bmp", true }, { "*.*", "a.b.c", true },
        { "*", "image.bmp", true }, { "*.", "readme", true }, { "*.", "image.bmp", false },
        { "?", "a", true }, { "?", "ab", false }, { "???", "ab", true },
        { "file?.txt", "file1.txt", true }, { "file?.txt", "file.txt", true }, { "file?.txt", "file12.txt", false },
        { "*.BMP", "image.bmp", true }, { "*.bmp", "image.bmp.bak", false }, { "*.txt", "a.b.txt", true },
        { "IMAGE.bmp", "Image.BMP", true }, { "image", "image.bmp", false }, { "page*", "PAGE01.DAT", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::MatchesDosPattern(c.pattern, c.name), c.matches) << c.pattern << " against " << c.name;
}

TEST(SplitPath, SplitsDriveFolderNameAndExtension)
{
    struct Case {
        const char* path;
        const char* drive;
        const char* dir;
        const char* fname;
        const char* ext;
    };
    // The four pieces joined again give the path unchanged in each case. The extension starts at
    // the last dot after the last separator, so the dot in data.v2 stays with the folder and
    // d.tar.gz splits into d.tar and .gz.
    const Case cases[] = {
        { "C:\\TITLE\\VEXA.EXE", "C:", "\\TITLE\\", "VEXA", ".EXE" },
        { "C:\\VEXA.EXE", "C:", "\\", "VEXA", ".EXE" },
        { "\\\\server\\share\\dir\\file.txt", "", "\\\\server\\share\\dir\\", "file", ".txt" },
        { "c:\\data.v2\\readme", "c:", "\\data.v2\\", "readme", "" },
        { "a/b.c/d.tar.gz", "", "a/b.c/", "d.tar", ".gz" },
        { "C:", "C:", "", "", "" },
        { "name.", "", "", "name", "." },
    };
    for (const Case& c : cases) {
        char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
        _splitpath(c.path, drive, dir, fname, ext);
        EXPECT_STREQ(drive, c.drive) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
        EXPECT_STREQ(fname, c.fname) << c.path;
        EXPECT_STREQ(ext, c.ext) << c.path;
    }
    char fname[_MAX_FNAME];
    _splitpath("C:\\A\\B.C", nullptr, nullptr, fname, nullptr);
    EXPECT_STREQ(fname, "B") << "unwanted pieces may be null";

    const std::string longName(400, 'x');
    _splitpath(longName.c_str(), nullptr, nullptr, fname, nullptr);
    EXPECT_EQ(std::string(fname), longName.substr(0, _MAX_FNAME - 1)) << "a long name is cut to the buffer";

    char path[_MAX_PATH];
    // Without them in the arguments, the colon, the backslash after the folder and the dot are
    // added; the second call passes them and must not get them twice.
    _makepath(path, "C", "\\TITLE", "VEXA", "EXE");
    EXPECT_STREQ(path, "C:\\TITLE\\VEXA.EXE");
    _makepath(path, "C:", "\\TITLE\\", "VEXA", ".EXE");
    EXPECT_STREQ(path, "C:\\TITLE\\VEXA.EXE");
}

}

// The program's drive is the running layer's: recording its folder maps it at once, and a bad
// letter or an empty folder is refused. A later run starts without it.
TEST_F(PathTest, RecordingTheProgramFolderMapsItAtOnce)
{
    // D: is rooted at the folder C: shows as \Data, so D:\Pages and C:\Data\Pages name the same
    // host files. SetUp makes C the program drive again for the next test.
    ASSERT_TRUE(plat::SetProgramFolder('d', Host("root/Data")));
    EXPECT_EQ(plat::ProgramDrive(), 'D');
    EXPECT_EQ(plat::DriveRoot('D'), Host("root/Data")) << "mapped at once";
    EXPECT_EQ(plat::ResolvePath("D:\\Pages\\image.bmp", plat::ResolveFor::Existing), Host("root/Data/Pages/Image.BMP"));
    char current[MAX_PATH];
    // Zero means failure, after which the buffer could not be compared.
    ASSERT_GT(GetCurrentDirectoryA(sizeof current, current), 0u);
    EXPECT_STREQ(current, "D:\\") << "the current directory is the program drive's root";
    EXPECT_FALSE(plat::SetProgramFolder('1', Host("root")));
    EXPECT_FALSE(plat::SetProgramFolder('D', ""));
    EXPECT_EQ(plat::ProgramDrive(), 'D') << "a refused folder changes nothing";
}
