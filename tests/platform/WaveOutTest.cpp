// The wave output device: buffers come back in order once their play time has passed on the
// clock, each with WHDR_DONE and MM_WOM_DONE; reset returns them at once; pause holds the clock;
// the open, write, unprepare and close refusals give the documented codes. With an audio stream (a
// fake here) a buffer comes back once the stream has played it, the stream is fed a little ahead
// at the device's volume, ADPCM reaches it decoded as the reference decoder decodes the corpus,
// reset flushes it, and a device whose stream cannot open or refuses a buffer plays on silently by
// the clock.
#include "platform/core/kernel/Clock.h"
#include "platform/core/mm/WaveOut.h"
#include "platform/testing/DeviceScripts.h"
#include "platform/win32/User.h"
#include "platform/win32/Wave.h"
#include "tests/support/Corpus.h"
#include "tools/writers/WaveWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// 8-bit mono PCM at 11,025 Hz: 11,025 bytes a second, so 1,103 bytes last 101 ms (rounded up).
WAVEFORMATEX Pcm8Mono()
{
    // The fields agree with each other: one channel of 8 bits gives a block of 1 byte, so the byte
    // rate equals the sample rate. No extension follows, hence the last 0.
    return WAVEFORMATEX { WAVE_FORMAT_PCM, 1, 11025, 11025, 1, 8, 0 };
}

// Gives each test a window to receive the device's messages and a clock that the test moves by
// hand. Tests open their own devices and must close them, since the fixture holds only the window.
class WaveOut : public testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA wc {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "ZqWaveTarget";
        // The class name is the same for each test, and registering a name that is still in place
        // gives 0, so this also relies on the test starting without that class.
        ASSERT_NE(RegisterClassA(&wc), 0);
        m_Window = CreateWindowExA(0, "ZqWaveTarget", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_Window, nullptr);
        // The tests count exact milliseconds, such as nothing at 100 and a notice at 101, so time
        // must not creep forward by itself between their calls.
        plat::SetClockSpinStep(0);
    }

    // The wave notices waiting for the window, in order: (message, header).
    std::vector<std::pair<UINT, LPARAM>> TakeNotices()
    {
        // Taking the notices also lets the device catch up: tests move the clock or the played
        // count and then expect this call to find the new notices. What it returns is removed, so
        // a second call gives only what came since.
        std::vector<std::pair<UINT, LPARAM>> notices;
        MSG message;
        // The range covers MM_WOM_OPEN, MM_WOM_CLOSE and MM_WOM_DONE, which are consecutive
        // numbers. Other messages for the window stay in the queue.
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
    // The open notice is already waiting when waveOutOpen returns. Taking it here keeps it out of
    // the later comparisons, which look at whole lists.
    EXPECT_EQ(TakeNotices(), (std::vector<std::pair<UINT, LPARAM>> { { MM_WOM_OPEN, 0 } }));

    // One block of 2 × 1,103 bytes serves both headers, the second starting where the first ends.
    std::vector<char> data(2206);
    WAVEHDR first { data.data(), 1103, 0, 0, 0, 0, nullptr, 0 };
    WAVEHDR second { data.data() + 1103, 1103, 0, 0, 0, 0, nullptr, 0 };
    for (WAVEHDR* header : { &first, &second }) {
        ASSERT_EQ(waveOutPrepareHeader(device, header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(device, header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    // The mask leaves out the prepared flag, which is set as well and would spoil a comparison of
    // the whole field.
    EXPECT_EQ(first.dwFlags & (WHDR_INQUEUE | WHDR_DONE), WHDR_INQUEUE);
    // Both refusals must leave the device and its queue as they were, because the same buffers go
    // on to play below.
    EXPECT_EQ(waveOutUnprepareHeader(device, &first, sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutClose(device), WAVERR_STILLPLAYING);

    plat::AdvanceClock(100);
    EXPECT_TRUE(TakeNotices().empty()) << "the first buffer plays 101 ms";
    plat::AdvanceClock(1);
    EXPECT_EQ(TakeNotices(), (std::vector<std::pair<UINT, LPARAM>> { { MM_WOM_DONE, reinterpret_cast<LPARAM>(&first) } }));
    EXPECT_EQ(first.dwFlags & (WHDR_INQUEUE | WHDR_DONE), WHDR_DONE);
    // The second buffer starts when the first ends, so it is due 202 ms after the writes and not
    // at 101 ms with the first.
    EXPECT_EQ(second.dwFlags & WHDR_DONE, 0u) << "the second plays after the first";

    // A program that waits for its next message is woken when the second buffer ends.
    MSG message;
    // Nothing here advances the clock after 101 ms, so the wait itself has to bring the time to
    // the end of the second buffer. If it did not, this call would find no message to return.
    ASSERT_EQ(GetMessageA(&message, m_Window, 0, 0), TRUE);
    EXPECT_EQ(message.message, MM_WOM_DONE);
    // TakeNotices drops wParam, so this is where the test checks that a done notice carries the
    // device's handle.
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
    // Opens by number 0 where other tests use WAVE_MAPPER. Number 1 is refused elsewhere in these
    // tests.
    ASSERT_EQ(waveOutOpen(&device, 0, &format, reinterpret_cast<DWORD_PTR>(m_Window), 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    TakeNotices();
    std::vector<char> data(4000);
    // At 11,025 bytes a second each buffer would last about 182 ms. The clock is not moved in this
    // test, so neither can come back by playing out.
    WAVEHDR headers[2] { { data.data(), 2000, 0, 0, 0, 0, nullptr, 0 }, { data.data() + 2000, 2000, 0, 0, 0, 0, nullptr, 0 } };
    for (WAVEHDR& header : headers) {
        ASSERT_EQ(waveOutPrepareHeader(device, &header, sizeof header), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(device, &header, sizeof header), MMSYSERR_NOERROR);
    }
    ASSERT_EQ(waveOutReset(device), MMSYSERR_NOERROR);
    EXPECT_EQ(TakeNotices(), (std::vector<std::pair<UINT, LPARAM>> { { MM_WOM_DONE, reinterpret_cast<LPARAM>(&headers[0]) },
                                 { MM_WOM_DONE, reinterpret_cast<LPARAM>(&headers[1]) } }));
    // Without the reset this close would be refused as still playing, so its success shows that
    // the queue is empty.
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

TEST_F(WaveOut, RefusalsGiveTheDocumentedCodes)
{
    ADPCMWAVEFORMAT adpcm {};
    // The numbers must fit together: a mono block of 512 bytes has a 7-byte header holding two
    // samples, then two samples a byte, so (512 - 7) × 2 + 2 = 1,012. The extension of 32 bytes is
    // two WORDs and seven pairs of 4 bytes.
    adpcm.wfx = WAVEFORMATEX { WAVE_FORMAT_ADPCM, 1, 22050, 11025, 512, 4, 32 };
    adpcm.wSamplesPerBlock = 1012;
    // Only the count of pairs is filled in. The pairs themselves stay zero, and the open is still
    // expected to accept the format.
    adpcm.wNumCoef = 7;
    ADPCMWAVEFORMAT adpcmWithoutTable = adpcm;
    // The structure still has room for the table, but a size of 0 says that nothing follows the
    // basic fields, and the device has to go by that size.
    adpcmWithoutTable.wfx.cbSize = 0;
    // In stereo the header takes 4 bytes a channel and leaves 2,040 bytes, one byte for each pair
    // of samples. With the sample held in the header that makes 2,041 samples per block.
    IMAADPCMWAVEFORMAT ima { { WAVE_FORMAT_IMA_ADPCM, 2, 44100, 44251, 2048, 4, 2 }, 2041 };
    IMAADPCMWAVEFORMAT imaWithoutBlock = ima;
    imaWithoutBlock.wSamplesPerBlock = 0;
    const WAVEFORMATEX pcm = Pcm8Mono();
    WAVEFORMATEX pcmBadBlock = pcm;
    // One channel of 8 bits needs a block of 1 byte, so 2 contradicts the other fields.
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
        { "a query answers as the open", WAVE_MAPPER, &adpcmWithoutTable.wfx, WAVE_FORMAT_QUERY, WAVERR_BADFORMAT },
        { "IMA ADPCM stereo 44,100 Hz", WAVE_MAPPER, &ima.wfx, CALLBACK_NULL, MMSYSERR_NOERROR },
        { "IMA ADPCM without samples per block", WAVE_MAPPER, &imaWithoutBlock.wfx, CALLBACK_NULL, WAVERR_BADFORMAT },
        { "PCM whose block does not match", WAVE_MAPPER, &pcmBadBlock, CALLBACK_NULL, WAVERR_BADFORMAT },
        { "an unknown format", WAVE_MAPPER, &unknownTag, CALLBACK_NULL, WAVERR_BADFORMAT },
        { "no format", WAVE_MAPPER, nullptr, CALLBACK_NULL, MMSYSERR_INVALPARAM },
        { "a second device", 1, &pcm, CALLBACK_NULL, MMSYSERR_BADDEVICEID },
        { "a callback function", WAVE_MAPPER, &pcm, 0x00030000, MMSYSERR_INVALFLAG },
    };
    for (const Case& c : cases) {
        // Starts as null for each case, so a handle left from the case before cannot be mistaken
        // for one this open gave.
        HWAVEOUT device = nullptr;
        EXPECT_EQ(waveOutOpen(&device, c.deviceId, c.format, 0, 0, c.flags), c.result) << c.name;
        // A query may succeed, yet it must hand out no handle. This holds for the accepted format
        // and for the refused one.
        if ((c.flags & WAVE_FORMAT_QUERY) != 0) {
            EXPECT_EQ(device, nullptr) << c.name;
        }
        // Closes whatever a successful open gave, so devices do not pile up from case to case.
        if (device != nullptr) {
            EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR) << c.name;
        }
    }

    HWAVEOUT device = nullptr;
    ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &pcm, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    char sample[16] {};
    WAVEHDR header { sample, sizeof sample, 0, 0, 0, 0, nullptr, 0 };
    // The header's flags are still 0 because waveOutPrepareHeader was not called. The refused
    // write queues nothing, which is why the close below succeeds at once.
    EXPECT_EQ(waveOutWrite(device, &header, sizeof header), WAVERR_UNPREPARED);
    EXPECT_EQ(waveOutWrite(nullptr, &header, sizeof header), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);

    // A test can make the device busy for the next opens.
    plat::ScriptWaveOutOpenResults({ MMSYSERR_ALLOCATED });
    // The script holds one result, so it is used up by this open and the next one succeeds as
    // usual.
    EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &pcm, 0, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED);
    EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &pcm, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

// What a fake audio stream was given and how far the "host" has played it.
struct FakeAudio {
    // Gets an entry for each attempt to open, including those that are then refused.
    std::vector<plat::AudioFormat> opened;
    // Gathers all bytes since the start and is not cleared by a flush, so a test can compare it
    // with the whole sound.
    std::vector<char> queued;
    // A running total on the same scale as the size of queued, not a position within one buffer.
    // Tests raise it by hand to play the part of the host.
    std::uint64_t played = 0;
    int flushes = 0;
    int closed = 0;
    bool refuseOpen = false;
    bool refuseQueue = false;
};

// Hands everything on to the shared FakeAudio and keeps nothing itself. The device owns the stream
// and may destroy it while the test goes on reading what it recorded.
class FakeStream final : public plat::AudioStream {
public:
    explicit FakeStream(std::shared_ptr<FakeAudio> audio) : m_Audio(std::move(audio)) {}
    ~FakeStream() override { ++m_Audio->closed; }
    // Takes the whole piece or none of it: a refusal records no bytes. Accepted bytes are copied,
    // so later checks do not depend on the caller's memory.
    bool Queue(const void* bytes, std::size_t count) override
    {
        if (m_Audio->refuseQueue)
            return false;
        const char* from = static_cast<const char*>(bytes);
        m_Audio->queued.insert(m_Audio->queued.end(), from, from + count);
        return true;
    }
    std::uint64_t PlayedBytes() override { return m_Audio->played; }
    // Counts all that was queued as played instead of going back to 0, so the total keeps growing.
    // After 200 queued bytes a flush gives 200, and a further 100 bytes end at 300.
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
        // The base comes first because it makes the window and sets the clock. The opener only has
        // to be in place before a test opens a device.
        WaveOut::SetUp();
        // The opener holds its own share of the record, so it stays valid for as long as the
        // opener is kept, whatever becomes of the fixture.
        plat::ReplaceAudioOpener([audio = m_Audio](const plat::AudioFormat& format) -> std::unique_ptr<plat::AudioStream> {
            audio->opened.push_back(format);
            if (audio->refuseOpen)
                return nullptr;
            return std::make_unique<FakeStream>(audio);
        });
    }

    // Uses EXPECT and not ASSERT because a fatal assertion can only stand in a function that
    // returns void. After a failed open the caller may get null. The open notice is thrown away so
    // that tests see only what follows.
    HWAVEOUT Open(const WAVEFORMATEX& format)
    {
        HWAVEOUT device = nullptr;
        EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(m_Window), 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
        TakeNotices();
        return device;
    }

    // A fatal failure here leaves only this function, not the test that called it. The header must
    // outlive its time in the queue, since its address comes back in the done notice.
    void Write(HWAVEOUT device, WAVEHDR& header)
    {
        ASSERT_EQ(waveOutPrepareHeader(device, &header, sizeof header), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(device, &header, sizeof header), MMSYSERR_NOERROR);
    }

    // Builds the list that TakeNotices should give when exactly these buffers have come back, in
    // this order. An empty list means no notice at all.
    static std::vector<std::pair<UINT, LPARAM>> Done(std::initializer_list<const WAVEHDR*> headers)
    {
        std::vector<std::pair<UINT, LPARAM>> notices;
        for (const WAVEHDR* header : headers)
            notices.emplace_back(MM_WOM_DONE, reinterpret_cast<LPARAM>(header));
        return notices;
    }

    // Made before SetUp runs, so the opener captures a real object. Tests that run several cases
    // assign a fresh FakeAudio into it and do not replace the pointer, because the opener would go
    // on using the old one.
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
    // Changing bytes make a lost or swapped piece visible. The pattern repeats every 256 bytes, so
    // the two halves of 400 differ.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i);
    WAVEHDR first { data.data(), 400, 0, 0, 0, 0, nullptr, 0 };
    WAVEHDR second { data.data() + 400, 400, 0, 0, 0, 0, nullptr, 0 };
    Write(device, first);
    Write(device, second);
    // At 88,200 bytes a second 800 bytes last about 9 ms, short enough for the device to hand them
    // over during the writes.
    EXPECT_EQ(m_Audio->queued, data) << "the stream gets each buffer's bytes in order";

    // A second is far longer than the sound, so a device that went by the clock would return both
    // buffers here.
    plat::AdvanceClock(1000);
    EXPECT_TRUE(TakeNotices().empty()) << "the clock alone returns nothing while the host has not played";
    m_Audio->played = 399;
    EXPECT_TRUE(TakeNotices().empty()) << "one byte of the first buffer is still to play";
    // The first buffer covers bytes 0 to 399 of the stream, so it is finished when the played
    // count reaches 400. The second ends at 800.
    m_Audio->played = 400;
    EXPECT_EQ(TakeNotices(), Done({ &first }));
    EXPECT_EQ(second.dwFlags & WHDR_DONE, 0u);
    m_Audio->played = 800;
    EXPECT_EQ(TakeNotices(), Done({ &second }));
    EXPECT_EQ(first.dwFlags & (WHDR_INQUEUE | WHDR_DONE), WHDR_DONE);

    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    // The count rises in the stream's destructor, so 1 means that the device let go of its stream
    // once.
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
    // The flush left the played count at 200, where this buffer begins. A device that started
    // counting from 0 again would take its 100 bytes as played and return it here.
    EXPECT_TRUE(TakeNotices().empty()) << "a buffer written after the reset waits for its own bytes";
    // 200 bytes came before the reset and 100 after it, so the third buffer ends at 300.
    m_Audio->played = 300;
    EXPECT_EQ(TakeNotices(), Done({ &headers[2] }));
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    // One stream served the device before and after the reset.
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
    const ADPCMCOEFSET coefficients[7] = { { 256, 0 }, { 512, -256 }, { 0, 0 }, { 192, 64 }, { 240, 0 }, { 460, -208 }, { 392, -232 } };
    // The table is filled in so that the decoded case has real pairs to work with and gets as far
    // as a stream that refuses the result.
    std::copy(std::begin(coefficients), std::end(coefficients), adpcm.aCoef);
    struct Case {
        const char* name;
        const WAVEFORMATEX* format;
        bool refuseOpen;
        bool refuseQueue;
        // How many times the device should try to open a stream.
        std::size_t opens;
    };
    const WAVEFORMATEX pcm = Pcm8Mono();
    const Case cases[] = {
        { "the stream does not open", &pcm, true, false, 1 },
        { "the stream refuses the buffer", &pcm, false, true, 1 },
        { "the stream refuses decoded MS ADPCM", &adpcm.wfx, false, true, 1 },
    };
    for (const Case& c : cases) {
        *m_Audio = FakeAudio {};
        m_Audio->refuseOpen = c.refuseOpen;
        m_Audio->refuseQueue = c.refuseQueue;
        // Open expects success even when the opener returns null: the caller is not told that no
        // stream was found.
        HWAVEOUT device = Open(*c.format);
        ASSERT_NE(device, nullptr) << c.name;
        EXPECT_EQ(m_Audio->opened.size(), c.opens) << c.name;
        // For the 512-byte ADPCM blocks this is two whole blocks and 79 bytes of a third. The time
        // still follows from the byte count and the format's byte rate, not from the samples
        // decoded.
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

// The host plays everything it was given, again and again, until the device has handed over all
// of its sound; answers the notices that came meanwhile.
std::vector<std::pair<UINT, LPARAM>> PlayOut(WaveOut& test, FakeAudio& audio, std::vector<std::pair<UINT, LPARAM>> (WaveOut::*take)())
{
    std::vector<std::pair<UINT, LPARAM>> notices;
    // SIZE_MAX lets the first round run whatever has been queued. Each round plays all that is
    // there, and taking the notices lets the device send more. A round that adds nothing ends the
    // loop, and it has already collected the notices for the last bytes.
    for (std::size_t before = SIZE_MAX; before != audio.queued.size();) {
        before = audio.queued.size();
        audio.played = audio.queued.size();
        for (const auto& notice : (test.*take)())
            notices.push_back(notice);
    }
    return notices;
}

class WaveOutFeeding : public WaveOutStream {
protected:
    // TakeNotices is protected, so its address has to be taken here, through the derived class.
    // PlayOut, being a free function, could not name it.
    std::vector<std::pair<UINT, LPARAM>> PlayAll() { return PlayOut(*this, *m_Audio, &WaveOutFeeding::TakeNotices); }
};

TEST_F(WaveOutFeeding, TheHostIsFedALittleAheadOfItsPlaying)
{
    HWAVEOUT device = Open(Pcm8Mono());
    // Exactly one second of sound at 11,025 bytes a second.
    std::vector<char> data(11025);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    WAVEHDR header { data.data(), 11025, 0, 0, 0, 0, nullptr, 0 };
    Write(device, header);
    ASSERT_GT(m_Audio->queued.size(), 0u);
    // A quarter of a second is about 2,756 bytes. The limit of 4,000 leaves room for the exact
    // size of the pieces while still ruling out the whole buffer in one go.
    EXPECT_LT(m_Audio->queued.size(), 4000u) << "a second of sound goes over in pieces of about a quarter";
    EXPECT_EQ(PlayAll(), Done({ &header })) << "the buffer comes back once the host has played all of it";
    // Compared only after everything has played, this shows that the pieces join up without gaps
    // or repeats.
    EXPECT_EQ(m_Audio->queued, data);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

TEST_F(WaveOutFeeding, TheVolumeScalesWhatTheHostIsGiven)
{
    WAVEOUTCAPSA caps {};
    ASSERT_EQ(waveOutGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_EQ(caps.dwSupport & (WAVECAPS_VOLUME | WAVECAPS_LRVOLUME), WAVECAPS_VOLUME | WAVECAPS_LRVOLUME);

    struct Case {
        const char* name;
        WAVEFORMATEX format;
        DWORD volume;
        std::vector<char> samples;
        std::vector<char> heard;
    };
    // The low word is the left volume and the high word the right. For 16 bits, 0x4000 at half
    // gives 0x2000, and 0xC000, which is -16,384, gives 0xE000, or -8,192. Samples of 8 bits swing
    // around 0x80: 0xC0 is 64 above and becomes 0xA0, 0x40 is 64 below and becomes 0x60, and 0x80
    // stays.
    const Case cases[] = {
        { "16-bit stereo: left at half, right silent", { WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0 }, 0x00008000,
            { 0x00, 0x40, 0x00, 0x40, 0x00, static_cast<char>(0xC0), 0x00, static_cast<char>(0xC0) },
            { 0x00, 0x20, 0x00, 0x00, 0x00, static_cast<char>(0xE0), 0x00, 0x00 } },
        { "8-bit mono follows the left", Pcm8Mono(), 0x0000'8000, { static_cast<char>(0xC0), 0x40, static_cast<char>(0x80) },
            { static_cast<char>(0xA0), 0x60, static_cast<char>(0x80) } },
        { "full volume leaves the bytes", Pcm8Mono(), 0xFFFFFFFF, { 0x12, 0x34 }, { 0x12, 0x34 } },
    };
    for (const Case& c : cases) {
        *m_Audio = FakeAudio {};
        HWAVEOUT device = Open(c.format);
        // The volume has to be set before the write, because these few bytes are scaled and handed
        // over while the write runs.
        ASSERT_EQ(waveOutSetVolume(device, c.volume), MMSYSERR_NOERROR) << c.name;
        DWORD volume = 0;
        ASSERT_EQ(waveOutGetVolume(device, &volume), MMSYSERR_NOERROR) << c.name;
        EXPECT_EQ(volume, c.volume) << c.name;
        // The device's handle is passed where a device number normally goes, and the call must
        // accept it.
        ASSERT_EQ(waveOutGetDevCapsA(reinterpret_cast<UINT_PTR>(device), &caps, sizeof caps), MMSYSERR_NOERROR) << c.name;
        // A copy, since the case is constant and a header needs a writable pointer. The case's own
        // samples then serve to show that the device scaled elsewhere.
        std::vector<char> samples = c.samples;
        WAVEHDR header { samples.data(), static_cast<DWORD>(samples.size()), 0, 0, 0, 0, nullptr, 0 };
        Write(device, header);
        EXPECT_EQ(m_Audio->queued, c.heard) << c.name;
        EXPECT_EQ(samples, c.samples) << c.name << ": the program's buffer is not touched";
        // Lets the buffer finish, as the close would otherwise be refused as still playing.
        PlayAll();
        EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR) << c.name;
    }
    EXPECT_EQ(waveOutSetVolume(nullptr, 0), MMSYSERR_INVALHANDLE);
}

// The format chunk's fields laid out as the device takes them, its extension behind them.
std::vector<std::uint8_t> DeviceFormat(const std::vector<std::uint8_t>& chunk)
{
    // The first 18 bytes of the chunk are the basic fields. What lies beyond them is the
    // extension, so a chunk of 50 bytes gives 32 more bytes here.
    std::vector<std::uint8_t> block(sizeof(WAVEFORMATEX) + (chunk.size() > 18 ? chunk.size() - 18 : 0));
    // The extension size written through this pointer is worked out from the block, not read from
    // the chunk, so it matches the bytes that really follow.
    auto* format = reinterpret_cast<WAVEFORMATEX*>(block.data());
    // Puts the values together byte by byte, as the file stores the low byte first. The bytes 0x22
    // 0x56 give 0x5622, which is 22,050.
    const auto le16 = [&](std::size_t at) { return static_cast<WORD>(chunk[at] | chunk[at + 1] << 8); };
    const auto le32 = [&](std::size_t at) { return static_cast<DWORD>(le16(at) | le16(at + 2) << 16); };
    *format = WAVEFORMATEX { le16(0), le16(2), le32(4), le32(8), le16(12), le16(14), static_cast<WORD>(block.size() - sizeof(WAVEFORMATEX)) };
    std::copy(chunk.begin() + 18, chunk.end(), block.begin() + sizeof(WAVEFORMATEX));
    return block;
}

TEST_F(WaveOutFeeding, AdpcmReachesTheHostDecodedAsTheReferenceDecodes)
{
    for (const char* name : { "msadpcm-mono-22050", "imaadpcm-mono-22050" }) {
        *m_Audio = FakeAudio {};
        const std::vector<std::uint8_t> file = zq::test::ReadCorpusFile(std::string("wav/") + name + ".wav");
        const std::vector<std::uint8_t> reference = zq::test::ReadCorpusFile(std::string("wav/") + name + ".decoded-s16le.raw");
        const auto formatChunk = zq::writers::FindWaveChunk(file, "fmt ");
        const auto dataChunk = zq::writers::FindWaveChunk(file, "data");
        ASSERT_TRUE(formatChunk && dataChunk && !reference.empty()) << name << ": the corpus file is missing";
        std::vector<std::uint8_t> format = DeviceFormat(*formatChunk);
        HWAVEOUT device = Open(*reinterpret_cast<const WAVEFORMATEX*>(format.data()));
        ASSERT_NE(device, nullptr) << name;
        ASSERT_EQ(m_Audio->opened.size(), 1u) << name;
        // The stream is opened for the decoded sound of 16 bits, not for the 4 bits a sample takes
        // in the file.
        EXPECT_EQ(m_Audio->opened[0].bitsPerSample, 16) << name;

        // Buffers that cut blocks in two: a block's start waits in the device for its end.
        std::vector<std::uint8_t> data = *dataChunk;
        std::vector<WAVEHDR> headers;
        headers.reserve(data.size() / 700 + 1);
        for (std::size_t at = 0; at < data.size(); at += 700)
            headers.push_back(WAVEHDR { reinterpret_cast<LPSTR>(data.data() + at), static_cast<DWORD>(std::min<std::size_t>(700, data.size() - at)),
                0, 0, 0, 0, nullptr, 0 });
        // Writing starts only when the list is complete. The device works with the headers'
        // addresses, which must not move while they are queued.
        for (WAVEHDR& header : headers)
            Write(device, header);
        EXPECT_EQ(PlayAll().size(), headers.size()) << name;
        // The sizes are checked first because the comparison below reads as many bytes from the
        // queue as the reference has.
        ASSERT_EQ(m_Audio->queued.size(), reference.size()) << name;
        EXPECT_TRUE(std::equal(reference.begin(), reference.end(), reinterpret_cast<const std::uint8_t*>(m_Audio->queued.data()))) << name;
        EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR) << name;
    }
}

TEST_F(WaveOutFeeding, AnAdpcmBlockThatCannotBeDecodedIsSilence)
{
    ADPCMWAVEFORMAT adpcm {};
    adpcm.wfx = WAVEFORMATEX { WAVE_FORMAT_ADPCM, 1, 8000, 4096, 256, 4, 32 };
    // A block of 256 bytes holds (256 - 7) × 2 + 2 = 500 samples.
    adpcm.wSamplesPerBlock = 500;
    adpcm.wNumCoef = 7;
    HWAVEOUT device = Open(adpcm.wfx);
    ASSERT_NE(device, nullptr);
    // A predictor index past the seven pairs, and bytes that are noise otherwise.
    std::vector<char> block(256, static_cast<char>(0x5A));
    // The first byte of a mono block picks the pair of coefficients, and seven pairs allow 0 to 6.
    block[0] = 9;
    WAVEHDR header { block.data(), 256, 0, 0, 0, 0, nullptr, 0 };
    Write(device, header);
    EXPECT_EQ(PlayAll(), Done({ &header }));
    // 500 samples of 2 bytes each. Keeping the length means that sound after a bad block would
    // still come at its proper time.
    EXPECT_EQ(m_Audio->queued, std::vector<char>(500 * 2, 0)) << "the block's length of silence";
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

// Hostile blocks: the largest deltas and first samples, coefficients at the ends of their range,
// nibbles that grow the step every time. The samples stay within 16 bits and nothing overflows.
TEST_F(WaveOutFeeding, AdpcmBlocksOfExtremeValuesDecodeWithinRange)
{
    struct Case {
        const char* name;
        short coefficient1, coefficient2;
        // Fills the block behind its header. Each byte holds two signed 4-bit values, so 0x77 is 7
        // twice and 0x88 is -8 twice.
        std::uint8_t nibbles;
    };
    // The lowest coefficients are the hard case for the arithmetic: -32,768 × -32,768, added
    // twice, is 2,147,483,648, one more than a signed 32-bit number can hold.
    const Case cases[] = {
        { "the step grows on every nibble", 256, 0, 0x77 },
        { "negative nibbles grow it too", 512, -256, 0x88 },
        { "coefficients at their lowest", -32768, -32768, 0x80 },
        { "coefficients at their highest", 32767, 32767, 0x7F },
    };
    for (const Case& c : cases) {
        *m_Audio = FakeAudio {};
        ADPCMWAVEFORMAT adpcm {};
        adpcm.wfx = WAVEFORMATEX { WAVE_FORMAT_ADPCM, 1, 8000, 4096, 256, 4, 32 };
        adpcm.wSamplesPerBlock = 500;
        adpcm.wNumCoef = 7;
        // All seven pairs are the same, so the tested values are used whichever pair a block
        // names.
        for (ADPCMCOEFSET& pair : adpcm.aCoef)
            pair = ADPCMCOEFSET { c.coefficient1, c.coefficient2 };
        HWAVEOUT device = Open(adpcm.wfx);
        ASSERT_NE(device, nullptr) << c.name;
        // Predictor 0, delta 0x7FFF, both first samples -32768.
        std::vector<char> block(256, static_cast<char>(c.nibbles));
        const std::uint8_t header[7] = { 0, 0xFF, 0x7F, 0x00, 0x80, 0x00, 0x80 };
        std::copy(std::begin(header), std::end(header), block.begin());
        WAVEHDR buffer { block.data(), 256, 0, 0, 0, 0, nullptr, 0 };
        Write(device, buffer);
        EXPECT_EQ(PlayAll(), Done({ &buffer })) << c.name;
        // Only the length is compared, as the point is that the whole block is decoded and not
        // which samples come out.
        EXPECT_EQ(m_Audio->queued.size(), 500u * 2) << c.name;
        EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR) << c.name;
    }
}

TEST_F(WaveOut, PauseHoldsTheClockUntilTheRestart)
{
    const WAVEFORMATEX format = Pcm8Mono();
    HWAVEOUT device = nullptr;
    ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(m_Window), 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    TakeNotices();
    std::vector<char> data(2206);
    WAVEHDR first { data.data(), 1103, 0, 0, 0, 0, nullptr, 0 };
    WAVEHDR second { data.data() + 1103, 1103, 0, 0, 0, 0, nullptr, 0 };
    for (WAVEHDR* header : { &first }) {
        ASSERT_EQ(waveOutPrepareHeader(device, header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(device, header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    // Plays 50 of the first buffer's 101 ms before the pause.
    plat::AdvanceClock(50);
    ASSERT_EQ(waveOutPause(device), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutPrepareHeader(device, &second, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(device, &second, sizeof(WAVEHDR)), MMSYSERR_NOERROR) << "a paused device takes buffers";
    // Much longer than the 202 ms of both buffers, so a clock that ran on during the pause would
    // return them here.
    plat::AdvanceClock(5000);
    EXPECT_TRUE(TakeNotices().empty()) << "nothing plays while paused";
    ASSERT_EQ(waveOutRestart(device), MMSYSERR_NOERROR);
    plat::AdvanceClock(50);
    EXPECT_TRUE(TakeNotices().empty()) << "the first buffer had 51 ms left";
    // 50 ms before the pause and 51 after it make up the 101.
    plat::AdvanceClock(1);
    EXPECT_EQ(TakeNotices(), (std::vector<std::pair<UINT, LPARAM>> { { MM_WOM_DONE, reinterpret_cast<LPARAM>(&first) } }));
    // The second buffer gets its full 101 ms from the end of the first, although it was written
    // during the pause.
    plat::AdvanceClock(101);
    EXPECT_EQ(TakeNotices(), (std::vector<std::pair<UINT, LPARAM>> { { MM_WOM_DONE, reinterpret_cast<LPARAM>(&second) } }));
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

// Two devices play at once; the notices of one are removed, the other's stay, and the records say
// what each was given.
TEST_F(WaveOut, OneDevicesNoticesGoWithoutTheOthers)
{
    const WAVEFORMATEX format = Pcm8Mono();
    HWAVEOUT devices[2] {};
    std::vector<char> data { 1, 2, 3, 4 };
    // Both headers point at the same 4 bytes, which is fine because the devices only read them.
    // The headers must be separate, since each carries its own flags.
    WAVEHDR headers[2] { { data.data(), 4, 0, 0, 0, 0, nullptr, 0 }, { data.data(), 4, 0, 0, 0, 0, nullptr, 0 } };
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(waveOutOpen(&devices[i], WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(m_Window), 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutPrepareHeader(devices[i], &headers[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(devices[i], &headers[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    // Four bytes last less than a millisecond, so both buffers have finished by now.
    plat::AdvanceClock(10);
    MSG peeked;
    // The filter matches none of the wave notices and nothing is removed. The peek gives the
    // finished buffers a chance to post their notices, so that the removal below has them to deal
    // with.
    PeekMessageA(&peeked, m_Window, 0xFFFF, 0xFFFF, PM_NOREMOVE);
    plat::RemoveWaveNotices(devices[0]);
    MSG message;
    // Gathers the handles, which TakeNotices does not keep, to tell whose notices are left.
    std::vector<WPARAM> left;
    while (PeekMessageA(&message, m_Window, MM_WOM_OPEN, MM_WOM_DONE, PM_REMOVE))
        left.push_back(message.wParam);
    EXPECT_EQ(left, (std::vector<WPARAM> { reinterpret_cast<WPARAM>(devices[1]), reinterpret_cast<WPARAM>(devices[1]) }))
        << "the second device's open and done notices stay";

    ASSERT_EQ(waveOutClose(devices[0]), MMSYSERR_NOERROR);
    // Read after the first device has closed, so a record has to outlast its device. The records
    // stand in the order of opening.
    const std::vector<plat::WaveDeviceRecord> records = plat::WaveDeviceRecords();
    ASSERT_EQ(records.size(), 2u);
    std::uint64_t hash = 0xCBF29CE484222325ull;
    // Works out the expected hash over the written bytes in order, the product wrapping at 64
    // bits. The cast keeps a negative char from spreading its sign into the upper bits.
    for (char byte : data)
        hash = (hash ^ static_cast<std::uint8_t>(byte)) * 0x100000001B3ull;
    EXPECT_EQ(records[0].device, devices[0]);
    EXPECT_EQ(records[0].hash, hash);
    EXPECT_EQ(records[0].bytesWritten, 4u);
    EXPECT_EQ(records[0].buffersWritten, 1u);
    // The buffer counts as played even though its done notice was removed before anyone read it.
    EXPECT_EQ(records[0].buffersPlayed, 1u);
    EXPECT_FALSE(records[0].open);
    EXPECT_TRUE(records[1].open);
    EXPECT_EQ(waveOutClose(devices[1]), MMSYSERR_NOERROR);
}

}
