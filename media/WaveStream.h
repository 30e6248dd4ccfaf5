// Wave file streaming: a RIFF WAVE file, or a "WAVE" resource of the program, played through the
// wave mapper in ten buffers of 400 ms. The first five hold the start of the sound, read when the
// sound opens, so a replay starts without reading; the other five carry the rest, refilled one at
// a time as the device hands finished buffers back with MM_WOM_DONE. The waveOut volume helpers
// live here too.
#pragma once

#include "foundation/ZQCObject.h"
#include "platform/win32/Types.h"
#include "platform/win32/Wave.h"

#include <array>
#include <cstdint>
#include <memory>

// Result codes of the stream calls.
inline constexpr std::uint16_t kWaveOk = 0;
// No "fmt " chunk, or the device could not be opened for a reason of its own.
inline constexpr std::uint16_t kWaveNoFormat = 101;
inline constexpr std::uint16_t kWaveBadFile = 106;
inline constexpr std::uint16_t kWaveNoMemory = 107;
inline constexpr std::uint16_t kWaveNoDriver = 109;
inline constexpr std::uint16_t kWaveDeviceBusy = 111;
inline constexpr std::uint16_t kWaveNotSupported = 112;
inline constexpr std::uint16_t kWaveWriteFailed = 113;
inline constexpr std::uint16_t kWaveBadDevice = 114;

// The stream's states.
inline constexpr std::int32_t kWaveReady = 1;
inline constexpr std::int32_t kWavePlaying = 2;
inline constexpr std::int32_t kWavePaused = 3;
inline constexpr std::int32_t kWaveFinished = 4;

inline constexpr int kWaveBufferCount = 10;
// Buffers 0 to 4 hold the preloaded start of the sound.
inline constexpr int kWavePreloadCount = 5;

// The state of one streamed sound. The device comes first: the volume helpers take its address.
struct ZQCWaveStream {
    HWAVEOUT m_Device { nullptr };
    std::uint32_t m_BlockSize { 0 };
    // The open file or memory image. A sound longer than its preload keeps it open until the
    // stream closes, so a replay reads it again from the resume offset.
    HMMIO m_File { nullptr };
    std::int32_t m_DataOffset { 0 };
    // The sound bytes that play: the "data" chunk's length less any short tail that is dropped.
    std::uint32_t m_DataLength { 0 };
    // From the "fact" chunk, or computed for PCM; -1 while unknown.
    std::int32_t m_SampleCount { -1 };
    // Sound bytes not yet read from the file.
    std::uint32_t m_Remaining { 0 };
    std::uint32_t m_BufferSize { 0 };
    // Bytes of every buffer the device has returned since the last start.
    std::uint32_t m_Played { 0 };
    std::int32_t m_ResumeOffset { 0 };
    std::uint32_t m_Preloaded { 0 };
    std::array<WAVEHDR*, kWaveBufferCount> m_Headers {};
    // 1 while the buffer of the same index is prepared on the device.
    std::array<std::uint16_t, kWaveBufferCount> m_Queued {};
    std::int32_t m_State { 0 };
    // The "fmt " chunk: the format's fields, then its extension bytes (cbSize of them).
    WAVEFORMATEX* m_Format { nullptr };
    // Set when this stream's device was reset; buffers it returns are not refilled until the
    // stream next starts.
    ZQCBool m_DeviceWasReset;

    // The buffers and the format, owned here; the pointers above look into them.
    std::unique_ptr<std::uint8_t[]> m_Buffers;
    std::unique_ptr<std::uint8_t[]> m_FormatBlock;
};

// The end of an open stream, as the owner of its handle lets it go: stopped, its device reset and
// closed, its file closed and everything freed.
struct ZQCWaveStreamCloser {
    void operator()(ZQCWaveStream* stream) const;
};
using ZQCWaveStreamPtr = std::unique_ptr<ZQCWaveStream, ZQCWaveStreamCloser>;

// Opens the file, or with a resource its bytes as a memory file, reads its format and preloads
// the start of the sound. Null with code set (101, 106, 107) when it cannot; 0 on success.
ZQCWaveStreamPtr OpenWaveStream(const char* fileName, std::uint16_t& code, const void* resourceBytes = nullptr, DWORD resourceSize = 0);
// Opens the device for the window (which gets every MM_WOM_DONE) and writes the preloaded
// buffers; true when it plays. A sound with nothing to play finishes at once and answers true.
// False with code 101, 109, 111, 112, 113 or 114.
ZQCBool PlayWaveStream(ZQCWaveStream* stream, HWND window, std::uint16_t& code);
// The stream's part of an MM_WOM_DONE: the buffer is taken back and the next piece of the sound
// goes out in its place; the device closes after the last buffer. A header of another stream is
// ignored.
void RefillWaveBuffer(ZQCWaveStream* stream, WAVEHDR* header);
// From playing or paused: the device is reset and closed, its pending notices removed; true.
ZQCBool StopWaveStream(ZQCWaveStream* stream);
// Stops and makes the stream ready at its start; with keepPosition nothing changes. False for no
// stream or a file that cannot go back.
ZQCBool RewindWaveStream(ZQCWaveStream* stream, ZQCBool keepPosition);
ZQCBool PauseWaveStream(ZQCWaveStream* stream);
ZQCBool ResumeWaveStream(ZQCWaveStream* stream);
// Stops, closes and frees everything; true. Nothing for null.
ZQCBool CloseWaveStream(ZQCWaveStreamPtr stream);
std::uint32_t GetWaveStreamLength(const ZQCWaveStream* stream);
std::uint32_t GetWaveStreamPosition(const ZQCWaveStream* stream);
ZQCBool IsWaveStreamPlaying(const ZQCWaveStream* stream);

// The volume helpers, on the address of a device handle: whether the device has a volume, and
// its volume (left in the low word, right in the high word).
ZQCBool WaveDeviceHasVolume(const HWAVEOUT* device);
ZQCBool SetWaveVolume(const HWAVEOUT* device, std::uint16_t left, std::uint16_t right);
ZQCBool GetWaveVolume(const HWAVEOUT* device, std::uint16_t& left, std::uint16_t& right);
// Lowers the volume along a quarter cosine to silence over the duration, passing on one pending
// MM_WOM_DONE per step so the sound goes on being fed; false when a volume cannot be read or set.
ZQCBool FadeWaveVolume(const HWAVEOUT* device, DWORD duration);
