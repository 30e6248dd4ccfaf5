// Wave file streaming: reading the RIFF WAVE file's chunks, the ten buffers, the device's start,
// refills and stop, and the volume helpers.
#include "media/WaveStream.h"

#include "foundation/Allocation.h"
#include "platform/win32/Files.h"
#include "platform/win32/Multimedia.h"
#include "platform/win32/Mmio.h"
#include "platform/win32/User.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kFormat = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');
constexpr FOURCC kFact = mmioFOURCC('f', 'a', 'c', 't');

// The common part of a format as stored; PCM files stop after the bits per sample, older ones
// before them.
constexpr DWORD kFormatFields = 18;
constexpr DWORD kShortestFormat = 14;
// Each buffer holds 400 ms of sound, at most the 16-bit length the header field was made for.
constexpr std::uint64_t kBufferMilliseconds = 400;
constexpr std::uint32_t kLargestBuffer = 0xFFFF;
// Bytes after each buffer's data area, as the program has always allocated them.
constexpr std::uint32_t kBufferSpare = 4;

// Critical-error boxes stay away while a stream call runs; the previous mode comes back on every
// way out.
class QuietErrors {
public:
    QuietErrors() : m_Previous(SetErrorMode(SEM_FAILCRITICALERRORS)) { }
    ~QuietErrors() { SetErrorMode(m_Previous); }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    UINT m_Previous;
};

std::uint16_t Le16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t Le32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 | static_cast<std::uint32_t>(bytes[2]) << 16
        | static_cast<std::uint32_t>(bytes[3]) << 24;
}

WORD BlockAlign(const ZQCWaveStream& stream)
{
    return stream.m_Format->nBlockAlign;
}

// Reads exactly count bytes; false on a short or failed read.
bool ReadExactly(HMMIO file, void* buffer, std::uint32_t count)
{
    if (count == 0)
        return true;
    if (count > 0x7FFFFFFF)
        return false;
    const LONG wanted = static_cast<LONG>(count);
    return mmioRead(file, static_cast<HPSTR>(buffer), wanted) == wanted;
}

// Reads the "fmt " chunk at the file's position: its fields byte by byte, then the extension bytes
// it holds, laid out after the fields for the device. False when it is too short, names a rate,
// byte rate or block of 0, or cannot be read whole.
bool ReadFormat(ZQCWaveStream& stream, HMMIO file, DWORD size, std::uint16_t& code)
{
    if (size < kShortestFormat || size > kFormatFields + 0xFFFF)
        return false;
    std::unique_ptr<std::uint8_t[]> stored = zq::MakeArrayNoThrow<std::uint8_t>(size);
    if (!stored) {
        code = kWaveNoMemory;
        return false;
    }
    if (!ReadExactly(file, stored.get(), size))
        return false;
    const std::uint8_t* bytes = stored.get();
    const DWORD extension = size > kFormatFields ? std::min<DWORD>(Le16(bytes + 16), size - kFormatFields) : 0;
    stream.m_BlockSize = static_cast<std::uint32_t>(sizeof(WAVEFORMATEX) + extension);
    stream.m_FormatBlock = zq::MakeArrayNoThrow<std::uint8_t>(stream.m_BlockSize);
    if (!stream.m_FormatBlock) {
        code = kWaveNoMemory;
        return false;
    }
    auto* format = new (stream.m_FormatBlock.get()) WAVEFORMATEX {};
    format->wFormatTag = Le16(bytes);
    format->nChannels = Le16(bytes + 2);
    format->nSamplesPerSec = Le32(bytes + 4);
    format->nAvgBytesPerSec = Le32(bytes + 8);
    format->nBlockAlign = Le16(bytes + 12);
    format->wBitsPerSample = size >= 16 ? Le16(bytes + 14) : 0;
    format->cbSize = static_cast<WORD>(extension);
    std::memcpy(stream.m_FormatBlock.get() + sizeof(WAVEFORMATEX), bytes + kFormatFields, extension);
    stream.m_Format = format;
    return format->nSamplesPerSec != 0 && format->nAvgBytesPerSec != 0 && format->nBlockAlign != 0;
}

// Walks the chunks of the WAVE form: the first "fmt ", "data" and "fact" count, later ones are
// passed over. False when a chunk runs past the form or a chunk that counts does not read.
bool ReadChunks(ZQCWaveStream& stream, HMMIO file, const MMCKINFO& form, std::uint16_t& code, bool& hasData)
{
    const std::int64_t formEnd = std::int64_t { form.dwDataOffset } + form.cksize;
    for (;;) {
        const LONG position = mmioSeek(file, 0, SEEK_CUR);
        if (position < 0 || position + 8 > formEnd)
            return true;
        MMCKINFO chunk {};
        if (mmioDescend(file, &chunk, nullptr, 0) != MMSYSERR_NOERROR)
            return true;
        if (std::int64_t { chunk.dwDataOffset } + chunk.cksize > formEnd)
            return false;
        if (chunk.ckid == kFormat && stream.m_Format == nullptr) {
            if (!ReadFormat(stream, file, chunk.cksize, code))
                return false;
        } else if (chunk.ckid == kData && !hasData) {
            hasData = true;
            stream.m_DataLength = chunk.cksize;
            stream.m_DataOffset = static_cast<std::int32_t>(chunk.dwDataOffset);
        } else if (chunk.ckid == kFact && stream.m_SampleCount == -1) {
            std::uint8_t count[4];
            if (chunk.cksize < 4 || !ReadExactly(file, count, 4))
                return false;
            stream.m_SampleCount = static_cast<std::int32_t>(Le32(count));
        }
        if (mmioAscend(file, &chunk, 0) != MMSYSERR_NOERROR)
            return true;
    }
}

// The bytes of a buffer: 400 ms of whole blocks, at most the largest whole-block size a 16-bit
// length holds, and at least two blocks, since a buffer of one block or less is never played.
// 0 for a format whose blocks do not fit.
std::uint32_t BufferSize(const WAVEFORMATEX& format)
{
    const std::uint64_t block = format.nBlockAlign;
    const std::uint64_t samples = kBufferMilliseconds * format.nSamplesPerSec / 1000;
    std::uint64_t size = samples * format.nAvgBytesPerSec / format.nSamplesPerSec / block * block;
    size = std::min<std::uint64_t>(size, kLargestBuffer / block * block);
    size = std::max<std::uint64_t>(size, 2 * block);
    return size <= kLargestBuffer ? static_cast<std::uint32_t>(size) : 0;
}

// The ten buffers in one block: their headers together at its start, then their data areas, so that
// a buffer never filled leaves its memory untouched. Made once; later calls only clear the queued
// flags.
bool AllocateWaveBuffers(ZQCWaveStream& stream)
{
    if (stream.m_Headers[0] != nullptr) {
        stream.m_Queued.fill(0);
        return true;
    }
    stream.m_BufferSize = BufferSize(*stream.m_Format);
    if (stream.m_BufferSize == 0)
        return false;
    // Each data area starts on a 16-byte boundary, as a block of its own would.
    const std::size_t stride = (std::size_t { stream.m_BufferSize } + kBufferSpare + 15) / 16 * 16;
    const std::size_t headers = (kWaveBufferCount * sizeof(WAVEHDR) + 15) / 16 * 16;
    stream.m_Buffers = zq::MakeArrayNoThrow<std::uint8_t>(headers + kWaveBufferCount * stride);
    if (!stream.m_Buffers)
        return false;
    std::uint8_t* block = stream.m_Buffers.get();
    for (int i = 0; i < kWaveBufferCount; ++i) {
        stream.m_Headers[i] = new (block + i * sizeof(WAVEHDR)) WAVEHDR {};
        stream.m_Headers[i]->lpData = reinterpret_cast<LPSTR>(block + headers + i * stride);
    }
    stream.m_Queued.fill(0);
    return true;
}

void CloseFile(ZQCWaveStream& stream)
{
    if (stream.m_File != nullptr)
        mmioClose(stream.m_File, 0);
    stream.m_File = nullptr;
}

// The sound bytes that will not play (a piece being dropped and everything after it) leave the
// data length, so the stream's end is reached when the last played buffer comes back.
void DropRest(ZQCWaveStream& stream, std::uint32_t piece)
{
    const std::uint32_t unplayed = std::min<std::uint32_t>(piece + stream.m_Remaining, stream.m_DataLength);
    stream.m_DataLength -= unplayed;
    stream.m_Remaining = 0;
}

void Unqueue(ZQCWaveStream& stream, int index)
{
    waveOutUnprepareHeader(stream.m_Device, stream.m_Headers[index], sizeof(WAVEHDR));
    stream.m_Queued[index] = 0;
}

bool AnyQueued(const ZQCWaveStream& stream)
{
    return std::any_of(stream.m_Queued.begin(), stream.m_Queued.end(), [](std::uint16_t queued) { return queued != 0; });
}

// Resets the device and takes every buffer back: their notices are removed from the queue, so
// none of them reaches the window.
void ResetDevice(ZQCWaveStream& stream)
{
    waveOutReset(stream.m_Device);
    stream.m_DeviceWasReset = true;
    plat::RemoveWaveNotices(stream.m_Device);
    for (int i = 0; i < kWaveBufferCount; ++i)
        if (stream.m_Queued[i] != 0)
            Unqueue(stream, i);
}

void CloseDevice(ZQCWaveStream& stream)
{
    if (waveOutClose(stream.m_Device) == MMSYSERR_NOERROR)
        stream.m_Device = nullptr;
}

void CloseWaveDeviceWhenIdle(ZQCWaveStream& stream)
{
    if (AnyQueued(stream) || stream.m_Device == nullptr)
        return;
    if (waveOutClose(stream.m_Device) == MMSYSERR_NOERROR) {
        stream.m_Device = nullptr;
        stream.m_State = kWaveFinished;
    }
}

std::uint16_t OpenErrorCode(MMRESULT result)
{
    switch (result) {
    case MMSYSERR_NOTSUPPORTED:
        return kWaveNotSupported;
    case MMSYSERR_ALLOCATED:
        return kWaveDeviceBusy;
    case MMSYSERR_NODRIVER:
        return kWaveNoDriver;
    case MMSYSERR_BADDEVICEID:
        return kWaveBadDevice;
    default:
        return kWaveNoFormat;
    }
}

bool WriteBuffer(ZQCWaveStream& stream, int index)
{
    WAVEHDR* header = stream.m_Headers[index];
    if (waveOutPrepareHeader(stream.m_Device, header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR)
        return false;
    stream.m_Queued[index] = 1;
    return waveOutWrite(stream.m_Device, header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR;
}

}

ZQCWaveStreamPtr OpenWaveStream(const char* fileName, std::uint16_t& code, const void* resourceBytes, DWORD resourceSize)
{
    code = kWaveBadFile;
    QuietErrors quiet;
    // Every way out below closes the stream through its owner.
    ZQCWaveStreamPtr stream(zq::MakeNoThrow<ZQCWaveStream>().release());
    if (stream == nullptr) {
        code = kWaveNoMemory;
        return nullptr;
    }
    if (resourceBytes != nullptr) {
        if (resourceSize > 0x7FFFFFFF)
            return nullptr;
        MMIOINFO memory {};
        memory.fccIOProc = FOURCC_MEM;
        memory.pchBuffer = static_cast<HPSTR>(const_cast<void*>(resourceBytes));
        memory.cchBuffer = static_cast<LONG>(resourceSize);
        stream->m_File = mmioOpen(nullptr, &memory, MMIO_READ);
    } else if (fileName != nullptr) {
        stream->m_File = mmioOpen(const_cast<LPSTR>(fileName), nullptr, MMIO_ALLOCBUF | MMIO_READ);
    }
    if (stream->m_File == nullptr)
        return nullptr;
    HMMIO file = stream->m_File;
    MMCKINFO form {};
    form.fccType = kWave;
    if (mmioDescend(file, &form, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR)
        return nullptr;
    bool hasData = false;
    if (!ReadChunks(*stream, file, form, code, hasData))
        return nullptr;
    if (stream->m_Format == nullptr) {
        code = kWaveNoFormat;
        return nullptr;
    }
    code = kWaveBadFile;
    const WAVEFORMATEX& format = *stream->m_Format;
    if (!hasData)
        return nullptr;
    if (stream->m_SampleCount == -1) {
        if (format.wFormatTag != WAVE_FORMAT_PCM)
            return nullptr;
        const std::uint64_t samples = std::uint64_t { stream->m_DataLength } * format.nSamplesPerSec / format.nAvgBytesPerSec;
        stream->m_SampleCount = static_cast<std::int32_t>(std::min<std::uint64_t>(samples, 0x7FFFFFFF));
    }
    stream->m_Remaining = stream->m_DataLength;
    stream->m_State = kWaveReady;
    if (mmioSeek(file, stream->m_DataOffset - 8, SEEK_SET) != stream->m_DataOffset - 8)
        return nullptr;
    MMCKINFO data {};
    if (mmioDescend(file, &data, nullptr, 0) != MMSYSERR_NOERROR)
        return nullptr;
    if (!AllocateWaveBuffers(*stream))
        return nullptr;
    for (int i = 0; i < kWavePreloadCount && stream->m_Remaining > 0; ++i) {
        const std::uint32_t piece = std::min(stream->m_BufferSize, stream->m_Remaining);
        WAVEHDR& header = *stream->m_Headers[i];
        header.dwBufferLength = piece;
        header.dwFlags = 0;
        header.dwLoops = 0;
        if (!ReadExactly(file, header.lpData, piece))
            return nullptr;
        stream->m_Remaining -= piece;
        if (piece <= format.nBlockAlign)
            DropRest(*stream, piece);
    }
    stream->m_ResumeOffset = mmioSeek(file, 0, SEEK_CUR);
    stream->m_Preloaded = stream->m_DataLength - stream->m_Remaining;
    if (stream->m_Remaining == 0)
        CloseFile(*stream);
    code = kWaveOk;
    return stream;
}

ZQCBool PlayWaveStream(ZQCWaveStream* stream, HWND window, std::uint16_t& code)
{
    code = kWaveNoFormat;
    if (stream == nullptr)
        return false;
    QuietErrors quiet;
    if (stream->m_Device != nullptr) {
        ResetDevice(*stream);
        CloseDevice(*stream);
        stream->m_Device = nullptr;
    }
    MMRESULT opened = waveOutOpen(&stream->m_Device, WAVE_MAPPER, stream->m_Format, reinterpret_cast<DWORD_PTR>(window), 0, CALLBACK_WINDOW);
    if (opened == WAVERR_SYNC)
        opened = waveOutOpen(&stream->m_Device, WAVE_MAPPER, stream->m_Format, reinterpret_cast<DWORD_PTR>(window), 0,
            CALLBACK_WINDOW | WAVE_ALLOWSYNC);
    if (opened != MMSYSERR_NOERROR) {
        stream->m_Device = nullptr;
        code = OpenErrorCode(opened);
        return false;
    }
    waveOutPause(stream->m_Device);
    for (int i = 0; i < kWavePreloadCount; ++i) {
        const DWORD length = stream->m_Headers[i]->dwBufferLength;
        if (length > BlockAlign(*stream)) {
            if (!WriteBuffer(*stream, i)) {
                code = kWaveWriteFailed;
                ResetDevice(*stream);
                CloseDevice(*stream);
                return false;
            }
        }
        if (length < stream->m_BufferSize)
            break;
    }
    stream->m_Played = 0;
    waveOutRestart(stream->m_Device);
    stream->m_State = kWavePlaying;
    stream->m_DeviceWasReset = false;
    // A sound with nothing to play is over at once.
    CloseWaveDeviceWhenIdle(*stream);
    code = kWaveOk;
    return true;
}

void RefillWaveBuffer(ZQCWaveStream* stream, WAVEHDR* header)
{
    if (stream == nullptr || header == nullptr)
        return;
    const auto found = std::find(stream->m_Headers.begin(), stream->m_Headers.end(), header);
    if (found == stream->m_Headers.end())
        return;
    const int index = static_cast<int>(found - stream->m_Headers.begin());
    // Without a device, or for a buffer the device does not hold, there is nothing to take back
    // and nowhere to write.
    if (stream->m_Device == nullptr || stream->m_Queued[index] == 0)
        return;
    Unqueue(*stream, index);
    stream->m_Played += header->dwBufferLength;
    if (stream->m_DeviceWasReset || stream->m_Remaining == 0) {
        CloseWaveDeviceWhenIdle(*stream);
        return;
    }
    const int target = index < kWavePreloadCount ? index + kWavePreloadCount : index;
    WAVEHDR& next = *stream->m_Headers[target];
    const std::uint32_t piece = std::min(stream->m_BufferSize, stream->m_Remaining);
    next.dwBufferLength = piece;
    next.dwFlags = 0;
    next.dwLoops = 0;
    stream->m_Remaining -= piece;
    // A piece that cannot be read or written ends the sound: what is queued plays out.
    if (piece <= BlockAlign(*stream) || stream->m_File == nullptr || !ReadExactly(stream->m_File, next.lpData, piece)
        || !WriteBuffer(*stream, target)) {
        if (stream->m_Queued[target] != 0)
            Unqueue(*stream, target);
        next.dwBufferLength = 0;
        DropRest(*stream, piece);
        CloseWaveDeviceWhenIdle(*stream);
    }
}

ZQCBool StopWaveStream(ZQCWaveStream* stream)
{
    if (stream == nullptr || (stream->m_State != kWavePlaying && stream->m_State != kWavePaused))
        return true;
    if (stream->m_Device != nullptr) {
        ResetDevice(*stream);
        CloseDevice(*stream);
    }
    stream->m_State = kWaveFinished;
    return true;
}

ZQCBool RewindWaveStream(ZQCWaveStream* stream, ZQCBool keepPosition)
{
    if (stream == nullptr)
        return false;
    if (keepPosition)
        return true;
    (void)StopWaveStream(stream);
    if (stream->m_File != nullptr && mmioSeek(stream->m_File, stream->m_ResumeOffset, SEEK_SET) != stream->m_ResumeOffset)
        return false;
    stream->m_Remaining = stream->m_DataLength - stream->m_Preloaded;
    stream->m_Played = 0;
    stream->m_State = kWaveReady;
    return true;
}

ZQCBool PauseWaveStream(ZQCWaveStream* stream)
{
    if (stream == nullptr)
        return false;
    waveOutPause(stream->m_Device);
    stream->m_State = kWavePaused;
    return true;
}

ZQCBool ResumeWaveStream(ZQCWaveStream* stream)
{
    if (stream == nullptr)
        return false;
    waveOutRestart(stream->m_Device);
    stream->m_State = kWavePlaying;
    return true;
}

void ZQCWaveStreamCloser::operator()(ZQCWaveStream* stream) const
{
    std::unique_ptr<ZQCWaveStream> owned(stream);
    (void)StopWaveStream(stream);
    if (stream->m_Device != nullptr) {
        ResetDevice(*stream);
        CloseDevice(*stream);
    }
    CloseFile(*stream);
}

ZQCBool CloseWaveStream(ZQCWaveStreamPtr stream)
{
    stream.reset();
    return true;
}

std::uint32_t GetWaveStreamLength(const ZQCWaveStream* stream)
{
    return stream != nullptr ? stream->m_DataLength : 0;
}

std::uint32_t GetWaveStreamPosition(const ZQCWaveStream* stream)
{
    return stream != nullptr ? stream->m_Played : 0;
}

ZQCBool IsWaveStreamPlaying(const ZQCWaveStream* stream)
{
    return stream != nullptr && stream->m_State == kWavePlaying;
}

ZQCBool WaveDeviceHasVolume(const HWAVEOUT* device)
{
    WAVEOUTCAPSA caps {};
    return device != nullptr && waveOutGetDevCapsA(reinterpret_cast<UINT_PTR>(*device), &caps, sizeof caps) == MMSYSERR_NOERROR
        && (caps.dwSupport & WAVECAPS_VOLUME) != 0;
}

ZQCBool SetWaveVolume(const HWAVEOUT* device, std::uint16_t left, std::uint16_t right)
{
    return device != nullptr && waveOutSetVolume(*device, static_cast<DWORD>(left) | static_cast<DWORD>(right) << 16) == MMSYSERR_NOERROR;
}

ZQCBool GetWaveVolume(const HWAVEOUT* device, std::uint16_t& left, std::uint16_t& right)
{
    DWORD volume = 0;
    if (device == nullptr || waveOutGetVolume(*device, &volume) != MMSYSERR_NOERROR)
        return false;
    left = static_cast<std::uint16_t>(volume & 0xFFFF);
    right = static_cast<std::uint16_t>(volume >> 16);
    return true;
}

ZQCBool FadeWaveVolume(const HWAVEOUT* device, DWORD duration)
{
    std::uint16_t left = 0;
    std::uint16_t right = 0;
    if (!GetWaveVolume(device, left, right))
        return false;
    // A notice passed on may close the stream that holds the device's handle: the fade works on
    // its own copy, and a device closed meanwhile refuses the next volume.
    const HWAVEOUT handle = *device;
    device = &handle;
    const DWORD start = timeGetTime();
    for (DWORD now = start; now - start < duration; now = timeGetTime()) {
        MSG message;
        if (PeekMessageA(&message, nullptr, MM_WOM_DONE, MM_WOM_DONE, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // The program's own curve: a quarter cosine with 1.571 for a quarter turn.
        const double factor = std::cos(1.571 * static_cast<double>(now - start) / static_cast<double>(duration));
        const auto scaled = [factor](std::uint16_t level) { return static_cast<std::uint16_t>(std::max(0.0, level * factor)); };
        if (!SetWaveVolume(device, scaled(left), scaled(right)))
            return false;
    }
    return SetWaveVolume(device, 0, 0);
}
