// The shell's handlers and program launches: FindExecutableA answers only from the handlers the
// run was given, a launch hands over its arguments each as one, files on the drives as the host's
// paths, and, headless, only records them, unique files never take over a name that exists, and a
// run's drives may come from its environment.
#include "platform/core/kernel/FileSystem.h"
#include "platform/core/layer/Platform.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Files.h"
#include "platform/win32/Profile.h"
#include "platform/win32/Shell.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/LayerRestart.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// Gives each test a drive C: that is the folder "c" of a temporary directory, so the same file can
// be named as a Windows path and, through m_Folder, as a host path.
class ShellTest : public testing::Test {
protected:
    // The drive table outlives a single test, so it is emptied before C: is mapped. The files are
    // written first, which brings the folder "c" into being before the mapping names it. Launches
    // recorded earlier are thrown away at the end, so that a test sees only its own.
    void SetUp() override
    {
        plat::SetProgramDrive('C');
        plat::UnmapAllDrives();
        // The odd case of the name is deliberate: the tests ask for it as notes.htm or NOTES.htm,
        // which a case-sensitive host file system would not find by itself.
        m_Folder.Write("c/Pages/Notes.HTM", "");
        m_Folder.Write("c/Pages/photo.png", "");
        m_Folder.Write("c/Program Files/web browser.exe", "");
        ASSERT_TRUE(plat::MapDrive('C', m_Folder.At("c")));
        (void)plat::TakeLaunchedPrograms();
    }
    // Runs before m_Folder is destroyed, so no drive is left pointing into a directory of a
    // finished test.
    void TearDown() override { plat::UnmapAllDrives(); }

    zq::test::TempDirectory m_Folder;
};

// The file must exist and its extension must have a handler; each way of failing has its own code,
// and a failure also empties the result buffer.
TEST_F(ShellTest, FindExecutableAnswersFromTheConfiguredHandlersOnly)
{
    plat::SetFileHandler(".htm", "C:\\Program Files\\web browser.exe");
    // A code of 42 stands for any success, since FindExecutableA promises only a value above 32;
    // the failure rows hold the exact SE_ERR value.
    struct Case { const char* name; const char* file; const char* directory; INT_PTR code; const char* program; };
    const Case cases[] = {
        { "a handled extension, case aside", "C:\\Pages\\notes.htm", nullptr, 42, "C:\\Program Files\\web browser.exe" },
        { "a bare name in the directory", "NOTES.htm", "C:\\pages", 42, "C:\\Program Files\\web browser.exe" },
        { "no handler for the extension", "C:\\Pages\\photo.png", nullptr, SE_ERR_NOASSOC, "" },
        { "a missing file", "C:\\Pages\\gone.htm", nullptr, SE_ERR_FNF, "" },
        { "a missing folder", "C:\\Nowhere\\notes.htm", nullptr, SE_ERR_PNF, "" },
        { "an empty name", "", nullptr, SE_ERR_FNF, "" },
    };
    for (const Case& c : cases) {
        // The buffer starts with text in it, so the rows that expect an empty program fail if the
        // call leaves it untouched.
        char result[MAX_PATH] = "stale";
        const INT_PTR code = reinterpret_cast<INT_PTR>(FindExecutableA(c.file, c.directory, result));
        EXPECT_EQ(code > 32 ? 42 : code, c.code) << c.name;
        EXPECT_STREQ(result, c.program) << c.name;
    }
    // The handler was set as ".htm" and is removed as ".HTM", so extensions are matched without
    // regard to case here too.
    plat::SetFileHandler(".HTM", "");
    char result[MAX_PATH] {};
    EXPECT_EQ(reinterpret_cast<INT_PTR>(FindExecutableA("C:\\Pages\\notes.htm", nullptr, result)), SE_ERR_NOASSOC)
        << "an empty program removes the handler";
}

TEST_F(ShellTest, AHeadlessLaunchRecordsTheVectorTheProgramWouldBeGiven)
{
    // The blank, the quotes and the semicolon would break the address apart if the arguments were
    // ever joined into a command line and split again.
    const std::string address = "http://a.example/x y\"; rm -rf ~ 'z'";
    ASSERT_TRUE(plat::LaunchProgram({ "C:\\Program Files\\web browser.exe", address, "" }));
    // The program is recorded under its host path, the address unchanged, and the empty last
    // argument keeps its place in the vector.
    EXPECT_EQ(plat::TakeLaunchedPrograms(),
        (std::vector<std::vector<std::string>> { { m_Folder.At("c/Program Files/web browser.exe"), address, "" } }));
    // Taking the record also empties it, which the loops of other tests rely on to see one launch
    // at a time.
    EXPECT_TRUE(plat::TakeLaunchedPrograms().empty());

    // A launch needs at least a program, and that program must be a file that exists.
    EXPECT_FALSE(plat::LaunchProgram({}));
    EXPECT_FALSE(plat::LaunchProgram({ "C:\\Program Files\\missing.exe", "x" }));
    EXPECT_FALSE(plat::LaunchProgram({ "C:\\Program", "Files\\web browser.exe" })) << "the path is never split at a blank";
    // A refused launch leaves no record.
    EXPECT_TRUE(plat::TakeLaunchedPrograms().empty());
}

// An argument that is a full Windows path on one of the run's drives or shares, in a folder that
// is there, reaches the program as the host's path of that file; anything else goes as it is, and
// no path leads out of its drive's folder.
TEST_F(ShellTest, ALaunchGivesTheHostPathOnlyOfFilesOnTheDrives)
{
    // Both folders lie beside "c", not in it. The file in "outside" really exists, so a path that
    // climbed out of the drive would find it.
    m_Folder.Write("share/Guide.htm", "");
    m_Folder.Write("outside/secret.htm", "");
    ASSERT_TRUE(plat::MapShare("server", "notes", m_Folder.At("share")));
    // Notes.HTM lies in this folder, so the relative rows could be resolved; they must still be
    // passed on as they are.
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\Pages"));
    struct Case { const char* name; const char* argument; std::string given; };
    // Dot-dots are stopped at the root before the folder is looked for. "C:\..\..\Pages\notes.htm"
    // thus becomes C:\Pages\notes.htm and is found, while "C:\Pages\..\..\outside\secret.htm"
    // becomes C:\outside\secret.htm, whose folder the drive lacks, so the argument stays as
    // written. For later.htm the folder alone has to exist, and the file's name is kept as given.
    const Case cases[] = {
        { "a file, its case aside", "C:\\pages\\NOTES.htm", m_Folder.At("c/Pages/Notes.HTM") },
        { "forward slashes", "c:/Pages/Notes.HTM", m_Folder.At("c/Pages/Notes.HTM") },
        { "a file yet to be made in a folder that is there", "C:\\Pages\\later.htm", m_Folder.At("c/Pages/later.htm") },
        { "a share", "\\\\SERVER\\notes\\guide.htm", m_Folder.At("share/Guide.htm") },
        { "dot-dots stop at the drive's root", "C:\\..\\..\\Pages\\notes.htm", m_Folder.At("c/Pages/Notes.HTM") },
        { "dot-dots never leave the drive's folder", "C:\\Pages\\..\\..\\outside\\secret.htm", "C:\\Pages\\..\\..\\outside\\secret.htm" },
        { "a folder that is not there", "C:\\Nowhere\\notes.htm", "C:\\Nowhere\\notes.htm" },
        { "a drive that maps nowhere", "Q:\\notes.htm", "Q:\\notes.htm" },
        { "a path relative to the current folder", "notes.htm", "notes.htm" },
        { "a path relative to the drive's current folder", "C:notes.htm", "C:notes.htm" },
        { "a web address", "http://example.org/C:\\Pages", "http://example.org/C:\\Pages" },
        { "a file address", "file:///C:/Pages/notes.htm", "file:///C:/Pages/notes.htm" },
        { "a switch", "--new-window", "--new-window" },
        { "an empty argument", "", "" },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(plat::LaunchProgram({ "C:\\Program Files\\web browser.exe", c.argument })) << c.name;
        // Comparing the whole record also proves that exactly one launch was made for the row.
        EXPECT_EQ(plat::TakeLaunchedPrograms(),
            (std::vector<std::vector<std::string>> { { m_Folder.At("c/Program Files/web browser.exe"), c.given } }))
            << c.name;
    }
}

// The call creates the file as well as choosing its name, so a returned name is already taken.
TEST_F(ShellTest, UniqueFilesNeverTakeAnExistingName)
{
    std::set<std::string> made;
    for (int i = 0; i < 3; ++i) {
        const std::optional<std::string> file = plat::CreateUniqueFile("C:\\Pages", "zq", ".htm");
        ASSERT_TRUE(file);
        // A reverse search limited to position 0 can match only at the start, which makes this a
        // test of the prefix.
        EXPECT_EQ(file->rfind("C:\\Pages\\zq", 0), 0u) << *file;
        EXPECT_EQ(file->substr(file->size() - 4), ".htm");
        // The file is there as soon as the call returns, so a later call cannot be given the same
        // name.
        EXPECT_NE(GetFileAttributesA(file->c_str()), INVALID_FILE_ATTRIBUTES);
        made.insert(*file);
    }
    EXPECT_EQ(made.size(), 3u);
    // A link planted under the name a call chose is never followed or truncated: the next call
    // takes another name.
    const std::optional<std::string> first = plat::CreateUniqueFile("C:\\Pages", "ln", ".htm");
    ASSERT_TRUE(first);
    // The Windows folder C:\Pages is c/Pages on the host, so the part behind the last backslash is
    // enough to find the file there.
    const std::string name = first->substr(first->rfind('\\') + 1);
    const std::filesystem::path planted = std::filesystem::path(m_Folder.At("c/Pages")) / name;
    // The file made by the call has to go first, because create_symlink fails on a name that
    // exists.
    std::filesystem::remove(planted);
    m_Folder.Write("c/precious.txt", "keep");
    std::filesystem::create_symlink(m_Folder.At("c/precious.txt"), planted);
    // The same prefix and extension are used again, so that this call could arrive at the planted
    // name.
    const std::optional<std::string> second = plat::CreateUniqueFile("C:\\Pages", "ln", ".htm");
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *first);
    // Read through the host, past the layer: a call that had opened the link for writing with
    // truncation would have emptied this file.
    std::ifstream precious(m_Folder.At("c/precious.txt"));
    std::string kept;
    precious >> kept;
    EXPECT_EQ(kept, "keep");
    // A folder that is not there yields no name, and the optional is empty.
    EXPECT_FALSE(plat::CreateUniqueFile("C:\\Nowhere", "zq", ".htm"));
}

// A program started by a test finds the Windows directory, drives, labels and connections the
// test prepared through its environment.
TEST(ShellEnvironment, ARunTakesItsDrivesFromTheEnvironment)
{
    // Declared before the overrides, so it is destroyed after them and their values never name a
    // directory that is gone.
    zq::test::TempDirectory folder;
    // Section and key are written in another case than the GetProfileStringA call below uses,
    // since profile names are compared without regard to case.
    folder.Write("windows/WIN.INI", "[mmapp]\r\nPath=E:\\apps.ini\r\n");
    folder.Write("e/apps.ini", "");
    folder.Write("browser", "");
    const zq::test::EnvironmentOverride windows("ZQ_WINDOWS_DIR", folder.At("windows").c_str());
    const zq::test::EnvironmentOverride drive("ZQ_DRIVE_E", folder.At("e").c_str());
    const zq::test::EnvironmentOverride label("ZQ_VOLUME_E", "GALLERY1");
    folder.Write("f/share.txt", "");
    const zq::test::EnvironmentOverride share("ZQ_DRIVE_F", folder.At("f").c_str());
    // The folder behind F: is a local one; this setting is what makes the drive count as a network
    // drive, with the share as its connection.
    const zq::test::EnvironmentOverride network("ZQ_NETWORK_F", "\\\\server\\share");
    const zq::test::EnvironmentOverride browser("ZQ_BROWSER", "E:\\apps.ini");
    // The layer has to start anew after all the overrides are in place for their values to take
    // effect.
    ASSERT_TRUE(zq::test::RestartLayer());
    char value[64] {};
    // The default is empty, so the expected path can come only from the WIN.INI in the prepared
    // Windows directory.
    GetProfileStringA("MMAPP", "PATH", "", value, sizeof value);
    EXPECT_STREQ(value, "E:\\apps.ini");
    char name[32] {};
    ASSERT_TRUE(GetVolumeInformationA("E:\\", name, sizeof name, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_STREQ(name, "GALLERY1");
    EXPECT_EQ(GetDriveTypeA("F:\\"), DRIVE_REMOTE);
    char remote[64] {};
    // On the way in, the length tells WNetGetConnectionA how large the buffer is.
    DWORD length = sizeof remote;
    EXPECT_EQ(WNetGetConnectionA("F:", remote, &length), NO_ERROR);
    EXPECT_STREQ(remote, "\\\\server\\share");
    folder.Write("e/page.html", "");
    char program[MAX_PATH] {};
    // The handler for .html comes from ZQ_BROWSER, as this test sets none itself. An ordinary file
    // can stand as the browser because it is only looked up and never started.
    EXPECT_GT(reinterpret_cast<INT_PTR>(FindExecutableA("E:\\page.html", nullptr, program)), 32);
    EXPECT_STREQ(program, "E:\\apps.ini");
}

}
