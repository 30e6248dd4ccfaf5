// The PICS animation player: an animation opens from a file, a "WINPICS" resource of the program or
// an item of the packed resource store; playing draws its first frame and starts its sound track,
// and each finished sound buffer (MM_WOM_DONE) shows the next frame. The sound queue is the only
// clock, a silent track included. Results are small codes, 0 for success (kPics...).
#pragma once

#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCObject.h"
#include "graphics/Forward.h"
#include "platform/win32/Types.h"
#include "platform/win32/Wave.h"

#include <cstdint>
#include <memory>

class ZQCEventObject;
class ZQCPicsStream;
struct ZQCPicsAnimation;

// The player's states.
inline constexpr int kPicsNone = 0;
inline constexpr int kPicsReady = 1;
inline constexpr int kPicsPlaying = 2;
inline constexpr int kPicsPaused = 3;
inline constexpr int kPicsFinished = 4;

// The player's result codes.
inline constexpr int kPicsOk = 0;
inline constexpr int kPicsNoAnimation = 1;
inline constexpr int kPicsNotAni = 2;
inline constexpr int kPicsCannotOpen = 3;
inline constexpr int kPicsBadVersion = 4;
inline constexpr int kPicsReadFailed = 5;
inline constexpr int kPicsNoMemory = 6;
inline constexpr int kPicsBadChunk = 12;
inline constexpr int kPicsBadFormat = 13;
inline constexpr int kPicsWrongState = 14;

// The end of an open animation, as the owner of its handle lets it go: its sound stops and
// everything is freed.
struct ZQCPicsAnimationCloser {
    void operator()(ZQCPicsAnimation* animation) const;
};
using ZQCPicsAnimationPtr = std::unique_ptr<ZQCPicsAnimation, ZQCPicsAnimationCloser>;

// Opens the animation for the window (which the sound device notifies) and palette. From a
// resource the name is that of a "WINPICS" resource; otherwise it must end in ".ani" and names a
// file, or a packed-store item while the Munge setting is on. With readFirstFrame the first frame
// is read now and kept undecoded. x and y move every frame. Null, with the code, on failure.
ZQCPicsAnimationPtr OpenPICS(const char* name, HWND window, HPALETTE palette, int& code, ZQCBool readFirstFrame, ZQCBool fromResource,
    int x, int y);
// The same over a source already made, which the animation takes over (or which goes when the
// open fails); a null source does not open.
ZQCPicsAnimationPtr OpenPICSStream(
    std::unique_ptr<ZQCPicsStream> stream, HWND window, HPALETTE palette, int& code, ZQCBool readFirstFrame, int x, int y);
// Draws the first frame into the slate and starts the sound; only a ready animation plays (else
// kPicsWrongState). Transparent frames are laid over what the host paints behind them, or with
// withoutHost (or no host) over the slate's own pixels. An animation whose sound leaves nothing
// queued is finished at once.
int PlayPICS(ZQCPicsAnimation* animation, ZQCSlate* slate, ZQCEventObject* host, ZQCBool transparent, ZQCBool withoutHost, int x,
    int y);
// One MM_WOM_DONE: header is the notice's buffer, and a notice that is not for one of the
// animation's buffers changes nothing. Shows the next frame, queues its sound, reads on; finishes
// the animation when its queue runs dry.
int AdvancePICS(ZQCPicsAnimation* animation, ZQCSlate* slate, int x, int y, const WAVEHDR* header);
// Whether an MM_WOM_DONE with this buffer is one of the animation's own.
ZQCBool IsPICSNotice(const ZQCPicsAnimation* animation, const WAVEHDR* header);
// Pauses a playing animation (finishes one whose frames are all read); kPicsWrongState otherwise.
int StopPICS(ZQCPicsAnimation* animation);
// Plays a paused animation on; kPicsWrongState otherwise.
int ResumePICS(ZQCPicsAnimation* animation);
// Stops the sound and frees everything; kPicsNoAnimation for null.
int ClosePICS(ZQCPicsAnimationPtr animation);
int GetPICSFrameCount(const ZQCPicsAnimation* animation, std::int32_t& count);
// kPicsNone for null, else the animation's state.
int GetPICSState(const ZQCPicsAnimation* animation);
// Where the frames drawn since the last call landed in their slates (the rectangle around them),
// and forgets it; empty when none was drawn, and for null.
ZQCRect TakePICSDrawnArea(ZQCPicsAnimation* animation);
// The frames shown; 0 for null.
std::int32_t GetPICSPosition(const ZQCPicsAnimation* animation);
// Whether the wave mapper would open a device on the format.
ZQCBool IsWaveFormatPlayable(const WAVEFORMATEX* format);
