// Wave file streaming: every corpus file plays through the device to its end with every byte of
// its sound handed over once and in order (ADPCM decoded as the reference decodes it); files that
// do not hold together do not open, with their code; the sound's length counts only what plays,
// so a dropped last piece, a file cut after its preload and a sound with nothing to play all
// reach the end; a replay plays every byte again; stopping one stream leaves another's notices.
#include "media/WaveStream.h"
#include "tests/support/Corpus.h"
#include "tests/support/MediaTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

using zq::writers::WaveChunk;
using zq::writers::WaveFormatBytes;
using zq::writers::WriteWave;

using StreamPtr = ZQCWaveStreamPtr;

// Fixture for the stream tests. The tests drive simulated time themselves: playing only queues
// buffers, and nothing comes back until PumpStreams moves the clock and passes each device notice
// to RefillWaveBuffer. Streams are locals of the tests, so they go before the fixture and the
// bytes it keeps.
class WaveStream : public zqtest::SoundTest {
protected:
    // Opens a stream over bytes in memory, with no file name. The bytes are copied into m_Kept
    // first, so callers may pass a temporary and the stream still has valid memory to read while
    // it plays.
    StreamPtr OpenBytes(const std::vector<std::uint8_t>& bytes, std::uint16_t& code)
    {
        m_Kept.push_back(bytes);
        // The pointer must come from the kept copy, not from the argument. Later calls may move
        // the outer vector's elements, but a moved inner vector keeps its heap block, so earlier
        // streams' pointers stay good.
        return OpenWaveStream(nullptr, code, m_Kept.back().data(), static_cast<DWORD>(m_Kept.back().size()));
    }

    // Plays the stream to its end, each notice refilling it as the wave media does.
    bool PlayToEnd(ZQCWaveStream* stream)
    {
        // Starts as a failure code, so a play that returns true without setting the code also
        // counts as failed.
        std::uint16_t code = kWaveNoFormat;
        if (!PlayWaveStream(stream, m_Frame, code) || code != kWaveOk)
            return false;
        // The state is tested before any message is taken, so a stream with nothing to play,
        // finished as soon as it is started, gives true at once.
        return PumpStreams({ stream }, [stream] { return stream->m_State == kWaveFinished; });
    }

    // Runs the message queue and the clock until done holds. Waiting messages are all taken before
    // time moves on, so a buffer is refilled at the time its notice came and the device does not
    // run dry because of the test.
    bool PumpStreams(std::vector<ZQCWaveStream*> streams, const std::function<bool()>& done)
    {
        // The bound turns a stream that never finishes into a failed test instead of a hang. With
        // an empty queue the steps cover 100,000 * 10 ms, or 1,000 seconds, far beyond the sounds
        // built here.
        for (int step = 0; step < 100000; ++step) {
            if (done())
                return true;
            MSG message;
            if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                // Each notice is offered to every stream in the list, so RefillWaveBuffer has to
                // recognise the headers of its own stream. Other messages are taken off the queue
                // and dropped, not dispatched.
                if (message.message == MM_WOM_DONE)
                    for (ZQCWaveStream* stream : streams)
                        RefillWaveBuffer(stream, reinterpret_cast<WAVEHDR*>(message.lParam));
                continue;
            }
            // Reached only when the queue is empty. A step of 10 ms is small against a 400 ms
            // buffer, so notices come in a few at a time.
            plat::AdvanceClock(10);
        }
        return false;
    }

    // One entry for each OpenBytes call, kept until the test ends; removing an entry earlier would
    // pull the bytes from under a stream still open.
    std::vector<std::vector<std::uint8_t>> m_Kept;
};

TEST_F(WaveStream, EveryCorpusFilePlaysToItsEndWithEveryByteHandedOverOnce)
{
    ASSERT_TRUE(zq::test::MapCorpusDrive("wav"));
    for (const char* name : { "pcm8-mono-11025", "pcm16-mono-22050", "pcm16-stereo-22050", "pcm16-stereo-44100", "short-20ms",
             "msadpcm-mono-22050", "imaadpcm-mono-22050" }) {
        const std::vector<std::uint8_t> file = zq::test::ReadCorpusFile(std::string("wav/") + name + ".wav");
        // The expected bytes are found by the writers' own chunk search, not by the stream's
        // parser, so an error in the parser cannot hide on both sides of the comparison.
        const auto data = zq::writers::FindWaveChunk(file, "data");
        ASSERT_TRUE(data.has_value()) << name << ": the corpus file is missing";
        std::uint16_t code = kWaveNoFormat;
        // Opened by its path, so this test covers reading from a file, where most of the others
        // read from memory.
        StreamPtr stream(OpenWaveStream(zq::test::CorpusWindowsPath(std::string("wav/") + name + ".wav").c_str(), code));
        ASSERT_NE(stream, nullptr) << name;
        EXPECT_EQ(code, kWaveOk) << name;
        EXPECT_EQ(GetWaveStreamLength(stream.get()), data->size()) << name;
        EXPECT_GT(stream->m_SampleCount, 0) << name;
        ASSERT_TRUE(PlayToEnd(stream.get())) << name;
        EXPECT_EQ(GetWaveStreamPosition(stream.get()), data->size()) << name;
        const plat::WaveDeviceRecord device = LastDevice();
        EXPECT_EQ(device.bytesWritten, data->size()) << name;
        // The hash is compared with the data chunk as stored, for the ADPCM files too. The byte
        // count alone would miss buffers handed over in the wrong order or one sent twice in place
        // of another.
        EXPECT_EQ(device.hash, Hash(*data)) << name << ": the bytes reach the device in order";
        EXPECT_EQ(device.buffersPlayed, device.buffersWritten) << name;
        EXPECT_FALSE(device.open) << name << ": the device closes after the last buffer";
    }
}

// 400 ms of sound per buffer in whole blocks; 44.1 kHz stereo would pass the 16-bit length, so it
// keeps the largest whole-block size below it instead of wrapping round.
TEST_F(WaveStream, BuffersHold400MillisecondsOfWholeBlocksWithinSixteenBits)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> format;
        std::uint32_t bufferSize;
    };
    const std::vector<std::uint8_t> adpcmExtension { 0xF4, 0x03, 7, 0, 0, 1, 0, 0, 0, 2, 0, 0xFF, 0, 0, 0, 0, 0xC0, 0, 0x40, 0, 0xF0, 0, 0, 0,
        0xCC, 1, 0x30, 0xFF, 0x88, 1, 0x18, 0xFF };
    // Each size is the byte rate times 0.4, rounded down to whole blocks. For 512-byte blocks,
    // 11,156 * 0.4 is 4,462, which holds 8 blocks, or 4,096. For 2,048-byte blocks, 4,096 * 0.4 is
    // 1,638, less than one block, so the minimum of two applies and gives 4,096. For 44.1 kHz
    // stereo, 70,560 is cut to 65,532, the last multiple of 4 below 65,536.
    const Case cases[] = {
        { "8-bit mono 11,025 Hz", WaveFormatBytes(1, 1, 11025, 11025, 1, 8), 4410 },
        { "16-bit stereo 22,050 Hz", WaveFormatBytes(1, 2, 22050, 88200, 4, 16), 35280 },
        { "16-bit stereo 44,100 Hz keeps below 65,536", WaveFormatBytes(1, 2, 44100, 176400, 4, 16), 65532 },
        { "MS ADPCM of 512-byte blocks", WaveFormatBytes(2, 1, 22050, 11156, 512, 4, adpcmExtension), 4096 },
        { "at least two blocks", WaveFormatBytes(2, 1, 8000, 4096, 2048, 4, adpcmExtension), 4096 },
    };
    for (const Case& c : cases) {
        std::uint16_t code = 0;
        // The fact chunk is there for the compressed cases, which do not open without a sample
        // count; the PCM cases open with it just the same. Only the buffer size is looked at, so
        // 64 bytes of data are enough.
        StreamPtr stream = OpenBytes(WriteWave({ { "fmt ", c.format }, { "fact", { 1, 0, 0, 0 } }, { "data", std::vector<std::uint8_t>(64) } }), code);
        ASSERT_NE(stream, nullptr) << c.name;
        EXPECT_EQ(stream->m_BufferSize, c.bufferSize) << c.name;
    }
}

TEST_F(WaveStream, FilesThatDoNotHoldTogetherDoNotOpen)
{
    const std::vector<std::uint8_t> pcm = WaveFormatBytes(1, 1, 11025, 11025, 1, 8);
    const std::vector<std::uint8_t> sound(100, 0x80);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        std::uint16_t code;
    };
    // Only a missing format has a code of its own; the other cases share kWaveBadFile. The two
    // long data chunks hold 100 bytes and claim 5,000. In the second, the 6,000 given for the form
    // makes room for the claim, so only the end of the file can refuse it.
    const Case cases[] = {
        { "no format chunk", WriteWave({ { "data", sound } }), kWaveNoFormat },
        { "no data chunk", WriteWave({ { "fmt ", pcm } }), kWaveBadFile },
        { "a data chunk past the form", WriteWave({ { "fmt ", pcm }, { "data", sound, 5000 } }), kWaveBadFile },
        { "a data chunk past the file", WriteWave({ { "fmt ", pcm }, { "data", sound, 5000 } }, 6000), kWaveBadFile },
        { "a format too short", WriteWave({ { "fmt ", std::vector<std::uint8_t>(pcm.begin(), pcm.begin() + 10) }, { "data", sound } }), kWaveBadFile },
        { "a rate of 0", WriteWave({ { "fmt ", WaveFormatBytes(1, 1, 0, 11025, 1, 8) }, { "data", sound } }), kWaveBadFile },
        { "a byte rate of 0", WriteWave({ { "fmt ", WaveFormatBytes(1, 1, 11025, 0, 1, 8) }, { "data", sound } }), kWaveBadFile },
        { "a block of 0", WriteWave({ { "fmt ", WaveFormatBytes(1, 1, 11025, 11025, 0, 8) }, { "data", sound } }), kWaveBadFile },
        { "compressed without a sample count", WriteWave({ { "fmt ", WaveFormatBytes(2, 1, 11025, 5000, 256, 4, std::vector<std::uint8_t>(32)) },
            { "data", sound } }), kWaveBadFile },
        { "no RIFF form", std::vector<std::uint8_t>(40, 0), kWaveBadFile },
    };
    for (const Case& c : cases) {
        // Starts as success, so a refusal that forgets to set its code fails the comparison below.
        std::uint16_t code = kWaveOk;
        EXPECT_EQ(OpenBytes(c.file, code), nullptr) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
    }
}

// The data is 1,587,600 bytes, and times 44,100 that is about 70 thousand million, over 16 times
// what 32 bits hold. Wrapped and then divided by the byte rate, it would give 7,333 samples
// instead of 396,900.
TEST_F(WaveStream, TheFirstFormatCountsAndSampleCountsNeedNo32BitProduct)
{
    // Nine seconds of 44.1 kHz 16-bit stereo: the data length times the rate passes 32 bits.
    const std::vector<std::uint8_t> nineSeconds(9 * 176400, 0);
    std::uint16_t code = kWaveNoFormat;
    StreamPtr stream = OpenBytes(WriteWave({ { "fmt ", WaveFormatBytes(1, 2, 44100, 176400, 4, 16) },
                                     { "fmt ", WaveFormatBytes(1, 1, 8000, 8000, 1, 8) }, { "data", nineSeconds } }),
        code);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->m_SampleCount, 9 * 44100);
    EXPECT_EQ(stream->m_Format->nSamplesPerSec, 44100u) << "a later format chunk is passed over";
}

// The sound's length counts only the bytes that play, so its end is reached and the device
// closes: the last piece of one block, a file cut after its preload, nothing to play at all.
TEST_F(WaveStream, TheLengthCountsOnlyWhatPlays)
{
    // One 400 ms buffer of the 8-bit mono format below, 11,025 * 0.4. The stereo format has four
    // times the byte rate, hence the 17,640 in its case.
    const std::uint32_t buffer = 4410;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        std::uint32_t played;
        bool writes;
    };
    const std::vector<std::uint8_t> pcm = WaveFormatBytes(1, 1, 11025, 11025, 1, 8);
    const std::vector<std::uint8_t> stereo = WaveFormatBytes(1, 2, 11025, 44100, 4, 16);
    // A final piece of a single block is left out of the length: 4,410 * 6 + 1 bytes play as
    // 26,460, and one sample alone plays as 0. The cut file claims 44,100 bytes and holds 30,870.
    // It still opens because the five preloaded buffers are whole, unlike a file that ends inside
    // its preload.
    const Case cases[] = {
        { "a last piece of one 8-bit sample after the preload", WriteWave({ { "fmt ", pcm }, { "data", Samples(buffer * 6 + 1) } }), buffer * 6, true },
        { "a last piece of one stereo block", WriteWave({ { "fmt ", stereo }, { "data", Samples(17640 * 6 + 4) } }), 17640 * 6, true },
        { "a last piece of one block in the preload", WriteWave({ { "fmt ", pcm }, { "data", Samples(buffer * 2 + 1) } }), buffer * 2, true },
        { "a file cut after its preload", WriteWave({ { "fmt ", pcm }, { "data", Samples(buffer * 7), buffer * 10 } }, buffer * 10 + 100),
            buffer * 7, true },
        { "no sound at all", WriteWave({ { "fmt ", pcm }, { "data", {} } }), 0, false },
        { "one sample", WriteWave({ { "fmt ", pcm }, { "data", { 0x80 } } }), 0, false },
    };
    for (const Case& c : cases) {
        std::uint16_t code = kWaveNoFormat;
        StreamPtr stream = OpenBytes(c.file, code);
        ASSERT_NE(stream, nullptr) << c.name;
        EXPECT_TRUE(PlayToEnd(stream.get())) << c.name << ": the stream finishes";
        // Read after the play, since the cut file claims more than it holds. Length and position
        // must agree at the end, or a caller waiting for the position to reach the length would
        // wait for ever.
        EXPECT_EQ(GetWaveStreamLength(stream.get()), c.played) << c.name;
        EXPECT_EQ(GetWaveStreamPosition(stream.get()), c.played) << c.name;
        EXPECT_EQ(stream->m_Device, nullptr) << c.name;
        EXPECT_EQ(LastDevice().bytesWritten, c.played) << c.name;
        EXPECT_EQ(LastDevice().buffersWritten > 0, c.writes) << c.name;
    }
}

// Files whose fields the device cannot take, or whose blocks do not fit their sound: each opens or
// is refused cleanly, and a stream that opens either does not start or plays to its end.
TEST_F(WaveStream, HostileFormatsOpenOrAreRefusedAndNeverHang)
{
    const std::vector<std::uint8_t> sound = Samples(4410 * 7 + 3);
    // The extension agrees with itself: it names 7 pairs and has room for 7 of 4 bytes each, 32
    // bytes in all. That leaves the data of its case as the only bad part.
    std::vector<std::uint8_t> msExtension { 0xF4, 0x01, 7, 0 };
    msExtension.resize(4 + 7 * 4);
    const std::vector<std::uint8_t> count { 0x10, 0, 0, 0 };
    const std::vector<std::uint8_t> pcm = WaveFormatBytes(1, 1, 11025, 11025, 1, 8);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        // False covers both a refusal at the open and a stream that opens but does not start; true
        // demands a start and a finish.
        bool plays;
    };
    const Case cases[] = {
        { "no channels", WriteWave({ { "fmt ", WaveFormatBytes(1, 0, 11025, 11025, 1, 8) }, { "data", sound } }), false },
        { "65,535 channels", WriteWave({ { "fmt ", WaveFormatBytes(1, 0xFFFF, 11025, 11025, 0xFFFF, 8) }, { "data", sound } }), false },
        { "a block wider than the sound", WriteWave({ { "fmt ", WaveFormatBytes(1, 1, 11025, 11025, 30000, 8) }, { "data", sound } }), false },
        { "a format without bits per sample",
            WriteWave({ { "fmt ", std::vector<std::uint8_t>(pcm.begin(), pcm.begin() + 14) }, { "data", sound } }),
            false },
        { "an extension longer than its chunk", WriteWave({ { "fmt ", WaveFormatBytes(2, 1, 11025, 5000, 256, 4, std::vector<std::uint8_t> { 0xF4, 1 }) },
                                                   { "fact", count }, { "data", sound } }),
            false },
        { "MS ADPCM with no coefficient pairs", WriteWave({ { "fmt ", WaveFormatBytes(2, 1, 11025, 5000, 256, 4, std::vector<std::uint8_t> { 0xF4, 1, 0, 0 }) },
                                                    { "fact", count }, { "data", sound } }),
            false },
        { "MS ADPCM whose predictors are all past the table",
            WriteWave({ { "fmt ", WaveFormatBytes(2, 1, 11025, 5000, 256, 4, msExtension) }, { "fact", count },
                { "data", std::vector<std::uint8_t>(256 * 40 + 100, 0xEE) } }),
            true },
        { "IMA ADPCM with a step index past the table",
            WriteWave({ { "fmt ", WaveFormatBytes(0x11, 2, 11025, 5000, 256, 4, std::vector<std::uint8_t> { 0xF9, 0 }) }, { "fact", count },
                { "data", std::vector<std::uint8_t>(256 * 40 + 17, 0xFF) } }),
            true },
        { "an odd chunk before an odd data chunk",
            WriteWave({ { "fmt ", WaveFormatBytes(1, 1, 11025, 11025, 1, 8) }, { "LIST", { 1, 2, 3 } }, { "data", Samples(4410 * 6 + 1) } }), true },
        { "a data chunk whose last pad byte is missing",
            [] {
                // 4,410 * 6 + 3 is an odd length, so RIFF puts a pad byte after the data. Dropping
                // the file's last byte takes that pad and no sound, which is why this file must
                // still play.
                std::vector<std::uint8_t> file = WriteWave({ { "fmt ", WaveFormatBytes(1, 1, 11025, 11025, 1, 8) }, { "data", Samples(4410 * 6 + 3) } });
                file.pop_back();
                return file;
            }(),
            true },
    };
    for (const Case& c : cases) {
        std::uint16_t code = kWaveOk;
        StreamPtr stream = OpenBytes(c.file, code);
        if (stream == nullptr) {
            EXPECT_NE(code, kWaveOk) << c.name;
            EXPECT_FALSE(c.plays) << c.name;
            continue;
        }
        const bool started = static_cast<bool>(PlayWaveStream(stream.get(), m_Frame, code));
        EXPECT_EQ(started, c.plays) << c.name << " (code " << code << ")";
        if (started) {
            // Pumps directly, because PlayToEnd would start the stream a second time.
            EXPECT_TRUE(PumpStreams({ stream.get() }, [&] { return stream->m_State == kWaveFinished; })) << c.name;
        }
        // Checked for streams that did not start as well, so a failed start may not leave a
        // position beyond the length.
        EXPECT_LE(GetWaveStreamPosition(stream.get()), GetWaveStreamLength(stream.get())) << c.name;
    }
}

TEST_F(WaveStream, AReplayPlaysEveryByteAgain)
{
    // Seven buffers: five preloaded, two read as the first come back.
    const std::vector<std::uint8_t> sound = Samples(4410 * 7);
    m_Drive.WriteFile("long.wav", zq::writers::PcmWave(1, 11025, 8, sound));
    std::uint16_t code = kWaveNoFormat;
    StreamPtr stream(OpenWaveStream("Q:\\long.wav", code));
    ASSERT_NE(stream, nullptr);
    for (int play = 1; play <= 2; ++play) {
        // Rewinding comes before the first play too, so a rewind of a stream not yet played has to
        // work and leave its preload usable.
        ASSERT_TRUE(RewindWaveStream(stream.get(), false)) << "play " << play;
        ASSERT_TRUE(PlayToEnd(stream.get())) << "play " << play;
        // The count is for one play: it must be 30,870 again the second time and not a running
        // total of 61,740, so each play has a device record of its own.
        EXPECT_EQ(LastDevice().bytesWritten, sound.size()) << "play " << play;
        EXPECT_EQ(LastDevice().hash, Hash(sound)) << "play " << play;
    }
    // A sound the preload holds whole closes its file at once and replays without it.
    m_Drive.WriteFile("short.wav", zq::writers::PcmWave(1, 11025, 8, Samples(1000)));
    StreamPtr shortStream(OpenWaveStream("Q:\\short.wav", code));
    ASSERT_NE(shortStream, nullptr);
    EXPECT_EQ(shortStream->m_File, nullptr);
    for (int play = 1; play <= 2; ++play) {
        ASSERT_TRUE(RewindWaveStream(shortStream.get(), false));
        ASSERT_TRUE(PlayToEnd(shortStream.get()));
        EXPECT_EQ(LastDevice().hash, Hash(Samples(1000))) << "play " << play;
    }
}

TEST_F(WaveStream, StoppingOneStreamLeavesAnotherPlayingToItsEnd)
{
    std::uint16_t code = kWaveNoFormat;
    // Eight buffers are three more than the preload, so the second stream can reach its end only
    // if its notices keep coming and refill it.
    const std::vector<std::uint8_t> sound = Samples(4410 * 8);
    StreamPtr first = OpenBytes(zq::writers::PcmWave(1, 11025, 8, sound), code);
    StreamPtr second = OpenBytes(zq::writers::PcmWave(1, 11025, 8, sound), code);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(PlayWaveStream(first.get(), m_Frame, code));
    ASSERT_TRUE(PlayWaveStream(second.get(), m_Frame, code));
    // Both devices have returned a buffer whose notice still waits when the first stops.
    plat::AdvanceClock(450);
    MSG peeked;
    // The filter matches no wave notice and PM_NOREMOVE takes nothing, so this call lets the queue
    // catch up with the clock while leaving the notices in it for StopWaveStream to deal with.
    PeekMessageA(&peeked, nullptr, 0xFFFF, 0xFFFF, PM_NOREMOVE);
    ASSERT_TRUE(StopWaveStream(first.get()));
    EXPECT_EQ(first->m_State, kWaveFinished);
    // The stopped stream stays in the list on purpose: a notice of its own left in the queue would
    // reach RefillWaveBuffer and could move its position from 0.
    ASSERT_TRUE(PumpStreams({ first.get(), second.get() }, [&] { return second->m_State == kWaveFinished; }))
        << "the second stream's notices were kept";
    EXPECT_EQ(GetWaveStreamPosition(second.get()), sound.size());
    // Its device had 450 ms, enough for one 400 ms buffer, yet the position is 0: it counts
    // buffers whose notice was handled, not time played.
    EXPECT_EQ(GetWaveStreamPosition(first.get()), 0u) << "nothing came back to the stopped one";
}

TEST_F(WaveStream, PauseHoldsTheSoundAndResumeFinishesIt)
{
    std::uint16_t code = kWaveNoFormat;
    StreamPtr stream = OpenBytes(zq::writers::PcmWave(1, 11025, 8, Samples(4410 * 2)), code);
    ASSERT_TRUE(PlayWaveStream(stream.get(), m_Frame, code));
    ASSERT_TRUE(PauseWaveStream(stream.get()));
    // The pump is expected to run out of steps here. It gives an 800 ms sound 1,000 seconds of
    // clock, so a device that was still running would surely have returned a buffer.
    EXPECT_FALSE(PumpStreams({ stream.get() }, [&] { return GetWaveStreamPosition(stream.get()) > 0; }))
        << "a paused stream gets nothing back";
    ASSERT_TRUE(ResumeWaveStream(stream.get()));
    EXPECT_TRUE(PumpStreams({ stream.get() }, [&] { return stream->m_State == kWaveFinished; }));
    EXPECT_EQ(GetWaveStreamPosition(stream.get()), 4410u * 2);
}

TEST_F(WaveStream, VolumeHelpersWorkOnTheStreamsDevice)
{
    std::uint16_t code = kWaveNoFormat;
    StreamPtr stream = OpenBytes(zq::writers::PcmWave(1, 11025, 8, Samples(4410 * 2)), code);
    ASSERT_TRUE(PlayWaveStream(stream.get(), m_Frame, code));
    EXPECT_TRUE(WaveDeviceHasVolume(&stream->m_Device));
    // The two sides differ so that swapped channels would show.
    ASSERT_TRUE(SetWaveVolume(&stream->m_Device, 0x1234, 0x5678));
    std::uint16_t left = 0;
    std::uint16_t right = 0;
    ASSERT_TRUE(GetWaveVolume(&stream->m_Device, left, right));
    EXPECT_EQ(left, 0x1234);
    EXPECT_EQ(right, 0x5678);
    // Set ahead of the fades because a fade takes its whole time inside one call, where the test
    // cannot call AdvanceClock.
    plat::SetClockSpinStep(1);
    EXPECT_TRUE(FadeWaveVolume(&stream->m_Device, 0)) << "no time to fade: silence at once";
    ASSERT_TRUE(GetWaveVolume(&stream->m_Device, left, right));
    // The sum is zero only if both sides are: the 16-bit values are widened to int before they are
    // added, so they cannot wrap.
    EXPECT_EQ(left + right, 0);
    // Back to full volume, since the fade before left silence and a second fade from there would
    // prove nothing.
    ASSERT_TRUE(SetWaveVolume(&stream->m_Device, 0xFFFF, 0xFFFF));
    EXPECT_TRUE(FadeWaveVolume(&stream->m_Device, 300));
    ASSERT_TRUE(GetWaveVolume(&stream->m_Device, left, right));
    EXPECT_EQ(left + right, 0);
    HWAVEOUT none = nullptr;
    EXPECT_FALSE(FadeWaveVolume(&none, 10)) << "no device, no volume";
}


// The window of a sound whose end closes it: a notice of its device lets the stream go.
LRESULT CALLBACK ClosingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window's user data holds the address of the test's StreamPtr, or 0 when there is none,
    // and then the notice is passed over. The reset destroys the stream while FadeWaveVolume is
    // still on the call stack, and leaves the pointer null for later notices.
    if (message == MM_WOM_DONE)
        if (auto* stream = reinterpret_cast<StreamPtr*>(GetWindowLongPtrA(window, GWLP_USERDATA)))
            stream->reset();
    return DefWindowProcA(window, message, wParam, lParam);
}

// A fade passes notices on, and the one it passes may close the stream whose device it fades:
// the fade then ends with false and reads nothing of the stream again.
TEST_F(WaveStream, AFadeWhoseNoticeClosesTheStreamEnds)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = ClosingWindowProc;
    wc.lpszClassName = "ZqTestClosingSound";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, wc.lpszClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    std::uint16_t code = kWaveNoFormat;
    StreamPtr stream = OpenBytes(zq::writers::PcmWave(1, 11025, 8, Samples(4410 * 2)), code);
    // Played to this window and not to m_Frame, so that its notices reach ClosingWindowProc.
    ASSERT_TRUE(PlayWaveStream(stream.get(), window, code));
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&stream));
    plat::SetClockSpinStep(1);
    // The fade asks for 2,000 ms and the first buffer is back after 400, so the closing notice
    // falls well inside it. The argument points into the stream itself and dangles from that
    // moment.
    EXPECT_FALSE(FadeWaveVolume(&stream->m_Device, 2000));
    EXPECT_EQ(stream, nullptr) << "the notice closed the stream during the fade";
    // The user data is the address of a local variable, so it is cleared before the window goes; a
    // notice handled after this finds 0 and touches nothing.
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
}

}
