// The wave queue of an animation's sound track: a busy buffer refuses a load and the load index
// moves on; a stopped queue started again writes all but the most recent load again, passing over
// slots that hold no sound; the codes of
// an empty queue, a missing device, a refused format and an empty load; a stop that leaves the
// notices of another device; and a stop whose reset fails, which waits for the device to give its
// buffers back.
#include "media/WaveQueue.h"
#include "media/ZQCPicsStream.h"
#include "platform/core/kernel/Clock.h"
#include "platform/testing/DeviceScripts.h"
#include "platform/win32/Memory.h"
#include "platform/win32/User.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The bytes of a sound track read one piece after another.
class MemoryStream : public ZQCPicsStream {
public:
    explicit MemoryStream(std::size_t size) : m_Bytes(size)
    {
        for (std::size_t i = 0; i < size; ++i)
            m_Bytes[i] = static_cast<std::uint8_t>(i);
    }
    ZQCBool IsOpen() override { return true; }
    ZQCBool Read(void* buffer, std::uint32_t count) override
    {
        if (m_At + count > m_Bytes.size())
            return false;
        std::memcpy(buffer, m_Bytes.data() + m_At, count);
        m_At += count;
        return true;
    }

private:
    std::vector<std::uint8_t> m_Bytes;
    std::size_t m_At = 0;
};

class WaveQueue : public testing::Test {
protected:
    void SetUp() override
    {
        plat::SetClockSpinStep(0);
        WNDCLASSA wc {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "ZqQueueTarget";
        ASSERT_NE(RegisterClassA(&wc), 0);
        m_Window = CreateWindowExA(0, "ZqQueueTarget", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        m_Format = Format(WAVEFORMATEX { WAVE_FORMAT_PCM, 1, 11025, 11025, 1, 8, 0 });
    }
    void TearDown() override
    {
        GlobalFree(m_Format);
    }

    static HGLOBAL Format(const WAVEFORMATEX& format)
    {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof format);
        std::memcpy(GlobalLock(block), &format, sizeof format);
        GlobalUnlock(block);
        return block;
    }
    static std::uint32_t Written()
    {
        const auto records = plat::WaveDeviceRecords();
        return records.empty() ? 0 : records.back().buffersWritten;
    }

    HWND m_Window { nullptr };
    HGLOBAL m_Format { nullptr };
    MemoryStream m_Stream { 100000 };
};

TEST_F(WaveQueue, ABusyBufferRefusesALoadAndTheLoadIndexMovesOn)
{
    WQ queue(3);
    EXPECT_EQ(queue.Load(&m_Stream, 100), kWaveQueueOk);
    EXPECT_EQ(queue.Load(&m_Stream, 100), kWaveQueueOk);
    EXPECT_EQ(queue.Load(&m_Stream, 100), kWaveQueueOk);
    // Three loads fill the ring: the play index meets the load index and nothing is waiting.
    ASSERT_EQ(queue.Start(m_Window, m_Format), kWaveQueueOk);
    EXPECT_EQ(Written(), 0u);
    EXPECT_EQ(queue.Stop(), 1);
    // Now two of them go out again and play; loading into them fails while they play.
    ASSERT_EQ(queue.Start(m_Window, m_Format), kWaveQueueOk);
    EXPECT_EQ(Written(), 2u);
    EXPECT_TRUE(queue.IsPlaying());
    EXPECT_EQ(queue.Load(&m_Stream, 100), kWaveQueueOk) << "the buffer at the load index was not written";
    EXPECT_EQ(queue.Load(&m_Stream, 100), kWaveQueueIdle) << "the next one still plays";
    EXPECT_EQ(queue.Load(&m_Stream, 100), kWaveQueueIdle);
    EXPECT_EQ(queue.Load(&m_Stream, 100), kWaveQueueOk) << "the load index went round to the free buffer";
    EXPECT_EQ(queue.Stop(), 1);
}

TEST_F(WaveQueue, AStopAndAStartWriteAllButTheNewestLoadAgain)
{
    WQ queue(3);
    queue.Load(&m_Stream, 100);
    queue.Load(&m_Stream, 100);
    ASSERT_EQ(queue.Start(m_Window, m_Format), kWaveQueueOk);
    EXPECT_EQ(Written(), 2u);
    queue.Load(&m_Stream, 100);
    EXPECT_EQ(queue.Play(), kWaveQueueOk);
    EXPECT_EQ(Written(), 3u) << "all three hold a load and were written";
    EXPECT_EQ(queue.Stop(), 1);
    EXPECT_FALSE(queue.IsPlaying());
    ASSERT_EQ(queue.Start(m_Window, m_Format), kWaveQueueOk);
    EXPECT_EQ(Written(), 2u) << "n - 1 buffers go out again";
    plat::AdvanceClock(1000);
    MSG message;
    int done = 0;
    while (PeekMessageA(&message, m_Window, MM_WOM_DONE, MM_WOM_DONE, PM_REMOVE))
        ++done;
    EXPECT_EQ(done, 2) << "and each sends its notice";
}

// The slots a restart passes over may hold no sound: never loaded (a ring not yet gone round) or
// emptied by a failed load. The restart writes the loaded ones and plays.
TEST_F(WaveQueue, ARestartWritesTheLoadedBuffersPassingSlotsWithoutSound)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> loads;
        std::uint32_t rewritten;
    };
    const Case cases[] = {
        { "two slots never loaded", { 100 }, 1 },
        { "a slot whose load failed", { 100, 100, 1000000, 100 }, 1 },
    };
    for (const Case& c : cases) {
        WQ queue(3);
        for (const std::int32_t bytes : c.loads)
            queue.Load(&m_Stream, bytes);
        ASSERT_EQ(queue.Start(m_Window, m_Format), kWaveQueueOk) << c.name;
        EXPECT_EQ(queue.Stop(), 1) << c.name;
        EXPECT_EQ(queue.Start(m_Window, m_Format), kWaveQueueOk) << c.name;
        EXPECT_EQ(Written(), c.rewritten) << c.name;
        EXPECT_TRUE(queue.IsPlaying()) << c.name;
        EXPECT_EQ(queue.Stop(), 1) << c.name;
        for (const plat::WaveDeviceRecord& record : plat::WaveDeviceRecords())
            EXPECT_FALSE(record.open) << c.name << ": no device is left open";
    }
}

TEST_F(WaveQueue, CodesOfAnEmptyQueueNoDeviceARefusedFormatAndAnEmptyLoad)
{
    WQ queue(3);
    EXPECT_EQ(queue.Play(), kWaveQueueIdle) << "no device";
    ASSERT_EQ(queue.Start(m_Window, m_Format), kWaveQueueOk);
    EXPECT_EQ(queue.Play(), kWaveQueueOk) << "nothing loaded: nothing to write";
    EXPECT_EQ(Written(), 0u);
    EXPECT_EQ(queue.Stop(), 1);

    HGLOBAL refused = Format(WAVEFORMATEX { 0x55, 1, 11025, 11025, 1, 8, 0 });
    queue.Load(&m_Stream, 100);
    EXPECT_EQ(queue.Start(m_Window, refused), kWaveQueueOpenFailed);
    EXPECT_EQ(queue.GetDevice(), nullptr);
    GlobalFree(refused);

    WB buffer;
    EXPECT_EQ(buffer.Load(nullptr, &m_Stream, 0, 1), kWaveQueueIdle);
    EXPECT_EQ(buffer.Header().lpData, nullptr);
    EXPECT_EQ(buffer.Header().dwBufferLength, 0u);
    MemoryStream shortStream(10);
    EXPECT_EQ(buffer.Load(nullptr, &shortStream, 100, 2), kWaveQueueReadFailed);
    WQ none(0);
    EXPECT_EQ(none.Load(&m_Stream, 10), kWaveQueueIdle);
    EXPECT_EQ(none.Start(m_Window, m_Format), kWaveQueueOk);
}

TEST_F(WaveQueue, AStopRemovesOnlyItsOwnDevicesNotices)
{
    WQ first(2);
    WQ second(2);
    for (WQ* queue : { &first, &second }) {
        queue->Load(&m_Stream, 50);
        ASSERT_EQ(queue->Start(m_Window, m_Format), kWaveQueueOk);
    }
    plat::AdvanceClock(100);
    MSG message;
    PeekMessageA(&message, m_Window, 0xFFFF, 0xFFFF, PM_NOREMOVE);
    EXPECT_EQ(first.Stop(), 1);
    std::vector<WPARAM> left;
    while (PeekMessageA(&message, m_Window, MM_WOM_DONE, MM_WOM_DONE, PM_REMOVE))
        left.push_back(message.wParam);
    EXPECT_EQ(left, std::vector<WPARAM> { reinterpret_cast<WPARAM>(second.GetDevice()) });
}

// 11025 bytes a second: two buffers of 110 bytes play for 20 ms.
TEST_F(WaveQueue, AStopWhoseResetFailsWaitsForTheDeviceToGiveItsBuffersBack)
{
    WQ queue(3);
    queue.Load(&m_Stream, 110);
    queue.Load(&m_Stream, 110);
    ASSERT_EQ(queue.Start(m_Window, m_Format), kWaveQueueOk);
    ASSERT_TRUE(queue.IsPlaying());
    plat::ScriptWaveOutResetResults({ MMSYSERR_ERROR });
    EXPECT_EQ(queue.Stop(), 0) << "the failed reset is still reported";
    EXPECT_EQ(queue.GetDevice(), nullptr) << "the device closed once it held nothing";
    const auto records = plat::WaveDeviceRecords();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().buffersPlayed, 2u) << "both buffers played to their end";
    EXPECT_FALSE(records.back().open);
    MSG message;
    EXPECT_FALSE(PeekMessageA(&message, m_Window, MM_WOM_DONE, MM_WOM_DONE, PM_REMOVE)) << "their notices are gone";
}

}
