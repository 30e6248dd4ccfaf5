// Opening files with the user's Retry offer, answered from the dialog script: which failures show
// which box and what each answer leads to; then the handle calls, the picture probe, the directory
// search and the null-safe memory and resource holders.
#include "foundation/FileAccess.h"
#include "foundation/ProgramDirectory.h"
#include "foundation/Settings.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/testing/FileFaults.h"
#include "platform/testing/LayerHooks.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Memory.h"
#include "tests/support/ScratchDrive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The text of message 1077 without its prefix, which the table of injected errors adds.
constexpr const char kCdFormatText[] = "This CD-ROM is not High Sierra or ISO 9660 format.";

// Tests make their files on a scratch drive, script the answers, call the file functions with a
// path from Path and compare the boxes through ShownTexts. Settings, hooks and the injected error
// live outside the fixture object, so they are put back around each test.
class FileAccess : public testing::Test {
protected:
    void SetUp() override
    {
        plat::ResetDialogScript();
        // Empty settings leave developer mode off, so a missing file is reported as 1001 and Retry
        // does not ask for another file.
        UseSettings("");
    }

    void TearDown() override
    {
        // The file hook, the drive hooks and the injected error would otherwise stay in force for
        // the next test, which might not set them itself.
        SetAskForMissingFileHook(nullptr);
        SetCdDriveHooks({});
        plat::InjectOpenFileError(0);
        plat::ResetDialogScript();
        UseSettings("");
    }

    // The order matters: the folder with its settings lines is made first, then the remembered
    // program directory is dropped, and then the settings are read. Without the reset the read
    // could still use an earlier folder.
    void UseSettings(std::string_view lines)
    {
        m_Drive.MakeProgramDirectory(lines);
        zq::ResetProgramDirectory();
        ReadStartupSettings();
    }

    // The texts of the boxes shown since the last call.
    static std::vector<std::string> ShownTexts()
    {
        // The list is emptied by the take, so each call answers for the steps since the one
        // before, and a test that ignores boxes leaves them for the next call.
        std::vector<std::string> texts;
        for (const plat::ShownMessageBox& box : plat::TakeShownMessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    std::string Path(std::string_view name) const { return m_Drive.WindowsPath(name); }

    zq::test::ScratchDrive m_Drive;
};

// Answers the developer's file request with a path set by the test.
std::string g_ChosenPath;
// The fixture does not reset this count, so a test that checks it sets it to 0 first.
int g_AskCount = 0;
// An empty g_ChosenPath plays a user who cancels: the result is false and name stays as it was.
// Otherwise name receives the path and the result is true.
ZQCBool ChooseFile(ZQCString& name)
{
    // Counted before the path is looked at, so a cancelled request counts too.
    ++g_AskCount;
    if (g_ChosenPath.empty())
        return false;
    name = g_ChosenPath.c_str();
    return true;
}

std::vector<char> g_LabelsRead;
// Notes which drive was read and reports success, so the opener goes on as if the label had been
// read.
ZQCBool RecordLabelRead(char letter)
{
    g_LabelsRead.push_back(letter);
    return true;
}
// Plays a user who picks a drive; the argument is ignored and the answer is the same each time.
ZQCBool ChooseAnyDrive(int)
{
    return true;
}

}

TEST_F(FileAccess, MissingFileWithExistStyleIsSilent)
{
    struct Case {
        const char* name;
        const char* path;
        int error;
    };
    const Case cases[] = {
        { "missing file", "absent.bin", 2 },
        { "missing folder", "no folder\\absent.bin", 3 },
    };
    for (const Case& c : cases) {
        int error = 0;
        // Starts as the opposite of what is expected, so the false at the end proves that the call
        // wrote it.
        ZQCBool reported = true;
        EXPECT_EQ(OpenFileWithRetry(Path(c.path).c_str(), OF_EXIST, error, &reported), HFILE_ERROR) << c.name;
        // The error tells a missing file (2) from a missing folder (3), even though the call stays
        // silent for both.
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_TRUE(ShownTexts().empty()) << c.name;
        EXPECT_FALSE(reported) << c.name;
    }
}

TEST_F(FileAccess, MissingFileShows1001UntilTheUserStopsRetrying)
{
    // Retry makes one more attempt, which fails again and brings up the second box; Ignore on that
    // one ends the loop.
    plat::ScriptMessageBoxAnswers({ IDRETRY, IDIGNORE });
    int error = 0;
    ZQCBool reported = false;
    EXPECT_EQ(OpenFileWithRetry(Path("absent.bin").c_str(), OF_READ, error, &reported), HFILE_ERROR);
    EXPECT_EQ(error, 2);
    const std::string expected = "[1001]: Cannot find file '" + Path("absent.bin") + "'.\nYou should be able to continue "
        "(by pressing Ignore) but the next screen may not display or operate correctly.";
    EXPECT_EQ(ShownTexts(), (std::vector<std::string> { expected, expected }));
    // The flag says that a box has told the user of the failure, so a caller can tell this case
    // from the silent one of the test before.
    EXPECT_TRUE(reported) << "the user was told and went on";

    // A file that opens was reported as nothing.
    m_Drive.WriteFile("here.bin", { 7 });
    // The flag still holds true from the failed call, so the false checked below shows that a
    // successful open resets it.
    const HFILE handle = OpenFileWithRetry(Path("here.bin").c_str(), OF_READ, error, &reported);
    ASSERT_NE(handle, HFILE_ERROR);
    CloseFile(handle);
    EXPECT_FALSE(reported);
}

TEST_F(FileAccess, DeveloperRetryOpensTheFileThatWasChosen)
{
    // Developer mode changes two things here: the box shows 1066 instead of 1001, and Retry asks
    // the hook for a file.
    UseSettings("Developer=1");
    // A long folder name: the chosen path has no 128-character limit.
    const std::string folder(150, 'f');
    m_Drive.MakeFolder(folder);
    m_Drive.WriteFile(folder + "/found.bin", { 1, 2, 3 });
    SetAskForMissingFileHook(ChooseFile);
    g_AskCount = 0;

    // Retry with nothing chosen shows the box again; Retry with a choice opens it.
    g_ChosenPath.clear();
    plat::ScriptMessageBoxAnswers({ IDRETRY });
    // Scripted answers queue up: this one goes behind the Retry above and closes the second box.
    plat::ScriptMessageBoxAnswers({ IDIGNORE });
    int error = 0;
    EXPECT_EQ(OpenFileWithRetry(Path("absent.bin").c_str(), OF_READ, error), HFILE_ERROR);
    // One request for one Retry; the Ignore that follows asks for nothing.
    EXPECT_EQ(g_AskCount, 1);
    const std::vector<std::string> shown = ShownTexts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].rfind("[1066]: Cannot find file " + Path("absent.bin") + ".", 0), 0u) << shown[0];

    g_ChosenPath = Path(folder + "\\found.bin");
    plat::ScriptMessageBoxAnswers({ IDRETRY });
    // The path passed in is still the missing one. The open succeeds because the hook's path takes
    // its place after Retry.
    const HFILE handle = OpenFileWithRetry(Path("absent.bin").c_str(), OF_READ, error);
    ASSERT_NE(handle, HFILE_ERROR);
    // Success writes 0 to the slot, over whatever the failed call before had left there.
    EXPECT_EQ(error, 0);
    BYTE bytes[3] = {};
    // The three bytes show that the handle belongs to the chosen file and not to something newly
    // made under the missing name.
    EXPECT_EQ(ReadFileBlock(handle, bytes, 3), 3);
    EXPECT_EQ(bytes[2], 3);
    CloseFile(handle);
}

TEST_F(FileAccess, InjectedErrorsShowTheirMessages)
{
    // The file exists, so the failures below come from the injected codes alone.
    m_Drive.WriteFile("here.bin", { 7 });
    struct Case {
        const char* name;
        WORD code;
        std::vector<int> answers;
        // The boxes expected in order; an empty list means that the failure has to stay silent.
        std::vector<std::string> texts;
    };
    const std::string name = Path("here.bin");
    // This text also ends the two CD cases: after Ignore on the CD box no drive is chosen, as no
    // drive hooks are set, and the opener falls back to the plain message. Those rows therefore
    // need two answers.
    const std::string cannotFind = "[1001]: Cannot find file '" + name + "'.\nYou should be able to continue (by pressing "
                                   "Ignore) but the next screen may not display or operate correctly.";
    const Case cases[] = {
        { "20 is silent", 20, {}, {} },
        { "100 shows 1018", 100, { IDIGNORE },
            { "[1018]: Error opening file " + name + ".\nYou should be able to continue (by pressing Ignore) but the next "
                                                     "screen may not display or operate correctly." } },
        { "4 shows 1060", 4, { IDIGNORE },
            { "[1060]: There are not enough file handles to open file " + name + "\n\nPlease close some other apps and try again." } },
        { "103 then Ignore with no drive chosen shows 1001", 103, { IDIGNORE, IDIGNORE },
            { std::string("[1077]: ") + kCdFormatText, cannotFind } },
        { "101 shows the not-ready text", 101, { IDIGNORE, IDIGNORE },
            { "[1075]: CD-ROM not ready.\n\nPlease check your CD-ROM drive.", cannotFind } },
    };
    for (const Case& c : cases) {
        plat::ScriptMessageBoxAnswers({});
        for (int answer : c.answers)
            plat::ScriptMessageBoxAnswers({ answer });
        // An injected code fails one open attempt, so it is set again for each case, just before
        // the call.
        plat::InjectOpenFileError(c.code);
        int error = 0;
        // Starts as the opposite of the expected value: true for the silent case, false for those
        // with boxes. A call that left the flag alone would fail the check below.
        ZQCBool reported = c.texts.empty();
        EXPECT_EQ(OpenFileWithRetry(name.c_str(), OF_READ, error, &reported), HFILE_ERROR) << c.name;
        // The slot keeps the code of the first failure. In the case of 103 it still reads 103
        // although the last box shown was 1001.
        EXPECT_EQ(error, c.code) << c.name;
        EXPECT_EQ(ShownTexts(), c.texts) << c.name;
        EXPECT_EQ(static_cast<bool>(reported), !c.texts.empty()) << c.name << ": reported when a box told of it";
    }
}

TEST_F(FileAccess, CdErrorRetryRereadsTheDriveAndAChosenDriveRetries)
{
    m_Drive.WriteFile("here.bin", { 7 });
    CdDriveHooks hooks;
    hooks.readVolumeLabel = RecordLabelRead;
    hooks.chooseDrive = ChooseAnyDrive;
    // With both hooks set either button can lead to a second attempt: Retry by reading the volume
    // label again, Ignore by offering a choice of drive.
    SetCdDriveHooks(hooks);
    g_LabelsRead.clear();

    for (int answer : { IDRETRY, IDIGNORE }) {
        plat::ScriptMessageBoxAnswers({ answer });
        // Set anew in each round because the first attempt uses it up; that is why the second
        // attempt finds the file.
        plat::InjectOpenFileError(104);
        int error = 0;
        const HFILE handle = OpenFileWithRetry(Path("here.bin").c_str(), OF_READ, error);
        EXPECT_NE(handle, HFILE_ERROR) << answer << ": the second attempt opens the file";
        EXPECT_EQ(error, 0);
        CloseFile(handle);
        EXPECT_EQ(ShownTexts().size(), 1u);
    }
    // Two rounds but one label read, for the scratch drive's letter: Retry rereads the label,
    // while choosing a drive after Ignore does not.
    EXPECT_EQ(g_LabelsRead, std::vector<char> { 'Q' });
}

TEST_F(FileAccess, OpeningRestoresTheErrorMode)
{
    // A mode other than 0, so that a call which merely cleared the mode on its way out would be
    // noticed.
    SetErrorMode(SEM_NOOPENFILEERRORBOX);
    int error = 0;
    OpenFileWithRetry(Path("absent.bin").c_str(), OF_EXIST, error);
    BYTE byte;
    // A read from an invalid handle fails, so the mode is checked after two failing paths, the
    // open and the read.
    ReadFileBlock(HFILE_ERROR, &byte, 1);
    // SetErrorMode returns the mode it replaces, so this one call reads the value to check and
    // also puts the mode back to 0 for later tests.
    EXPECT_EQ(SetErrorMode(0), SEM_NOOPENFILEERRORBOX);
}

TEST_F(FileAccess, HandleCallsReportTheirErrorsInTheSlot)
{
    int error = 0;
    const HFILE handle = OpenFileWithRetry(Path("new.bin").c_str(), OF_CREATE | OF_READWRITE, error);
    ASSERT_NE(handle, HFILE_ERROR);
    EXPECT_EQ(WriteFileBlock(handle, "abcdef", 6, error), 6);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(GetFileSizeOf(handle), 6u);
    // Two bytes back from the end of a six-byte file is position 4, counted from the start.
    EXPECT_EQ(SeekFile(handle, -2, FILE_END), 4);
    char tail[4] = {};
    // Four bytes are asked for and two are left, so the count is 2: reaching the end gives a short
    // read and not -1.
    EXPECT_EQ(ReadFileHuge(handle, tail, 4, &error), 2);
    // The buffer was filled with zeros and is longer than the two bytes read, which gives the text
    // its terminator.
    EXPECT_STREQ(tail, "ef");
    CloseFile(handle);

    error = 0;
    char byte;
    // The handle value is used again after CloseFile on purpose: a failing read returns -1 and
    // puts its error into the slot.
    EXPECT_EQ(ReadFileBlock(handle, &byte, 1, &error), -1) << "closed handle";
    EXPECT_NE(error, 0);
    EXPECT_EQ(WriteFileBlock(handle, "x", 1, error), -1);
    EXPECT_NE(error, 0);
    // The error slot of ReadFileBlock may be left out; the failure then shows in the return value
    // alone.
    EXPECT_EQ(ReadFileBlock(handle, &byte, 1), -1) << "no slot given";
    EXPECT_TRUE(ShownTexts().empty());
}

TEST_F(FileAccess, ProbeTellsPictureFormatsByTheirFirstEightBytes)
{
    struct Case {
        const char* name;
        Bytes content;
        std::int32_t type;
    };
    // Each row differs from a recognized file in one respect. The PNG row changes just the eighth
    // byte, and the short GIF has the right letters but five bytes, too few for a decision.
    const Case cases[] = {
        { "bitmap", { 'B', 'M', 0, 0, 0, 0, 0, 0, 9 }, kImageTypeBmp },
        { "gif", { 'G', 'I', 'F', '8', '9', 'a', 1, 0 }, kImageTypeGif },
        { "png", { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0 }, kImageTypePng },
        { "png with a wrong byte", { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x00 }, kImageTypeUnknown },
        { "gif shorter than eight bytes", { 'G', 'I', 'F', '8', '9' }, kImageTypeUnknown },
        { "empty", {}, kImageTypeUnknown },
        { "text", { 'h', 'e', 'l', 'l', 'o', ' ', 'y', 'o', 'u' }, kImageTypeUnknown },
    };
    for (const Case& c : cases) {
        // The same name is written for each row, so the extension cannot help and the content
        // alone decides the type.
        m_Drive.WriteFile("picture.dat", c.content);
        HFILE handle = HFILE_ERROR;
        EXPECT_EQ(ProbeImageFileType(Path("picture.dat").c_str(), handle), c.type) << c.name;
        // The handle comes back open for unknown and empty files too, so the caller has to close
        // it whatever the type is.
        ASSERT_NE(handle, HFILE_ERROR) << c.name;
        // Moving by 0 from the current position changes nothing and returns the position itself.
        EXPECT_EQ(SeekFile(handle, 0, FILE_CURRENT), 0) << c.name << ": the handle is handed back rewound";
        CloseFile(handle);
    }

    plat::ScriptMessageBoxAnswers({ IDIGNORE });
    // Starts as something other than HFILE_ERROR, so the last check proves that a failed open
    // overwrites it.
    HFILE handle = 5;
    EXPECT_EQ(ProbeImageFileType(Path("absent.gif").c_str(), handle), kImageTypeUnknown);
    EXPECT_EQ(handle, HFILE_ERROR);
}

TEST_F(FileAccess, StreamProbeRewindsOnlyAfterAFullHead)
{
    // A stream over bytes in memory. Its members are public so that the test can see where the
    // probe left the position.
    class MemoryItem : public ZQCItemStreamBase {
    public:
        explicit MemoryItem(Bytes bytes) : m_Bytes(std::move(bytes)) { }
        std::int32_t Read(void* buffer, std::int32_t count) override
        {
            // The count is cut to what is left: asking for 8 bytes of a 3-byte item copies 3,
            // returns 3 and leaves the position at 3.
            const std::int32_t take = std::min<std::int32_t>(count, static_cast<std::int32_t>(m_Bytes.size()) - m_Position);
            std::copy_n(m_Bytes.begin() + m_Position, take, static_cast<BYTE*>(buffer));
            m_Position += take;
            return take;
        }
        std::int32_t Seek(std::int32_t offset, int origin) override
        {
            // An origin other than FILE_BEGIN is taken as relative to the current position; there
            // is no case for FILE_END.
            m_Position = origin == FILE_BEGIN ? offset : m_Position + offset;
            return m_Position;
        }
        Bytes m_Bytes;
        std::int32_t m_Position { 0 };
    };
    MemoryItem gif({ 'G', 'I', 'F', '8', '7', 'a', 0, 0, 1 });
    EXPECT_EQ(ProbeImageStreamType(gif), kImageTypeGif);
    // Nine bytes allow a full head of eight, after which the probe goes back to the start so that
    // a decoder can read the item from its first byte.
    EXPECT_EQ(gif.m_Position, 0);
    MemoryItem shortItem({ 'B', 'M', 1 });
    EXPECT_EQ(ProbeImageStreamType(shortItem), kImageTypeUnknown);
    // The short item is not rewound: the position stays behind the three bytes read. The file
    // probe differs here, as it also hands back a short file at position 0.
    EXPECT_EQ(shortItem.m_Position, 3);
}

TEST_F(FileAccess, FileExistsForPatternsFoldersAndNothing)
{
    m_Drive.WriteFile("Map.GIF", { 1 });
    m_Drive.MakeFolder("Tours");
    m_Drive.WriteFile("Tours/Stop.dat", { 1 });
    struct Case {
        const char* name;
        std::string path;
        bool exists;
    };
    // Letter case does not matter, in folders either. "tours." finds the folder because its name
    // has no extension, while "map." does not find Map.GIF. A closing separator makes the name
    // fail even though the folder exists.
    const Case cases[] = {
        { "exact name", Path("Map.GIF"), true },
        { "exact name, other case", Path("map.gif"), true },
        { "a file in a folder, both in another case", Path("TOURS\\stop.DAT"), true },
        { "a name ending in a dot has no extension", Path("tours."), true },
        { "so a name with one is not found so", Path("map."), false },
        { "a folder ending in a separator names no file", Path("Tours\\"), false },
        { "a file below a missing folder", Path("Maps\\Map.GIF"), false },
        { "a file taken for a folder", Path("Map.GIF\\x"), false },
        { "a trailing space is part of the name", Path("map.gif "), false },
        { "wildcard that matches", Path("*.gif"), true },
        { "wildcard that matches nothing", Path("*.bmp"), false },
        { "a folder", Path("TOURS"), true },
        { "missing file", Path("absent.gif"), false },
        { "empty name", "", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<bool>(FileExists(c.path.c_str())), c.exists) << c.name;
    // A null name counts as not existing, just like the empty one in the table.
    EXPECT_FALSE(static_cast<bool>(FileExists(nullptr)));
}

// The page store keeps a page's name with a backslash on each side, and the data directory is kept
// without a closing one: each join puts exactly one separator between its parts.
TEST(JoinPath, PutsOneBackslashBetweenTheFolderAndTheName)
{
    struct Case {
        const char* name;
        const char* folder;
        const char* file;
        const char* joined;
    };
    // The rows cover a separator on neither side, on one side and on both. "C:\nature\" with
    // "\stream\" loses one of its two, while "C:" with "\stream\" gains none. An empty folder adds
    // no separator, but an empty name does close a folder that lacks one.
    const Case cases[] = {
        { "a stored page name after the data directory", "C:\\nature", "\\stream\\", "C:\\nature\\stream\\" },
        { "a plain name after the data directory", "C:\\nature", "stream", "C:\\nature\\stream" },
        { "a plain name after a folder that ends in one", "C:\\nature\\stream\\", "arrow", "C:\\nature\\stream\\arrow" },
        { "both sides bring one", "C:\\nature\\", "\\stream\\", "C:\\nature\\stream\\" },
        { "a drive's root kept without its backslash", "C:", "\\stream\\", "C:\\stream\\" },
        { "an empty name closes the folder", "C:\\nature", "", "C:\\nature\\" },
        { "an empty name after a closed folder", "C:\\nature\\stream\\", "", "C:\\nature\\stream\\" },
        { "an empty folder gives the name as it is", "", "\\stream\\", "\\stream\\" },
        { "a separator alone before a stored name", "\\", "\\hall\\", "\\hall\\" },
    };
    for (const Case& c : cases)
        EXPECT_STREQ(JoinPath(c.folder, c.file).CStr(), c.joined) << c.name;
}

TEST_F(FileAccess, FinderCountsThenStartsAgain)
{
    // The text file is there to be left out by the pattern, so the count is 3 and not 4.
    for (const char* name : { "a.tur", "b.tur", "c.tur", "d.txt" })
        m_Drive.WriteFile(name, { 0 });
    ZQCFileFinder finder(ZQCString(Path("*.tur").c_str()), 0);
    EXPECT_STREQ(finder.GetName(), "a.tur") << "the first entry is current after construction";
    EXPECT_EQ(finder.Count(), 3);
    // Counting walks the search to its end, so the entry that was current is lost; First has to be
    // called before the names can be read again.
    EXPECT_FALSE(static_cast<bool>(finder.Next())) << "counting leaves the search at its end";
    EXPECT_TRUE(static_cast<bool>(finder.First()));
    EXPECT_STREQ(finder.GetName(), "a.tur");
    EXPECT_TRUE(static_cast<bool>(finder.Next()));
    EXPECT_STREQ(finder.GetName(), "b.tur");
    // The position is on the second entry here, yet the total comes back unchanged, as it was
    // stored by the first count.
    EXPECT_EQ(finder.Count(), 3) << "the count is kept";

    ZQCFileFinder none(ZQCString(Path("*.xyz").c_str()), 0);
    EXPECT_EQ(none.Count(), 0);
    m_Drive.WriteFile("late.xyz", { 0 });
    // Since 0 is not stored, the same finder searches again and sees the file that was added after
    // its first count.
    EXPECT_EQ(none.Count(), 1) << "a count of 0 is not kept";
    // A finder made with an empty path finds nothing.
    EXPECT_FALSE(static_cast<bool>(ZQCFileFinder(ZQCString(), 0).First()));
}

TEST_F(FileAccess, DeleteFileByNameIsSilent)
{
    m_Drive.WriteFile("old.tmp", { 1 });
    EXPECT_TRUE(static_cast<bool>(DeleteFileByName(Path("old.tmp").c_str())));
    EXPECT_FALSE(static_cast<bool>(FileExists(Path("old.tmp").c_str())));
    // The file is gone by now, so the second deletion fails with a plain false; the last check
    // shows that neither failure brought up a box.
    EXPECT_FALSE(static_cast<bool>(DeleteFileByName(Path("old.tmp").c_str())));
    EXPECT_FALSE(static_cast<bool>(DeleteFileByName(nullptr)));
    EXPECT_TRUE(ShownTexts().empty());
}

TEST_F(FileAccess, MissingWaveResourceLeavesTheHolderEmpty)
{
    ZQCWaveResource wave("NO SUCH SOUND");
    // After a failed load the holder still answers its getters, with a null pointer and a size of
    // 0, so a caller can test either one.
    EXPECT_FALSE(static_cast<bool>(wave.Load()));
    EXPECT_EQ(wave.GetData(), nullptr);
    EXPECT_EQ(wave.GetSize(), 0u);
}

TEST_F(FileAccess, GlobalHelpersAcceptNullAndFreeByPointer)
{
    // The three helpers take null and do nothing, so clean-up code can call them for a block it
    // never obtained.
    SafeGlobalUnlock(nullptr);
    SafeGlobalFree(nullptr);
    GlobalFreePointer(nullptr);
    // A block locked for its whole life is released through its pointer; the leak checker of the
    // sanitizer build notices when it is not.
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 64);
    ASSERT_NE(memory, nullptr);
    // Movable memory has to be locked to get an address. The block is still locked when it is
    // released below, and the test keeps no separate unlock.
    void* pointer = GlobalLock(memory);
    ASSERT_NE(pointer, nullptr);
    GlobalFreePointer(pointer);
}
