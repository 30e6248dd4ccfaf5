// The sample title's ambient sounds in the real program: the crossing's wind starts once a page
// change shows the crossing, gives way while the dragonfly's birdsong plays and comes back after
// it, turns into the stream's crickets when the stream takes the crossing's place and back into
// the wind when Back returns there through a link, and stops when the forest, which has no sound,
// does.
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"
#include "tools/driver/ProgramDriver.h"
#include "tools/writers/WaveWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using zq::driver::DriverSound;

constexpr int kCrossing = 61;
// Points of the crossing's panel: its four hotspots (fern, dragonfly, leaf, acorn) and a probe
// with no object left of it or above it; the stream's Back button.
const std::pair<int, int> kFern { 80, 90 };
const std::pair<int, int> kDragonfly { 260, 100 };
const std::pair<int, int> kLeaf { 400, 100 };
const std::pair<int, int> kAcorn { 500, 75 };
const std::pair<int, int> kProbe { 600, 300 };
const std::pair<int, int> kStreamBack { 60, 415 };

class AmbientSoundProgram : public zqtest::SamplePageProgram {
protected:
    // The hash and length of a sample sound's "data" chunk, as the device records report them.
    std::pair<std::uint64_t, std::size_t> SoundData(const std::string& file)
    {
        std::ifstream in(m_Program.Host("nature/" + file), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto data = zq::writers::FindWaveChunk(bytes, "data");
        EXPECT_TRUE(data.has_value()) << file << " is not in the sample's data directory";
        const std::vector<std::uint8_t> samples = data.value_or(std::vector<std::uint8_t> {});
        return { zq::driver::WaveBytesHash(samples.data(), samples.size()), samples.size() };
    }

    std::vector<DriverSound> Sounds()
    {
        const auto sounds = m_Program.Sounds();
        EXPECT_TRUE(sounds) << m_Program.Error();
        return sounds.value_or(std::vector<DriverSound> {});
    }

    static bool AnyOpen(const std::vector<DriverSound>& sounds)
    {
        return std::any_of(sounds.begin(), sounds.end(), [](const DriverSound& sound) { return sound.open; });
    }
};

TEST_F(AmbientSoundProgram, PageChangesStartChangeAndStopTheAmbientSoundAndOtherSoundsMakeItGiveWay)
{
    const std::string start = zqtest::SampleStartArgument(kCrossing);
    ASSERT_NE(start, "/start=0") << "the crossing is not among the sample's start pages";
    StartOn(start, false, kProbe);
    if (HasFatalFailure() || IsSkipped())
        return;
    const auto wind = SoundData("ambient/dcr1s.wav");
    const auto crickets = SoundData("ambient/der1s.wav");
    const auto birdsong = SoundData("crossing/birdsong.wav");
    const auto count = [](const std::vector<DriverSound>& sounds, std::size_t from, std::pair<std::uint64_t, std::size_t> data) {
        return std::count_if(sounds.begin() + static_cast<std::ptrdiff_t>(std::min(from, sounds.size())), sounds.end(),
            [&](const DriverSound& sound) { return sound.hash == data.first && sound.bytesWritten == data.second; });
    };

    std::vector<DriverSound> sounds = Sounds();
    EXPECT_EQ(count(sounds, 0, wind), 0) << "the first page comes without its ambient sound";
    EXPECT_FALSE(AnyOpen(sounds));

    // The fern changes to the crossing itself: its wind loops.
    ClickAt(kFern);
    ASSERT_TRUE(m_Program.Run(1500)) << m_Program.Error();
    sounds = Sounds();
    EXPECT_GE(count(sounds, 0, wind), 2) << "the wind played whole, over and over";
    ASSERT_FALSE(sounds.empty());
    EXPECT_TRUE(sounds.back().open) << "and plays on";

    // The dragonfly's birdsong: the wind falls silent while it sings and comes back after it.
    std::size_t mark = sounds.size();
    ClickAt(kDragonfly);
    ASSERT_TRUE(m_Program.Run(1500)) << m_Program.Error();
    sounds = Sounds();
    const auto song = std::find_if(sounds.begin() + static_cast<std::ptrdiff_t>(mark), sounds.end(),
        [&](const DriverSound& sound) { return sound.hash == birdsong.first && sound.bytesWritten == birdsong.second; });
    ASSERT_NE(song, sounds.end()) << "the birdsong played whole";
    EXPECT_EQ(std::count_if(sounds.begin(), sounds.begin() + static_cast<std::ptrdiff_t>(mark), [](const DriverSound& s) { return s.open; }), 0)
        << "the wind that played before the song was stopped";
    const std::size_t songAt = static_cast<std::size_t>(song - sounds.begin());
    EXPECT_LE(std::count_if(sounds.begin() + static_cast<std::ptrdiff_t>(mark), song, [&](const DriverSound& s) { return s.hash == wind.first; }), 1)
        << "no wind between the click and the song but the round that began while the button was down";
    EXPECT_GE(count(sounds, songAt + 1, wind), 1) << "the wind came back after the song";
    EXPECT_TRUE(sounds.back().open);

    // The leaf leads to the stream, whose crickets take the wind's place.
    mark = sounds.size();
    ClickAt(kLeaf);
    ASSERT_TRUE(m_Program.Run(1500)) << m_Program.Error();
    sounds = Sounds();
    EXPECT_GE(count(sounds, mark, crickets), 2) << "the crickets loop on the stream";
    EXPECT_EQ(count(sounds, mark + 1, wind), 0) << "the wind stopped";
    EXPECT_EQ(std::count_if(sounds.begin(), sounds.end(), [](const DriverSound& s) { return s.open; }), 1) << "one sound plays";

    // The stream's Back button returns through the link to the crossing: the link's page change
    // fades the crickets, and the crossing's wind starts as the link ends.
    mark = Sounds().size();
    ClickAt(kStreamBack);
    ASSERT_TRUE(m_Program.Run(1500)) << m_Program.Error();
    sounds = Sounds();
    EXPECT_GE(count(sounds, mark, wind), 1) << "the wind again";
    EXPECT_EQ(std::count_if(sounds.begin(), sounds.end(), [](const DriverSound& s) { return s.open; }), 1) << "the crickets stopped";
    ASSERT_FALSE(sounds.empty());
    EXPECT_TRUE(sounds.back().open) << "the wind plays on";

    // The acorn leads to the silent forest.
    ClickAt(kAcorn);
    ASSERT_TRUE(m_Program.Run(500)) << m_Program.Error();
    mark = Sounds().size();
    ASSERT_TRUE(m_Program.Run(2000)) << m_Program.Error();
    sounds = Sounds();
    EXPECT_FALSE(AnyOpen(sounds)) << "the forest has no ambient sound";
    EXPECT_EQ(sounds.size(), mark) << "and nothing started";
}

}
