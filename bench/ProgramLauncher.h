// Starts the program through startup_bench_launcher, a small C program that starts it with
// posix_spawn and reports the processor time and peak resident memory of the reaped child, so that
// no start is charged for a copy of the benchmark's address space.
#pragma once

#include "tools/driver/ProgramDriver.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zq::bench {

// The exit code of a driven program whose channel closes.
inline constexpr int kChannelClosedExitCode = 70;

// What one start cost, as the launcher reports it: the processor time from the start to the end,
// the real time from the start to the first wait (to the end for a program that is not driven),
// the program's clock at its first wait, and its peak resident memory.
struct StartCost {
    double cpuMs = 0;
    double realMs = 0;
    long long clock = -1;
    double peakMb = 0;
};

// Starts programs through the launcher (the path of startup_bench_launcher), each in its folder, with the environment the program
// driver gives its programs; the lock folder and the programs' standard error are the launcher's
// own, in a scratch folder in the temporary folder ($TMPDIR, else /tmp).
class Launcher {
public:
    explicit Launcher(std::string launcher)
        : m_Launcher(std::move(launcher))
    {
        std::error_code ignored;
        std::string pattern = (std::filesystem::temp_directory_path(ignored) / "zq-bench-start-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_Scratch = pattern;
        std::filesystem::create_directories(m_Scratch / "locks", ignored);
        m_Environment = zq::driver::ProgramEnvironment((m_Scratch / "locks").string());
    }
    ~Launcher()
    {
        std::error_code ignored;
        if (!m_Scratch.empty())
            std::filesystem::remove_all(m_Scratch, ignored);
    }
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    // Adds a variable ("NAME=value") to the environment of every start from now on.
    void AddVariable(const std::string& variable) { m_Environment.push_back(variable); }

    // One start of the program in the folder, driven to its first wait or run to its end; none,
    // with error set (and the program's standard error in it), when the launcher fails or the
    // program ends with another code than a run of its kind ends with (70 driven, else 0).
    std::optional<StartCost> Start(const std::string& folder, const std::string& program, bool driven, std::string& error)
    {
        return Start(folder, std::vector<std::string> { program }, driven, error);
    }
    // The same with the program's arguments after it in command.
    std::optional<StartCost> Start(const std::string& folder, const std::vector<std::string>& command, bool driven, std::string& error)
    {
        const std::string errors = (m_Scratch / "stderr.txt").string();
        std::vector<std::string> words { m_Launcher, "--errors=" + errors };
        if (driven)
            words.emplace_back("--driven");
        words.insert(words.end(), command.begin(), command.end());
        std::string line;
        if (!RunLauncher(folder, words, line, error))
            return WithStandardError(error, errors);
        StartCost cost;
        long long cpuUs = 0, realUs = 0, peakKb = 0;
        int code = -1;
        if (std::sscanf(line.c_str(), "%lld %d %lld %lld %lld", &cpuUs, &code, &realUs, &cost.clock, &peakKb) != 5) {
            error = "the launcher said \"" + line + "\"";
            return std::nullopt;
        }
        const int expected = driven ? kChannelClosedExitCode : 0;
        if (code != expected) {
            error = command.front() + " ended with code " + std::to_string(code) + " instead of " + std::to_string(expected);
            return WithStandardError(error, errors);
        }
        cost.cpuMs = static_cast<double>(cpuUs) * 1e-3;
        cost.realMs = static_cast<double>(realUs) * 1e-3;
        cost.peakMb = static_cast<double>(peakKb) / 1024.0;
        return cost;
    }

private:
    // Runs the launcher with the words in the folder and takes its standard output.
    bool RunLauncher(const std::string& folder, std::vector<std::string>& words, std::string& output, std::string& error)
    {
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
            error = "pipe failed";
            return false;
        }
        std::vector<char*> arguments;
        for (std::string& word : words)
            arguments.push_back(word.data());
        arguments.push_back(nullptr);
        std::vector<std::string> environment = m_Environment;
        std::vector<char*> variables;
        for (std::string& variable : environment)
            variables.push_back(variable.data());
        variables.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        pid_t launcher = -1;
        const int spawnError = posix_spawn(&launcher, arguments[0], &actions, nullptr, arguments.data(), variables.data());
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        if (spawnError != 0) {
            close(pipeEnds[0]);
            error = std::string("cannot start the launcher: ") + std::strerror(spawnError);
            return false;
        }
        output.clear();
        char buffer[256];
        for (;;) {
            const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            output.append(buffer, static_cast<std::size_t>(got));
        }
        close(pipeEnds[0]);
        int status = 0;
        while (waitpid(launcher, &status, 0) < 0) {
            if (errno != EINTR) {
                error = "the launcher was lost";
                return false;
            }
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            error = "the launcher failed for " + words.back();
            return false;
        }
        return true;
    }

    // Adds the program's standard error to the error; answers none.
    static std::nullopt_t WithStandardError(std::string& error, const std::string& errors)
    {
        std::ifstream file(errors);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (!text.empty())
            error += "\n--- standard error of the program ---\n" + text;
        return std::nullopt;
    }

    std::string m_Launcher;
    std::filesystem::path m_Scratch;
    std::vector<std::string> m_Environment;
};

// Starts every contestant once an iteration, in turn, the first of the round moving on by one from
// round to round so that the machine's load weighs on all alike; start(index, error) starts
// contestant index. Answers each contestant's costs, in the contestants' order; none when a start
// failed, the run then skipped with its error.
template <typename Start>
std::optional<std::vector<std::vector<StartCost>>> StartInTurn(benchmark::State& state, std::size_t contestants, Start start)
{
    std::vector<std::vector<StartCost>> costs(contestants);
    std::size_t first = 0;
    std::string error;
    for (auto _ : state) {
        for (std::size_t turn = 0; turn < contestants; ++turn) {
            const std::size_t index = (first + turn) % contestants;
            const std::optional<StartCost> cost = start(index, error);
            if (!cost) {
                state.SkipWithError(error.c_str());
                return std::nullopt;
            }
            costs[index].push_back(*cost);
        }
        first = (first + 1) % contestants;
    }
    return costs;
}

}
