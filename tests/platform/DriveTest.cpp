// The drive map as the drive and directory choosers see it: every letter's type, drives that are
// not ready, network connections, and the current drive with each drive's own current directory.
#include "platform/core/kernel/FileSystem.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Files.h"
#include "tests/support/TempDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

// Runs the Win32 and C runtime drive calls against two temporary folders mapped as C: and D:, with
// D: typed as a CD-ROM drive and the other letters left without a drive. The drive map, drive
// types, labels and current directories are shared state behind those calls, so SetUp clears the
// map before filling it and TearDown clears it again. The tests change that state through the plat
// functions and read the result back through the Windows calls. Drive numbers in the runtime calls
// count from 1 for A:, so 3 is C: and 4 is D:.
class DriveTest : public testing::Test {
protected:
    void SetUp() override
    {
        plat::SetProgramDrive('C');
        plat::UnmapAllDrives();
        // These writes also create the folders c and d, which are mapped as drive roots below.
        m_Folder.Write("c/Data/Page.txt", "page");
        m_Folder.Write("d/Dino/Bones/Skull.txt", "skull");
        ASSERT_TRUE(plat::MapDrive('C', m_Folder.At("c")));
        ASSERT_TRUE(plat::MapDrive('D', m_Folder.At("d")));
        plat::SetDriveType('D', DRIVE_CDROM);
    }
    void TearDown() override { plat::UnmapAllDrives(); }

    // Takes a drive number as _getdcwd does, where 0 stands for the current drive. A failure comes
    // back as a marker text, because building a std::string from a null pointer is undefined.
    static std::string CurrentDirectoryOf(int drive)
    {
        char buffer[MAX_PATH];
        const char* text = _getdcwd(drive, buffer, sizeof buffer);
        return text ? text : "<failed>";
    }

    zq::test::TempDirectory m_Folder;
};

TEST_F(DriveTest, EveryLetterHasATypeSoACountOfKnownDrivesFindsAllTwentySix)
{
    int known = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const char root[] = { letter, ':', '\\', '\0' };
        // Only C: and D: are mapped, so the other 24 letters must answer DRIVE_NO_ROOT_DIR to be
        // counted.
        if (GetDriveTypeA(root) != DRIVE_UNKNOWN)
            ++known;
    }
    EXPECT_EQ(known, 26) << "a letter without a drive answers DRIVE_NO_ROOT_DIR, not DRIVE_UNKNOWN";
    EXPECT_EQ(GetDriveTypeA("E:\\"), DRIVE_NO_ROOT_DIR);
}

TEST_F(DriveTest, ADriveThatIsNotReadyFailsEveryAccessWithItsCodeButKeepsItsType)
{
    // The label is set while the drive is ready, and read back at the end to show that it outlasts
    // the time without a disc.
    plat::SetVolumeLabel('D', "VEXA");
    plat::SetDriveNotReady('D', ERROR_NOT_READY);
    EXPECT_EQ(GetDriveTypeA("D:\\"), DRIVE_CDROM) << "an empty CD-ROM drive is still a CD-ROM drive";
    char label[32] = "unchanged";
    // Cleared so that the code checked next must come from this call.
    SetLastError(0);
    EXPECT_FALSE(GetVolumeInformationA("D:\\", label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
    _finddata_t data;
    EXPECT_EQ(_findfirst("D:\\Dino\\*", &data), -1) << "nothing is found on a drive without a disc";
    EXPECT_FALSE(SetCurrentDirectoryA("D:\\Dino"));
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
    EXPECT_EQ(_chdrive(4), -1);
    EXPECT_EQ(_getdrive(), 3) << "the current drive stays";
    EXPECT_EQ(CurrentDirectoryOf(4), "<failed>");

    // Any code can be chosen, so the program's handling of each one can be driven.
    plat::SetDriveNotReady('D', ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(GetVolumeInformationA("D:\\", label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    // Code 0 makes the drive ready again, with its mapping and label as they were.
    plat::SetDriveNotReady('D', 0);
    ASSERT_TRUE(GetVolumeInformationA("D:\\", label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_STREQ(label, "VEXA");
    const std::intptr_t search = _findfirst("D:\\Dino\\*", &data);
    EXPECT_NE(search, -1) << "the disc is back";
    _findclose(search);
}

TEST_F(DriveTest, EachDriveKeepsItsOwnCurrentDirectory)
{
    // A path with a drive letter changes both the current drive and that drive's directory.
    ASSERT_TRUE(SetCurrentDirectoryA("D:\\Dino\\Bones"));
    EXPECT_EQ(_getdrive(), 4);
    // Going back to C: must leave the directory of D: alone, which the checks on drive 4 below
    // rely on.
    ASSERT_EQ(_chdrive(3), 0);
    EXPECT_EQ(_getdrive(), 3);
    EXPECT_EQ(CurrentDirectoryOf(0), "C:\\") << "drive C: had never moved";
    EXPECT_EQ(CurrentDirectoryOf(4), "D:\\Dino\\Bones") << "drive D: remembers where it was";
    // The relative name starts from the current directory of C:, still the root, which gives
    // C:\Data.
    ASSERT_EQ(_chdir("Data"), 0);
    EXPECT_EQ(CurrentDirectoryOf(3), "C:\\Data");

    // A drive-relative path starts from that drive's own current directory.
    EXPECT_NE(GetFileAttributesA("D:Skull.txt"), INVALID_FILE_ATTRIBUTES);
    // D: stands in \Dino\Bones, so one step up is \Dino, and the lower-case letter comes back in
    // upper case. A path that cannot be resolved becomes an empty text and fails the comparison.
    EXPECT_EQ(plat::FullWindowsPath("d:..").value_or(""), "D:\\Dino");

    ASSERT_EQ(_chdrive(4), 0);
    char current[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryA(sizeof current, current), 0u);
    EXPECT_STREQ(current, "D:\\Dino\\Bones") << "making a drive current returns to its directory";
    ASSERT_EQ(_chdir("C:\\"), 0);
    EXPECT_EQ(_getdrive(), 3) << "a path on another drive makes that drive current";

    struct Case {
        const char* name;
        int drive;
        int result;
    };
    // _chdrive takes 1 to 26, and the rows try 0 and 27 just outside that range and 5, the
    // unmapped E:. Drive 0 is refused here although _getdcwd accepts it as the current drive.
    const Case refusals[] = {
        { "an unmapped drive", 5, -1 },
        { "drive 0", 0, -1 },
        { "past Z:", 27, -1 },
    };
    for (const Case& c : refusals) {
        // Reset for each row, so an EACCES left by the row before cannot satisfy the check.
        errno = 0;
        EXPECT_EQ(_chdrive(c.drive), c.result) << c.name;
        EXPECT_EQ(errno, EACCES) << c.name;
    }
    EXPECT_EQ(_chdir("C:\\Nowhere"), -1);
    EXPECT_EQ(_getdrive(), 3);
}

TEST_F(DriveTest, CurrentDirectoryBuffersAreCheckedOrAllocated)
{
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\Data"));
    // One byte short: the seven characters fit but the terminator does not.
    char small[7];
    errno = 0;
    EXPECT_EQ(_getcwd(small, sizeof small), nullptr) << "\"C:\\Data\" and its terminator need 8";
    EXPECT_EQ(errno, ERANGE);
    char exact[8];
    EXPECT_STREQ(_getcwd(exact, sizeof exact), "C:\\Data");
    // With a null buffer the call allocates the result with malloc, and the caller must free it.
    char* allocated = _getdcwd(3, nullptr, 0);
    ASSERT_NE(allocated, nullptr);
    EXPECT_STREQ(allocated, "C:\\Data");
    std::free(allocated);
}

TEST_F(DriveTest, NetworkConnectionsAreReportedOnlyWhereConfigured)
{
    char name[64];
    // The length goes in as the buffer's size and can come back as the size needed, so it is set
    // again before later calls.
    DWORD length = sizeof name;
    EXPECT_EQ(WNetGetConnectionA("D:", name, &length), ERROR_NOT_CONNECTED);
    plat::SetNetworkConnection('N', "\\\\archive\\bones");
    length = sizeof name;
    ASSERT_EQ(WNetGetConnectionA("n:", name, &length), static_cast<DWORD>(NO_ERROR));
    EXPECT_STREQ(name, "\\\\archive\\bones");
    // The remote name has 15 characters, 2 + 7 + 1 + 5, so this buffer lacks room for just the
    // terminator.
    char tight[15];
    length = sizeof tight;
    EXPECT_EQ(WNetGetConnectionA("N:", tight, &length), ERROR_MORE_DATA);
    EXPECT_EQ(length, 16u) << "the size needed, terminator included";
    length = sizeof name;
    // A device name is a letter and a colon alone: a root path is refused even for the connected
    // drive, and so is a digit in place of the letter.
    EXPECT_EQ(WNetGetConnectionA("N:\\", name, &length), ERROR_BAD_DEVICE);
    EXPECT_EQ(WNetGetConnectionA("1:", name, &length), ERROR_BAD_DEVICE);
}

}
