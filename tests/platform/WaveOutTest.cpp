// The wave output device: buffers come back in order once their play time has passed on the
// clock, each with WHDR_DONE and MM_WOM_DONE; reset returns them at once; the open, write, unprepare
// and close refusals give the documented codes. With an audio stream (a fake here) a buffer comes
// back once the stream has played it, reset flushes the stream, and a device whose stream cannot
// open or refuses a buffer plays on silently by the clock.
#include "platform/core/kernel/Clock.h"
#include "platform/core/mm/WaveOut.h"
#include "platform/win32/User.h"
#include "platform/win32/Wave.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// 8-bit mono PCM at 11,025 Hz: 11,025 bytes a second, so 1,103 bytes last 101 ms (rounded up).
WAVEFORMATEX Pcm8Mono()
{
    return WAVEFORMATEX { WAVE_FORMAT_PCM, 1, 11025, 11025, 1, 8, 0 };
}

class WaveOut : public testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA wc {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "ZqWaveTarget";
        ASSERT_NE(RegisterClassA(&wc), 0);
        m_Window = CreateWindowExA(0, "ZqWaveTarget", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_Window, nullptr);
        plat::SetClockSpinStep(0);
    }

    // The wave notices waiting for the window, in order: (message, header).
    std::vector<std::pair<UINT, LPARAM>> TakeNotices()
    {
        std::vector<std::pair<UINT, LPARAM>> notices;
        MSG message;
        while (PeekMessageA(&message, m_Window, MM_WOM_OPEN, MM_WOM_DONE, PM_REMOVE))
            notices.emplace_back(message.message, message.lParam);
        return notices;
    }

    HWND m_Window { nullptr };
};

TEST_F(WaveOut, BuffersComeBackInOrderWhenTheirPlayTimeHasPassed)
{
    const WAVEFORMATEX format = Pcm8Mono();
    HWAVEOUT device = nullptr;
    ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(m_Window), 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    EXPECT_EQ(TakeNotices(), (std::vector<std::pair<UINT, LPARAM>> { { MM_WOM_OPEN, 0 } }));

    std::vector<char> data(2206);
    WAVEHDR first { data.data(), 1103, 0, 0, 0, 0, nullptr, 0 };
    WAVEHDR second { data.data() + 1103, 1103, 0, 0, 0, 0, nullptr, 0 };
    for (WAVEHDR* header : { &first, &second }) {
        ASSERT_EQ(waveOutPrepareHeader(device, header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(device, header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    EXPECT_EQ(first.dwFlags & (WHDR_INQUEUE | WHDR_DONE), WHDR_INQUEUE);
    EXPECT_EQ(waveOutUnprepareHeader(device, &first, sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutClose(device), WAVERR_STILLPLAYING);

    plat::AdvanceClock(100);
    EXPECT_TRUE(TakeNotices().empty()) << "the first buffer plays 101 ms";
    plat::AdvanceClock(1);
    EXPECT_EQ(TakeNotices(), (std::vector<std::pair<UINT, LPARAM>> { { MM_WOM_DONE, reinterpret_cast<LPARAM>(&first) } }));
    EXPECT_EQ(first.dwFlags & (WHDR_INQUEUE | WHDR_DONE), WHDR_DONE);
    EXPECT_EQ(second.dwFlags & WHDR_DONE, 0u) << "the second plays after the first";

    // A program that waits for its next message is woken when the second buffer ends.
    MSG message;
    ASSERT_EQ(GetMessageA(&message, m_Window, 0, 0), TRUE);
    EXPECT_EQ(message.message, MM_WOM_DONE);
    EXPECT_EQ(message.wParam, reinterpret_cast<WPARAM>(device));
    EXPECT_EQ(message.lParam, reinterpret_cast<LPARAM>(&second));

    EXPECT_EQ(waveOutUnprepareHeader(device, &first, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutUnprepareHeader(device, &second, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    EXPECT_EQ(TakeNotices(), (std::vector<std::pair<UINT, LPARAM>> { { MM_WOM_CLOSE, 0 } }));
    EXPECT_EQ(waveOutClose(device), MMSYSERR_INVALHANDLE) << "a closed device names nothing";
}

TEST_F(WaveOut, ResetReturnsEveryQueuedBufferAtOnce)
{
    const WAVEFORMATEX format = Pcm8Mono();
    HWAVEOUT device = nullptr;
    ASSERT_EQ(waveOutOpen(&device, 0, &format, reinterpret_cast<DWORD_PTR>(m_Window), 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    TakeNotices();
    std::vector<char> data(4000);
    WAVEHDR headers[2] { { data.data(), 2000, 0, 0, 0, 0, nullptr, 0 }, { data.data() + 2000, 2000, 0, 0, 0, 0, nullptr, 0 } };
    for (WAVEHDR& header : headers) {
        ASSERT_EQ(waveOutPrepareHeader(device, &header, sizeof header), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(device, &header, sizeof header), MMSYSERR_NOERROR);
    }
    ASSERT_EQ(waveOutReset(device), MMSYSERR_NOERROR);
    EXPECT_EQ(TakeNotices(), (std::vector<std::pair<UINT, LPARAM>> { { MM_WOM_DONE, reinterpret_cast<LPARAM>(&headers[0]) },
                                 { MM_WOM_DONE, reinterpret_cast<LPARAM>(&headers[1]) } }));
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

TEST_F(WaveOut, RefusalsGiveTheDocumentedCodes)
{
    ADPCMWAVEFORMAT adpcm {};
    adpcm.wfx = WAVEFORMATEX { WAVE_FORMAT_ADPCM, 1, 22050, 11025, 512, 4, 32 };
    adpcm.wSamplesPerBlock = 1012;
    adpcm.wNumCoef = 7;
    ADPCMWAVEFORMAT adpcmWithoutTable = adpcm;
    adpcmWithoutTable.wfx.cbSize = 0;
    const WAVEFORMATEX pcm = Pcm8Mono();
    WAVEFORMATEX pcmBadBlock = pcm;
    pcmBadBlock.nBlockAlign = 2;
    WAVEFORMATEX unknownTag = pcm;
    unknownTag.wFormatTag = 0x55;

    struct Case {
        const char* name;
        UINT deviceId;
        const WAVEFORMATEX* format;
        DWORD flags;
        MMRESULT result;
    };
    const Case cases[] = {
        { "MS ADPCM mono 22,050 Hz", WAVE_MAPPER, &adpcm.wfx, CALLBACK_NULL, MMSYSERR_NOERROR },
        { "a query opens nothing", WAVE_MAPPER, &adpcm.wfx, WAVE_FORMAT_QUERY, MMSYSERR_NOERROR },
        { "ADPCM without its coefficient table", WAVE_MAPPER, &adpcmWithoutTable.wfx, CALLBACK_NULL, WAVERR_BADFORMAT },
        { "PCM whose block does not match", WAVE_MAPPER, &pcmBadBlock, CALLBACK_NULL, WAVERR_BADFORMAT },
        { "an unknown format", WAVE_MAPPER, &unknownTag, CALLBACK_NULL, WAVERR_BADFORMAT },
        { "no format", WAVE_MAPPER, nullptr, CALLBACK_NULL, MMSYSERR_INVALPARAM },
        { "a second device", 1, &pcm, CALLBACK_NULL, MMSYSERR_BADDEVICEID },
        { "a callback function", WAVE_MAPPER, &pcm, 0x00030000, MMSYSERR_INVALFLAG },
    };
    for (const Case& c : cases) {
        HWAVEOUT device = nullptr;
        EXPECT_EQ(waveOutOpen(&device, c.deviceId, c.format, 0, 0, c.flags), c.result) << c.name;
        if ((c.flags & WAVE_FORMAT_QUERY) != 0) {
            EXPECT_EQ(device, nullptr) << c.name;
        }
        if (device != nullptr) {
            EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR) << c.name;
        }
    }

    HWAVEOUT device = nullptr;
    ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &pcm, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    char sample[16] {};
    WAVEHDR header { sample, sizeof sample, 0, 0, 0, 0, nullptr, 0 };
    EXPECT_EQ(waveOutWrite(device, &header, sizeof header), WAVERR_UNPREPARED);
    EXPECT_EQ(waveOutWrite(nullptr, &header, sizeof header), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);

    // A test can make the device busy for the next opens.
    plat::ScriptWaveOutOpenResults({ MMSYSERR_ALLOCATED });
    EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &pcm, 0, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED);
    EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &pcm, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

// What a fake audio stream was given and how far the "host" has played it.
struct FakeAudio {
    std::vector<plat::AudioFormat> opened;
    std::vector<char> queued;
    std::uint64_t played = 0;
    int flushes = 0;
    int closed = 0;
    bool refuseOpen = false;
    bool refuseQueue = false;
};

class FakeStream final : public plat::AudioStream {
public:
    explicit FakeStream(std::shared_ptr<FakeAudio> audio) : m_Audio(std::move(audio)) {}
    ~FakeStream() override { ++m_Audio->closed; }
    bool Queue(const void* bytes, std::size_t count) override
    {
        if (m_Audio->refuseQueue)
            return false;
        const char* from = static_cast<const char*>(bytes);
        m_Audio->queued.insert(m_Audio->queued.end(), from, from + count);
        return true;
    }
    std::uint64_t PlayedBytes() override { return m_Audio->played; }
    void Flush() override
    {
        ++m_Audio->flushes;
        m_Audio->played = m_Audio->queued.size();
    }

private:
    std::shared_ptr<FakeAudio> m_Audio;
};

class WaveOutStream : public WaveOut {
protected:
    void SetUp() override
    {
        WaveOut::SetUp();
        plat::ReplaceAudioOpenerForTests([audio = m_Audio](const plat::AudioFormat& format) -> std::unique_ptr<plat::AudioStream> {
            audio->opened.push_back(format);
            if (audio->refuseOpen)
                return nullptr;
            return std::make_unique<FakeStream>(audio);
        });
    }

    HWAVEOUT Open(const WAVEFORMATEX& format)
    {
        HWAVEOUT device = nullptr;
        EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(m_Window), 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
        TakeNotices();
        return device;
    }

    void Write(HWAVEOUT device, WAVEHDR& header)
    {
        ASSERT_EQ(waveOutPrepareHeader(device, &header, sizeof header), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(device, &header, sizeof header), MMSYSERR_NOERROR);
    }

    static std::vector<std::pair<UINT, LPARAM>> Done(std::initializer_list<const WAVEHDR*> headers)
    {
        std::vector<std::pair<UINT, LPARAM>> notices;
        for (const WAVEHDR* header : headers)
            notices.emplace_back(MM_WOM_DONE, reinterpret_cast<LPARAM>(header));
        return notices;
    }

    std::shared_ptr<FakeAudio> m_Audio = std::make_shared<FakeAudio>();
};

TEST_F(WaveOutStream, BuffersComeBackWhenTheStreamHasPlayedThem)
{
    const WAVEFORMATEX format { WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0 };
    HWAVEOUT device = Open(format);
    ASSERT_EQ(m_Audio->opened.size(), 1u);
    EXPECT_EQ(m_Audio->opened[0].rate, 22050);
    EXPECT_EQ(m_Audio->opened[0].channels, 2);
    EXPECT_EQ(m_Audio->opened[0].bitsPerSample, 16);

    std::vector<char> data(800);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i);
    WAVEHDR first { data.data(), 400, 0, 0, 0, 0, nullptr, 0 };
    WAVEHDR second { data.data() + 400, 400, 0, 0, 0, 0, nullptr, 0 };
    Write(device, first);
    Write(device, second);
    EXPECT_EQ(m_Audio->queued, data) << "the stream gets each buffer's bytes in order";

    plat::AdvanceClock(1000);
    EXPECT_TRUE(TakeNotices().empty()) << "the clock alone returns nothing while the host has not played";
    m_Audio->played = 399;
    EXPECT_TRUE(TakeNotices().empty()) << "one byte of the first buffer is still to play";
    m_Audio->played = 400;
    EXPECT_EQ(TakeNotices(), Done({ &first }));
    EXPECT_EQ(second.dwFlags & WHDR_DONE, 0u);
    m_Audio->played = 800;
    EXPECT_EQ(TakeNotices(), Done({ &second }));
    EXPECT_EQ(first.dwFlags & (WHDR_INQUEUE | WHDR_DONE), WHDR_DONE);

    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    EXPECT_EQ(m_Audio->closed, 1) << "closing the device closes its stream";
}

TEST_F(WaveOutStream, ResetFlushesTheStreamAndLaterBuffersCountFromThere)
{
    HWAVEOUT device = Open(Pcm8Mono());
    std::vector<char> data(300);
    WAVEHDR headers[3] { { data.data(), 100, 0, 0, 0, 0, nullptr, 0 }, { data.data() + 100, 100, 0, 0, 0, 0, nullptr, 0 },
        { data.data() + 200, 100, 0, 0, 0, 0, nullptr, 0 } };
    Write(device, headers[0]);
    Write(device, headers[1]);
    ASSERT_EQ(waveOutReset(device), MMSYSERR_NOERROR);
    EXPECT_EQ(m_Audio->flushes, 1);
    EXPECT_EQ(TakeNotices(), Done({ &headers[0], &headers[1] }));

    Write(device, headers[2]);
    EXPECT_TRUE(TakeNotices().empty()) << "a buffer written after the reset waits for its own bytes";
    m_Audio->played = 300;
    EXPECT_EQ(TakeNotices(), Done({ &headers[2] }));
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    EXPECT_EQ(m_Audio->closed, 1);
}

// Where no stream takes the sound, the device still answers and plays its buffers by the clock,
// so a program waiting for its notices carries on.
TEST_F(WaveOutStream, WithoutAStreamBuffersPlaySilentlyByTheClock)
{
    ADPCMWAVEFORMAT adpcm {};
    adpcm.wfx = WAVEFORMATEX { WAVE_FORMAT_ADPCM, 1, 22050, 11025, 512, 4, 32 };
    adpcm.wSamplesPerBlock = 1012;
    adpcm.wNumCoef = 7;
    struct Case {
        const char* name;
        const WAVEFORMATEX* format;
        bool refuseOpen;
        bool refuseQueue;
        std::size_t opens;
    };
    const WAVEFORMATEX pcm = Pcm8Mono();
    const Case cases[] = {
        { "the stream does not open", &pcm, true, false, 1 },
        { "the stream refuses the buffer", &pcm, false, true, 1 },
        { "MS ADPCM goes to no stream", &adpcm.wfx, false, false, 0 },
    };
    for (const Case& c : cases) {
        *m_Audio = FakeAudio {};
        m_Audio->refuseOpen = c.refuseOpen;
        m_Audio->refuseQueue = c.refuseQueue;
        HWAVEOUT device = Open(*c.format);
        ASSERT_NE(device, nullptr) << c.name;
        EXPECT_EQ(m_Audio->opened.size(), c.opens) << c.name;
        std::vector<char> data(1103);
        WAVEHDR header { data.data(), 1103, 0, 0, 0, 0, nullptr, 0 };
        Write(device, header);
        // Both formats take 11,025 bytes a second: 1,103 bytes last 101 ms.
        plat::AdvanceClock(100);
        EXPECT_TRUE(TakeNotices().empty()) << c.name;
        plat::AdvanceClock(1);
        EXPECT_EQ(TakeNotices(), Done({ &header })) << c.name;
        EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR) << c.name;
    }
}

}
