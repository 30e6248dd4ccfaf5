// Which of SDL's audio drivers the SDL2 back end lets SDL try: only those that can reach a sound
// server or a sound card the host has. ALSA's library, started where there is no card, writes its
// complaints to standard error and leaves SDL a thread that polls for cards as long as the audio
// subsystem runs; a host with nothing to play on starts no audio driver at all.
#include "platform/backend/sdl/SdlBackend.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace plat {
namespace {

bool IsSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

bool Exists(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// The folder sound servers put their sockets in: XDG_RUNTIME_DIR, or the user's folder under /run
// where a session has not named it.
std::filesystem::path RuntimeFolder()
{
    if (IsSet("XDG_RUNTIME_DIR"))
        return std::getenv("XDG_RUNTIME_DIR");
    return std::filesystem::path("/run/user") / std::to_string(getuid());
}

// ALSA names its playback devices pcmC<card>D<device>p in /dev/snd.
bool HasAlsaPlaybackDevice()
{
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/dev/snd", error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.size() > 4 && name.compare(0, 4, "pcmC") == 0 && name.back() == 'p')
            return true;
    }
    return false;
}

}

AudioHostProbe ProbeAudioHost()
{
    AudioHostProbe probe;
    if (IsSet("SDL_AUDIODRIVER"))
        probe.namedDrivers = std::getenv("SDL_AUDIODRIVER");
    const std::filesystem::path runtime = RuntimeFolder();
    probe.pulseServer = IsSet("PULSE_SERVER") || Exists(runtime / "pulse" / "native") || Exists("/var/run/pulse/native");
    probe.pipewireServer = IsSet("PIPEWIRE_REMOTE") || Exists(runtime / "pipewire-0");
    probe.alsaPlayback = HasAlsaPlaybackDevice();
    probe.ossDevice = Exists("/dev/dsp");
    return probe;
}

std::string ChooseAudioDrivers(const AudioHostProbe& probe)
{
    if (!probe.namedDrivers.empty())
        return probe.namedDrivers;
    std::string drivers;
    const auto add = [&drivers](bool found, std::string_view driver) {
        if (!found)
            return;
        if (!drivers.empty())
            drivers += ',';
        drivers += driver;
    };
    add(probe.pulseServer, "pulseaudio");
    add(probe.pipewireServer, "pipewire");
    add(probe.alsaPlayback, "alsa");
    add(probe.ossDevice, "dsp");
    return drivers;
}

}
