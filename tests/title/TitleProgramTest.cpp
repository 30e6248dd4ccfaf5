// The title object in the real program on the sample title: start-up makes the user table in the
// program's directory from its field list, and the end of the run writes the options' states to
// the settings file, from which the next run starts.
#include "tools/driver/ProgramDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zq::driver::ProgramDriver;

constexpr unsigned kWmClose = 0x0010;

// The field names of a dBASE file's descriptors, in order.
std::vector<std::string> FieldNames(const std::string& file)
{
    std::vector<std::string> names;
    for (std::size_t at = 32; at + 32 <= file.size() && file[at] != '\r'; at += 32)
        names.push_back(std::string(file.c_str() + at));
    return names;
}

// Runs the sample a second and closes it; false, with a failure, when it does not end well.
void RunAndClose(ProgramDriver& program)
{
    ASSERT_TRUE(program.Start()) << program.Error();
    ASSERT_TRUE(program.Run(1000)) << program.Error();
    ASSERT_TRUE(program.PostToFrame(kWmClose)) << program.Error();
    ASSERT_EQ(program.WaitForExit(), std::optional<int>(0)) << program.Error();
}

TEST(TitleProgram, StartUpMakesTheUserTableAndTheEndWritesTheOptions)
{
    if (zq::driver::DefaultTorvoBinary().empty())
        GTEST_SKIP() << "the build did not say where the torvo binary is";
    ProgramDriver program;
    ASSERT_TRUE(program.InstallSample()) << program.Error();
    // Option 12 starts off; option 11 has no state yet, so it starts on.
    program.Write("3D Vexalith.ini", program.Read("3D Vexalith.ini") + "\r\n[Toggles]\r\n12=0\r\n");
    ASSERT_NO_FATAL_FAILURE(RunAndClose(program));

    const std::string table = program.Read("PitData.DBF");
    EXPECT_EQ(FieldNames(table), (std::vector<std::string> { "NAME", "EDM", "TRI", "HET", "HER", "DIL", "TYR", "SET" }));
    const std::string settings = program.Read("3D Vexalith.ini");
    EXPECT_NE(settings.find("11=1"), std::string::npos) << settings;
    EXPECT_NE(settings.find("12=0"), std::string::npos) << settings;

    // The next run opens the table it finds, which holds no users yet.
    ASSERT_NO_FATAL_FAILURE(RunAndClose(program));
    const std::string again = program.Read("PitData.DBF");
    EXPECT_EQ(FieldNames(again), FieldNames(table));
    ASSERT_GE(again.size(), 8u);
    EXPECT_EQ(again.substr(4, 4), std::string(4, '\0'));
}

}
