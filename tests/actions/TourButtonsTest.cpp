// The tour file panel's eight buttons following its commands in either set of four, the pause
// button the title is offered, and the navigator's second and fourth small buttons held back while
// a tour records.
#include "objects/ZQCButton.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/TourBench.h"

#include <array>
#include <memory>

namespace zqtest {
namespace {

// Drives a tour panel through recording, replay, pause, resume and stop, and checks what its
// buttons, the title and an open navigator page show after each command. The fixture builds the
// panel's stored record from a button set chosen by the subclass, so the same commands run against
// buttons 1 to 4 or buttons 5 to 8. Button states are compared as an eight-character text, and
// navigator requests as one entry per object heard by a recorder. Expectations within a test build
// on each other, because a button hidden by one command can stay hidden through later ones.
constexpr int kNavigatorTemplate = 10;
constexpr int kNavigatorPage = 50;
// Button numbers in the tests count from 1, so button n has id 60 + n: button 3 is 63 and button 8
// is 68.
constexpr int kFirstButton = 61;

// Which tour buttons the panel holds and which of them show at first.
struct ButtonSet {
    std::array<bool, 8> present;
    // Read only where present is true; an absent button gets no record at all.
    std::array<bool, 8> visible;
};

class TourButtonBench : public TourBench {
protected:
    // Index i stands for button i + 1, in both arrays.
    virtual ButtonSet Buttons() const = 0;

    std::vector<std::uint8_t> TourPanelRecord() override
    {
        const ButtonSet set = Buttons();
        std::vector<std::pair<int, std::vector<std::uint8_t>>> objects;
        for (int i = 0; i < 8; ++i) {
            if (!set.present[static_cast<std::size_t>(i)])
                continue;
            zq::writers::BigEndianBytes hotspot;
            // Buttons are 10 wide and 12 apart so that they never overlap: the eighth runs from 84
            // to 94.
            const auto left = static_cast<std::int16_t>(i * 12);
            AppendBaseRecord(hotspot, { .id = kFirstButton + i, .rect = ZQCRect(left, 0, static_cast<std::int16_t>(left + 10), 10),
                                          .visible = set.visible[static_cast<std::size_t>(i)] });
            hotspot.Be16(0).Be16(5);
            objects.emplace_back(zq::obj::NormalHotspot.Get(), hotspot.Get());
        }
        zq::writers::BigEndianBytes tour;
        tour.Bytes(PanelOfObjects(3, objects)).Be16(-1).Be16(-1);
        // All eight id slots are written, with -1 for an absent button, so a slot's place tells
        // the button's number. The second set gives -1 four times, then 65, 66, 67, 68.
        for (int i = 0; i < 8; ++i)
            tour.Be16(set.present[static_cast<std::size_t>(i)] ? kFirstButton + i : -1);
        return tour.Get();
    }
    void AddPages(zq::writers::TemplateLibrarySpec& library, Records& records) override
    {
        library.templates.push_back({ .pageKind = zq::page::NAVPALETTE_PAGE.Get(), .id = kNavigatorTemplate, .width = 100, .height = 40,
            .panels = { { .kind = zq::panel::Display.Get(), .id = 4, .width = 100, .height = 40 } } });
        // The page's id is its index here, so the vector needs 51 entries before entry 50 can be
        // set.
        records.resize(kNavigatorPage + 1);
        records[kNavigatorPage] = PageRecord(kNavigatorTemplate, { { .record = PanelRecord(4, {}) } });
    }

    // Opens the navigator with five small buttons, a probe among them, each heard by the recorder.
    void OpenNavigator()
    {
        ASSERT_TRUE(m_Real->OpenPageById(kNavigatorPage, 0, true)) << Log();
        Settle();
        ZQCPage* page = Page(kNavigatorPage);
        ASSERT_NE(page, nullptr);
        ZQCPanel* panel = page->FindPanel(4);
        ASSERT_NE(panel, nullptr);
        for (int i = 0; i < 6; ++i) {
            // The probe at index 1 makes an object's place differ from its place among the small
            // buttons, so a panel that counted all objects would reach the wrong ones.
            ZQCDisplayObject* object = i == 1 ? static_cast<ZQCDisplayObject*>(new ProbeObject(ProbeSpec {})) : new ZQCSmallNavButton;
            object->Attach(panel, i == 1 ? ProbeObject::Kind : zq::obj::SmallNavButton);
            // The panel's list takes ownership here; the raw pointer used for watching below
            // relies on the list keeping the object.
            ASSERT_TRUE(panel->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(object)));
            m_Recorders.push_back(std::make_unique<EventRecorder>());
            m_Recorders.back()->Watch(object, { zq::evt::on_enable_request, zq::evt::on_disable_request });
        }
    }
    // What each navigator object heard since the last call, "-" for nothing.
    std::vector<std::string> Heard()
    {
        std::vector<std::string> heard;
        for (const std::unique_ptr<EventRecorder>& recorder : m_Recorders) {
            const std::vector<std::string> events = recorder->Take();
            // A repeated request turns into "several", so it fails a comparison that expects
            // exactly one.
            heard.push_back(events.empty() ? "-" : events.size() == 1 ? events[0] : "several");
        }
        return heard;
    }

    // Looks the button up on each call and needs the tour page open; an absent button gives null.
    ZQCDisplayObject* ButtonObject(int number) { return Tour()->FindObjectById(kFirstButton + number - 1); }
    // The buttons as a text: "v" visible, "h" hidden and Disabled, "o" hidden as stored (not
    // Disabled), "?" visible yet Disabled, "." absent; "s" for a Selected one.
    std::string Shown()
    {
        std::string text;
        for (int number = 1; number <= 8; ++number) {
            ZQCDisplayObject* button = ButtonObject(number);
            if (button == nullptr) {
                text += '.';
                continue;
            }
            ZQCBool disabled;
            ZQCBool selected;
            button->GetBoolProperty(8, disabled);
            button->GetBoolProperty(10, selected);
            // Selected is tested first, so "s" says nothing about whether the button is visible. A
            // marked button that is also hidden shows its "h" only once the mark is cleared.
            text += selected ? 's' : button->IsVisible() ? (disabled ? '?' : 'v') : (disabled ? 'h' : 'o');
        }
        return text;
    }
    // A tour of two places.
    void RecordTour()
    {
        ZQCTourFilePanel& panel = *Tour();
        (void)panel.StartRecording();
        ChangeTo(20);
        Run(1000);
        ChangeTo(30);
        (void)panel.Stop();
    }

    void TearDown() override
    {
        // The recorders watch objects on the navigator page, so they go before the base class
        // tears down; as members they would otherwise outlive it.
        m_Recorders.clear();
        TourBench::TearDown();
    }

    std::vector<std::unique_ptr<EventRecorder>> m_Recorders;
};

class FirstButtonSet : public TourButtonBench {
protected:
    // Play, record and pause show; resume waits; the second set is absent.
    ButtonSet Buttons() const override
    {
        // Button 4 is present but stored hidden, which reads as "o" until a command first changes
        // it.
        return { { true, true, true, true, false, false, false, false }, { true, true, true, false, false, false, false, false } };
    }
};

class SecondButtonSet : public TourButtonBench {
protected:
    ButtonSet Buttons() const override
    {
        return { { false, false, false, false, true, true, true, true }, { false, false, false, false, true, true, true, false } };
    }
};

TEST_F(FirstButtonSet, ButtonsAndTitleFollowAReplay)
{
    RecordTour();
    ZQCTourFilePanel& panel = *Tour();
    ZQCTitleAppBase& title = *m_Real->GetTitleObject();
    EXPECT_EQ(Shown(), "vvvo....") << "stopping a recording clears the record button's mark";

    (void)panel.StartReplay(true);
    ASSERT_EQ(panel.GetMode(), ZQCTourPanelBase::kReplaying);
    EXPECT_EQ(Shown(), "vvvo....");
    EXPECT_TRUE(title.m_TourReplaying);
    EXPECT_EQ(title.m_ActiveTourPanel, &panel);
    EXPECT_EQ(title.m_TourPauseButton, ButtonObject(3));
    (void)panel.Pause();
    EXPECT_EQ(Shown(), "hvhv....") << "play and pause give way to resume";
    EXPECT_FALSE(title.m_TourReplaying);
    EXPECT_EQ(title.m_ActiveTourPanel, nullptr);
    (void)panel.Resume();
    EXPECT_EQ(Shown(), "hvvh....") << "pause and resume swap back";
    EXPECT_TRUE(title.m_TourReplaying);
    EXPECT_EQ(title.m_TourPauseButton, ButtonObject(3));
    (void)panel.Pause();
    (void)panel.Stop();
    // Stopping from a pause brings play back and hides resume, but pause stays hidden, unlike a
    // stop from a running tour.
    EXPECT_EQ(Shown(), "vvhh....");
    EXPECT_EQ(title.m_TourPauseButton, nullptr);
}

TEST_F(FirstButtonSet, ButtonsNavigatorAndTitleFollowARecording)
{
    OpenNavigator();
    ZQCTourFilePanel& panel = *Tour();
    ZQCTitleAppBase& title = *m_Real->GetTitleObject();
    // Indexes 2 and 4 are the second and fourth small buttons, because index 1 is the probe.
    const std::vector<std::string> disabled { "-", "-", "on_disable_request", "-", "on_disable_request", "-" };
    const std::vector<std::string> enabled { "-", "-", "on_enable_request", "-", "on_enable_request", "-" };

    (void)panel.StartRecording();
    EXPECT_EQ(Shown(), "vsvo....");
    EXPECT_EQ(Heard(), disabled);
    EXPECT_TRUE(title.m_TourRecording);
    EXPECT_EQ(title.m_ActiveTourPanel, &panel);
    EXPECT_EQ(title.m_TourPauseButton, ButtonObject(3));

    (void)panel.Pause();
    EXPECT_EQ(Shown(), "vshv....") << "record and pause give way to resume; record keeps its mark";
    EXPECT_EQ(Heard(), enabled);
    EXPECT_FALSE(title.m_TourRecording);
    EXPECT_EQ(title.m_ActiveTourPanel, nullptr);
    (void)panel.Pause();
    // This relies on the check above having already taken the enable requests of the first pause.
    EXPECT_EQ(Heard(), std::vector<std::string>(6, "-")) << "a second pause changes nothing";
    (void)panel.Resume();
    EXPECT_EQ(Heard(), disabled);
    EXPECT_EQ(Shown(), "vsvh....");
    EXPECT_TRUE(title.m_TourRecording);
    EXPECT_EQ(title.m_TourPauseButton, ButtonObject(3));
    (void)panel.Stop();
    EXPECT_EQ(Heard(), enabled);
    // The first pause hid the record button and resuming swapped only pause and resume, so the
    // text before the stop had "s" over a hidden button. Clearing the mark uncovers the "h".
    EXPECT_EQ(Shown(), "vhvh....") << "stopping a recording only clears the record button's mark";
    EXPECT_FALSE(title.m_TourRecording);
}

TEST_F(FirstButtonSet, AReplayWithoutAVisiblePauseButtonLeavesTheTitleStateAlone)
{
    RecordTour();
    ZQCTourFilePanel& panel = *Tour();
    ZQCTitleAppBase& title = *m_Real->GetTitleObject();
    // This has to come before the replay starts, since the start is when the title is offered the
    // pause button.
    ButtonObject(3)->SetBoolProperty(30, false);
    (void)panel.StartReplay(true);
    ASSERT_EQ(panel.GetMode(), ZQCTourPanelBase::kReplaying);
    EXPECT_FALSE(title.m_TourReplaying);
    EXPECT_EQ(title.m_ActiveTourPanel, nullptr);
    EXPECT_EQ(title.m_TourPauseButton, nullptr);
    (void)panel.Stop();
}

TEST_F(SecondButtonSet, PanelsWithoutTheFirstSetChangeTheSecond)
{
    RecordTour();
    ZQCTourFilePanel& panel = *Tour();
    EXPECT_EQ(Shown(), "....vvvo");
    (void)panel.StartReplay(true);
    EXPECT_EQ(m_Real->GetTitleObject()->m_TourPauseButton, ButtonObject(7)) << "button 7 is the pause button offered";
    (void)panel.Pause();
    EXPECT_EQ(Shown(), "....hvhv");
    (void)panel.Stop();
    EXPECT_EQ(Shown(), "....vvhh");

    (void)panel.StartRecording();
    // Buttons 7 and 8 keep the state the replay's stop left them in: starting a recording does not
    // bring the pause button back.
    EXPECT_EQ(Shown(), "....vvhh") << "only button 2 takes the recording's mark";
    (void)panel.Pause();
    // Button 6 goes from "v" to "h" here and stays hidden after the resume, as button 2 does in
    // the first set.
    EXPECT_EQ(Shown(), "....vhhv");
    (void)panel.Resume();
    EXPECT_EQ(Shown(), "....vhvh");
    (void)panel.Stop();
}

TEST_F(FirstButtonSet, ANavigatorButtonThatClosesItsPageStopsTheRequestsSafely)
{
    OpenNavigator();
    // Recorder 2 hears the first of the two disable requests, so the page and its objects go while
    // the request for index 4 is still to come. The recording must carry on regardless.
    m_Recorders[2]->hook = [this] { (void)m_Real->RemoveOpenPage(m_Real->FindOpenPage(kNavigatorPage)); };
    ZQCTourFilePanel& panel = *Tour();
    (void)panel.StartRecording();
    EXPECT_EQ(Page(kNavigatorPage), nullptr);
    EXPECT_EQ(panel.GetMode(), ZQCTourPanelBase::kRecording);
    (void)panel.Stop();
}

}
}
