// The sound of a fast animating bitmap: its blocking run plays the sound of the navigation folder
// through a wave action the action kinds make for it, the frames stepping while it plays, and a
// sound that is missing leaves the frames running.
#include "engine/ZQCTemplateLibrary.h"
#include "objects/ZQCAnimatingBitmap.h"
#include "platform/win32/Wave.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/ObjectRecords.h"
#include "tools/writers/WaveWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zqtest {
namespace {

constexpr int kPlay = 1;

using AnimatingBitmapSound = ObjectBench;

TEST_F(AnimatingBitmapSound, AFastRunPlaysItsSoundFromTheNavigationFolder)
{
    const std::vector<std::uint8_t> wave = zq::writers::PcmWave(1, 11025, 8, std::vector<std::uint8_t>(1102, 128));
    m_Folder.WriteOnDriveC(std::string(m_Real->GetTemplateLibrary()->GetDirectory().GetText()) + "\\nav\\chirp.wav",
        std::string(wave.begin(), wave.end()));
    struct Case {
        const char* name;
        const char* sound;
        bool plays;
    };
    const Case cases[] = { { "a sound of the navigation folder", "chirp", true }, { "a sound that is missing", "nothing", false } };
    for (const Case& c : cases) {
        // No picture: one frame, not looping, interval 20, play value 1, a sound.
        zq::writers::BigEndianBytes record;
        AppendBaseRecord(record, { .rect = ZQCRect(10, 10, 20, 20) });
        record.Be16(0).Be16(10).Be16(10).Be16(20).Bool(false).Bool(false).Bool(false).Bool(false).Bool(false);
        record.Be16(kPlay).Be16(2).Be16(3).Be16(4).Be16(5).Bool(true).Text(c.sound);
        const std::vector<std::uint8_t> bytes = record.Get();
        auto* bitmap = new ZQCAnimatingBitmap;
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        ASSERT_TRUE(bitmap->ReadFromStore(reader, PanelOf(1), zq::obj::AnimatingBitmap));
        Place(bitmap, zq::obj::AnimatingBitmap);
        EventRecorder finishes;
        finishes.Watch(bitmap, { zq::evt::on_finish });
        // Device handles are never used twice: a new last record is a device opened by the run.
        const std::vector<plat::WaveDeviceRecord> before = plat::WaveDeviceRecords();
        EXPECT_TRUE(bitmap->OnMessage(kPlay));
        EXPECT_EQ(finishes.Take(), std::vector<std::string> { "on_finish" }) << c.name << ": the run ended";
        const std::vector<plat::WaveDeviceRecord> after = plat::WaveDeviceRecords();
        const bool opened = !after.empty() && (before.empty() || after.back().device != before.back().device);
        EXPECT_EQ(opened, c.plays) << c.name;
        EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(bitmap));
    }
}

}
}
