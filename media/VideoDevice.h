// The MCI video helpers through which the video media resource opens, places, plays, stops, seeks
// and asks its device, and the procedure that the playback window is given so that a click on the
// video and the end notice reach the engine. Devices are MCI device ids; positions and lengths are
// frames.
#pragma once

#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"
#include "platform/win32/Types.h"

#include <cstdint>

// Open codes.
constexpr std::uint16_t kVideoOpenMissing = 1;
constexpr std::uint16_t kVideoOpenFailed = 3;

// Opens the file with a hidden child playback window under the main window, sets frames as the
// time format and gives the window VideoWindowProc (keeping its own procedure to pass the rest
// to). A creation value of -1 opens nothing. A missing file gives code 1 and no message; any other
// error message 1017 and code 3. The device id, 0 for none; the code is untouched on success.
std::uint32_t OpenVideoDevice(const ZQCStringRef& path, std::uint16_t& code, std::int32_t creationValue);
// The video's own size; 0 x 0 when the device does not answer.
void GetVideoSourceSize(std::uint32_t device, std::int32_t& width, std::int32_t& height);
// Hides the playback window, makes the parent its parent and places it on the rectangle; the
// window comes back in window (null when the device has none, and then false).
ZQCBool PlaceVideoWindow(std::uint32_t device, HWND parent, std::int32_t left, std::int32_t top, std::int32_t right,
    std::int32_t bottom, HWND& window);
// Plays from first to last (first -1, below it or past the length: from the start; last -1, below
// it, before the first frame asked or past the length: to the end) in the window, placing it at
// x, y at the video's own size when none is known yet; full screen asks for the end notice.
// Sets the engine's video-running flag, and clears it again when the device refuses. Dispatches
// messages while the device seeks, so any handler may run inside. False when the window cannot be
// placed or the device refuses.
ZQCBool PlayVideoDevice(std::uint32_t device, HWND parent, std::int32_t first, std::int32_t last, std::int32_t x, std::int32_t y,
    HWND& window, ZQCBool fullScreen);
// Clears the video-running flag and stops; true when the device stopped or has no window left.
ZQCBool StopVideoDevice(std::uint32_t device);
// Clears the video-running flag, stops and closes; true when the close succeeded.
ZQCBool CloseVideoDevice(std::uint32_t device);
// Length and position in frames; -1 when the device does not answer.
std::int32_t GetVideoLength(std::uint32_t device);
std::int32_t GetVideoPosition(std::uint32_t device);
// True while the device plays or seeks.
ZQCBool IsVideoPlaying(std::uint32_t device);
// Seeks and waits; -1 seeks to frame 0. True when the device moved.
ZQCBool SeekVideoDevice(std::uint32_t device, std::int32_t frame);
// Whether the device still has its playback window (it dies with the page it was laid over).
ZQCBool HasVideoWindow(std::uint32_t device);
// Hides the window; answers whether it was visible.
ZQCBool HideVideoWindow(HWND window);
// The procedure of the class "Video": a button release stops all media where they are; an end
// notice that is successful, aborted or failed clears the video-running flag; anything else goes
// to the playback window's own procedure.
LRESULT CALLBACK VideoWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
