// The ambient sound while a tour records or replays: silenced from the start until the tour stops
// or its panel goes, switched on again only when it was on, and left off when the user switched it
// off afterwards.
#include "engine/AmbientSoundControl.h"
#include "tests/support/TourBench.h"

#include <functional>

namespace zqtest {
namespace {

// A title whose ambient sound is a switch that the tour turns off and on.
class AmbientTitle : public QuietTitle, public ZQCAmbientSoundControl {
public:
    ZQCAmbientSoundControl* GetTitleAmbientController() override { return this; }
    ZQCBool Pause() override
    {
        const bool was = m_On;
        m_On = false;
        return was;
    }
    void Resume() override { m_On = true; }
    void Suspend() override { }
    ZQCBool FadeIfOn() override { return true; }
    ZQCBool RestartIfIdle() override { return true; }
    ZQCBool OnMediaFinished() override { return true; }
    void Stop() override { }
    void OnLinkEnded() override { }
    ZQCBool IsPlaying() override { return m_On; }
    ZQCBool HasSound() override { return true; }

    bool m_On { true };
};

class TourAmbient : public TourBench {
protected:
    ZQCTitleAppBase* MakeTitle() override
    {
        m_Title = new AmbientTitle;
        return m_Title;
    }
    void CloseTour()
    {
        if (zq::PageWindowBase* page = m_Real->FindOpenPage(kTourPage)) {
            EXPECT_TRUE(m_Real->RemoveOpenPage(page));
        }
        Settle();
    }
    // A tour of one page change, on the tour page opened again when it had closed.
    void RecordOneMove()
    {
        if (Tour() == nullptr)
            OpenTourPage();
        ChangeTo(10);
        ZQCTourFilePanel& panel = *Tour();
        panel.GetSteps().RemoveAll();
        const bool on = m_Title->m_On;
        (void)panel.StartRecording();
        ChangeTo(20);
        (void)panel.Stop();
        m_Title->m_On = on;
        ChangeTo(10);
    }

    AmbientTitle* m_Title { nullptr };
};

TEST_F(TourAmbient, TheSoundIsSilentWhileATourRunsAndComesBackOnlyWhenItWasOn)
{
    struct Case {
        const char* name;
        bool onBefore;
        // Runs the tour to the moment it is looked at, noting whether the sound is on meanwhile.
        std::function<void(ZQCTourFilePanel&, std::vector<bool>&)> run;
        bool onAfter;
    };
    const auto note = [this](std::vector<bool>& heard) { heard.push_back(m_Title->m_On); };
    const Case cases[] = {
        { "a recording paused, resumed and stopped", true,
            [&](ZQCTourFilePanel& panel, std::vector<bool>& heard) {
                (void)panel.StartRecording();
                note(heard);
                (void)panel.Pause();
                note(heard);
                (void)panel.Resume();
                note(heard);
                (void)panel.Stop();
            },
            true },
        { "a recording with the sound already off", false,
            [&](ZQCTourFilePanel& panel, std::vector<bool>& heard) {
                (void)panel.StartRecording();
                note(heard);
                (void)panel.Stop();
            },
            false },
        { "the sound switched off by the user after a tour", true,
            [&](ZQCTourFilePanel& panel, std::vector<bool>& heard) {
                (void)panel.StartRecording();
                note(heard);
                (void)panel.Stop();
                EXPECT_TRUE(m_Title->m_On) << "the tour's stop";
                m_Title->m_On = false;
                // Commands of an idle panel leave the user's choice alone.
                (void)panel.Stop();
                (void)panel.Pause();
            },
            false },
        { "a replay that runs to its end", true,
            [&](ZQCTourFilePanel& panel, std::vector<bool>& heard) {
                (void)panel.StartReplay(true);
                note(heard);
                Run(20000, [&] { return Tour() == nullptr; });
            },
            true },
        { "the tour page closed while recording rests", true,
            [&](ZQCTourFilePanel& panel, std::vector<bool>& heard) {
                (void)panel.StartRecording();
                (void)panel.Pause();
                note(heard);
                CloseTour();
            },
            true },
        { "the tour page closed mid replay", true,
            [&](ZQCTourFilePanel& panel, std::vector<bool>& heard) {
                (void)panel.StartReplay(true);
                note(heard);
                CloseTour();
            },
            true },
    };
    for (const Case& c : cases) {
        m_Title->m_On = c.onBefore;
        RecordOneMove();
        ASSERT_NE(Tour(), nullptr) << c.name;
        std::vector<bool> heard;
        c.run(*Tour(), heard);
        for (std::size_t i = 0; i < heard.size(); ++i)
            EXPECT_FALSE(heard[i]) << c.name << ": silent at " << i;
        EXPECT_EQ(m_Title->m_On, c.onAfter) << c.name;
        Run(2000);
    }
}

}
}
