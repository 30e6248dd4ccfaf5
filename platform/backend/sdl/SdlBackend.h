// The parts of the SDL2 back end that need no SDL: the window's scale, the screen converted into the
// window's pixels, window points mapped back to screen points, host keys turned into Win32 virtual-key codes and typed text into Windows-1252,
// and the audio drivers worth starting.
// The back end itself lives in SdlBackend.cpp, built into the module libzq_sdl.so that
// SdlModuleLoader.cpp registers under the name "sdl" and loads when it is chosen.
#pragma once

#include "platform/win32/Types.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// The largest whole factor by which a screen of that size fits the desktop's usable area; at
// least 1, also when the area is unknown (0 or less) or smaller than the screen.
int ChooseWindowScale(int screenWidth, int screenHeight, int usableWidth, int usableHeight);

// Converts an area of the 8-bit screen into a window's pixels, each screen pixel becoming a block of
// scale x scale pixels of bytesPerPixel (2, 3 or 4) bytes whose value lookup gives for its index
// (for 3 bytes, the value's bytes in the machine's order, as SDL keeps them). source is the area's
// first pixel with rows sourcePitch bytes apart; target is where that pixel's block starts, with
// rows targetPitch bytes apart. The area, scaled, must lie within the target.
void ConvertScaled(const std::uint8_t* source, std::ptrdiff_t sourcePitch, int width, int height, int scale,
    const std::uint32_t (&lookup)[256], int bytesPerPixel, std::uint8_t* target, std::ptrdiff_t targetPitch);

// The screen pixel under window pixel (x, y) when the screen fills a window of the given size,
// clamped to the screen, so a press dragged out of the window still lands on its edge.
POINT MapWindowToScreen(int x, int y, int windowWidth, int windowHeight, int screenWidth, int screenHeight);

// The Win32 virtual-key code of a host key, from its position (scancode, numbered as USB keyboard
// usages are) and, for letters, its meaning in the current layout (keycode: 'a'..'z' for a Latin
// letter). Keypad keys give the numeric codes with Num Lock on and the navigation codes with it off.
// 0 for a key the program has no code for.
int VirtualKeyForScancode(int scancode, std::int32_t keycode, bool numLock);

// Converts UTF-8 text into Windows-1252 bytes, at most capacity of them, and answers how many were
// written. Characters that Windows-1252 cannot show and malformed sequences are left out.
std::size_t ConvertUtf8ToWindows1252(const char* utf8, char* out, std::size_t capacity);
// Windows-1252 text as UTF-8; bytes the code page leaves empty are left out.
std::string ConvertWindows1252ToUtf8(const std::string& text);

// What the host offers to play sound on, as found before SDL's audio starts.
struct AudioHostProbe {
    // SDL_AUDIODRIVER as the environment sets it; empty when unset.
    std::string namedDrivers;
    // A PulseAudio server: PULSE_SERVER set, or its socket in the runtime folder.
    bool pulseServer = false;
    // A PipeWire server: PIPEWIRE_REMOTE set, or its socket in the runtime folder.
    bool pipewireServer = false;
    // An ALSA playback device in /dev/snd.
    bool alsaPlayback = false;
    // An OSS device, /dev/dsp.
    bool ossDevice = false;
};
AudioHostProbe ProbeAudioHost();

// The SDL audio drivers to try, comma-separated in the order tried: those SDL_AUDIODRIVER names as
// they stand, else the drivers of the servers and devices the probe found. Empty when there is
// nothing to play on: no driver is started then, and wave devices play silently.
std::string ChooseAudioDrivers(const AudioHostProbe& probe);

}
