// The sample title's sounds in the real program, driven from outside: the meadow plays its
// birdsong once as it opens, every byte of it reaching the wave device in order; the pond plays
// its brook again and again until the program goes to an icon, which stops it.
#include "platform/win32/User.h"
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
using zq::driver::ProgramDriver;

class SoundProgram : public testing::Test {
protected:
    void SetUp() override
    {
        if (zq::driver::DefaultTorvoBinary().empty())
            GTEST_SKIP() << "the build did not say where the torvo binary is";
    }

    // The hash and length of a sample sound's "data" chunk, as the device records report them.
    static std::pair<std::uint64_t, std::size_t> SoundData(const ProgramDriver& program, const std::string& name)
    {
        std::ifstream in(program.Host("nature/" + name + ".wav"), std::ios::binary);
        const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto data = zq::writers::FindWaveChunk(file, "data");
        EXPECT_TRUE(data.has_value()) << name << ".wav is not in the sample's data directory";
        const std::vector<std::uint8_t> bytes = data.value_or(std::vector<std::uint8_t> {});
        return { zq::driver::WaveBytesHash(bytes.data(), bytes.size()), bytes.size() };
    }

    // The devices that played the whole of the sound, and whether one of them still plays.
    static std::vector<DriverSound> PlaysOf(const std::vector<DriverSound>& sounds, std::pair<std::uint64_t, std::size_t> data)
    {
        std::vector<DriverSound> plays;
        std::copy_if(sounds.begin(), sounds.end(), std::back_inserter(plays),
            [&](const DriverSound& sound) { return sound.hash == data.first && sound.bytesWritten == data.second; });
        return plays;
    }
};

TEST_F(SoundProgram, TheMeadowPlaysItsBirdsongOnceAsItOpens)
{
    ProgramDriver program;
    ASSERT_TRUE(program.InstallSample()) << program.Error();
    ASSERT_TRUE(program.Start()) << program.Error();
    ASSERT_TRUE(program.MoveMouse(320, 240)) << program.Error();
    ASSERT_TRUE(program.Run(4000)) << program.Error();
    const auto sounds = program.Sounds();
    ASSERT_TRUE(sounds) << program.Error();
    const auto birdsong = SoundData(program, "meadow/birdsong");
    const std::vector<DriverSound> plays = PlaysOf(*sounds, birdsong);
    ASSERT_EQ(plays.size(), 1u) << "the birdsong reached the device whole, once";
    EXPECT_EQ(plays[0].formatTag, 1);
    EXPECT_EQ(plays[0].rate, 22050);
    EXPECT_EQ(plays[0].buffersPlayed, plays[0].buffersWritten) << "every buffer came back";
    EXPECT_FALSE(plays[0].open) << "the device closed at the end of the sound";
    // The start-up's probe of the sound system opens the mapper and writes nothing; the splash
    // animation's silent track paces its frames.
    EXPECT_EQ(std::count_if(sounds->begin(), sounds->end(), [](const DriverSound& sound) { return sound.bytesWritten > 0; }), 2)
        << "nothing else played but the splash animation's track";
    EXPECT_EQ(program.Cursor(), std::optional<std::string>("stock 32512")) << "the pointer over the page is the arrow";
}

TEST_F(SoundProgram, ThePondsBrookRepeatsUntilTheProgramGoesToAnIcon)
{
    ProgramDriver program;
    ASSERT_TRUE(program.InstallSample()) << program.Error();
    ASSERT_TRUE(program.Start({ "/start=2" })) << program.Error();
    ASSERT_TRUE(program.Run(3500)) << program.Error();
    const auto brook = SoundData(program, "pond/brook");
    auto sounds = program.Sounds();
    ASSERT_TRUE(sounds) << program.Error();
    EXPECT_GE(PlaysOf(*sounds, brook).size(), 2u) << "the one-second brook played over and over";
    ASSERT_FALSE(sounds->empty());
    EXPECT_TRUE(sounds->back().open) << "and still plays";

    // Minimize in the frame's system menu: the program is no longer active and its sound stops.
    ASSERT_TRUE(program.KeyDown(VK_MENU) && program.Key(VK_SPACE) && program.KeyUp(VK_MENU) && program.Key('N')) << program.Error();
    ASSERT_TRUE(program.RunUntilIdle()) << program.Error();
    const auto stopped = program.Sounds();
    ASSERT_TRUE(stopped) << program.Error();
    ASSERT_TRUE(program.Run(3000)) << program.Error();
    const auto later = program.Sounds();
    ASSERT_TRUE(later) << program.Error();
    EXPECT_EQ(later->size(), stopped->size()) << "no sound started again";
    EXPECT_TRUE(std::none_of(later->begin(), later->end(), [](const DriverSound& sound) { return sound.open; }))
        << "every device is closed";
    EXPECT_TRUE(program.RestoreHostWindow()) << program.Error();
    ASSERT_TRUE(program.RunUntilIdle()) << program.Error();
}

}
