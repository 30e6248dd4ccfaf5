// The torvo binary run as a user runs it: its switches, the back-end choice (also with a display
// that does not open), the screenshot and the saved frames, its exit codes, and the program
// directory found from the binary itself when it is started through a link in another folder, a
// run nobody answers that meets a question it cannot get past, and the sleep of an idle run and of
// a run on a page of sprites. Each
// run gets a lock folder of its own, so runs never meet; runs that
// start the title use a copy of the binary in a folder that holds a title it can start on.
#include "platform/core/layer/Screen.h"
#include "shell/ZQCApp.h"
#include "tests/support/StartableTitle.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/ThreadCpuTime.h"
#include "tools/driver/IndexedPng.h"
#include "tools/driver/ProgramDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

#ifdef ZQ_TORVO_BINARY
constexpr const char* TorvoBinary = ZQ_TORVO_BINARY;
#else
constexpr const char* TorvoBinary = "";
#endif

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts the program file at path with argv[0] as given, in the folder workingDirectory, with no
// display named and no back end forced unless extraEnvironment names them ("NAME=value", in place
// of a variable of that name the test has; a bare "NAME" leaves the variable out); its output goes
// to files in scratch. Answers the child's pid, or -1.
pid_t StartProgram(const std::string& path, const std::string& argv0, const std::vector<std::string>& arguments,
    const zq::test::TempDirectory& scratch, const std::string& workingDirectory, const std::vector<std::string>& extraEnvironment = {})
{
    std::vector<std::string> environment = zq::driver::ProgramEnvironment(scratch.Path());
    for (const std::string& extra : extraEnvironment) {
        const std::size_t equals = extra.find('=');
        const std::string name = extra.substr(0, equals) + "=";
        std::erase_if(environment, [&](const std::string& variable) { return variable.starts_with(name); });
        if (equals != std::string::npos)
            environment.push_back(extra);
    }
    std::vector<char*> environmentPointers;
    for (std::string& variable : environment)
        environmentPointers.push_back(variable.data());
    environmentPointers.push_back(nullptr);

    std::vector<std::string> argumentStrings { argv0 };
    argumentStrings.insert(argumentStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argumentPointers;
    for (std::string& argument : argumentStrings)
        argumentPointers.push_back(argument.data());
    argumentPointers.push_back(nullptr);

    const std::string outPath = scratch.At("stdout.txt");
    const std::string errPath = scratch.At("stderr.txt");
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(workingDirectory.c_str()) != 0)
            _exit(127);
        execve(path.c_str(), argumentPointers.data(), environmentPointers.data());
        _exit(127);
    }
    if (child < 0)
        ADD_FAILURE() << "fork failed";
    return child;
}

// Waits for a program StartProgram started (killing one that hangs after five minutes) and
// collects its exit code and output.
RunResult FinishProgram(pid_t child, const zq::test::TempDirectory& scratch)
{
    RunResult result;
    if (child < 0)
        return result;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the program did not end";
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadAll(scratch.At("stdout.txt"));
    result.err = ReadAll(scratch.At("stderr.txt"));
    return result;
}

RunResult RunProgram(const std::string& path, const std::string& argv0, const std::vector<std::string>& arguments,
    const zq::test::TempDirectory& scratch, const std::string& workingDirectory, const std::vector<std::string>& extraEnvironment = {})
{
    return FinishProgram(StartProgram(path, argv0, arguments, scratch, workingDirectory, extraEnvironment), scratch);
}

class ProgramBinary : public testing::Test {
protected:
    void SetUp() override
    {
        if (!*TorvoBinary)
            GTEST_SKIP() << "the build did not say where the torvo binary is";
        m_Scratch.MakeFolder("program");
        m_Program = m_Scratch.At("program/torvo");
        std::filesystem::copy_file(TorvoBinary, m_Program);
        std::ofstream(m_Scratch.At("program/3D Vexalith.ini")) << "[Directory]\nLogErrors=1\n";
        if (!zq::test::PutStartableTitle(m_Scratch.At("program")))
            GTEST_SKIP() << "the build did not say where the 3D module is";
    }

    RunResult RunTorvo(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment = {})
    {
        return RunProgram(m_Program, m_Program, arguments, m_Scratch, m_Scratch.Path(), extraEnvironment);
    }

    std::string m_Program;

    zq::test::TempDirectory m_Scratch;
};

TEST_F(ProgramBinary, SwitchesGiveTheirExitCodes)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int exitCode;
        const char* inOut;
        const char* inErr;
    };
    const Case cases[] = {
        { "help", { "--help" }, 0, "usage: torvo", "" },
        { "short help", { "-h" }, 0, "usage: torvo", "" },
        { "version", { "--version" }, 0, "3D Vexaworld 2.0\n", "" },
        { "headless with an end", { "--headless", "--quit-after=100" }, 0, "", "" },
        { "no display and no end: headless, ends by itself and says so", { "/start=2" }, 0, "", "torvo: ran headless, without a window\n" },
        { "program arguments pass through", { "--headless", "--quit-after=50", "/start=2", "other" }, 0, "", "" },
        { "an unknown back end", { "--backend=nonesuch" }, 1, "", "nonesuch" },
        { "an end that is no number", { "--headless", "--quit-after=soon" }, 2, "", "--quit-after needs a number" },
        { "an unknown switch", { "--bogus" }, 2, "", "torvo: unknown switch \"--bogus\"\nusage: torvo" },
        { "a mistyped switch", { "--headles", "--quit-after=50" }, 2, "", "unknown switch \"--headles\"\nusage: torvo" },
        { "a file after a space, not an '='", { "--screenshot", "out.png" }, 2, "", "unknown switch \"--screenshot\"\nusage: torvo" },
        { "a screenshot without a file", { "--screenshot=" }, 2, "", "--screenshot needs a file name\nusage: torvo" },
        { "frames without a folder", { "--frames=" }, 2, "", "--frames needs a folder name\nusage: torvo" },
        { "a first run without a channel", { "--driver-first-run=10" }, 2, "", "--driver-first-run needs --driver-fd\nusage: torvo" },
        { "a channel that is no number", { "--driver-fd=one" }, 2, "", "torvo: --driver-fd needs an open descriptor number, not \"one\"\nusage: torvo" },
        { "a channel on a descriptor that is not open", { "--driver-fd=1000" }, 2, "",
            "torvo: --driver-fd needs an open descriptor number, not \"1000\"\nusage: torvo" },
        { "a screenshot that cannot be written", { "--headless", "--quit-after=50", "--screenshot=/nonexistent/dir/x.png" }, 1, "",
            "could not write /nonexistent/dir/x.png" },
    };
    for (const Case& c : cases) {
        const RunResult run = RunTorvo(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.err;
        EXPECT_NE(run.out.find(c.inOut), std::string::npos) << c.name << ": " << run.out;
        EXPECT_NE(run.err.find(c.inErr), std::string::npos) << c.name << ": " << run.err;
    }
}

TEST_F(ProgramBinary, ScreenshotIsAnIndexedPngOfTheScreen)
{
    const std::string shot = m_Scratch.At("shot.png");
    const RunResult run = RunTorvo({ "--headless", "--quit-after=50", "--screenshot=" + shot });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string png = ReadAll(shot);
    ASSERT_GE(png.size(), 33u) << "signature and header chunk";
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(png[at]); };
    const auto bigEndian = [&](std::size_t at) { return (byte(at) << 24) | (byte(at + 1) << 16) | (byte(at + 2) << 8) | byte(at + 3); };
    EXPECT_EQ(bigEndian(16), static_cast<unsigned>(plat::DefaultScreenWidth));
    EXPECT_EQ(bigEndian(20), static_cast<unsigned>(plat::DefaultScreenHeight));
    EXPECT_EQ(byte(24), 8) << "8 bits a pixel";
    EXPECT_EQ(byte(25), 3) << "indexed colour";
}

// A run nobody sees keeps its last screen where it was asked to and names the file; a run that
// is not headless would write nothing.
TEST_F(ProgramBinary, AHeadlessRunWritesItsHeadlessScreenshotAndNamesIt)
{
    const std::string shot = m_Scratch.At("headless.png");
    const RunResult run = RunTorvo({ "--quit-after=50", "--headless-screenshot=" + shot });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("torvo: ran headless, without a window\ntorvo: the screen at the end is in " + shot + "\n"), std::string::npos)
        << run.err;
    EXPECT_EQ(ReadAll(shot).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

TEST_F(ProgramBinary, FramesAreSavedNumberedInOrderAndTheLastIsTheScreenshot)
{
    const std::string frames = m_Scratch.At("frames");
    const std::string shot = m_Scratch.At("shot.png");
    const RunResult run = RunTorvo({ "--headless", "--quit-after=4000", "--frames=" + frames, "--screenshot=" + shot });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(frames))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_GE(names.size(), 2u) << "the start picture and the page at least";
    for (std::size_t i = 0; i < names.size(); ++i) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "frame-%06zu.png", i + 1);
        EXPECT_EQ(names[i], expected) << "numbered from 1 without a gap";
    }
    const std::optional<zq::driver::IndexedImage> last = zq::driver::ReadIndexedPng(frames + "/" + names.back());
    const std::optional<zq::driver::IndexedImage> screen = zq::driver::ReadIndexedPng(shot);
    ASSERT_TRUE(last && screen);
    EXPECT_EQ(last->width, plat::DefaultScreenWidth);
    EXPECT_EQ(last->height, plat::DefaultScreenHeight);
    EXPECT_EQ(last->pixels, screen->pixels) << "nothing was drawn after the last frame shown";
}

TEST_F(ProgramBinary, StartedThroughALinkElsewhereTheProgramDirectoryIsTheBinarysFolder)
{
    // Started the way a shell starts a program found on PATH: argv[0] is the bare link name and
    // the working directory is somewhere else again.
    m_Scratch.MakeFolder("bin");
    m_Scratch.MakeFolder("work");
    const std::string link = m_Scratch.At("bin/torvo-link");
    std::filesystem::create_symlink(TorvoBinary, link);
    const RunResult run = RunProgram(link, "torvo-link", { "--help" }, m_Scratch, m_Scratch.At("work"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string folder = std::filesystem::canonical(TorvoBinary).parent_path().string();
    EXPECT_NE(run.out.find("drive C: (the program directory) is " + folder + "\n"), std::string::npos) << run.out;
}

// Nobody answers a headless run's questions: "choose another?" takes its default Yes, the chooser
// is cancelled, and the question would come back for ever. The first dialog nobody answers ends
// the run, so the question's second showing takes No and start-up fails, also when the run was
// told never to end.
TEST_F(ProgramBinary, ARunNobodyAnswersEndsByItselfWhenTheDataDirectoryIsMissing)
{
    const std::string settings = "[Directory]\nData=C:\\missing\nLogErrors=1\n";
    for (const std::vector<std::string>& arguments : { std::vector<std::string> {}, std::vector<std::string> { "--headless", "--quit-after=0" } }) {
        const std::string name = arguments.empty() ? "no switches" : "told never to end";
        std::ofstream(m_Scratch.At("program/3D Vexalith.ini"), std::ios::trunc) << settings;
        const RunResult run = RunTorvo(arguments);
        EXPECT_EQ(run.exitCode, 1) << name << "\n" << run.err;
        const std::string question = "[1069]: Your Data Path (C:\\missing) may be invalid.";
        const std::size_t first = run.err.find(question);
        ASSERT_NE(first, std::string::npos) << name << "\n" << run.err;
        // Each notice is a whole line of its own, as the README names it.
        const std::size_t cancelled = run.err.find("\nplatform: dialog #1010 without a scripted answer; cancelled\n", first);
        ASSERT_NE(cancelled, std::string::npos) << name << "\n" << run.err;
        EXPECT_NE(run.err.find("\nplatform: nobody can answer dialog #1010 in this run; it ends now\n", cancelled), std::string::npos)
            << name << "\n" << run.err;
        const std::size_t second = run.err.find(question, cancelled);
        ASSERT_NE(second, std::string::npos) << name << ": asked once more\n" << run.err;
        EXPECT_EQ(run.err.find(question, second + 1), std::string::npos) << name << ": and not a third time\n" << run.err;
        EXPECT_EQ(ReadAll(m_Scratch.At("program/3D Vexalith.ini")), settings) << name;
    }
}

}

// Start-up fails once the frame window exists, here on a page store that is not there: the run
// shows the message, logs it in the program directory (not in the folder it was started from) and
// ends with code 1, the windows it left going before the program's state does, so nothing aborts
// as the run ends.
TEST_F(ProgramBinary, AMissingPageStoreEndsTheRunWithItsMessageAndCode1)
{
    std::filesystem::remove(m_Scratch.At("program/3D Vexalith.png"));
    const RunResult run = RunTorvo({ "--headless" });
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::string message = "[1134]: Unable to open C:\\3D Vexalith.png.";
    EXPECT_NE(run.err.find("message box without a scripted answer: \"" + message), std::string::npos) << run.err;
    EXPECT_NE(ReadAll(m_Scratch.At("program/error.log")).find(message), std::string::npos) << ReadAll(m_Scratch.At("program/error.log"));
    EXPECT_FALSE(std::filesystem::exists(m_Scratch.At("error.log"))) << "the log lies in the program directory, not where the run started";
    EXPECT_EQ(run.err.find("VERIFY"), std::string::npos) << run.err;
}

// Answers whether another process holds the program's instance lock in the lock folder.
bool InstanceLockHeldIn(const std::string& lockFolder)
{
    const std::string path = lockFolder + "/" + zq::kInstanceSemaphoreName + ".lock";
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    const bool held = flock(file, LOCK_EX | LOCK_NB) != 0;
    close(file);
    return held;
}

// Answers whether another process holds the program's instance lock in the user's lock folder
// under /tmp, the one a run without a runtime folder uses.
bool SharedInstanceLockHeld()
{
    return InstanceLockHeldIn("/tmp/torvo-locks-" + std::to_string(geteuid()));
}

// A second start beside a running copy, headless with nobody steering it as a user's second
// scripts/run.sh is: it says in its one line which copy runs and ends with code 0, and says nothing
// of a headless run, nor keeps a screen, for it ran nothing.
TEST_F(ProgramBinary, ASecondHeadlessStartBesideARunningCopyPrintsOnlyItsNotice)
{
    // The first copy runs until the test ends it; its output goes to a folder of its own, and its
    // lock to the folder the second start looks in.
    zq::test::TempDirectory firstOutput;
    const pid_t first = StartProgram(m_Program, m_Program, { "--headless", "--quit-after=0", "/start=2" }, firstOutput, m_Scratch.Path(),
        { "XDG_RUNTIME_DIR=" + m_Scratch.Path() });
    ASSERT_GT(first, 0);
    const std::string lockFolder = m_Scratch.At("torvo-locks");
    bool held = false;
    for (int polls = 0; polls < 6000 && !held && waitpid(first, nullptr, WNOHANG) == 0; ++polls) {
        held = InstanceLockHeldIn(lockFolder);
        if (!held)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::string shot = m_Scratch.At("second.png");
    const RunResult second = held ? RunTorvo({ "--headless-screenshot=" + shot }) : RunResult {};
    kill(first, SIGTERM);
    (void)FinishProgram(first, firstOutput);
    ASSERT_TRUE(held) << "the first copy took the lock";
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.err, "platform: another copy of the program is running (pid " + std::to_string(first) + "); its lock is " + lockFolder + "/"
            + zq::kInstanceSemaphoreName + ".lock\n");
    EXPECT_FALSE(std::filesystem::exists(shot)) << "no screen kept";
}

// A display is named but does not open: no X server answers, the Wayland socket is gone, or the X
// display is kept under sudo, which drops the runtime folder. The default choice runs headless,
// says why on one line and ends by itself, as a run without a display does, with nothing else on
// standard error; a run told to use SDL2 fails. SDL never settles for a driver that shows no window.
TEST_F(ProgramBinary, ADisplayThatDoesNotOpenLeavesTheRunHeadless)
{
#ifdef ZQ_SDL_MODULE
    std::filesystem::copy_file(ZQ_SDL_MODULE, m_Scratch.At("program/libzq_sdl.so"));
#else
    GTEST_SKIP() << "the build has no SDL2 back end";
#endif
    struct Case {
        const char* name;
        const char* display;
        // A variable the run lacks, or null.
        const char* without;
    };
    const Case cases[] = {
        { "an X display no server answers", "DISPLAY=:4711", nullptr },
        { "a Wayland socket that is gone", "WAYLAND_DISPLAY=zq-stale-wayland", nullptr },
        { "an X display under sudo, with no runtime folder", "DISPLAY=:4711", "XDG_RUNTIME_DIR" },
    };
    // SDL's try at the display opens the D-Bus library, whose allocations live as long as the
    // process by design; the sanitizer is told so, as in the test programs, and keeps quiet about it.
    std::ofstream(m_Scratch.At("leaks.txt")) << "leak:libdbus-1.so\n";
    for (const Case& c : cases) {
        // The last case. Without a runtime folder the run takes the user's lock folder under /tmp, which a copy
        // of the program the user runs meanwhile holds: that copy, not the display, would end it.
        if (c.without != nullptr && SharedInstanceLockHeld()) {
            GTEST_SKIP() << c.name << ": a copy of the program runs on this machine and holds the lock";
        }
        std::vector<std::string> environment { c.display, "SDL_VIDEODRIVER=",
            "LSAN_OPTIONS=print_suppressions=0:suppressions=" + m_Scratch.At("leaks.txt") };
        if (c.without != nullptr)
            environment.emplace_back(c.without);
        const RunResult chosen = RunTorvo({ "/start=2" }, environment);
        EXPECT_EQ(chosen.exitCode, 0) << c.name << "\n" << chosen.err;
        const std::size_t why = chosen.err.find("cannot open display " + std::string(c.display));
        EXPECT_NE(why, std::string::npos) << c.name << "\n" << chosen.err;
        EXPECT_NE(chosen.err.find("torvo: ran headless, without a window"), std::string::npos) << c.name << "\n" << chosen.err;
        EXPECT_EQ(std::count(chosen.err.begin(), chosen.err.end(), '\n'), 2) << c.name << ": the reason and the headless run alone\n"
                                                                           << chosen.err;

        const RunResult forced = RunTorvo({ "--sdl", "--quit-after=100", "/start=2" }, environment);
        EXPECT_EQ(forced.exitCode, 1) << c.name << "\n" << forced.err;
        EXPECT_NE(forced.err.find("cannot open display " + std::string(c.display)), std::string::npos) << c.name << "\n" << forced.err;
    }
}

namespace {

// A process's wake-ups (its threads' voluntary context switches: the times they blocked and were
// woken) and the CPU time it used, in clock ticks.
struct ProcessUse {
    long wakeups = 0;
    long cpuTicks = 0;
};

ProcessUse MeasureProcess(pid_t pid)
{
    ProcessUse use;
    const std::string folder = "/proc/" + std::to_string(pid);
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(folder + "/task", error)) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("voluntary_ctxt_switches:"))
                use.wakeups += std::stol(line.substr(line.find(':') + 1));
    }
    // utime and stime are the 14th and 15th fields, after the name in parentheses.
    const std::string stat = ReadAll(folder + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14)
            use.cpuTicks += std::stol(field);
    return use;
}

}

// Idle on the real clock, headless, the program sleeps: once its start-up is over it has nothing
// due (the sample page sets no timer), so over a second and a half it wakes a few times at most
// and uses next to no CPU time.
TEST_F(ProgramBinary, AnIdleRunSleepsUntilSomethingIsDue)
{
    // The run would end by itself after ten seconds; the test ends it sooner.
    const pid_t child = StartProgram(m_Program, m_Program, { "--headless", "--quit-after=10000", "/start=2" }, m_Scratch, m_Scratch.Path());
    ASSERT_GT(child, 0);
    // Start-up is over when the process has used no CPU time for a second and a half: longer than
    // the splash animation, whose frames each take less than a clock tick to draw.
    long lastTicks = -1;
    for (int quiet = 0, polls = 0; quiet < 15 && polls < 150; ++polls) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const long ticks = MeasureProcess(child).cpuTicks;
        quiet = ticks == lastTicks ? quiet + 1 : 0;
        lastTicks = ticks;
    }
    const ProcessUse before = MeasureProcess(child);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const ProcessUse after = MeasureProcess(child);
    const bool stillRunning = waitpid(child, nullptr, WNOHANG) == 0;
    kill(child, SIGTERM);
    (void)FinishProgram(child, m_Scratch);
    EXPECT_TRUE(stillRunning) << "the run ended before it was measured";
    EXPECT_LE(after.wakeups - before.wakeups, 3) << "woken with nothing due";
    EXPECT_LE(after.cpuTicks - before.cpuTicks, 2) << "busy while idle";
}

// A page of sprites on the real clock, headless: between the sprites' steps the program sleeps
// until the next one is due, so once start-up is over the glade costs a small part of a
// processor, where looking for idle work without a pause kept one busy.
TEST_F(ProgramBinary, ASpritePageSleepsBetweenItsStepsOnTheRealClock)
{
    // The sample title, whose fifth start page is the glade.
    const std::string sample = ZQ_SAMPLE_BUILD_DIR;
    for (const char* file : { "3D Vexalith.png", "3D Vexalith.ini" })
        std::filesystem::copy_file(sample + "/" + file, m_Scratch.At(std::string("program/") + file), std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy(sample + "/nature", m_Scratch.At("program/nature"), std::filesystem::copy_options::recursive);
    // The run would end by itself after half a minute; the test ends it sooner.
    const pid_t child = StartProgram(m_Program, m_Program, { "--headless", "--quit-after=30000", "/start=7" }, m_Scratch, m_Scratch.Path());
    ASSERT_GT(child, 0);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    // Start-up is over once half a second has gone by with less than a fifth of it spent busy;
    // a program that never pauses between passes does not get there.
    bool settled = false;
    long lastTicks = MeasureProcess(child).cpuTicks;
    for (int polls = 0; polls < 40 && !settled; ++polls) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const long ticks = MeasureProcess(child).cpuTicks;
        settled = ticks - lastTicks <= ticksPerSecond / 10;
        lastTicks = ticks;
    }
    const ProcessUse before = MeasureProcess(child);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const ProcessUse after = MeasureProcess(child);
    const bool stillRunning = waitpid(child, nullptr, WNOHANG) == 0;
    kill(child, SIGTERM);
    (void)FinishProgram(child, m_Scratch);
    EXPECT_TRUE(stillRunning) << "the run ended before it was measured";
    EXPECT_TRUE(settled) << "the glade kept the processor busy after start-up";
    // Over two seconds, at most a tenth of a processor in an optimised build (room for a loaded
    // machine) and half of one with the sanitizers' checks; a loop that never pauses takes all of it.
    const long budget = zq::test::kSanitizedBuild ? ticksPerSecond : ticksPerSecond / 5;
    EXPECT_LE(after.cpuTicks - before.cpuTicks, budget) << "busy between the sprites' steps";
}
