// What the SDL2 window costs on a machine without a graphics card: the program in a window on an
// Xvfb server of the benchmark's own, against the same program headless.
//
// One benchmark, SdlWindowInTurn, runs a round of programs an iteration, the first of each round
// changing from round to round so that the machine's load weighs on all alike, each program started
// through startup_bench_launcher, which reports the processor time and peak resident memory of the
// reaped child. Its counters are medians over the rounds:
//   start_ratio    the processor time of a start to the first page in the window (--sdl) over the
//                  same start headless (--headless), both on the forest page and ended at their
//                  first wait (goal: 12 or less)
//   sdl_start_ms, headless_start_ms   those processor times
//   sdl_peak_mb    the window start's peak resident memory (goal: 40 or less)
//   glade_core     the share of a core the glade (/start=7: four moving sprites) uses at rest in
//                  the window (goal: 0.10 or less)
//   sprites_core   the same for the glade with 100 moving sprites (goal: 0.25 or less)
// A share of a core is the processor time of a run of ShortRunMs and one of LongRunMs on the real
// clock, each to its end, their difference over the difference of their real times: the start and
// the end fall out. Every processor time is the program's own: the work the Xvfb server does for
// each present, as a display server does, is not counted.
// A round takes some 10 s. The benchmark runs kRounds rounds, one with shorter runs in the test
// command's brief run (bench/BriefRun.h), which only shows that everything starts: the figures of
// one round move by a third from run to run on a loaded machine, medians of 20 by a tenth.
#include "bench/BriefRun.h"
#include "bench/MemcpyReference.h"
#include "bench/ProgramLauncher.h"
#include "bench/RunBenchmarks.h"
#include "bench/ScratchFolder.h"
#include "tools/driver/ProgramDriver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

using zq::bench::Launcher;
using zq::bench::StartCost;

// The glade's page and the sprites added to it, by id from FirstAddedSprite on.
constexpr int GladePage = 8;
constexpr int AddedSprites = 96;
constexpr int FirstAddedSprite = 200;

// An Xvfb server of the benchmark's own on a display number the server picks; it ends with its
// owner, and with the benchmark's process however that ends.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            m_Error = "pipe failed";
            return;
        }
        const pid_t parent = getpid();
        const std::string descriptor = std::to_string(ends[1]);
        m_Server = fork();
        if (m_Server == 0) {
            // The server goes when the benchmark goes, a termination signal included.
            if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent)
                _exit(127);
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
            }
            // The server's end of the pipe stays open across the exec.
            if (fcntl(ends[1], F_SETFD, 0) != 0)
                _exit(127);
            execl(ZQ_XVFB, ZQ_XVFB, "-displayfd", descriptor.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
                static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[1]);
        if (m_Server < 0) {
            close(ends[0]);
            m_Error = "fork failed";
            return;
        }
        // The server writes its display's number once it takes clients.
        std::string number;
        char buffer[32];
        for (;;) {
            const ssize_t got = read(ends[0], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            number.append(buffer, static_cast<std::size_t>(got));
            if (number.find('\n') != std::string::npos)
                break;
        }
        close(ends[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == '\r'))
            number.pop_back();
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
            m_Error = std::string("Xvfb (") + ZQ_XVFB + ") did not start";
            return;
        }
        m_Display = ":" + number;
    }
    ~VirtualDisplay()
    {
        if (m_Server <= 0)
            return;
        kill(m_Server, SIGTERM);
        int status = 0;
        while (waitpid(m_Server, &status, 0) < 0 && errno == EINTR) {
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", or empty when the server did not start (Error says why).
    const std::string& Display() const { return m_Display; }
    const std::string& Error() const { return m_Error; }

private:
    pid_t m_Server = -1;
    std::string m_Display;
    std::string m_Error;
};

// The sample's title source with AddedSprites more birds and beetles moving round the glade,
// built by the sample's builder into a folder of its own: the page store, settings and data
// directory a program folder takes.
class CrowdedGlade {
public:
    explicit CrowdedGlade(const fs::path& scratch)
    {
        const fs::path source = scratch / "crowd" / "nature";
        const fs::path built = scratch / "crowd" / "built";
        std::error_code error;
        fs::create_directories(source, error);
        fs::create_directories(built, error);
        for (const char* folder : { "pictures", "sounds", "documents" })
            fs::create_directory_symlink(fs::path(ZQ_SAMPLE_SOURCE) / folder, source / folder, error);
        fs::copy_file(fs::path(ZQ_SAMPLE_SOURCE) / "settings.ini", source / "settings.ini", error);
        if (error) {
            m_Error = "cannot copy the sample's source: " + error.message();
            return;
        }
        std::ifstream in(fs::path(ZQ_SAMPLE_SOURCE) / "title.txt", std::ios::binary);
        std::ofstream out(source / "title.txt", std::ios::binary);
        const std::string lastSprite = "sprite " + std::to_string(GladePage) + " 1 13 ";
        bool added = false;
        for (std::string line; std::getline(in, line);) {
            out << line << '\n';
            if (!added && line.starts_with(lastSprite)) {
                out << AddedSpriteLines();
                added = true;
            }
        }
        out.close();
        if (!added || !out) {
            m_Error = "the sample's glade has no sprite 13 to add sprites after";
            return;
        }
        if (!RunBuilder(source, built)) {
            m_Error = "the sample's builder failed on the crowded glade";
            return;
        }
        m_Folder = built;
    }

    // The built folder, or empty when it could not be made (Error says why).
    const fs::path& Folder() const { return m_Folder; }
    const std::string& Error() const { return m_Error; }

private:
    // Runs the sample's builder on the source into the folder, its output going nowhere; true when
    // it succeeds.
    static bool RunBuilder(const fs::path& source, const fs::path& built)
    {
        std::string program = ZQ_SAMPLEBUILD;
        std::string from = source.string();
        std::string into = built.string();
        char* const arguments[] = { program.data(), from.data(), into.data(), nullptr };
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t builder = -1;
        const int spawnError = posix_spawn(&builder, program.c_str(), &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawnError != 0)
            return false;
        int status = 0;
        while (waitpid(builder, &status, 0) < 0) {
            if (errno != EINTR)
                return false;
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Birds that bounce round the glade and beetles that wrap from edge to edge, spread over it
    // at speeds of their own.
    static std::string AddedSpriteLines()
    {
        std::ostringstream lines;
        for (int i = 0; i < AddedSprites; ++i) {
            const int x = 20 + (i * 53) % 580;
            const int y = 20 + (i * 37) % 420;
            const int speedX = (i % 2 == 0 ? 1 : -1) * (30 + (i * 7) % 60);
            const int speedY = (i % 3 == 0 ? 1 : -1) * (20 + (i * 11) % 50);
            lines << "sprite " << GladePage << " 1 " << FirstAddedSprite + i << ' ';
            if (i % 4 == 3)
                lines << "beetle 2 " << x << ' ' << y << " ms=200 mode=139 path=1 atend=1 loops=0 atboundary=5 speedx=" << speedX
                      << " style=32 z=2\n";
            else
                lines << "bird 4 " << x << ' ' << y << " ms=120 mode=139 path=1 atend=1 loops=0 atboundary=2 speedx=" << speedX
                      << " speedy=" << speedY << " style=32 z=1\n";
        }
        return lines.str();
    }

    fs::path m_Folder;
    std::string m_Error;
};

// A program folder of the build's torvo and SDL2 module with the sample title in it, its page
// store replaced by another's when one is given.
class WindowTitle {
public:
    explicit WindowTitle(const fs::path& storeFolder = {})
    {
        if (!m_Driver.InstallSample()) {
            m_Error = m_Driver.Error();
            return;
        }
        std::error_code error;
        const fs::path module = fs::path(zq::driver::DefaultTorvoBinary()).parent_path() / "libzq_sdl.so";
        fs::copy_file(module, m_Driver.Host("libzq_sdl.so"), fs::copy_options::overwrite_existing, error);
        if (!error && !storeFolder.empty())
            fs::copy_file(storeFolder / "3D Vexalith.png", m_Driver.Host("3D Vexalith.png"), fs::copy_options::overwrite_existing, error);
        if (error) {
            m_Error = "cannot fill the program folder: " + error.message();
            return;
        }
        m_Ready = true;
    }

    bool IsReady() const { return m_Ready; }
    const std::string& Error() const { return m_Error; }
    const std::string& Folder() const { return m_Driver.Folder(); }
    std::string Program() const { return m_Driver.Host("torvo"); }

private:
    zq::driver::ProgramDriver m_Driver;
    bool m_Ready = false;
    std::string m_Error;
};

// The rounds of the benchmark.
constexpr benchmark::IterationCount kRounds = 20;

// The real times of the two runs a share of a core is measured over.
struct RunLengths {
    int shortMs;
    int longMs;
};

RunLengths Lengths()
{
    return zq::bench::IsBriefRun() ? RunLengths { 200, 600 } : RunLengths { 1000, 4000 };
}

// One program of a round: where it runs and with what.
struct Contestant {
    const WindowTitle* title;
    std::vector<std::string> arguments;
};

void SdlWindowInTurn(benchmark::State& state)
{
    const zq::bench::ScratchFolder scratch;
    if (!scratch.Made()) {
        state.SkipWithError("cannot make a scratch folder");
        return;
    }
    const VirtualDisplay display;
    if (display.Display().empty()) {
        state.SkipWithError(display.Error().c_str());
        return;
    }
    const CrowdedGlade crowd(scratch.Path());
    if (crowd.Folder().empty()) {
        state.SkipWithError(crowd.Error().c_str());
        return;
    }
    const WindowTitle sample;
    const WindowTitle crowded(crowd.Folder());
    for (const WindowTitle* title : { &sample, &crowded }) {
        if (!title->IsReady()) {
            state.SkipWithError(title->Error().c_str());
            return;
        }
    }
    Launcher launcher(ZQ_START_LAUNCHER);
    launcher.AddVariable("DISPLAY=" + display.Display());

    const RunLengths lengths = Lengths();
    const auto runFor = [](int milliseconds) { return "--quit-after=" + std::to_string(milliseconds); };
    // The forest is a silent page of panels; a start ends at its first wait after a millisecond.
    const std::vector<Contestant> contestants {
        { &sample, { "--headless", "--quit-after=1", "/start=3" } },
        { &sample, { "--sdl", "--quit-after=1", "/start=3" } },
        { &sample, { "--sdl", runFor(lengths.shortMs), "/start=7" } },
        { &sample, { "--sdl", runFor(lengths.longMs), "/start=7" } },
        { &crowded, { "--sdl", runFor(lengths.shortMs), "/start=7" } },
        { &crowded, { "--sdl", runFor(lengths.longMs), "/start=7" } },
    };
    const auto rounds = zq::bench::StartInTurn(state, contestants.size(), [&](std::size_t index, std::string& error) {
        const Contestant& contestant = contestants[index];
        std::vector<std::string> command { contestant.title->Program() };
        command.insert(command.end(), contestant.arguments.begin(), contestant.arguments.end());
        return launcher.Start(contestant.title->Folder(), command, false, error);
    });
    if (!rounds)
        return;
    const std::vector<std::vector<StartCost>>& costs = *rounds;
    const auto median = [&](std::size_t index, double StartCost::*field) {
        std::vector<double> values;
        for (const StartCost& cost : costs[index])
            values.push_back(cost.*field);
        return zq::bench::Median(values);
    };
    // The share of a core between a short run and a long one, round by round.
    const auto coreShare = [&](std::size_t shortRun, std::size_t longRun) {
        std::vector<double> shares;
        for (std::size_t round = 0; round < costs[shortRun].size(); ++round) {
            const StartCost& brief = costs[shortRun][round];
            const StartCost& lasting = costs[longRun][round];
            const double realMs = lasting.realMs - brief.realMs;
            shares.push_back(realMs > 0 ? (lasting.cpuMs - brief.cpuMs) / realMs : 0.0);
        }
        return zq::bench::Median(shares);
    };
    const double headlessMs = median(0, &StartCost::cpuMs);
    const double sdlMs = median(1, &StartCost::cpuMs);
    state.counters["headless_start_ms"] = headlessMs;
    state.counters["sdl_start_ms"] = sdlMs;
    state.counters["start_ratio"] = headlessMs > 0 ? sdlMs / headlessMs : 0.0;
    state.counters["sdl_peak_mb"] = median(1, &StartCost::peakMb);
    state.counters["glade_core"] = coreShare(2, 3);
    state.counters["sprites_core"] = coreShare(4, 5);
    state.counters["rounds"] = static_cast<double>(state.iterations());
}
BENCHMARK(SdlWindowInTurn)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(zq::bench::Iterations(kRounds));

}

// Everything the run makes in the temporary folder lies in a scratch folder of its own.
int main(int argc, char** argv)
{
    return zq::bench::RunBenchmarksInScratchFolder(argc, argv);
}
