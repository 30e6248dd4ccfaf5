// The real program started on the sample title with a data directory that is not there: it asks,
// shows the drive and directory dialog, writes the folder the user chose to the settings file and
// goes on to its first page; a user who declines ends the start-up with a failure code, and so
// does a dialog nobody answers before the driver's greeting. The answers are queued before the
// start, and a queued line that is not an answer stops the run.
#include "tools/driver/ProgramDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zq::driver::ProgramDriver;

class DataPathProgram : public testing::Test {
protected:
    void SetUp() override
    {
        if (zq::driver::DefaultTorvoBinary().empty())
            GTEST_SKIP() << "the build did not say where the torvo binary is";
    }

    // The sample title with its Data key pointing at a folder that does not exist.
    static void InstallWithMissingData(ProgramDriver& program)
    {
        ASSERT_TRUE(program.InstallSample()) << program.Error();
        program.Write("3D Vexalith.ini", "[Directory]\nData=C:\\missing\nCountry=UK\n");
    }

    static std::string DataKey(const ProgramDriver& program)
    {
        const std::string settings = program.Read("3D Vexalith.ini");
        const std::size_t at = settings.find("Data=");
        return at == std::string::npos ? "<none>" : settings.substr(at + 5, settings.find_first_of("\r\n", at) - at - 5);
    }
};

TEST_F(DataPathProgram, AChosenFolderIsWrittenBackAndStartUpGoesOn)
{
    ProgramDriver program;
    ASSERT_NO_FATAL_FAILURE(InstallWithMissingData(program));
    // Yes to "may be invalid"; in the dialog, the sample's data folder below the program, then OK.
    program.ScriptBeforeStart("answer 6");
    program.ScriptBeforeStart("dialog #1010 select:1101:nature press:1");
    ASSERT_TRUE(program.Start()) << program.Error();
    ASSERT_TRUE(program.Run(5000)) << program.Error();

    const auto boxes = program.TakeBoxes();
    ASSERT_TRUE(boxes) << program.Error();
    ASSERT_EQ(boxes->size(), 1u);
    EXPECT_EQ(boxes->at(0).text, "[1069]: Your Data Path (C:\\missing) may be invalid.\n\nDo you wish to choose another?");
    EXPECT_EQ(DataKey(program), "c:\\nature");

    const auto frame = program.FindTopLevel("ZQTorvo");
    ASSERT_TRUE(frame) << program.Error();
    // The first page opens in the frame window, which start-up shows at its end.
    EXPECT_TRUE(frame->visible) << "start-up went on to the first page";
    ASSERT_TRUE(program.PostToFrame(0x0010 /* WM_CLOSE */)) << program.Error();
    EXPECT_EQ(program.WaitForExit(), std::optional<int>(0)) << program.Error();
}

TEST_F(DataPathProgram, CancellingTheDialogAsksAgainAndNoEndsTheStartUp)
{
    ProgramDriver program;
    ASSERT_NO_FATAL_FAILURE(InstallWithMissingData(program));
    program.ScriptBeforeStart("answer 6 7");
    program.ScriptBeforeStart("dialog #1010 select:1101:nature press:2");
    EXPECT_FALSE(program.Start());
    ASSERT_TRUE(program.Exited()) << program.Error();
    EXPECT_EQ(program.ExitCode(), 1) << program.StandardError();
    EXPECT_EQ(DataKey(program), "C:\\missing");
}

// Before its first stop a driven run has nobody on its channel to answer it: the dialog its start
// script leaves unanswered ends it as it ends a run nobody steers. The question comes once more,
// takes its way out, and the start-up fails with no greeting, instead of asking for ever.
TEST_F(DataPathProgram, ADrivenRunEndsAtTheFirstDialogNobodyAnswersBeforeItsGreeting)
{
    struct Case {
        const char* name;
        const char* script;
    };
    const Case cases[] = {
        { "no start script", nullptr },
        { "Yes queued, the dialog left unanswered", "answer 6" },
    };
    // The log holds each question on one line of its own, its line breaks folded.
    const std::string question = "\n[1069]: Your Data Path (C:\\nowhere) may be invalid. Do you wish to choose another?\n";
    for (const Case& c : cases) {
        ProgramDriver program;
        ASSERT_TRUE(program.InstallSample()) << program.Error();
        program.Write("3D Vexalith.ini", "[Directory]\nData=C:\\nowhere\nCountry=UK\nLogErrors=1\n");
        if (c.script != nullptr)
            program.ScriptBeforeStart(c.script);
        EXPECT_FALSE(program.Start()) << c.name << ": " << program.Error();
        ASSERT_TRUE(program.Exited()) << c.name << ": " << program.Error();
        EXPECT_EQ(program.ExitCode(), 1) << c.name << ": " << program.StandardError();
        const std::string log = "\n" + program.Read("error.log");
        std::size_t asked = 0;
        for (std::size_t at = log.find(question); at != std::string::npos; at = log.find(question, at + 1))
            ++asked;
        EXPECT_EQ(asked, 2u) << c.name << ": " << log;
        EXPECT_NE(program.StandardError().find("platform: nobody can answer dialog #1010 in this run; it ends now"), std::string::npos)
            << c.name << ": " << program.StandardError();
        EXPECT_EQ(DataKey(program), "C:\\nowhere") << c.name;
    }
}

TEST_F(DataPathProgram, AStartScriptLineThatIsNotAnAnswerStopsTheRunBeforeItStarts)
{
    for (const char* line : { "dialog #1010 click:1", "answer yes", "run 100" }) {
        ProgramDriver program;
        ASSERT_NO_FATAL_FAILURE(InstallWithMissingData(program));
        program.ScriptBeforeStart(line);
        EXPECT_FALSE(program.Start()) << line;
        EXPECT_TRUE(program.Exited()) << line << ": " << program.Error();
        EXPECT_EQ(program.ExitCode(), 2) << line;
        EXPECT_NE(program.StandardError().find("line 1"), std::string::npos) << line << ": " << program.StandardError();
    }
}

}
