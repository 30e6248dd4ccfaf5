// The error reporter and the message boxes: what is shown, logged or dropped, the texts and
// button styles of the boxes, the confirmation before Abort quits, and the id tables.
#include "tests/support/ProgramFolder.h"

#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/testing/LayerHooks.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Process.h"
#include "tests/support/FloorStates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zq::test::FakeEngine;
using zq::test::ProgramFolder;

// The type checks below OR this with the button bits and compare for equality, so a lost icon, a
// lost task-modal bit or an extra flag fails the test.
constexpr UINT kBoxFlags = MB_ICONEXCLAMATION | MB_TASKMODAL;
// Held without the id prefix, since the boxes show it after "[1066]: " while the log drops the
// prefix when developer mode is off. The line break after the file name belongs to the box text.
const std::string kMissingFile1066 = "Cannot find file x.pag.\nYou should be able to continue (by pressing Ignore) but "
                                     "the next screen may not display or operate correctly.";
// The same message as the log holds it: one line.
const std::string kMissingFile1066Line = "Cannot find file x.pag. You should be able to continue (by pressing Ignore) but "
                                         "the next screen may not display or operate correctly.";
// The low-memory report uses this text in a box when both settings are off. With LogErrors and
// Developer on, the same call writes message 1002 to the log instead.
const std::string kLowMemory1063 = "This operation failed because your system is running low on memory.\n\nPlease close "
                                   "some applications, or reconfigure your system to use less memory and try again.";

// Holds the exit code the platform would have ended the process with.
class ExitRecorder {
public:
    // The hook keeps a pointer to this object, so the recorder has to stay where it was built for
    // as long as the hook is set.
    ExitRecorder()
    {
        plat::SetExitHook([this](UINT code) {
            exited = true;
            exitCode = code;
        });
    }
    // An empty hook replaces the one that points here; otherwise a later exit would write into a
    // destroyed object.
    ~ExitRecorder() { plat::SetExitHook({}); }
    bool exited = false;
    // Starts at a value other than the 0 that the quit test expects, so reading 0 afterwards
    // proves that the hook stored it.
    UINT exitCode = 99;
};

// Each test gets a fresh folder and a run marked as started. A test then reads its settings,
// scripts the box answers, makes a report, and compares the boxes taken from the platform with the
// text of error.log.
class ErrorReporting : public ::testing::Test {
protected:
    // Until this mark is set the reporter drops what it is given and returns 0, so the other tests
    // of the fixture would see neither box nor log line.
    void SetUp() override { SetMainStarted(); }
    // The first test clears the mark by restarting the states; it is set again here, before the
    // fixture's members are destroyed.
    void TearDown() override { SetMainStarted(); }

    ProgramFolder folder;
};

TEST_F(ErrorReporting, NothingIsReportedBeforeTheProcessEntryStarts)
{
    // A run's reports count from its process entry on.
    zq::test::RestartFloors();
    // Settings belong to the state that the restart replaces, so they are read after it. Both are
    // on here, which shows that the missing start mark alone holds the reports back.
    folder.ReadSettings("LogErrors=1\nDeveloper=1\n");
    EXPECT_EQ(OhNoItsAnError(zq::msg::kCannotFindFileDeveloper, "x.pag"), 0);
    EXPECT_EQ(OhNoItsAnError(zq::msg::kLowOnMemory), 0);
    EXPECT_TRUE(plat::TakeShownMessageBoxes().empty());
    // The log is empty rather than "<missing>": reading settings with LogErrors=1 has already
    // created the file, and the two dropped reports added nothing to it.
    EXPECT_EQ(folder.Read("error.log"), "");
}

TEST_F(ErrorReporting, WithoutLoggingOnlyLowMemoryIsShown)
{
    folder.ReadSettings("");
    FakeEngine engine;
    // A return of 0 means that no box was shown; a box returns the button that closed it, as the
    // low-memory report does next.
    EXPECT_EQ(OhNoItsAnError(zq::msg::kCannotFindFileDeveloper, "x.pag"), 0);
    EXPECT_TRUE(plat::TakeShownMessageBoxes().empty());

    EXPECT_EQ(OhNoItsAnError(zq::msg::kLowOnMemory), IDOK);
    // Taking the list also empties it, so a later call returns just the boxes shown since this
    // one.
    const std::vector<plat::ShownMessageBox> shown = plat::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "[1063]: " + kLowMemory1063);
    EXPECT_EQ(shown[0].caption, "3D Vexaworld");
    EXPECT_EQ(shown[0].type, MB_OK | kBoxFlags);
    EXPECT_GE(engine.refreshCount, 1) << "the engine is asked for a refresh before reporting";
    // "<missing>" stands for a file that does not exist: with logging off not even an empty log is
    // made.
    EXPECT_EQ(folder.Read("error.log"), "<missing>");
}

// Each message takes one line of the log, its line breaks folded into single spaces.
TEST_F(ErrorReporting, LoggingAppendsOneLineAndShowsNothing)
{
    folder.ReadSettings("LogErrors=1\nDeveloper=1\n");
    EXPECT_EQ(OhNoItsAnError(zq::msg::kCannotFindFileDeveloper, "x.pag"), 0);
    EXPECT_EQ(OhNoItsAnError(zq::msg::kLowOnMemory), 0) << "with logging on even low memory only goes to the log";
    EXPECT_TRUE(plat::TakeShownMessageBoxes().empty());
    // Both reports are in the file in the order they were made, so the second was appended. The
    // break between "x.pag." and "You" has become one space, which keeps an entry on one line.
    EXPECT_EQ(folder.Read("error.log"), "[1066]: " + kMissingFile1066Line + "\n[1002]: Your system is low on memory. "
                                        "Please quit one or more applications and try again.\n");
}

TEST_F(ErrorReporting, LoggingWithoutDeveloperModeHasNoPrefix)
{
    folder.ReadSettings("LogErrors=1\n");
    EXPECT_EQ(OhNoItsAnError(zq::msg::kCannotFindFileDeveloper, "x.pag"), 0);
    // Compared with the test before, just the "[1066]: " is gone, so in the log the prefix depends
    // on developer mode.
    EXPECT_EQ(folder.Read("error.log"), kMissingFile1066Line + "\n");
}

TEST_F(ErrorReporting, MissingMessageShowsTheFallbackInAnOkBox)
{
    folder.ReadSettings("LogErrors=1\n");
    // No text is found for this id. Although logging is on, the result is IDOK and not 0, because
    // the fallback goes to a box.
    EXPECT_EQ(OhNoItsAnError(zq::msg::Choice<>(59999)), IDOK);
    std::vector<plat::ShownMessageBox> shown = plat::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Unable to load error message. (id = 59999)\n");
    EXPECT_EQ(shown[0].type, MB_OK | kBoxFlags);
    // The log is read before the next box is shown, so that the entry found further down can come
    // from that second call alone.
    EXPECT_EQ(folder.Read("error.log"), "") << "the reporter's fallback box is not logged";

    // A box variant turns to an OK box too, and does log through ShowErrorText.
    plat::ScriptMessageBoxAnswers({ IDOK });
    // A yes/no box was asked for, but the missing text turns it into an OK box, so a caller that
    // expects IDYES or IDNO can also get IDOK.
    EXPECT_EQ(ErrorBoxYesNo(zq::msg::Choice<>(59999)), IDOK);
    shown = plat::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].type, MB_OK | kBoxFlags);
    EXPECT_EQ(folder.Read("error.log"), "Unable to load error message. (id = 59999)\n") << "its closing line break folded away";
}

TEST_F(ErrorReporting, BoxVariantsAlwaysPrefixTheIdAndUseTheirButtons)
{
    // Developer mode is off: the prefix belongs to the boxes, not to the mode.
    folder.ReadSettings("");
    struct Case {
        const char* name;
        // A lambda without captures converts to this pointer type, which lets calls to four
        // different functions sit in one table.
        int (*box)();
        UINT buttons;
        // The scripted button, which the variant has to hand back unchanged. None of the rows uses
        // IDABORT, since that would bring up a second box to confirm it.
        int answer;
    };
    const Case cases[] = {
        { "ok", [] { return ErrorBoxOk(zq::msg::kCannotFindFileDeveloper, "x.pag"); }, MB_OK, IDOK },
        { "yes/no", [] { return ErrorBoxYesNo(zq::msg::kCannotFindFileDeveloper, "x.pag"); }, MB_YESNO, IDNO },
        { "retry/cancel", [] { return ErrorBoxRetryCancel(zq::msg::kCannotFindFileDeveloper, "x.pag"); }, MB_RETRYCANCEL,
            IDCANCEL },
        { "abort/retry/ignore, Retry the default",
            [] { return ErrorBoxAbortRetryIgnore(zq::msg::kCannotFindFileDeveloper, "x.pag"); },
            MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDIGNORE },
    };
    for (const Case& c : cases) {
        plat::ScriptMessageBoxAnswers({ c.answer });
        EXPECT_EQ(c.box(), c.answer) << c.name;
        const std::vector<plat::ShownMessageBox> shown = plat::TakeShownMessageBoxes();
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_EQ(shown[0].text, "[1066]: " + kMissingFile1066) << c.name;
        // The default button is part of the comparison. For the last row the sum is 0x2 for the
        // buttons, 0x100 for the second button as default, 0x30 for the icon and 0x2000 for task
        // modal, together 0x2132.
        EXPECT_EQ(shown[0].type, c.buttons | kBoxFlags) << c.name;
    }
}

TEST_F(ErrorReporting, AbortIsConfirmedBeforeTheProgramQuits)
{
    folder.ReadSettings("");
    // The recorder has to be in place before an answer can lead to the exit, because its hook is
    // what lets the test go on after the program quits.
    ExitRecorder exit;

    // Abort, then No: the same box again, whose Retry is returned.
    plat::ScriptMessageBoxAnswers({ IDABORT, IDNO, IDRETRY });
    // The three answers are used up in order: Abort on the error box, No on the confirmation,
    // Retry on the error box shown again. The caller sees just the last one.
    EXPECT_EQ(ErrorBoxAbortRetryIgnore(zq::msg::kCannotFindFileDeveloper, "x.pag"), IDRETRY);
    std::vector<plat::ShownMessageBox> shown = plat::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, shown[2].text);
    EXPECT_EQ(shown[1].text, "[1064]: Do you really want to quit this application?");
    EXPECT_EQ(shown[1].caption, "3D Vexaworld");
    EXPECT_EQ(shown[1].type, MB_YESNO | kBoxFlags);
    EXPECT_FALSE(exit.exited);

    // Abort, then Yes: the program quits with code 0.
    plat::ScriptMessageBoxAnswers({ IDABORT, IDYES });
    // IDABORT comes back here because the hook merely records the exit.
    EXPECT_EQ(ErrorBoxAbortRetryIgnore(zq::msg::kCannotFindFileDeveloper, "x.pag"), IDABORT);
    // The error box and its confirmation; after Yes there is no third box.
    EXPECT_EQ(plat::TakeShownMessageBoxes().size(), 2u);
    EXPECT_TRUE(exit.exited);
    EXPECT_EQ(exit.exitCode, 0u);
}

TEST_F(ErrorReporting, LongTextsAreCutAt511Characters)
{
    folder.ReadSettings("LogErrors=1\nDeveloper=1\n");
    // Long enough that the cut falls inside the name. The prefix and "Cannot find file " take 25
    // characters, which leaves room for 486 of the 2000.
    const std::string longName(2000, 'n');
    EXPECT_EQ(ErrorBoxOk(zq::msg::kCannotFindFileDeveloper, longName.c_str()), IDOK);
    const std::vector<plat::ShownMessageBox> shown = plat::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    // The limit covers the whole text with its "[1066]: " prefix, not the message alone.
    EXPECT_EQ(shown[0].text.size(), 511u);
    // Searching backwards from position 0 can match at the start only, so this is a test for the
    // beginning of the text.
    EXPECT_EQ(shown[0].text.rfind("[1066]: Cannot find file nnn", 0), 0u);

    EXPECT_EQ(OhNoItsAnError(zq::msg::kCannotFindFileDeveloper, longName.c_str()), 0);
    const std::string log = folder.Read("error.log");
    // Two entries of 511 characters and a line break each, 1024 in all: the box logged its text as
    // well as the report. The check has to stop the test on failure, as substr throws when its
    // start lies past the end.
    ASSERT_EQ(log.size(), 2u * 512u);
    // The cut comes before the message's first line break, so nothing is folded and the logged
    // line equals the box text.
    EXPECT_EQ(log.substr(512), shown[0].text + "\n");
}

TEST_F(ErrorReporting, UnopenableLogLosesTheTextSilently)
{
    // Creating the log at start-up fails first; the opener offers Retry, and Ignore goes on.
    plat::ScriptMessageBoxAnswers({ IDIGNORE });
    // The box appears while the settings are read, so its answer has to be scripted before this
    // call.
    folder.ReadSettings("LogErrors=1\nLogFile=C:\\missing\\folder\\error.log\n");
    // Takes the start-up box out of the list, so that the last check sees just what the report
    // itself would show.
    EXPECT_EQ(plat::TakeShownMessageBoxes().size(), 1u);
    EXPECT_EQ(OhNoItsAnError(zq::msg::kCannotFindFileDeveloper, "x.pag"), 0);
    EXPECT_TRUE(plat::TakeShownMessageBoxes().empty());
}

TEST(CdErrorMessageId, MapsFileAndVolumeErrors)
{
    // Codes 2 and 3 share one message. The volume codes do not map in order, as 102 gives 1078
    // while 104 gives 1076, so no fixed offset could replace the table. A code without a message
    // gives 0.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        { 2, 1066 }, { 3, 1066 }, { 101, 1075 }, { 102, 1078 }, { 103, 1077 }, { 104, 1076 }, { 21, 0 }, { 0, 0 },
    };
    for (const auto& [code, message] : cases)
        EXPECT_EQ(CdErrorMessageId(code).Value(), message) << "code " << code;
}

TEST_F(ErrorReporting, SoundErrorsChooseMessageAndButtons)
{
    folder.ReadSettings("");
    struct Case {
        zq::msg::Choice<> id;
        const char* prefix;
        UINT buttons;
    };
    // Just the busy device offers a retry; the other rows have an OK button alone. The last row
    // passes an id that is none of the four named ones and expects the general message 1090.
    const Case cases[] = {
        { zq::msg::kSoundDeviceBusy, "[1087]: ", MB_ABORTRETRYIGNORE | MB_DEFBUTTON2 },
        { zq::msg::kSoundDecompressorMissing, "[1058]: ", MB_OK },
        { zq::msg::kSoundDriverMissing, "[1088]: ", MB_OK },
        { zq::msg::kSoundHardwareFailed, "[1089]: ", MB_OK },
        { zq::msg::Choice<>(1234), "[1090]: ", MB_OK },
    };
    for (const Case& c : cases) {
        // No answer is scripted and none is checked: the test looks at the single box that each
        // error brings up.
        ReportSoundError(c.id);
        const std::vector<plat::ShownMessageBox> shown = plat::TakeShownMessageBoxes();
        ASSERT_EQ(shown.size(), 1u) << c.prefix;
        EXPECT_EQ(shown[0].text.rfind(c.prefix, 0), 0u) << shown[0].text;
        EXPECT_EQ(shown[0].type, c.buttons | kBoxFlags) << c.prefix;
    }
}

}
