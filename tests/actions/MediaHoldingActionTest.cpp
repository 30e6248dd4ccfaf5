// What every media action kind's copy takes over: the stored values and the base of its source,
// none of its running state, and its resource as one more owner, so the resource outlives the
// source while the copy holds it and goes with the last of them.
#include "actions/PicsActions.h"
#include "actions/VideoActions.h"
#include "actions/WaveActions.h"
#include "engine/Factories.h"
#include "media/MediaList.h"
#include "media/ZQCMedia.h"
#include "tests/support/Corpus.h"
#include "tests/support/MediaTestSupport.h"
#include "tests/support/PicsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Checks shared ownership of a media resource between an action and its copy, for the wave,
// animation and video kinds in one table. Each row builds a source action, which opens its
// resource, and the loop copies it by type id, compares the two and then destroys the source
// before the copy. The live media list is counted by name at each stage: the resource must be
// there once while either action lives and be gone after the second. Rows that reuse a resource
// depend on the earlier row having released it.
class MediaHoldingActions : public zqtest::SoundTest {
protected:
    void SetUp() override
    {
        // The base setup has to come first, because the names and files below are added to what it
        // prepares.
        SoundTest::SetUp();
        // The store's names: 1 "tick".
        ReadNameTable({ "tick" });
        WriteSound("tick", 1);
        m_Drive.WriteFile("fox.ani", zqtest::SmallAnimation(2, 100));
        const std::vector<std::uint8_t> clip = zq::test::ReadCorpusFile("avi/100_0306.AVI");
        // Stops here if the corpus clip could not be read, rather than letting the video rows fail
        // later on an empty file.
        ASSERT_FALSE(clip.empty());
        m_Drive.WriteFile("clip.avi", clip);
    }

    // How many resources of the live media list carry the name.
    static int Listed(const char* name)
    {
        // Counts instead of stopping at the first match, so a copy that opened a second resource
        // of the same name would show as 2.
        int count = 0;
        ZQCMediaList& list = GetMediaList();
        for (ZQCMedia* media = list.First(); media != nullptr; media = list.Next(media))
            if (media->GetName() == name)
                ++count;
        return count;
    }

    static ZQCString TextOf(ZQCAction& action)
    {
        ZQCString text;
        action.GetParameterText(text);
        return text;
    }
};

TEST_F(MediaHoldingActions, ACopyHasItsSourcesValuesAndSharesItsResourceAsOneMoreOwner)
{
    // Building is left to a function per row because the kinds take different parameters, and some
    // need further calls before they are ready to copy.
    struct Case {
        const char* name;
        ZQCTypeId id;
        const char* resource;
        std::function<std::unique_ptr<ZQCAction>()> make;
        // The stored values and running state the copy has; null where the kind shows none.
        std::function<void(ZQCAction& copy, const char* name)> check;
    };
    const Case cases[] = {
        { "PLAYWAVE", zq::act::PLAYWAVE, "tick",
            [this] {
                auto wave = std::make_unique<ZQCPlayWaveAction>();
                // These values reappear in the parameter text that the check compares, with true
                // written as 1: tick, 3,-4,0,2,1.
                EXPECT_TRUE(wave->SetParameters("tick", 3, -4, 0, 2, true, &m_Folder));
                return wave;
            },
            [](ZQCAction& copy, const char* name) {
                EXPECT_TRUE(TextOf(copy) == "tick, 3,-4,0,2,1") << name << ": " << TextOf(copy).CStr();
            } },
        { "STOPWAVE, read from the store", zq::act::STOPWAVE, "tick",
            [this] {
                // A sound it finds open already, so its lookup does not need the template
                // library's folder; the opener then lets it go.
                ZQCPlayWaveAction opener;
                EXPECT_TRUE(opener.SetParameters("tick", 0, 0, 0, 1, false, &m_Folder));
                // The stored record is just the name number 1, which the name table from SetUp
                // turns into tick.
                zqtest::StoreBytes bytes;
                bytes.Be16(1);
                ZQCBinaryReader reader = bytes.Reader();
                auto stop = std::make_unique<ZQCStopWaveAction>();
                EXPECT_TRUE(stop->ReadFromStore(reader, nullptr));
                // The opener is destroyed on return, which leaves the stop action as the sound's
                // only owner; otherwise the final count could not reach 0.
                return stop;
            },
            nullptr },
        { "PLAYPICS", zq::act::PLAYPICS, "fox",
            [this] {
                auto pics = std::make_unique<ZQCPlayPicsAction>();
                EXPECT_TRUE(pics->SetParameters("fox", 3, -4, true, 2, true, &m_Folder, 10, -20));
                // These three flags are not part of the parameter text, so the check reads each
                // one separately. The first two must survive the copy and the third must not.
                pics->SetTransparent(true);
                pics->SetRewindAtEnd(false);
                pics->SetWithoutHost(true);
                return pics;
            },
            [](ZQCAction& copy, const char* name) {
                // A cast to a reference throws on the wrong type, so a copy of another kind fails
                // the test instead of being read through a null pointer.
                const auto& pics = dynamic_cast<const ZQCPicsAction&>(copy);
                EXPECT_TRUE(TextOf(copy) == "fox, 3,-4,1,2,1,10,-20") << name << ": " << TextOf(copy).CStr();
                EXPECT_TRUE(pics.IsTransparent()) << name;
                EXPECT_FALSE(pics.GetRewindAtEnd()) << name;
                EXPECT_FALSE(pics.IsWithoutHost()) << name << ": the without-host flag is not copied";
            } },
        { "stopPICS", zq::act::stopPICS, "fox",
            [this] {
                auto stop = std::make_unique<ZQCStopPicsAction>();
                EXPECT_TRUE(stop->SetTarget("fox", &m_Folder));
                return stop;
            },
            nullptr },
        { "seekPICS", zq::act::seekPICS, "fox",
            [this] {
                auto seek = std::make_unique<ZQCSeekPicsAction>();
                EXPECT_TRUE(seek->SetParameters("fox", 1, &m_Folder));
                return seek;
            },
            nullptr },
        { "PLAYVIDEO", zq::act::PLAYVIDEO, "clip",
            [this] {
                auto video = std::make_unique<ZQCPlayVideoAction>();
                EXPECT_TRUE(video->SetParameters("clip", 0, -1, true, 3, false, &m_Folder, 7, 1));
                return video;
            },
            [](ZQCAction& copy, const char* name) {
                const auto& video = dynamic_cast<const ZQCVideoAction&>(copy);
                EXPECT_TRUE(video.GetName() == "clip") << name;
                // The 3 is the fifth argument given to SetParameters above.
                EXPECT_EQ(video.GetPlayCount(), 3) << name;
            } },
        { "SEEKVIDEO", zq::act::SEEKVIDEO, "clip",
            [this] {
                auto seek = std::make_unique<ZQCSeekVideoAction>();
                EXPECT_TRUE(seek->SetParameters("clip", 0, &m_Folder));
                return seek;
            },
            nullptr },
        { "STOPVIDEO", zq::act::STOPVIDEO, "clip",
            [this] {
                auto stop = std::make_unique<ZQCStopVideoAction>();
                EXPECT_TRUE(stop->SetParameters("clip", &m_Folder));
                return stop;
            },
            nullptr },
    };
    for (const Case& c : cases) {
        std::unique_ptr<ZQCAction> source = c.make();
        // This pointer does not own the resource. It may be used only while the source or the copy
        // is alive, so the last check below goes by name.
        ZQCMedia* media = source->GetMedia();
        ASSERT_NE(media, nullptr) << c.name;
        // Exactly one entry before copying shows that no earlier row left its resource behind and
        // that the counts below belong to this row.
        ASSERT_EQ(Listed(c.resource), 1) << c.name;
        std::unique_ptr<ZQCAction> copy = CopyAction(c.id, source.get());
        ASSERT_NE(copy, nullptr) << c.name;
        EXPECT_EQ(copy->GetId(), c.id) << c.name;
        EXPECT_EQ(copy->GetOwner(), source->GetOwner()) << c.name << ": the whole base is copied";
        // The same pointer is expected, not merely an equal name: the copy shares the resource and
        // does not open its own.
        EXPECT_EQ(copy->GetMedia(), media) << c.name;
        EXPECT_TRUE(media->IsOwner(source.get())) << c.name;
        EXPECT_TRUE(media->IsOwner(copy.get())) << c.name << ": the copy is one more owner";
        // Rows with a null check have only their id, owner and resource compared.
        if (c.check)
            c.check(*copy, c.name);

        // A copy that took the pointer without registering as an owner would lose the resource
        // here and be left with a dangling pointer.
        source.reset();
        EXPECT_EQ(Listed(c.resource), 1) << c.name << ": the copy keeps the resource";
        EXPECT_EQ(copy->GetMedia(), media) << c.name;
        EXPECT_TRUE(media->IsOwner(copy.get())) << c.name;
        // The copy is now the last owner, so destroying it must also take the resource off the
        // list.
        copy.reset();
        EXPECT_EQ(Listed(c.resource), 0) << c.name << ": the resource goes with its last owner";
    }
}

}
