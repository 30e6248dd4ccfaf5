// The wave output devices. Each open device plays its queued buffers one after another. On the
// real clock, when the back end offers an audio stream, the device hands the sound to it as 16-bit
// or 8-bit PCM (ADPCM decoded first), a little ahead of the host's playing and scaled by the
// device's volume, and a buffer comes back with WHDR_DONE and MM_WOM_DONE once the host has played
// past its last byte. Any other device plays silently: each buffer takes the time its bytes last at
// the format's byte rate on the layer's clock.
#include "platform/win32/Wave.h"

#include "platform/core/kernel/Clock.h"
#include "platform/core/layer/Handles.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/layer/Log.h"
#include "platform/core/mm/AdpcmDecoder.h"
#include "platform/core/mm/WaveOut.h"
#include "platform/core/user/MessageQueue.h"
#include "platform/testing/DeviceScripts.h"
#include "platform/win32/User.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace plat {

struct WaveOutState {
    struct Queued {
        WAVEHDR* header;
        // How long the buffer plays by the clock, rounded up to whole milliseconds.
        std::uint32_t duration;
        // With a stream: the device's count of stream bytes once this buffer has been played.
        std::uint64_t endByte;
    };
    struct Device {
        HWAVEOUT handle = nullptr;
        HWND window = nullptr;
        WAVEFORMATEX format {};
        std::deque<Queued> queue;
        // When the front buffer began to play by the clock; while paused, how long it had played.
        std::uint32_t frontStart = 0;
        std::uint32_t pausedElapsed = 0;
        bool paused = false;
        DWORD volume = 0xFFFFFFFF;
        // Null for PCM.
        std::unique_ptr<AdpcmDecoder> decoder;
        // Null for a device that plays silently on the clock.
        std::unique_ptr<AudioStream> stream;
        // The PCM the stream takes.
        WAVEFORMATEX streamFormat {};
        // Stream bytes written and not yet handed to the stream, from unfedHead on.
        std::vector<std::uint8_t> unfed;
        std::size_t unfedHead = 0;
        // Stream bytes of every buffer written since the device opened, and of those handed over.
        std::uint64_t writtenBytes = 0;
        std::uint64_t fedBytes = 0;
        // Null once the record has been dropped from the list.
        WaveDeviceRecord* record = nullptr;
    };
    // Owned one by one, so a device keeps its place while others open and close.
    std::vector<std::unique_ptr<Device>> devices;
    std::deque<WaveDeviceRecord> records;
    std::deque<MMRESULT> scriptedOpenResults;
    std::deque<MMRESULT> scriptedResetResults;
    AudioOpener audioOpener;
};

void StateDeleter::operator()(WaveOutState* state) const { delete state; }

StatePtr<WaveOutState> MakeWaveOutState() { return StatePtr<WaveOutState>(new WaveOutState); }

namespace {

using Device = WaveOutState::Device;

constexpr std::size_t MaxRecords = 256;
// How far ahead of the host's playing a device hands over its sound: enough to ride over a busy
// moment of the program, short enough that a volume change is heard soon.
constexpr std::uint32_t StreamLeadMs = 250;
// How often a wait looks at a stream again while it has sound to hand over, or while its front
// buffer, by the clock, should have ended but the host has not played it yet.
constexpr std::uint32_t StreamPollMs = 10;

WaveOutState& Waves() { return *Layer().waveOut; }

Device* FindDevice(HWAVEOUT handle)
{
    if (handle == nullptr)
        return nullptr;
    for (const std::unique_ptr<Device>& device : Waves().devices)
        if (device->handle == handle)
            return device.get();
    return nullptr;
}

bool IsSupportedRate(DWORD rate)
{
    return rate >= 8000 && rate <= 48000;
}

// Whether the device can play the format; the decoder of an ADPCM format is made here too, so a
// query answers as the open would.
bool IsSupportedFormat(const WAVEFORMATEX& format, std::unique_ptr<AdpcmDecoder>* decoder)
{
    if (format.nChannels < 1 || format.nChannels > 2 || !IsSupportedRate(format.nSamplesPerSec))
        return false;
    if (format.wFormatTag == WAVE_FORMAT_PCM) {
        if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16)
            return false;
        const DWORD blockAlign = format.nChannels * format.wBitsPerSample / 8u;
        return format.nBlockAlign == blockAlign && format.nAvgBytesPerSec == format.nSamplesPerSec * blockAlign;
    }
    if (format.wFormatTag != WAVE_FORMAT_ADPCM && format.wFormatTag != WAVE_FORMAT_IMA_ADPCM)
        return false;
    // MS ADPCM carries the samples per block and the seven standard coefficient pairs, IMA ADPCM
    // the samples per block.
    const WORD extensionBytes = format.wFormatTag == WAVE_FORMAT_ADPCM ? 4 + 7 * 4 : 2;
    if (format.wBitsPerSample != 4 || format.nBlockAlign == 0 || format.nAvgBytesPerSec == 0 || format.cbSize < extensionBytes
        || SamplesPerBlock(format) == 0)
        return false;
    std::unique_ptr<AdpcmDecoder> made = AdpcmDecoder::Open(format);
    if (!made)
        return false;
    if (decoder != nullptr)
        *decoder = std::move(made);
    return true;
}

// A stream for a device: the test's opener when one is set, else the back end's on the real
// clock. On the virtual clock a device keeps to the clock, so runs repeat exactly.
std::unique_ptr<AudioStream> OpenStream(const WAVEFORMATEX& pcm)
{
    const AudioFormat audio { static_cast<int>(pcm.nSamplesPerSec), pcm.nChannels, pcm.wBitsPerSample };
    if (Waves().audioOpener)
        return Waves().audioOpener(audio);
    Backend* backend = CurrentBackend();
    if (backend == nullptr || GetClockKind() != ClockKind::Real)
        return nullptr;
    return backend->OpenAudio(audio);
}

std::uint32_t PlayTime(const Device& device, DWORD bytes)
{
    const DWORD rate = std::max<DWORD>(device.format.nAvgBytesPerSec, 1);
    const std::uint64_t scaled = static_cast<std::uint64_t>(bytes) * 1000u + rate - 1;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(scaled / rate, 0x7FFFFFFF));
}

std::uint32_t FrontDue(const Device& device)
{
    return device.frontStart + device.queue.front().duration;
}

bool IsFrontPlayed(Device& device, std::uint32_t now)
{
    if (device.stream)
        return device.stream->PlayedBytes() >= device.queue.front().endByte;
    return IsClockAtOrAfter(now, FrontDue(device));
}

void Notify(const Device& device, UINT message, LPARAM lParam)
{
    if (device.window != nullptr)
        PostMessageA(device.window, message, reinterpret_cast<WPARAM>(device.handle), lParam);
}

void ReturnBuffer(const Device& device, WAVEHDR* header)
{
    header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    Notify(device, MM_WOM_DONE, reinterpret_cast<LPARAM>(header));
}

bool IsHeaderArgumentValid(const WAVEHDR* header, UINT size)
{
    return header != nullptr && size >= sizeof(WAVEHDR);
}

void RecordWrite(WaveDeviceRecord& record, const std::uint8_t* bytes, std::size_t count)
{
    ++record.buffersWritten;
    record.bytesWritten += count;
    std::uint64_t hash = record.hash;
    for (std::size_t i = 0; i < count; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    record.hash = hash;
}

WaveDeviceRecord* AddRecord(const Device& device)
{
    WaveOutState& waves = Waves();
    if (waves.records.size() == MaxRecords) {
        for (const std::unique_ptr<Device>& other : waves.devices)
            if (other->record == &waves.records.front())
                other->record = nullptr;
        waves.records.pop_front();
    }
    WaveDeviceRecord record;
    record.device = device.handle;
    record.formatTag = device.format.wFormatTag;
    record.channels = device.format.nChannels;
    record.samplesPerSec = device.format.nSamplesPerSec;
    record.bitsPerSample = device.format.wBitsPerSample;
    waves.records.push_back(record);
    return &waves.records.back();
}

// Scales PCM samples in place by the device's volume: the low word for the left channel (and a
// mono one), the high word for the right.
void ApplyVolume(const Device& device, std::uint8_t* bytes, std::size_t count, std::uint64_t firstByte)
{
    if (device.volume == 0xFFFFFFFF)
        return;
    const std::uint32_t left = device.volume & 0xFFFF;
    const std::uint32_t right = device.streamFormat.nChannels == 2 ? device.volume >> 16 : left;
    const unsigned sampleBytes = device.streamFormat.wBitsPerSample / 8u;
    const unsigned frameBytes = sampleBytes * device.streamFormat.nChannels;
    // Whole samples only: the bytes handed over so far always end on a sample.
    std::size_t channel = (firstByte % frameBytes) / sampleBytes;
    for (std::size_t i = 0; i + sampleBytes <= count; i += sampleBytes) {
        const std::uint32_t level = channel == 0 ? left : right;
        if (sampleBytes == 1) {
            const int centred = static_cast<int>(bytes[i]) - 128;
            bytes[i] = static_cast<std::uint8_t>(128 + centred * static_cast<int>(level) / 0xFFFF);
        } else {
            const auto value = static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8));
            const auto scaled = static_cast<std::uint16_t>(static_cast<std::int16_t>(value * static_cast<int>(level) / 0xFFFF));
            bytes[i] = static_cast<std::uint8_t>(scaled & 0xFF);
            bytes[i + 1] = static_cast<std::uint8_t>(scaled >> 8);
        }
        channel = (channel + 1) % device.streamFormat.nChannels;
    }
}

void DropStream(Device& device)
{
    device.stream.reset();
    device.unfed.clear();
    device.unfedHead = 0;
}

// Hands the stream what it lacks of its lead, at the device's volume.
void Feed(Device& device)
{
    if (!device.stream || device.paused || device.unfedHead == device.unfed.size())
        return;
    const std::uint64_t lead = static_cast<std::uint64_t>(device.streamFormat.nAvgBytesPerSec) * StreamLeadMs / 1000;
    const std::uint64_t played = device.stream->PlayedBytes();
    const std::uint64_t ahead = device.fedBytes > played ? device.fedBytes - played : 0;
    if (ahead >= lead)
        return;
    const std::size_t block = std::max<std::size_t>(device.streamFormat.nBlockAlign, 1);
    std::size_t count = std::min<std::size_t>(device.unfed.size() - device.unfedHead, static_cast<std::size_t>(lead - ahead) + block);
    if (count < device.unfed.size() - device.unfedHead)
        count -= count % block;
    std::uint8_t* bytes = device.unfed.data() + device.unfedHead;
    ApplyVolume(device, bytes, count, device.fedBytes);
    if (!device.stream->Queue(bytes, count)) {
        // The host took no more: this device plays the rest silently on the clock.
        Log("waveOut: the audio device refused the sound; playing on silently");
        DropStream(device);
        return;
    }
    device.fedBytes += count;
    device.unfedHead += count;
    if (device.unfedHead == device.unfed.size()) {
        device.unfed.clear();
        device.unfedHead = 0;
    } else if (device.unfedHead > device.unfed.size() / 2) {
        device.unfed.erase(device.unfed.begin(), device.unfed.begin() + static_cast<std::ptrdiff_t>(device.unfedHead));
        device.unfedHead = 0;
    }
}

// Adds the buffer's sound to what the stream is still to get; answers its count of stream bytes.
std::size_t QueueForStream(Device& device, const std::uint8_t* bytes, std::size_t count)
{
    const std::size_t before = device.unfed.size();
    if (device.decoder)
        device.decoder->Decode(bytes, count, device.unfed);
    else
        device.unfed.insert(device.unfed.end(), bytes, bytes + count);
    return device.unfed.size() - before;
}

}

void PostDueWaveNotices()
{
    const std::uint32_t now = ClockNow();
    for (const std::unique_ptr<Device>& owned : Waves().devices) {
        Device& device = *owned;
        Feed(device);
        while (!device.paused && !device.queue.empty() && IsFrontPlayed(device, now)) {
            WAVEHDR* header = device.queue.front().header;
            const std::uint32_t due = FrontDue(device);
            device.queue.pop_front();
            // The next buffer follows on at once; a front whose host ran late starts from now.
            device.frontStart = IsClockAtOrAfter(now, due) ? due : now;
            if (device.record != nullptr)
                ++device.record->buffersPlayed;
            ReturnBuffer(device, header);
        }
    }
}

bool NextWaveDeadline(std::uint32_t& deadline)
{
    bool found = false;
    const std::uint32_t now = ClockNow();
    for (const std::unique_ptr<Device>& owned : Waves().devices) {
        const Device& device = *owned;
        if (device.paused || device.queue.empty())
            continue;
        std::uint32_t due = FrontDue(device);
        if (device.stream && (IsClockAtOrAfter(now + StreamPollMs, due) || device.unfedHead < device.unfed.size()))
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

void ScriptWaveOutResetResults(std::initializer_list<MMRESULT> results)
{
    std::deque<MMRESULT>& scripted = Waves().scriptedResetResults;
    if (results.size() == 0)
        scripted.clear();
    scripted.insert(scripted.end(), results.begin(), results.end());
}

void ReplaceAudioOpener(AudioOpener opener)
{
    Waves().audioOpener = std::move(opener);
}

void RemoveWaveNotices(HWAVEOUT device)
{
    RemovePostedMessages(MM_WOM_OPEN, MM_WOM_DONE, reinterpret_cast<WPARAM>(device));
}

std::vector<WaveDeviceRecord> WaveDeviceRecords()
{
    return std::vector<WaveDeviceRecord>(Waves().records.begin(), Waves().records.end());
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
    auto opened = std::make_unique<plat::Device>();
    if (!plat::IsSupportedFormat(*format, &opened->decoder))
        return WAVERR_BADFORMAT;
    if ((flags & WAVE_FORMAT_QUERY) != 0)
        return MMSYSERR_NOERROR;
    if (device == nullptr)
        return MMSYSERR_INVALPARAM;

    opened->handle = plat::NewHandle<HWAVEOUT>(plat::HandleKind::Multimedia);
    if (opened->handle == nullptr)
        return MMSYSERR_NOMEM;
    opened->window = window;
    opened->format = *format;
    opened->format.cbSize = 0;
    opened->streamFormat = opened->decoder ? plat::DecodedFormat(*format) : opened->format;
    opened->stream = plat::OpenStream(opened->streamFormat);
    opened->record = plat::AddRecord(*opened);
    *device = opened->handle;
    plat::Waves().devices.push_back(std::move(opened));
    plat::Notify(*plat::Waves().devices.back(), MM_WOM_OPEN, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT handle)
{
    plat::Device* device = plat::FindDevice(handle);
    if (device == nullptr)
        return MMSYSERR_INVALHANDLE;
    if (!device->queue.empty())
        return WAVERR_STILLPLAYING;
    plat::Notify(*device, MM_WOM_CLOSE, 0);
    if (device->record != nullptr)
        device->record->open = false;
    auto& devices = plat::Waves().devices;
    devices.erase(std::find_if(devices.begin(), devices.end(), [&](const auto& owned) { return owned.get() == device; }));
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
    plat::Device* device = plat::FindDevice(handle);
    if (device == nullptr)
        return MMSYSERR_INVALHANDLE;
    if (!plat::IsHeaderArgumentValid(header, size))
        return MMSYSERR_INVALPARAM;
    if ((header->dwFlags & WHDR_PREPARED) == 0)
        return WAVERR_UNPREPARED;
    if ((header->dwFlags & WHDR_INQUEUE) != 0)
        return WAVERR_STILLPLAYING;
    const DWORD bytes = header->lpData != nullptr ? header->dwBufferLength : 0;
    const auto* data = reinterpret_cast<const std::uint8_t*>(header->lpData);
    if (device->record != nullptr)
        plat::RecordWrite(*device->record, data, bytes);
    if (device->stream)
        device->writtenBytes += plat::QueueForStream(*device, data, bytes);
    if (device->queue.empty()) {
        device->frontStart = plat::ClockNow();
        device->pausedElapsed = 0;
    }
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    device->queue.push_back({ header, plat::PlayTime(*device, bytes), device->writtenBytes });
    plat::Feed(*device);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT handle)
{
    plat::Device* device = plat::FindDevice(handle);
    if (device == nullptr)
        return MMSYSERR_INVALHANDLE;
    std::deque<MMRESULT>& scripted = plat::Waves().scriptedResetResults;
    if (!scripted.empty()) {
        const MMRESULT result = scripted.front();
        scripted.pop_front();
        // A failing driver keeps playing what it holds.
        if (result != MMSYSERR_NOERROR)
            return result;
    }
    if (device->stream) {
        device->stream->Flush();
        device->unfed.clear();
        device->unfedHead = 0;
        device->writtenBytes = device->fedBytes;
    }
    if (device->decoder)
        device->decoder->DropPartialBlock();
    while (!device->queue.empty()) {
        WAVEHDR* header = device->queue.front().header;
        device->queue.pop_front();
        plat::ReturnBuffer(*device, header);
    }
    device->pausedElapsed = 0;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPause(HWAVEOUT handle)
{
    plat::Device* device = plat::FindDevice(handle);
    if (device == nullptr)
        return MMSYSERR_INVALHANDLE;
    if (device->paused)
        return MMSYSERR_NOERROR;
    // Buffers already due come back first: they were played before the pause.
    plat::PostDueWaveNotices();
    device->paused = true;
    if (!device->queue.empty())
        device->pausedElapsed = std::min(plat::ClockNow() - device->frontStart, device->queue.front().duration);
    if (device->stream)
        device->stream->Pause(true);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutRestart(HWAVEOUT handle)
{
    plat::Device* device = plat::FindDevice(handle);
    if (device == nullptr)
        return MMSYSERR_INVALHANDLE;
    if (!device->paused)
        return MMSYSERR_NOERROR;
    device->paused = false;
    device->frontStart = plat::ClockNow() - device->pausedElapsed;
    device->pausedElapsed = 0;
    if (device->stream) {
        device->stream->Pause(false);
        plat::Feed(*device);
    }
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetVolume(HWAVEOUT handle, DWORD* volume)
{
    const plat::Device* device = plat::FindDevice(handle);
    if (device == nullptr)
        return MMSYSERR_INVALHANDLE;
    if (volume == nullptr)
        return MMSYSERR_INVALPARAM;
    *volume = device->volume;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT handle, DWORD volume)
{
    plat::Device* device = plat::FindDevice(handle);
    if (device == nullptr)
        return MMSYSERR_INVALHANDLE;
    device->volume = volume;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetDevCapsA(UINT_PTR deviceId, WAVEOUTCAPSA* caps, UINT size)
{
    const bool byId = deviceId == 0 || deviceId == WAVE_MAPPER || deviceId == static_cast<UINT_PTR>(-1);
    if (!byId && plat::FindDevice(reinterpret_cast<HWAVEOUT>(deviceId)) == nullptr)
        return MMSYSERR_BADDEVICEID;
    if (caps == nullptr || size < sizeof(WAVEOUTCAPSA))
        return MMSYSERR_INVALPARAM;
    *caps = WAVEOUTCAPSA {};
    caps->vDriverVersion = 0x0100;
    std::strncpy(caps->szPname, "Wave output", MAXPNAMELEN - 1);
    caps->wChannels = 2;
    caps->dwSupport = WAVECAPS_VOLUME | WAVECAPS_LRVOLUME | WAVECAPS_SAMPLEACCURATE;
    return MMSYSERR_NOERROR;
}
