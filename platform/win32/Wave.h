// The waveOut family: one output device that takes PCM, MS ADPCM and IMA ADPCM and plays queued
// buffers one after another, posting MM_WOM_DONE for each once it has been played. ADPCM is
// decoded to 16-bit PCM as the audio compression manager would. The sound goes to the host's audio
// device where the back end has one on the real clock; elsewhere (headless, the virtual clock, a
// machine without sound) it plays silently on the layer's clock, so a program that pumps messages
// still hears about its buffers.
#pragma once

#include "platform/win32/Multimedia.h"
#include "platform/win32/Types.h"

#include <cstdint>
#include <vector>

constexpr UINT WAVE_MAPPER = static_cast<UINT>(-1);

// waveOutOpen flags.
constexpr DWORD WAVE_FORMAT_QUERY = 0x0001;
constexpr DWORD WAVE_ALLOWSYNC = 0x0002;
constexpr DWORD CALLBACK_TYPEMASK = 0x00070000;
constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_WINDOW = 0x00010000;

constexpr WORD WAVE_FORMAT_PCM = 1;
constexpr WORD WAVE_FORMAT_ADPCM = 2;
constexpr WORD WAVE_FORMAT_IMA_ADPCM = 0x11;

// Results.
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_NOTENABLED = 3;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;
constexpr MMRESULT WAVERR_SYNC = 35;

// WAVEHDR flags.
constexpr DWORD WHDR_DONE = 0x00000001;
constexpr DWORD WHDR_PREPARED = 0x00000002;
constexpr DWORD WHDR_BEGINLOOP = 0x00000004;
constexpr DWORD WHDR_ENDLOOP = 0x00000008;
constexpr DWORD WHDR_INQUEUE = 0x00000010;

struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    // Bytes of format-specific data that follow the structure.
    WORD cbSize;
};

// waveOutGetDevCaps support flags.
constexpr DWORD WAVECAPS_PITCH = 0x0001;
constexpr DWORD WAVECAPS_PLAYBACKRATE = 0x0002;
constexpr DWORD WAVECAPS_VOLUME = 0x0004;
constexpr DWORD WAVECAPS_LRVOLUME = 0x0008;
constexpr DWORD WAVECAPS_SYNC = 0x0010;
constexpr DWORD WAVECAPS_SAMPLEACCURATE = 0x0020;

constexpr int MAXPNAMELEN = 32;

struct WAVEOUTCAPSA {
    WORD wMid;
    WORD wPid;
    UINT vDriverVersion;
    char szPname[MAXPNAMELEN];
    DWORD dwFormats;
    WORD wChannels;
    WORD wReserved1;
    DWORD dwSupport;
};

struct ADPCMCOEFSET {
    short iCoef1;
    short iCoef2;
};

// The MS ADPCM format: the common part, then the samples per block and the coefficient table.
struct ADPCMWAVEFORMAT {
    WAVEFORMATEX wfx;
    WORD wSamplesPerBlock;
    WORD wNumCoef;
    ADPCMCOEFSET aCoef[7];
};

// The IMA ADPCM format: the common part, then the samples per block.
struct IMAADPCMWAVEFORMAT {
    WAVEFORMATEX wfx;
    WORD wSamplesPerBlock;
};

struct WAVEHDR {
    LPSTR lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    WAVEHDR* lpNext;
    DWORD_PTR reserved;
};
using LPWAVEHDR = WAVEHDR*;
using LPHWAVEOUT = HWAVEOUT*;

// One device.
UINT waveOutGetNumDevs();
// Opens device 0 or the mapper for the format. PCM (8 or 16 bits, mono or stereo), MS ADPCM and IMA
// ADPCM (4 bits, mono or stereo, their extension present after the structure, cbSize bytes) are
// accepted at 8000 to 48000 Hz; any other format, or one the decoder refuses, is WAVERR_BADFORMAT.
// With WAVE_FORMAT_QUERY nothing is opened and the answer is the one an open would give. With
// CALLBACK_WINDOW the window gets MM_WOM_OPEN now, MM_WOM_DONE per buffer (wParam the device,
// lParam the WAVEHDR) and MM_WOM_CLOSE. Several devices may be open at once; each plays its own
// buffers.
MMRESULT waveOutOpen(LPHWAVEOUT device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
    DWORD_PTR instance, DWORD flags);
// WAVERR_STILLPLAYING while buffers are queued.
MMRESULT waveOutClose(HWAVEOUT device);
MMRESULT waveOutPrepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size);
// WAVERR_STILLPLAYING for a header still queued.
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size);
// Queues a prepared buffer behind the others; WAVERR_UNPREPARED for one not prepared.
MMRESULT waveOutWrite(HWAVEOUT device, LPWAVEHDR header, UINT size);
// Stops playback and returns every queued buffer at once, each marked done with its notice. A
// paused device stays paused.
MMRESULT waveOutReset(HWAVEOUT device);
// Holds playback where it is; buffers written meanwhile queue up silently until the restart.
MMRESULT waveOutPause(HWAVEOUT device);
MMRESULT waveOutRestart(HWAVEOUT device);
// The device's volume: left in the low word, right in the high word, 0xFFFF full. A mono device
// takes the left. Every device starts at full volume.
MMRESULT waveOutGetVolume(HWAVEOUT device, DWORD* volume);
MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume);
// The capabilities of device 0, of the mapper, or of an open device's handle (passed as the id):
// volume with left and right apart, and sample-accurate positions.
MMRESULT waveOutGetDevCapsA(UINT_PTR deviceId, WAVEOUTCAPSA* caps, UINT size);

namespace plat {

// Removes every posted MM_WOM_OPEN, MM_WOM_CLOSE and MM_WOM_DONE notice of the device from the
// thread's queue, leaving those of other devices; PeekMessage cannot filter on the device.
void RemoveWaveNotices(HWAVEOUT device);

// What the program handed to one wave device, kept for the layer's driver and tests: the device's
// format, the buffers written and their bytes (as written, before any decoding) with an FNV-1a
// hash of them in order, and the buffers played to their end (not those a reset returned).
struct WaveDeviceRecord {
    HWAVEOUT device = nullptr;
    WORD formatTag = 0;
    WORD channels = 0;
    DWORD samplesPerSec = 0;
    WORD bitsPerSample = 0;
    std::uint32_t buffersWritten = 0;
    std::uint64_t bytesWritten = 0;
    std::uint64_t hash = 0xCBF29CE484222325ull;
    std::uint32_t buffersPlayed = 0;
    bool open = true;
};
// The records of the devices opened in this run, oldest first (the last 256).
std::vector<WaveDeviceRecord> WaveDeviceRecords();

}
