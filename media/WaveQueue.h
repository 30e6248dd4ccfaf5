// The sound track of a PICS animation: a ring of wave buffers that load blocks of sound from the
// animation's stream and play them on a wave device opened with window notification, so each
// finished buffer posts MM_WOM_DONE to the animation's window and paces its frames. Results are
// small codes: 0 done; 1 nothing to do, the buffer is busy or there is no device; 5 the stream
// read failed; 6 no memory or the format could not be locked; 13 the device did not open.
#pragma once

#include "foundation/ZQCObject.h"
#include "platform/win32/Wave.h"

#include <cstdint>
#include <memory>

class ZQCPicsStream;

inline constexpr int kWaveQueueOk = 0;
inline constexpr int kWaveQueueIdle = 1;
inline constexpr int kWaveQueueReadFailed = 5;
inline constexpr int kWaveQueueNoMemory = 6;
inline constexpr int kWaveQueueOpenFailed = 13;

// One buffer: a global-memory data block, grown on demand and reused, with its header.
class WB {
public:
    WB();
    // Frees the data block.
    ~WB();
    WB(const WB&) = delete;
    WB& operator=(const WB&) = delete;

    // Fills the buffer with the next count bytes of the stream, the header carrying the sequence
    // number; 1 while the device still plays it (its content stays) or for no open stream.
    int Load(HWAVEOUT device, ZQCPicsStream* stream, std::int32_t count, std::uint32_t sequence);
    // Prepares and writes the header; 1 without data, for a buffer played already, or when the
    // device refuses it (the header is left unprepared).
    int Play(HWAVEOUT device);
    // Takes the buffer back from the device: 0, or 1 without data or when unpreparing failed.
    int Stop(HWAVEOUT device);
    ZQCBool IsPlaying() const;
    // Whether the last load filled the buffer with sound.
    ZQCBool HoldsSound() const { return m_Data != nullptr && m_Header.lpData != nullptr; }
    // Grows the block to count bytes when it is smaller, then reads into it: 0, 1 for no bytes,
    // 5 for a failed read, 6 without memory.
    int ReadData(ZQCPicsStream* stream, std::int32_t count);

    WAVEHDR& Header() { return m_Header; }
    const WAVEHDR& Header() const { return m_Header; }

private:
    void FreeBlock();

    std::uint32_t m_AllocFlags;
    void* m_Data { nullptr };
    std::uint32_t m_Size { 0 };
    WAVEHDR m_Header {};
};

// The ring. Loaded, unwritten buffers lie from the play index up to the load index.
class WQ {
public:
    explicit WQ(std::uint32_t count);
    // Stops a playing queue, then frees the buffers.
    virtual ~WQ();
    WQ(const WQ&) = delete;
    WQ& operator=(const WQ&) = delete;

    // Loads the next buffer; the load index moves on whatever the result, so a failed load leaves
    // a slot that keeps its earlier content.
    virtual int Load(ZQCPicsStream* stream, std::int32_t count);
    // Writes every loaded buffer not yet written; stops at a failure with the play index on it.
    virtual int Play();
    virtual std::uint32_t GetCount() const;
    // Opens the device on the format (a global block holding a WAVEFORMATEX) for the window, then
    // writes the loaded buffers from the play index on, passing over slots that hold no sound.
    // When the device refuses a buffer the queue stops again, closing the device, and the refusal's
    // code is the answer.
    virtual int Start(HWND window, HGLOBAL format);
    // Resets and closes the device, removing its pending notices (and no other device's), takes
    // every buffer back and steps the play index to just after the load index, so the next start
    // writes the count - 1 most recently loaded buffers again. A device that refuses the reset
    // plays on what it holds, and the stop waits for those buffers to come back before it goes on,
    // so no buffer is refilled or freed while the device reads it. 1 on success, 0 when the reset
    // or the close failed.
    virtual int Stop();
    virtual ZQCBool IsPlaying() const;
    // Whether the header is one of the queue's own buffers.
    ZQCBool OwnsHeader(const WAVEHDR* header) const;

    HWAVEOUT GetDevice() const { return m_Device; }

private:
    // Whether the device still holds one of the buffers.
    bool IsAnyWithDevice() const;
    // Waits, pumping the device's notices into the queue, until the device holds no buffer or for
    // a little longer than the sound it holds lasts.
    void WaitForDevice();

    std::uint32_t m_NextLoad { 0 };
    std::uint32_t m_NextPlay { 0 };
    std::uint32_t m_Count;
    HWAVEOUT m_Device { nullptr };
    std::unique_ptr<WB[]> m_Buffers;
    std::uint32_t m_Sequence { 1 };
    // The format's rate, taken at Start; bounds the wait of a stop.
    std::uint32_t m_BytesPerSecond { 0 };
};
