// LocateTorvoApp and LaunchTorvoApp on an engine brought up on a generated store, with a second
// title described in the installed-applications file that WIN.INI names, its program and settings
// files and a data drive whose label or network name the launch compares.
#include "actions/LaunchActions.h"
#include "platform/core/kernel/FileSystem.h"
#include "platform/win32/Files.h"
#include "platform/win32/Profile.h"
#include "tests/support/BenchStore.h"
#include "tests/support/PageBench.h"
#include "tests/support/ScratchDrive.h"

#include <gtest/gtest.h>

#include <string>

namespace zqtest {
namespace {

// Runs the locate and launch actions against small INI files, program files and a drive label,
// then checks the action's answer, the page left open and the GalleryDisable entry. Setup leaves a
// complete installation and opens page 10, so a case spoils one part of it, and an expected page
// of 10 means that no jump happened. The actions only schedule their page change, so the steps
// must be pumped before the open page is read.
constexpr int kTemplate = 7;
constexpr int kPanel = 2;
constexpr int kPresentPage = 11;
constexpr int kMissingPage = 12;
constexpr const char* kSeriesFile = "C:\\series\\apps.ini";

class LaunchActions : public PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        BenchStore store;
        store.Add(BenchStore::OnePanelTemplate(kTemplate, kPanel)).AddPages(kTemplate, kPanel, { 10, kPresentPage, kMissingPage });
        ASSERT_TRUE(Bring(store.library, store.records)) << Log();
        OpenFirstPage();
        m_Folder.Write("windows/WIN.INI", std::string("[MMAPP]\r\nPath=") + kSeriesFile + "\r\n");
        // The program file is named with a folder and an extension of its own: only its base name counts.
        m_Folder.Write("series/apps.ini", "[Gallery]\r\nPath=C:\\gallery\r\nEXE=D:\\old\\Gallery.exe\r\n");
        m_Folder.Write("series/ZQSWTCHw.EXE", "");
        m_Folder.Write("gallery/GALLERY.EXE", "");
        // Data points at drive E, so the label or network name given to E is what the launch
        // compares.
        m_Folder.Write("gallery/GALLERY.INI", "[Directory]\r\nData=E:\\pictures\r\n");
        plat::SetVolumeLabel('E', "VexaGallery");
    }
    void TearDown() override
    {
        // Label, connection and type are set through the platform layer, not held by the fixture,
        // so they are put back here to keep them out of later tests.
        plat::SetVolumeLabel('E', "");
        plat::SetNetworkConnection('E', "");
        plat::SetDriveType('E', DRIVE_UNKNOWN);
        PageBench::TearDown();
    }

    // The page open after the scheduled page actions have run; 0 for none.
    int OpenPageAfterJump()
    {
        PumpSteps();
        zq::PageWindowBase* first = m_Real->GetFirstOpenPage();
        return first != nullptr && first->GetPageContents() != nullptr ? first->GetPageContents()->GetPageId() : 0;
    }

    std::string GalleryDisable()
    {
        char value[16] {};
        GetPrivateProfileStringA("Autorun", "GalleryDisable", "<none>", value, sizeof value, kSeriesFile);
        return value;
    }

    // A LocateTorvoApp that changes to the present or the missing page.
    static void Aim(ZQCLocateTorvoAppAction& locate, const char* appName)
    {
        // m_MissingKind keeps its default here, which makes the missing branch a page change; the
        // last test overrides it.
        locate.m_AppName = appName;
        locate.m_PresentPage = kPresentPage;
        locate.m_MissingPage = kMissingPage;
    }

    zq::test::ScratchDrive m_DataDrive { 'E' };
};

TEST_F(LaunchActions, LocateShowsOnePageWhenTheTitleIsInstalledAndAnotherWhenNot)
{
    // A null seriesFile selects the usual entries, or longPath for the case of that name. Only the
    // installed case expects GalleryDisable to become 1.
    struct Case { const char* name; const char* appName; const char* seriesFile; bool programThere; int page; const char* disable; };
    const Case cases[] = {
        { "installed", "gallery", nullptr, true, kPresentPage, "1" },
        { "its program file is missing", "Gallery", nullptr, false, kMissingPage, "<none>" },
        { "another title", "Atlas", nullptr, true, kMissingPage, "<none>" },
        { "no EXE key", "Gallery", "[Gallery]\r\nPath=C:\\gallery\r\n", true, kMissingPage, "<none>" },
        { "an over-long Path", "Gallery", nullptr, true, kMissingPage, "<none>" },
    };
    const std::string longPath = "[Gallery]\r\nPath=C:\\" + std::string(600, 'g') + "\r\nEXE=GALLERY.EXE\r\n";
    for (const Case& c : cases) {
        m_Folder.Write("series/apps.ini", c.seriesFile != nullptr ? c.seriesFile
                : std::string(c.name) == "an over-long Path"  ? longPath
                                                                : "[Gallery]\r\nPath=C:\\gallery\r\nEXE=D:\\old\\Gallery.exe\r\n");
        // The second case removes the program, so each round has to put it back or take it away
        // explicitly.
        if (c.programThere)
            m_Folder.Write("gallery/GALLERY.EXE", "");
        else
            std::remove(m_Folder.Host("gallery/GALLERY.EXE").c_str());
        ZQCLocateTorvoAppAction locate;
        Aim(locate, c.appName);
        // A title that is not installed is an answer, not a failure: Execute succeeds on both
        // branches and only the page differs.
        EXPECT_TRUE(locate.Execute()) << c.name;
        EXPECT_EQ(OpenPageAfterJump(), c.page) << c.name;
        EXPECT_EQ(GalleryDisable(), c.disable) << c.name;
    }
}

TEST_F(LaunchActions, WithoutAnInstalledApplicationsFileNothingIsInstalledAndNothingWritten)
{
    m_Folder.Write("windows/WIN.INI", "");
    ZQCLocateTorvoAppAction locate;
    Aim(locate, "Gallery");
    EXPECT_TRUE(locate.Execute());
    EXPECT_EQ(OpenPageAfterJump(), kMissingPage);
    ZQCLaunchTorvoAppAction launch;
    launch.m_AppName = "Gallery";
    // Unlike locate, which succeeds by showing the missing page, launch fails when the title
    // cannot be found.
    EXPECT_FALSE(launch.Execute());
    ZQCLaunchTorvoAppAction::WriteSwitcherSettings(true);
    // The old applications file still exists on disk, so this proves that the settings are not
    // written to it once WIN.INI stops naming it.
    EXPECT_EQ(m_Folder.Read("series/apps.ini").find("GalleryDisable"), std::string::npos);

    // WIN.INI names a file that is not there: every title counts as not installed.
    m_Folder.Write("windows/WIN.INI", "[mmapp]\r\nPath=C:\\nowhere\\apps.ini\r\n");
    // The same action object is run again, so WIN.INI must be read on each run.
    EXPECT_FALSE(launch.Execute());
}

TEST_F(LaunchActions, LaunchChecksProgramDiscAndSwitcher)
{
    // The result is false only without the switcher program. A wrong disc still gives true,
    // because the launch then answers by jumping to m_NoDiscPage.
    struct Case {
        const char* name;
        const char* label;
        const char* connection;
        bool developer;
        bool switcher;
        bool result;
        int page;
    };
    // The comparison ignores case and takes the first 8 characters of the drive's name:
    // VexaGallery gives VexaGall, which matches vexagall, and the remote name \\gallery\pictures
    // gives \\galler. A stored label of 11 characters can therefore never be equal.
    const Case cases[] = {
        { "everything there", "vexagall", nullptr, false, true, true, 10 },
        { "no switcher program", "VEXAGALL", nullptr, false, false, false, 10 },
        { "another disc", "VEXAATLA", nullptr, false, true, true, kMissingPage },
        { "a stored label over 8 characters never matches", "VexaGallery", nullptr, false, true, true, kMissingPage },
        { "developer mode takes any disc", "VEXAATLA", nullptr, true, true, true, 10 },
        { "a network drive answers with its remote name", "\\\\galler", "\\\\gallery\\pictures", false, true, true, 10 },
    };
    for (const Case& c : cases) {
        // Settings are read again in each round so that developer mode does not carry over into
        // the network case.
        m_Folder.ReadSettings(c.developer ? "LogErrors=1\nDeveloper=1\n" : "LogErrors=1\n");
        if (c.switcher)
            m_Folder.Write("series/ZQSWTCHw.EXE", "");
        else
            std::remove(m_Folder.Host("series/ZQSWTCHw.EXE").c_str());
        plat::SetNetworkConnection('E', c.connection != nullptr ? c.connection : "");
        plat::SetDriveType('E', c.connection != nullptr ? DRIVE_REMOTE : DRIVE_FIXED);
        ZQCLaunchTorvoAppAction launch;
        launch.m_AppName = "Gallery";
        launch.m_VolumeLabel = c.label;
        launch.m_NoDiscPage = kMissingPage;
        (void)WritePrivateProfileStringA("Autorun", "GalleryDisable", "1", kSeriesFile);
        EXPECT_EQ(bool(launch.Execute()), c.result) << c.name;
        EXPECT_EQ(OpenPageAfterJump(), c.page) << c.name;
        // The entry was set to 1 just before the launch, so 0 shows that the launch rewrote it,
        // even where the disc or the switcher was missing.
        EXPECT_EQ(GalleryDisable(), "0") << c.name;
        // A case that jumped to the no-disc page is brought back to page 10, since the next case
        // may expect to find it still open. The locate leaves GalleryDisable at 1, which the next
        // round sets anyway.
        if (c.page != 10) {
            ZQCLocateTorvoAppAction back;
            Aim(back, "Gallery");
            back.m_PresentPage = 10;
            ASSERT_TRUE(back.Execute());
            ASSERT_EQ(OpenPageAfterJump(), 10) << c.name;
        }
    }
}

TEST_F(LaunchActions, ADataPathThatNamesNoDiscFails)
{
    m_Folder.Write("gallery/GALLERY.INI", "[Directory]\r\nData=\r\n");
    ZQCLaunchTorvoAppAction launch;
    // The label matches drive E, so the Data entry alone decides the three answers below.
    launch.m_VolumeLabel = "VEXAGALL";
    EXPECT_FALSE(launch.IsDataDiscPresent("C:\\gallery", "GALLERY"));
    m_Folder.Write("gallery/GALLERY.INI", "[Directory]\r\nData=R:\\pictures\r\n");
    EXPECT_FALSE(launch.IsDataDiscPresent("C:\\gallery", "GALLERY")) << "an unmapped drive has no name";
    m_Folder.Write("gallery/GALLERY.INI", "[Directory]\r\nData=e:\\pictures\r\n");
    // A lower-case drive letter finds the label that was set for E.
    EXPECT_TRUE(launch.IsDataDiscPresent("C:\\gallery", "GALLERY"));
}

// Entries a damaged or hand-edited settings file may hold: the checks answer, never crash.
TEST_F(LaunchActions, DamagedEntriesAndDrivesCountAsNoDisc)
{
    ZQCLaunchTorvoAppAction launch;
    launch.m_VolumeLabel = "VEXAGALL";
    // None of these begins with a drive letter and a colon. The last starts with a byte above 127,
    // which is negative where char is signed.
    for (const char* data : { "\\\\server\\share", "1:\\pictures", "*", ":", " ", "\xff:\\pictures" }) {
        m_Folder.Write("gallery/GALLERY.INI", std::string("[Directory]\r\nData=") + data + "\r\n");
        EXPECT_FALSE(launch.IsDataDiscPresent("C:\\gallery", "GALLERY")) << data;
    }
    struct Case { const char* name; const char* entries; int page; };
    // A trailing backslash on Path is tolerated, while an EXE whose base name comes out empty
    // counts as not installed.
    const Case cases[] = {
        { "a Path ending in a backslash", "[Gallery]\r\nPath=C:\\gallery\\\r\nEXE=GALLERY.EXE\r\n", kPresentPage },
        { "an EXE of only a folder", "[Gallery]\r\nPath=C:\\gallery\r\nEXE=D:\\old\\\r\n", kMissingPage },
        { "an EXE of only an extension", "[Gallery]\r\nPath=C:\\gallery\r\nEXE=.exe\r\n", kMissingPage },
        { "an over-long EXE", "[Gallery]\r\nPath=C:\\gallery\r\nEXE=", kMissingPage },
    };
    for (const Case& c : cases) {
        std::string entries = c.entries;
        // The table holds only the start of this entry; the 700-character name is completed here.
        if (std::string(c.name) == "an over-long EXE")
            entries += std::string(700, 'x') + ".exe\r\n";
        m_Folder.Write("series/apps.ini", entries);
        ZQCLocateTorvoAppAction locate;
        Aim(locate, "Gallery");
        EXPECT_TRUE(locate.Execute()) << c.name;
        EXPECT_EQ(OpenPageAfterJump(), c.page) << c.name;
    }
}

TEST_F(LaunchActions, AJumpOfAnotherKindDoesNothingAndSucceeds)
{
    ZQCLocateTorvoAppAction locate;
    Aim(locate, "Atlas");
    // Atlas is not installed, so the missing branch is taken, but kind 2 leaves page 10 open
    // although m_MissingPage is set.
    locate.m_MissingKind = 2;
    EXPECT_TRUE(locate.Execute());
    EXPECT_EQ(OpenPageAfterJump(), 10);
}

}
}
