// The driver channel of a headless run, seen from the test's end of a socket pair: malformed
// command lines are each refused with an error line and leave the program stopped, so the run
// goes on only when a well-formed run command comes.
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/core/kernel/Clock.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/testing/LayerHooks.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(HeadlessDriver, MalformedLinesAreRefusedAndTheProgramStaysStopped)
{
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    plat::HeadlessDriver driver(ends[0]);
    const char* const refused[] = {
        "",
        "run",
        "run -5",
        "run 1e3",
        "run 99999999999999",
        // More than the clock can move in one step: the run would end at once with the clock
        // where it was and still answer ok.
        "run 2147483648",
        "run 4294967295",
        "move 1",
        "click 1e3 5",
        "down 1 2 up",
        "key 0",
        "key 256",
        "keystate x",
        "pixel -1 0",
        "pixel 100000 0",
        "png   ",
        "answer 1 z",
        "dialog",
        "dialog #1 press",
        "dialog #1 press:1:2",
        "dialog #1 select:1",
        "dialog #1 pick:1:x",
        "fault",
        "fault seek 5",
        "fault read",
        "fault write -1",
        "fault read 5 x",
        "post 1 2 3",
        "post 0 0 0 99999999999999999999",
        "run\t5",
        "bogus",
    };
    std::string lines;
    for (const char* line : refused)
        lines += std::string(line) + "\n";
    lines += "clock\nrun 2147483647\n";
    ASSERT_EQ(write(ends[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));

    const std::uint32_t start = plat::ClockNow();
    EXPECT_TRUE(driver.DriveIdle(nullptr));
    std::string answers;
    char buffer[4096];
    for (ssize_t got; (got = recv(ends[1], buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
        answers.append(buffer, static_cast<std::size_t>(got));
    close(ends[1]);

    std::istringstream in(answers);
    std::string answer;
    ASSERT_TRUE(std::getline(in, answer));
    EXPECT_EQ(answer, "ready " + std::to_string(start));
    for (const char* line : refused) {
        ASSERT_TRUE(std::getline(in, answer)) << "no answer to \"" << line << "\"";
        EXPECT_TRUE(answer.starts_with("error ")) << "\"" << line << "\" got \"" << answer << "\"";
    }
    // Every refused line was read and the program did not run meanwhile.
    ASSERT_TRUE(std::getline(in, answer));
    EXPECT_EQ(answer, "ok " + std::to_string(start));
    EXPECT_FALSE(std::getline(in, answer));
    plat::ResetDialogScript();
}

}
