// The waveOut family: one output device that takes PCM and MS ADPCM and plays queued buffers one
// after another, posting MM_WOM_DONE for each once it has been played. PCM goes to the host's
// audio device where the back end has one; the rest, and everything on a machine without sound,
// plays silently on the layer's clock, so a program that pumps messages still hears about its
// buffers.
#pragma once

#include "platform/win32/Multimedia.h"
#include "platform/win32/Types.h"

#include <initializer_list>

constexpr UINT WAVE_MAPPER = static_cast<UINT>(-1);

// waveOutOpen flags.
constexpr DWORD WAVE_FORMAT_QUERY = 0x0001;
constexpr DWORD WAVE_ALLOWSYNC = 0x0002;
constexpr DWORD CALLBACK_TYPEMASK = 0x00070000;
constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_WINDOW = 0x00010000;

constexpr WORD WAVE_FORMAT_PCM = 1;
constexpr WORD WAVE_FORMAT_ADPCM = 2;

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
// Opens device 0 or the mapper for the format. PCM (8 or 16 bits, mono or stereo) and MS ADPCM
// (4 bits, mono or stereo, the ADPCM extension present) are accepted at 8000 to 48000 Hz; any
// other format is WAVERR_BADFORMAT. With WAVE_FORMAT_QUERY nothing is opened. With
// CALLBACK_WINDOW the window gets MM_WOM_OPEN now, MM_WOM_DONE per buffer and MM_WOM_CLOSE.
MMRESULT waveOutOpen(LPHWAVEOUT device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
    DWORD_PTR instance, DWORD flags);
// WAVERR_STILLPLAYING while buffers are queued.
MMRESULT waveOutClose(HWAVEOUT device);
MMRESULT waveOutPrepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size);
// WAVERR_STILLPLAYING for a header still queued.
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size);
// Queues a prepared buffer behind the others; WAVERR_UNPREPARED for one not prepared.
MMRESULT waveOutWrite(HWAVEOUT device, LPWAVEHDR header, UINT size);
// Stops playback and returns every queued buffer at once, each marked done with its notice.
MMRESULT waveOutReset(HWAVEOUT device);

namespace plat {

// The results the next waveOutOpen calls answer, one per call and in order, before any check;
// tests use it for a busy device or a refused format. An empty list clears what is queued.
void ScriptWaveOutOpenResults(std::initializer_list<MMRESULT> results);

}
