// The SDL2 back end's choice of audio drivers: only those that reach a server or a card the host
// has, and none at all where it has neither.
#include "platform/backend/sdl/SdlBackend.h"

#include <gtest/gtest.h>

namespace {

TEST(SdlAudioDrivers, OnlyDriversWithSomethingToPlayOn)
{
    struct Case {
        const char* name;
        plat::AudioHostProbe probe;
        const char* drivers;
    };
    const Case cases[] = {
        { "nothing to play on starts no driver", {}, "" },
        { "a PulseAudio server", { "", true, false, false, false }, "pulseaudio" },
        { "a PipeWire server and a card", { "", false, true, true, false }, "pipewire,alsa" },
        { "a card alone", { "", false, false, true, false }, "alsa" },
        { "every kind, in the order tried", { "", true, true, true, true }, "pulseaudio,pipewire,alsa,dsp" },
        { "SDL_AUDIODRIVER stands as named", { "dummy", false, false, false, false }, "dummy" },
        { "SDL_AUDIODRIVER wins over what was found", { "alsa,disk", true, false, false, false }, "alsa,disk" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::ChooseAudioDrivers(c.probe), c.drivers) << c.name;
}

}
