// Starts the SDL2 back end on a display where the host has no sound server and no sound card (no
// SDL_AUDIODRIVER, an empty runtime folder) and asks it for an audio stream: none opens, the layer
// says so in one line, nothing else reaches standard error (ALSA's library, started without a
// card, would write its complaints there), and no thread is left behind polling for devices.
// Exits 0 then, 77 (skipped) on a host that has a sound card, 1 otherwise.
#include "platform/core/layer/Backend.h"
#include "platform/core/layer/Platform.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

int ThreadCount()
{
    int count = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc/self/task", error), end; !error && entry != end; entry.increment(error))
        ++count;
    return count;
}

bool HostHasSoundCard()
{
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/dev/snd", error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.rfind("pcmC", 0) == 0 && name.back() == 'p')
            return true;
    }
    return std::filesystem::exists("/dev/dsp", error);
}

}

int main()
{
    if (HostHasSoundCard()) {
        std::printf("SdlQuietAudio: this host has a sound card\n");
        return 77;
    }
    const std::filesystem::path runtime = std::filesystem::temp_directory_path() / ("zq-quiet-audio-" + std::to_string(getpid()));
    std::filesystem::create_directories(runtime);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("PULSE_SERVER");
    unsetenv("PIPEWIRE_REMOTE");

    // Standard error goes to a file while the back end starts and is asked for sound.
    const std::filesystem::path errors = runtime / "stderr.txt";
    std::fflush(stderr);
    const int saved = dup(2);
    std::FILE* capture = std::fopen(errors.c_str(), "w");
    if (saved < 0 || capture == nullptr || dup2(fileno(capture), 2) < 0) {
        std::printf("SdlQuietAudio: standard error cannot be captured\n");
        return 1;
    }
    plat::Options options;
    options.backend = "sdl";
    const bool started = plat::Initialise(options) && plat::ChosenBackendName() == "sdl";
    const int threadsBefore = ThreadCount();
    const bool opened = started && plat::CurrentBackend()->OpenAudio(plat::AudioFormat { 11025, 1, 8 }) != nullptr;
    // A thread that polls for devices would show now and stay.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const int threadsAfter = ThreadCount();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(capture);
    plat::Shutdown();

    std::ifstream in(errors);
    std::stringstream text;
    text << in.rdbuf();
    const std::string said = text.str();
    std::filesystem::remove_all(runtime);
    int failures = 0;
    const auto check = [&failures](bool ok, const char* what) {
        if (!ok) {
            std::printf("SdlQuietAudio: %s\n", what);
            ++failures;
        }
    };
    check(started, "the SDL2 back end did not start");
    check(!opened, "an audio stream opened with nothing to play on");
    check(said == "platform: SdlBackend: no sound server or sound card; wave devices play silently\n",
        "standard error held more or less than the one line that says there is no sound");
    check(threadsAfter == threadsBefore, "asking for sound left a thread behind");
    if (failures != 0)
        std::printf("standard error was:\n%s", said.c_str());
    return failures == 0 ? 0 : 1;
}
