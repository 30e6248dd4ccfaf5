// Scripts in the real program, driven from outside: the sample title's burrow page (start page 4)
// runs its panel's Commands when it opens. One counts in a loop with conditions into a page
// variable, shuffles the numbers 1 to 6 into an array with a built-in, and writes both to a
// settings file in the program's folder, reading the count back; one names a file outside the
// folder and is refused; the last runs all the same. The log holds no script message.
#include "tests/support/SamplePageProgram.h"
#include "tools/driver/ProgramDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zq::driver::ProgramDriver;

// The value of "key=" on its own line of the text, or "<none>".
std::string ValueOf(const std::string& text, const std::string& key)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return "<none>";
}

TEST(ScriptProgram, TheBurrowCountsShufflesAndKeepsItsSettingsInTheProgramsFolder)
{
    if (zq::driver::DefaultTorvoBinary().empty())
        GTEST_SKIP() << "the build did not say where the torvo binary is";
    ProgramDriver program;
    ASSERT_TRUE(program.InstallSample()) << program.Error();
    program.Write("3D Vexalith.ini", zqtest::LoggingErrors(program.Read("3D Vexalith.ini")));
    ASSERT_TRUE(program.Start({ "/start=4" })) << program.Error();
    ASSERT_TRUE(program.Run(5000)) << program.Error();

    const std::string settings = program.Read("nature.ini");
    EXPECT_EQ(ValueOf(settings, "Visits"), "12") << "1 + 10 + 1 round the loop: " << settings;
    EXPECT_EQ(ValueOf(settings, "Answer"), "12") << "the count read back as a text";
    EXPECT_EQ(ValueOf(settings, "Done"), "yes") << "the Command after the refused one ran";
    std::vector<std::string> order;
    for (int i = 1; i <= 6; ++i)
        order.push_back(ValueOf(settings, std::to_string(i)));
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<std::string> { "1", "2", "3", "4", "5", "6" })) << "a permutation of 1 to 6: " << settings;

    EXPECT_EQ(ValueOf(settings, "Escape"), "<none>");
    EXPECT_FALSE(std::filesystem::exists(program.Host("../escape.ini"))) << "a name with a separator is refused";
    const std::string log = program.Read("error.log");
    for (const char* message : { "Bad operand", "Arg has no type", "A script was stopped" })
        EXPECT_EQ(log.find(message), std::string::npos) << log;
}

}
