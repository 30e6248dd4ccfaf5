// The wave buffers of a PICS animation's sound track and their ring.
#include "media/WaveQueue.h"

#include "foundation/Allocation.h"
#include "media/ZQCPicsStream.h"
#include "platform/win32/Multimedia.h"
#include "platform/win32/Memory.h"
#include "platform/win32/User.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// How a stop waits for a device that could not be reset: in steps, for as long as the sound it
// holds lasts and a little more.
constexpr DWORD kWaitStepMs = 10;
constexpr std::uint64_t kWaitSlackMs = 500;

}

// The block is moveable, so its handle differs from the address in m_Data. It stays locked from
// allocation until FreeBlock, which keeps that address valid for the device.
WB::WB()
    : m_AllocFlags(GMEM_SHARE | GMEM_MOVEABLE)
{
}

WB::~WB()
{
    FreeBlock();
}

// Only the locked address is stored, so the handle is looked up from it, and the block is unlocked
// before it is freed.
void WB::FreeBlock()
{
    if (m_Data == nullptr)
        return;
    const HGLOBAL block = GlobalHandle(m_Data);
    GlobalUnlock(block);
    GlobalFree(block);
    m_Data = nullptr;
    m_Size = 0;
}

int WB::ReadData(ZQCPicsStream* stream, std::int32_t count)
{
    if (count <= 0)
        return kWaveQueueIdle;
    // The block's real size decides, since GlobalAlloc may round a request up; m_Size only tells
    // whether there is a block.
    const SIZE_T capacity = m_Size > 0 ? GlobalSize(GlobalHandle(m_Data)) : 0;
    // The old sound is about to be overwritten, so the old block goes first and nothing is copied.
    // If the allocation then fails, the buffer is left with no block at all.
    if (capacity < static_cast<SIZE_T>(count)) {
        FreeBlock();
        const HGLOBAL block = GlobalAlloc(m_AllocFlags, static_cast<SIZE_T>(count));
        m_Data = block != nullptr ? GlobalLock(block) : nullptr;
        if (m_Data == nullptr) {
            if (block != nullptr)
                GlobalFree(block);
            return kWaveQueueNoMemory;
        }
        m_Size = static_cast<std::uint32_t>(count);
    }
    return stream->Read(m_Data, static_cast<std::uint32_t>(count)) ? kWaveQueueOk : kWaveQueueReadFailed;
}

int WB::Load(HWAVEOUT device, ZQCPicsStream* stream, std::int32_t count, std::uint32_t sequence)
{
    if (stream == nullptr || !stream->IsOpen())
        return kWaveQueueIdle;
    // A prepared header without WHDR_DONE still belongs to the device, so its bytes must not
    // change. A finished one has to be unprepared before its block may be freed or refilled.
    if ((m_Header.dwFlags & WHDR_PREPARED) != 0) {
        if ((m_Header.dwFlags & WHDR_DONE) == 0)
            return kWaveQueueIdle;
        m_Header.dwFlags &= ~WHDR_DONE;
        if (waveOutUnprepareHeader(device, &m_Header, sizeof m_Header) != MMSYSERR_NOERROR)
            return kWaveQueueIdle;
    }
    const int read = ReadData(stream, count);
    // A failed read, or a count of 0 or less, clears lpData, so HoldsSound answers false and Play
    // refuses the slot. Any block stays for the next load.
    if (read != kWaveQueueOk) {
        m_Header.lpData = nullptr;
        m_Header.dwBufferLength = 0;
        return read;
    }
    m_Header.lpData = static_cast<LPSTR>(m_Data);
    m_Header.dwBufferLength = static_cast<DWORD>(count);
    m_Header.dwUser = sequence;
    return kWaveQueueOk;
}

int WB::Play(HWAVEOUT device)
{
    const DWORD playedFlags = WHDR_PREPARED | WHDR_DONE;
    // Both flags together mean the buffer has played and was not taken back since. Stop or Load
    // clears them, and after Stop the same sound can be written again without a reload.
    if (m_Data == nullptr || m_Header.lpData == nullptr || (m_Header.dwFlags & playedFlags) == playedFlags)
        return kWaveQueueIdle;
    if (waveOutPrepareHeader(device, &m_Header, sizeof m_Header) != MMSYSERR_NOERROR
        || waveOutWrite(device, &m_Header, sizeof m_Header) != MMSYSERR_NOERROR) {
        waveOutUnprepareHeader(device, &m_Header, sizeof m_Header);
        return kWaveQueueIdle;
    }
    return kWaveQueueOk;
}

// Data and lpData are kept, which lets the next WQ::Start replay this buffer.
int WB::Stop(HWAVEOUT device)
{
    if (m_Data == nullptr)
        return kWaveQueueIdle;
    bool failed = false;
    if ((m_Header.dwFlags & WHDR_PREPARED) != 0)
        failed = waveOutUnprepareHeader(device, &m_Header, sizeof m_Header) != MMSYSERR_NOERROR;
    m_Header.dwFlags &= ~WHDR_DONE;
    return failed ? kWaveQueueIdle : kWaveQueueOk;
}

ZQCBool WB::IsPlaying() const
{
    return (m_Header.dwFlags & WHDR_PREPARED) != 0 && (m_Header.dwFlags & WHDR_DONE) == 0;
}

WQ::WQ(std::uint32_t count)
    : m_Count(count)
    , m_Buffers(zq::MakeArrayNoThrow<WB>(count))
{
    // A count of 0 makes Load, Play and Start return before they index the array or divide by the
    // count.
    if (!m_Buffers)
        m_Count = 0;
}

WQ::~WQ()
{
    if (IsPlaying())
        Stop();
}

std::uint32_t WQ::GetCount() const
{
    return m_Count;
}

int WQ::Load(ZQCPicsStream* stream, std::int32_t count)
{
    if (m_Count == 0)
        return kWaveQueueIdle;
    const std::uint32_t sequence = m_Sequence++;
    const int result = m_Buffers[m_NextLoad].Load(m_Device, stream, count, sequence);
    m_NextLoad = (m_NextLoad + 1) % m_Count;
    return result;
}

int WQ::Play()
{
    if (m_Device == nullptr || m_Count == 0)
        return kWaveQueueIdle;
    // Equal indices mean nothing is waiting, so at most m_Count - 1 loads may be pending. With 4
    // buffers and both indices at 0, a fourth load brings m_NextLoad back to 0 and the ring looks
    // empty.
    while (m_NextPlay != m_NextLoad) {
        const int result = m_Buffers[m_NextPlay].Play(m_Device);
        if (result != kWaveQueueOk)
            return result;
        m_NextPlay = (m_NextPlay + 1) % m_Count;
    }
    return kWaveQueueOk;
}

int WQ::Start(HWND window, HGLOBAL format)
{
    if (m_Count == 0)
        return kWaveQueueOk;
    if (IsPlaying())
        Stop();
    const auto* locked = static_cast<const WAVEFORMATEX*>(GlobalLock(format));
    if (locked == nullptr)
        return kWaveQueueNoMemory;
    // The rate is copied while the format is locked, because WaitForDevice needs it later.
    // waveOutOpen does not need the format after it returns, so the block is unlocked at once.
    m_BytesPerSecond = locked->nAvgBytesPerSec;
    const MMRESULT opened = waveOutOpen(&m_Device, WAVE_MAPPER, locked, reinterpret_cast<DWORD_PTR>(window), 0, CALLBACK_WINDOW);
    GlobalUnlock(format);
    if (opened != MMSYSERR_NOERROR) {
        m_Device = nullptr;
        return kWaveQueueOpenFailed;
    }
    // The slots from the play index on may hold no sound (a ring not yet gone round, a load that
    // failed): a start writes the loaded ones. A buffer the device refuses ends the start, and the
    // device it opened closes again.
    while (m_NextPlay != m_NextLoad) {
        WB& buffer = m_Buffers[m_NextPlay];
        m_NextPlay = (m_NextPlay + 1) % m_Count;
        if (!buffer.HoldsSound())
            continue;
        const int result = buffer.Play(m_Device);
        if (result != kWaveQueueOk) {
            Stop();
            return result;
        }
    }
    return kWaveQueueOk;
}

int WQ::Stop()
{
    if (m_Device == nullptr)
        return 1;
    const bool reset = waveOutReset(m_Device) == MMSYSERR_NOERROR;
    if (!reset)
        WaitForDevice();
    // The reset itself posts a notice for each buffer it returns, so the removal has to follow it.
    // Unpreparing comes next, while the device handle is still open.
    plat::RemoveWaveNotices(m_Device);
    for (std::uint32_t i = 0; i < m_Count; ++i)
        m_Buffers[i].Stop(m_Device);
    // With 4 buffers and m_NextLoad at 2, the play index becomes 3 and the next start writes 3, 0
    // and 1, oldest first. Slot 2 is left out as the next to be refilled.
    m_NextPlay = (m_NextLoad + 1) % m_Count;
    // After a failed close m_Device is kept, so a later Stop can try again.
    if (waveOutClose(m_Device) != MMSYSERR_NOERROR)
        return 0;
    m_Device = nullptr;
    return reset ? 1 : 0;
}

bool WQ::IsAnyWithDevice() const
{
    for (std::uint32_t i = 0; i < m_Count; ++i)
        if ((m_Buffers[i].Header().dwFlags & WHDR_INQUEUE) != 0)
            return true;
    return false;
}

void WQ::WaitForDevice()
{
    std::uint64_t bytes = 0;
    for (std::uint32_t i = 0; i < m_Count; ++i)
        if ((m_Buffers[i].Header().dwFlags & WHDR_INQUEUE) != 0)
            bytes += m_Buffers[i].Header().dwBufferLength;
    // 44100 bytes held at 22050 bytes a second give 2000 + 500 = 2500 ms, or 250 steps. The sum is
    // 64-bit so that the product does not overflow, and a rate of 0 counts as 1.
    const std::uint64_t limit = bytes * 1000 / std::max<std::uint32_t>(m_BytesPerSecond, 1) + kWaitSlackMs;
    for (std::uint64_t waited = 0; IsAnyWithDevice() && waited < limit; waited += kWaitStepMs) {
        Sleep(kWaitStepMs);
        // Looking at the queue takes back the buffers the device has finished.
        MSG message;
        PeekMessageA(&message, nullptr, MM_WOM_DONE, MM_WOM_DONE, PM_NOREMOVE);
    }
}

ZQCBool WQ::IsPlaying() const
{
    if (m_Device == nullptr)
        return false;
    for (std::uint32_t i = 0; i < m_Count; ++i)
        if (m_Buffers[i].IsPlaying())
            return true;
    return false;
}

ZQCBool WQ::OwnsHeader(const WAVEHDR* header) const
{
    // Only addresses are compared and the header is never read, so a foreign or null pointer
    // simply gives false.
    for (std::uint32_t i = 0; i < m_Count; ++i)
        if (&m_Buffers[i].Header() == header)
            return true;
    return false;
}
