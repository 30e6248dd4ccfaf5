// The wave output device. A PCM device on the real clock plays through the back end's audio
// stream when it offers one, and a buffer comes back with WHDR_DONE and MM_WOM_DONE once the host
// has played past its last byte. Any other device plays silently: each buffer takes the time its
// bytes last at the format's byte rate on the layer's clock. Buffers play one after another in the
// order they were written.
#include "platform/win32/Wave.h"

#include "platform/core/kernel/Clock.h"
#include "platform/core/layer/Handles.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/layer/Log.h"
#include "platform/core/mm/WaveOut.h"
#include "platform/win32/User.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace plat {

struct WaveOutState {
    struct Queued {
        WAVEHDR* header;
        // When the buffer ends by the clock; with a stream, an estimate that paces the waits.
        std::uint32_t due;
        // With a stream: the stream's byte count once the buffer has been played.
        std::uint64_t endByte;
    };
    struct Device {
        HWAVEOUT handle;
        HWND window;
        DWORD bytesPerSecond;
        std::deque<Queued> queue;
        // Null for a device that plays silently on the clock.
        std::unique_ptr<AudioStream> stream;
        std::uint64_t streamBytes = 0;
    };
    std::vector<Device> devices;
    std::deque<MMRESULT> scriptedOpenResults;
    AudioOpener audioOpener;
};

void StateDeleter::operator()(WaveOutState* state) const { delete state; }

StatePtr<WaveOutState> MakeWaveOutState() { return StatePtr<WaveOutState>(new WaveOutState); }

namespace {

WaveOutState& Waves() { return *Layer().waveOut; }

WaveOutState::Device* FindDevice(HWAVEOUT handle)
{
    if (handle == nullptr)
        return nullptr;
    for (WaveOutState::Device& device : Waves().devices)
        if (device.handle == handle)
            return &device;
    return nullptr;
}

bool IsSupportedRate(DWORD rate)
{
    return rate >= 8000 && rate <= 48000;
}

bool IsSupportedFormat(const WAVEFORMATEX& format)
{
    if (format.nChannels < 1 || format.nChannels > 2 || !IsSupportedRate(format.nSamplesPerSec))
        return false;
    if (format.wFormatTag == WAVE_FORMAT_PCM) {
        if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16)
            return false;
        const DWORD blockAlign = format.nChannels * format.wBitsPerSample / 8u;
        return format.nBlockAlign == blockAlign && format.nAvgBytesPerSec == format.nSamplesPerSec * blockAlign;
    }
    if (format.wFormatTag == WAVE_FORMAT_ADPCM) {
        // The extension (samples per block and the coefficient table) must be there to decode.
        constexpr WORD extensionBytes = 4 + 7 * 4;
        if (format.wBitsPerSample != 4 || format.nBlockAlign == 0 || format.nAvgBytesPerSec == 0 || format.cbSize < extensionBytes)
            return false;
        const auto& adpcm = reinterpret_cast<const ADPCMWAVEFORMAT&>(format);
        return adpcm.wSamplesPerBlock != 0 && adpcm.wNumCoef >= 7;
    }
    return false;
}

// A stream for a PCM device: the test's opener when one is set, else the back end's on the real
// clock. On the virtual clock a device keeps to the clock, so runs repeat exactly.
std::unique_ptr<AudioStream> OpenStream(const WAVEFORMATEX& format)
{
    if (format.wFormatTag != WAVE_FORMAT_PCM)
        return nullptr;
    const AudioFormat audio { static_cast<int>(format.nSamplesPerSec), format.nChannels, format.wBitsPerSample };
    if (Waves().audioOpener)
        return Waves().audioOpener(audio);
    Backend* backend = CurrentBackend();
    if (backend == nullptr || GetClockKind() != ClockKind::Real)
        return nullptr;
    return backend->OpenAudio(audio);
}

bool IsPlayed(WaveOutState::Device& device, const WaveOutState::Queued& queued, std::uint32_t now)
{
    if (device.stream)
        return device.stream->PlayedBytes() >= queued.endByte;
    return IsClockAtOrAfter(now, queued.due);
}

// How often a wait looks at a stream again while its front buffer, by the clock, should have
// ended but the host has not played it yet.
constexpr std::uint32_t StreamPollMs = 10;

// How long the buffer plays, rounded up to whole milliseconds.
std::uint32_t PlayTime(const WaveOutState::Device& device, DWORD bytes)
{
    const std::uint64_t scaled = static_cast<std::uint64_t>(bytes) * 1000u + device.bytesPerSecond - 1;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(scaled / device.bytesPerSecond, 0x7FFFFFFF));
}

void Notify(const WaveOutState::Device& device, UINT message, LPARAM lParam)
{
    if (device.window != nullptr)
        PostMessageA(device.window, message, reinterpret_cast<WPARAM>(device.handle), lParam);
}

void ReturnBuffer(const WaveOutState::Device& device, WAVEHDR* header)
{
    header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    Notify(device, MM_WOM_DONE, reinterpret_cast<LPARAM>(header));
}

bool IsHeaderArgumentValid(const WAVEHDR* header, UINT size)
{
    return header != nullptr && size >= sizeof(WAVEHDR);
}

}

void PostDueWaveNotices()
{
    const std::uint32_t now = ClockNow();
    for (WaveOutState::Device& device : Waves().devices) {
        while (!device.queue.empty() && IsPlayed(device, device.queue.front(), now)) {
            WAVEHDR* header = device.queue.front().header;
            device.queue.pop_front();
            ReturnBuffer(device, header);
        }
    }
}

bool NextWaveDeadline(std::uint32_t& deadline)
{
    bool found = false;
    const std::uint32_t now = ClockNow();
    for (const WaveOutState::Device& device : Waves().devices) {
        if (device.queue.empty())
            continue;
        std::uint32_t due = device.queue.front().due;
        if (device.stream && IsClockAtOrAfter(now + StreamPollMs, due))
            due = now + StreamPollMs;
        if (!found || IsClockAtOrAfter(deadline, due)) {
            deadline = due;
            found = true;
        }
    }
    return found;
}

void ScriptWaveOutOpenResults(std::initializer_list<MMRESULT> results)
{
    std::deque<MMRESULT>& scripted = Waves().scriptedOpenResults;
    if (results.size() == 0)
        scripted.clear();
    scripted.insert(scripted.end(), results.begin(), results.end());
}

void ReplaceAudioOpenerForTests(AudioOpener opener)
{
    Waves().audioOpener = std::move(opener);
}

}

UINT waveOutGetNumDevs()
{
    return 1;
}

MMRESULT waveOutOpen(LPHWAVEOUT device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
    DWORD_PTR, DWORD flags)
{
    std::deque<MMRESULT>& scripted = plat::Waves().scriptedOpenResults;
    if (!scripted.empty()) {
        const MMRESULT result = scripted.front();
        scripted.pop_front();
        if (result != MMSYSERR_NOERROR)
            return result;
    }
    if (deviceId != WAVE_MAPPER && deviceId != 0)
        return MMSYSERR_BADDEVICEID;
    if (format == nullptr)
        return MMSYSERR_INVALPARAM;
    const DWORD callbackType = flags & CALLBACK_TYPEMASK;
    if (callbackType != CALLBACK_NULL && callbackType != CALLBACK_WINDOW)
        return MMSYSERR_INVALFLAG;
    HWND window = callbackType == CALLBACK_WINDOW ? reinterpret_cast<HWND>(callback) : nullptr;
    if (callbackType == CALLBACK_WINDOW && window != nullptr && !IsWindow(window))
        return MMSYSERR_INVALPARAM;
    if (!plat::IsSupportedFormat(*format))
        return WAVERR_BADFORMAT;
    if ((flags & WAVE_FORMAT_QUERY) != 0)
        return MMSYSERR_NOERROR;
    if (device == nullptr)
        return MMSYSERR_INVALPARAM;

    const auto handle = plat::NewHandle<HWAVEOUT>(plat::HandleKind::Multimedia);
    if (handle == nullptr)
        return MMSYSERR_NOMEM;
    plat::Waves().devices.push_back({ handle, window, format->nAvgBytesPerSec, {}, plat::OpenStream(*format) });
    *device = handle;
    plat::Notify(plat::Waves().devices.back(), MM_WOM_OPEN, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT handle)
{
    plat::WaveOutState::Device* device = plat::FindDevice(handle);
    if (device == nullptr)
        return MMSYSERR_INVALHANDLE;
    if (!device->queue.empty())
        return WAVERR_STILLPLAYING;
    plat::Notify(*device, MM_WOM_CLOSE, 0);
    std::vector<plat::WaveOutState::Device>& devices = plat::Waves().devices;
    devices.erase(devices.begin() + (device - devices.data()));
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT handle, LPWAVEHDR header, UINT size)
{
    if (plat::FindDevice(handle) == nullptr)
        return MMSYSERR_INVALHANDLE;
    if (!plat::IsHeaderArgumentValid(header, size) || header->lpData == nullptr)
        return MMSYSERR_INVALPARAM;
    header->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, LPWAVEHDR header, UINT size)
{
    if (plat::FindDevice(handle) == nullptr)
        return MMSYSERR_INVALHANDLE;
    if (!plat::IsHeaderArgumentValid(header, size))
        return MMSYSERR_INVALPARAM;
    if ((header->dwFlags & WHDR_INQUEUE) != 0)
        return WAVERR_STILLPLAYING;
    header->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT handle, LPWAVEHDR header, UINT size)
{
    plat::WaveOutState::Device* device = plat::FindDevice(handle);
    if (device == nullptr)
        return MMSYSERR_INVALHANDLE;
    if (!plat::IsHeaderArgumentValid(header, size))
        return MMSYSERR_INVALPARAM;
    if ((header->dwFlags & WHDR_PREPARED) == 0)
        return WAVERR_UNPREPARED;
    if ((header->dwFlags & WHDR_INQUEUE) != 0)
        return WAVERR_STILLPLAYING;
    const std::uint32_t now = plat::ClockNow();
    std::uint32_t start = now;
    if (!device->queue.empty() && plat::IsClockAtOrAfter(device->queue.back().due, now))
        start = device->queue.back().due;
    const DWORD bytes = header->lpData != nullptr ? header->dwBufferLength : 0;
    if (device->stream) {
        if (bytes == 0 || device->stream->Queue(header->lpData, bytes)) {
            device->streamBytes += bytes;
        } else {
            // The host took no more: this device plays the rest silently on the clock.
            plat::Log("waveOutWrite: the audio device refused a buffer; playing on silently");
            device->stream.reset();
        }
    }
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    device->queue.push_back({ header, start + plat::PlayTime(*device, header->dwBufferLength), device->streamBytes });
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT handle)
{
    plat::WaveOutState::Device* device = plat::FindDevice(handle);
    if (device == nullptr)
        return MMSYSERR_INVALHANDLE;
    if (device->stream)
        device->stream->Flush();
    while (!device->queue.empty()) {
        WAVEHDR* header = device->queue.front().header;
        device->queue.pop_front();
        plat::ReturnBuffer(*device, header);
    }
    return MMSYSERR_NOERROR;
}
