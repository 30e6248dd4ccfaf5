// The settings file: where it is found, how the start-up settings complete and default, and the
// writer of the data directory.
#include "tests/support/ProgramFolder.h"
#include "tests/support/SettledFile.h"

#include "foundation/EngineHooks.h"
#include "foundation/ProgramDirectory.h"
#include "foundation/Settings.h"
#include "platform/testing/SettingsReads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zq::test::ProgramFolder;

// A path without text reads as "", so the comparisons in the tests never build a string from null.
std::string SettingsPath()
{
    ZQCString path;
    GetSettingsFilePath(path);
    return path.GetText() ? path.GetText() : "";
}

std::string TextOf(const ZQCString& text)
{
    return text.GetText() ? text.GetText() : "";
}

// Compares the pointers, not just the texts: the second call must hand back the same buffer as the
// first.
TEST(ProgramDirectory, IsTheProgramDriveRootAndKeptBetweenCalls)
{
    ProgramFolder folder;
    const char* first = GetProgramDirectory();
    EXPECT_STREQ(first, "C:\\");
    EXPECT_EQ(GetProgramDirectory(), first);
}

// The installed route has three steps: WIN.INI names the application file, that file's title
// section names a directory, and the settings file is looked for there. If a step leads nowhere,
// the program folder is tried, and after that the bare name remains. Developer=1 in the
// application file puts the program folder first.
TEST(SettingsFile, LookupOrder)
{
    constexpr const char* winIni = "[mmapp]\nPath=C:\\apps.ini\n";
    constexpr const char* settings = "[Directory]\n";
    struct File {
        const char* name;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<File> files;
        const char* expected;
    };
    const Case cases[] = {
        { "bare name when neither WIN.INI nor the program folder has it", {}, "3D Vexalith.ini" },
        { "the program folder's file when no application is installed",
            { { "3D Vexalith.ini", settings } }, "C:\\3D Vexalith.ini" },
        { "the installed application's title section names the directory",
            { { "windows/WIN.INI", winIni }, { "apps.ini", "[3D Vexaworld]\nPath=C:\\installed\n" },
                { "installed/3D Vexalith.ini", settings }, { "3D Vexalith.ini", settings } },
            "C:\\installed\\3D Vexalith.ini" },
        { "an installed application in developer mode prefers the program folder",
            { { "windows/WIN.INI", winIni }, { "apps.ini", "[InstalledApp]\nDeveloper=1\n[3D Vexaworld]\nPath=C:\\installed\n" },
                { "installed/3D Vexalith.ini", settings }, { "3D Vexalith.ini", settings } },
            "C:\\3D Vexalith.ini" },
        { "a title section naming no file falls back to the program folder",
            { { "windows/WIN.INI", winIni }, { "apps.ini", "[3D Vexaworld]\nPath=C:\\nowhere\n" },
                { "3D Vexalith.ini", settings } },
            "C:\\3D Vexalith.ini" },
    };
    for (const Case& c : cases) {
        // Each case gets its own folder, because what is being tested is which files exist.
        ProgramFolder folder;
        for (const File& file : c.files)
            folder.Write(file.name, file.text);
        EXPECT_EQ(SettingsPath(), c.expected) << c.name;
    }
}

TEST(SettingsFile, InstalledApplicationFileComesFromWinIni)
{
    ProgramFolder folder;
    folder.Write("windows/WIN.INI", "[mmapp]\nPath=C:\\apps.ini\n");
    ZQCString installed;
    EXPECT_TRUE(static_cast<bool>(GetInstalledAppIniPath(installed)));
    EXPECT_EQ(TextOf(installed), "C:\\apps.ini");
}

// A Path key that is present but empty counts as no installed application: the call fails and the
// result text stays empty.
TEST(SettingsFile, EmptyWinIniPathIsNoInstalledApplication)
{
    ProgramFolder folder;
    folder.Write("windows/WIN.INI", "[mmapp]\nPath=\n");
    ZQCString installed;
    EXPECT_FALSE(static_cast<bool>(GetInstalledAppIniPath(installed)));
    EXPECT_TRUE(static_cast<bool>(installed.IsEmpty()));
}

TEST(StartupSettings, DataDirectoryIsCompleted)
{
    struct Case {
        const char* name;
        const char* keys;
        const char* expected;
    };
    // The start of the value decides how it is completed. Two backslashes are kept as a network
    // form, one gets "C:" in front, and a relative path gets "C:" with no backslash added, so
    // "data" becomes "C:data", which Windows resolves against the current directory of that drive.
    // The trailing backslash goes as well, which turns a lone backslash into "C:".
    const Case cases[] = {
        { "network form loses only the trailing backslash", "Data=\\\\server\\share\\dir\\\n", "\\\\server\\share\\dir" },
        { "drive and trailing backslash", "Data=D:\\data\\\n", "D:\\data" },
        { "single backslash is the program drive's root", "Data=\\\n", "C:" },
        { "rooted path goes on the program drive", "Data=\\title\\data\n", "C:\\title\\data" },
        { "relative path is relative to the program drive", "Data=data\n", "C:data" },
        { "missing key is the program drive", "", "C:" },
        { "empty key is the program drive", "Data=\n", "C:" },
    };
    for (const Case& c : cases) {
        ProgramFolder folder;
        folder.ReadSettings(c.keys);
        EXPECT_EQ(TextOf(GetDataDirectory()), c.expected) << c.name;
    }
}

TEST(StartupSettings, DefaultsWithoutASettingsFile)
{
    ProgramFolder folder;
    // Called directly, so that no settings file is written first and each value below is a
    // default.
    ReadStartupSettings();
    const zq::StartupSettings& settings = zq::GetStartupSettings();
    EXPECT_FALSE(static_cast<bool>(IsDeveloperMode()));
    EXPECT_FALSE(static_cast<bool>(IsErrorLoggingOn()));
    EXPECT_TRUE(static_cast<bool>(settings.blackWindow));
    EXPECT_EQ(GetMinimumKRam(), 2500);
    // -1 is the default for a position, so a file that says Top=-1 cannot be told from one without
    // the key.
    EXPECT_EQ(settings.top, -1);
    EXPECT_EQ(settings.left, -1);
    EXPECT_EQ(TextOf(settings.mungeStore), "DATA.MNG");
    EXPECT_EQ(TextOf(settings.mungeCommon), "COMMON");
    EXPECT_EQ(TextOf(settings.spfPath), "C:\\SPF");
    EXPECT_EQ(TextOf(GetErrorLogFileName()), "error.log");
}

TEST(StartupSettings, ValuesAreReadAndTrailingBackslashesRemoved)
{
    ProgramFolder folder;
    // Flags and numbers are treated differently: TestSwitch=5 is reduced to 1, while
    // MinimumkRAM=-3 is kept as written, without a lower limit.
    folder.ReadSettings("Developer=1\nTestSwitch=5\nCountry=ge\nMungeStore=STORE\\\nPages=pages\\\n"
                        "Munge=1\nMungedSprites=1\nForce Screen Paint=1\nMinimumkRAM=-3\nTop=10\n");
    const zq::StartupSettings& settings = zq::GetStartupSettings();
    EXPECT_TRUE(static_cast<bool>(IsDeveloperMode()));
    EXPECT_EQ(TestSwitch(), 1);
    EXPECT_EQ(TextOf(GetCountrySetting()), "ge");
    EXPECT_EQ(TextOf(settings.mungeStore), "STORE");
    EXPECT_EQ(TextOf(settings.pages), "pages");
    EXPECT_TRUE(static_cast<bool>(GetMungeFlag()));
    EXPECT_TRUE(static_cast<bool>(IsResourceStoreEnabled()));
    EXPECT_EQ(ForceScreenPaint(), 1);
    EXPECT_EQ(GetMinimumKRam(), -3);
    EXPECT_EQ(settings.top, 10);
}

// Without CanMunge the four texts stay empty even though their keys are in the file, so a reader
// must not take an empty value to mean a missing key.
TEST(StartupSettings, MungeKeysAreReadOnlyWithCanMunge)
{
    ProgramFolder folder;
    const std::string keys = "Data=D:\\data\\\nMungeListPath=list\nMungeListFile=files.lst\nMungeFileSpec=*.pic|\n";
    folder.ReadSettings(keys);
    // The reference is taken once and used after later reads too: the settings live in one object
    // that each read updates in place.
    const zq::StartupSettings& settings = zq::GetStartupSettings();
    EXPECT_EQ(TextOf(settings.mungeListPath), "");
    EXPECT_EQ(TextOf(settings.mungeListFile), "");
    EXPECT_EQ(TextOf(settings.mungeOutputPath), "");
    EXPECT_EQ(TextOf(settings.mungeFileSpec), "");

    folder.ReadSettings(keys + "CanMunge=1\n");
    EXPECT_EQ(TextOf(GetMungeListPath()), "list");
    EXPECT_EQ(TextOf(settings.mungeListFile), "files.lst");
    // No key sets the output path here; it follows the completed data directory, so "D:\data\"
    // arrives without its last backslash.
    EXPECT_EQ(TextOf(settings.mungeOutputPath), "D:\\data");
    EXPECT_EQ(TextOf(settings.mungeFileSpec), "*.pic|");

    folder.ReadSettings("CanMunge=1\n");
    // The default pattern applies once CanMunge is on and the key is missing; with CanMunge off
    // the same text was empty.
    EXPECT_EQ(TextOf(settings.mungeFileSpec), "*.*|");
}

// Reading the settings has a side effect on disk: with LogErrors=1 the log is emptied at once,
// before any error is written. With 0 the old content survives.
TEST(StartupSettings, LogErrorsEmptiesAnExistingLog)
{
    ProgramFolder folder;
    folder.Write("error.log", "old line\n");
    folder.ReadSettings("LogErrors=0\n");
    EXPECT_EQ(folder.Read("error.log"), "old line\n");
    folder.ReadSettings("LogErrors=1\n");
    EXPECT_TRUE(static_cast<bool>(IsErrorLoggingOn()));
    EXPECT_EQ(folder.Read("error.log"), "");
}

TEST(StartupSettings, LogFileNamesTheLog)
{
    ProgramFolder folder;
    folder.Write("logs/run.log", "old\n");
    // The folder stands for drive C, so C:\logs\run.log is the file written above as logs/run.log.
    folder.ReadSettings("LogErrors=1\nLogFile=C:\\logs\\run.log\n");
    EXPECT_EQ(TextOf(GetErrorLogFileName()), "C:\\logs\\run.log");
    EXPECT_EQ(folder.Read("logs/run.log"), "");
}

// Start-up takes its thirty-odd keys from one read of the settings file.
TEST(StartupSettings, AreReadWithOneReadOfTheFile)
{
    ProgramFolder folder;
    folder.Write("3D Vexalith.ini", "[Directory]\nCanMunge=1\nData=D:\\data\n");
    zq::test::WaitUntilSettled(folder.Host("3D Vexalith.ini").string());
    // The counter runs on through the whole program, so the test takes its value after the file is
    // written and settled and compares the difference.
    const std::size_t reads = plat::SettingsFileReads();
    ReadStartupSettings();
    EXPECT_EQ(plat::SettingsFileReads() - reads, 1u);
    // The output path needs both CanMunge and Data, which shows that the single read served keys
    // that depend on each other.
    EXPECT_EQ(TextOf(zq::GetStartupSettings().mungeOutputPath), "D:\\data");
}

TEST(SettingReaders, ReadIntegersOfSectionDirectory)
{
    ProgramFolder folder;
    folder.ReadSettings("VexaTracker=7\nData=12\n");
    EXPECT_EQ(GetSettingIntByName("VexaTracker", 0), 7);
    // An absent key returns the caller's default, here 3, while the key above gives its own 7
    // instead of the default 0.
    EXPECT_EQ(GetSettingIntByName("VexaDeveloper", 3), 3);
    // 1029 names the key "Data".
    EXPECT_EQ(GetSettingInt(1029, 0), 12);
    EXPECT_EQ(GetSettingInt(59999, 42), 42) << "a key id without a string gives the default";
}

// One backslash is removed per call, and a text of one character is left alone: "a\\" keeps one of
// its two, and a lone "\" stays.
TEST(StripTrailingBackslash, RemovesOneFromTextsOfTwoOrMore)
{
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        { "\\", "\\" }, { "", "" }, { "a\\", "a" }, { "a\\\\", "a\\" }, { "ab", "ab" }, { "C:\\", "C:" },
    };
    for (const Case& c : cases) {
        // The function edits in place, so it needs a writable copy rather than the literal. The
        // result is compared through c_str because the std::string's own length does not shrink
        // when the text is cut short.
        std::string text = c.input;
        StripTrailingBackslash(text.data());
        EXPECT_STREQ(text.c_str(), c.expected) << "input \"" << c.input << "\"";
    }
    // Null is accepted; returning without a crash is the whole check.
    StripTrailingBackslash(nullptr);
}

// A new data path has to reach three places: the settings in memory, the engine's template
// directory and the Data key in the file. The first two are checked to hold the text without its
// trailing backslash.
TEST(SetDataPath, StripsWritesAndTellsTheTemplateLibrary)
{
    ProgramFolder folder;
    folder.ReadSettings("Data=D:\\old\n");
    // The fake engine must exist before SetDataPath runs, since it records the directory handed to
    // the template library.
    zq::test::FakeEngine engine;
    SetDataPath(ZQCString("E:\\new\\"));

    EXPECT_EQ(TextOf(GetDataDirectory()), "E:\\new");
    EXPECT_EQ(engine.templateDirectory, "E:\\new");
    EXPECT_NE(folder.Read("3D Vexalith.ini").find("Data=E:\\new"), std::string::npos) << folder.Read("3D Vexalith.ini");
}

}
