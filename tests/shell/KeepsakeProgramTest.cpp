// The sample's keepsake in the real program, driven from outside: the fern's save-as hotspot
// copies the fern's data file to the place typed into the Save As dialog, copies nothing when that
// place is the file itself, and tells of a read that fails part way with message 1156; the leaf's
// hotspot shows the Open dialog.
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>

namespace {

constexpr int kKeepsakePage = 85;
// The file name box of the file dialogs, and the answers Yes and Cancel.
constexpr int kFileNameBox = 1152;
constexpr int kYes = 6;
constexpr int kCancel = 2;

const std::pair<int, int> kFern { 100, 90 };
const std::pair<int, int> kLeaf { 240, 100 };
const char* const kSource = "nature/keepsake/fern.dib";

class KeepsakeProgram : public zqtest::SamplePageProgram {
protected:
    void SetUp() override { StartOn(zqtest::SampleStartArgument(kKeepsakePage), true); }

    void SaveAs(const std::string& windowsPath)
    {
        ASSERT_TRUE(m_Program.ScriptDialog("FileSave text:" + std::to_string(kFileNameBox) + ":" + windowsPath + " press:1")) << m_Program.Error();
    }
};

TEST_F(KeepsakeProgram, TheFernsHotspotCopiesItsDataFileWhereTheDialogSays)
{
    const std::string source = m_Program.Read(kSource);
    ASSERT_GT(source.size(), 512u) << "the fern's file is more than one block";
    ASSERT_NO_FATAL_FAILURE(SaveAs("C:\\copy.dib"));
    ASSERT_NO_FATAL_FAILURE(ClickAt(kFern));
    EXPECT_EQ(m_Program.Read("copy.dib"), source);

    // The file itself chosen (and its replacement confirmed): nothing is copied onto it.
    ASSERT_NO_FATAL_FAILURE(SaveAs("C:\\nature\\keepsake\\FERN.DIB"));
    ASSERT_TRUE(m_Program.AnswerBoxes({ kYes })) << m_Program.Error();
    ASSERT_NO_FATAL_FAILURE(ClickAt(kFern));
    EXPECT_EQ(m_Program.Read(kSource), source);
    const auto boxes = m_Program.TakeBoxes();
    ASSERT_TRUE(boxes) << m_Program.Error();
    ASSERT_EQ(boxes->size(), 1u) << "only the dialog's question";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

TEST_F(KeepsakeProgram, AReadThatFailsPartWayIsToldAsASavingError)
{
    const std::string source = m_Program.Read(kSource);
    ASSERT_NO_FATAL_FAILURE(SaveAs("C:\\copy.dib"));
    ASSERT_TRUE(m_Program.InjectFileFault(zq::driver::ProgramDriver::FileFault::Read, EIO, 1)) << m_Program.Error();
    ASSERT_NO_FATAL_FAILURE(ClickAt(kFern));
    const auto boxes = m_Program.TakeBoxes();
    ASSERT_TRUE(boxes) << m_Program.Error();
    ASSERT_EQ(boxes->size(), 1u);
    EXPECT_NE(boxes->front().text.find("An error has occurred saving file C:\\copy.dib."), std::string::npos) << boxes->front().text;
    EXPECT_LT(m_Program.Read("copy.dib").size(), source.size()) << "what was written stays";
    EXPECT_EQ(m_Program.Read(kSource), source);
}

TEST_F(KeepsakeProgram, TheLeafsHotspotShowsTheOpenDialog)
{
    ASSERT_TRUE(m_Program.ScriptDialog("FileOpen press:" + std::to_string(kCancel))) << m_Program.Error();
    ASSERT_NO_FATAL_FAILURE(ClickAt(kLeaf));
    const auto dialogs = m_Program.TakeDialogs();
    ASSERT_TRUE(dialogs) << m_Program.Error();
    ASSERT_EQ(dialogs->size(), 1u);
    EXPECT_EQ(dialogs->front().name, "FileOpen");
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

}
