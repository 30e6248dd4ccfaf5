// The tour panel kind: the title's tour panel from its making to its end, the zoom hotspot that
// rests while it records, the hiding page it steps aside for an animation and shows again on one
// idle step, once, and only while it is open, and the object it shows on the pages whose template
// allows it.
#include "actions/ZQCTourPanel.h"
#include "actions/ZQCZoomHotspot.h"
#include "engine/KindRegistry.h"
#include "engine/ZQCTemplateLibrary.h"
#include "pages/ZQCHidingPage.h"
#include "tests/support/TourBench.h"

#include <functional>
#include <memory>
#include <utility>

namespace zqtest {
namespace {

class TourPanelKind : public TourBench {
protected:
    ZQCTitleAppBase* Title() { return m_Real->GetTitleObject(); }
    HWND TourWindow()
    {
        zq::PageWindowBase* page = m_Real->FindOpenPage(kTourPage);
        return page != nullptr ? page->GetHwnd() : nullptr;
    }
};

TEST_F(TourPanelKind, ThePanelIsTheTitlesTourPanelUntilItGoes)
{
    EXPECT_EQ(Title()->m_ActiveTourPanel, Tour()) << "made with its page";
    Title()->m_ActiveTourPanel = nullptr;
    ChangeTo(20);
    EXPECT_EQ(Title()->m_ActiveTourPanel, Tour()) << "a page change registers it again";
    EXPECT_TRUE(m_Real->RemoveOpenPage(m_Real->FindOpenPage(kTourPage)));
    EXPECT_EQ(Title()->m_ActiveTourPanel, nullptr);
    ChangeTo(10);
    EXPECT_EQ(Title()->m_ActiveTourPanel, nullptr);
}

// The zoom hotspot rests whenever the tour panel of the open hiding page is in its recording
// mode: also while the recording is paused, when no pause button is offered.
TEST_F(TourPanelKind, TheZoomHotspotRestsWhileATourRecordsPausedOrNot)
{
    // A zoom hotspot of page 10 over (50, 10, 90, 60) that zooms to page 20.
    zq::writers::BigEndianBytes record;
    AppendBaseRecord(record, { .id = 9, .rect = ZQCRect(50, 10, 90, 60) });
    record.Be16(0).Be16(0).Be32(20);
    const std::vector<std::uint8_t> bytes = record.Get();
    auto* hotspot = dynamic_cast<ZQCZoomHotspot*>(zq::Kinds().FindDisplayObject(zq::obj::ZoomHotspot.Get())().release());
    ASSERT_NE(hotspot, nullptr);
    ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_TRUE(hotspot->ReadFromStore(reader, PanelOf(1), zq::obj::ZoomHotspot)) << Log();
    ASSERT_TRUE(PanelOf(1)->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(hotspot)));

    ZQCTourFilePanel& tour = *Tour();
    struct Case {
        const char* name;
        std::function<void()> step;
        bool rests;
    };
    const Case cases[] = {
        { "without a tour", [] { }, false },
        { "while a tour records", [&] { (void)tour.StartRecording(); }, true },
        { "while the recording is paused", [&] { (void)tour.Pause(); }, true },
        { "once the recording goes on", [&] { (void)tour.Resume(); }, true },
        { "once it has stopped", [&] { (void)tour.Stop(); }, false },
    };
    for (const Case& c : cases) {
        c.step();
        Settle();
        ASSERT_NE(Tour(), nullptr) << c.name;
        EXPECT_EQ(ZQCZoomHotspot::IsTourRecording(), c.rests) << c.name;
    }

    // A release on it while the recording is paused leaves the page where it is.
    (void)tour.StartRecording();
    (void)tour.Pause();
    ASSERT_FALSE(Title()->m_TourRecording) << "no pause button is offered while paused";
    (void)hotspot->OnMouseUp(ZQCPoint(70, 30), false);
    Settle();
    EXPECT_EQ(Pages(), std::vector<std::int32_t>({ 10 }));
    (void)tour.Stop();
}

// The tour page is the bench's hiding page; a second tour panel, outside any page, hides it.
TEST_F(TourPanelKind, TheHidingPageComesBackOnOneIdleStep)
{
    ASSERT_NE(TourWindow(), nullptr);
    auto panel = std::make_unique<ZQCTourPanel>();
    EXPECT_FALSE(panel->IsNameHidden()) << "a panel without a Name object";
    panel->HideHidingPage();
    EXPECT_FALSE(IsWindowVisible(TourWindow()));
    // Every animation's end asks again; one idle registration serves them all.
    panel->RestoreHidingPage();
    panel->RestoreHidingPage();
    EXPECT_FALSE(IsWindowVisible(TourWindow())) << "not before the idle step";
    EXPECT_TRUE(m_Real->RunIdleHandlers(0));
    EXPECT_TRUE(IsWindowVisible(TourWindow()));
    EXPECT_FALSE(m_Real->RunIdleHandlers(0)) << "the panel left the idle list after its step";

    // Asked for with nothing hidden, the step finds nothing to show.
    panel->RestoreHidingPage();
    EXPECT_FALSE(m_Real->RunIdleHandlers(0));
}

TEST_F(TourPanelKind, AHiddenPageClosedBeforeTheIdleStepIsForgotten)
{
    auto panel = std::make_unique<ZQCTourPanel>();
    panel->HideHidingPage();
    panel->RestoreHidingPage();
    EXPECT_TRUE(m_Real->RemoveOpenPage(m_Real->FindOpenPage(kTourPage)));
    EXPECT_FALSE(m_Real->RunIdleHandlers(0) && TourWindow() != nullptr);
    EXPECT_FALSE(m_Real->RunIdleHandlers(0)) << "nothing is left to show";
}

TEST_F(TourPanelKind, APanelGoneBeforeItsIdleStepLeavesTheIdleList)
{
    auto panel = std::make_unique<ZQCTourPanel>();
    panel->HideHidingPage();
    panel->RestoreHidingPage();
    panel.reset();
    EXPECT_FALSE(m_Real->RunIdleHandlers(0));
    EXPECT_FALSE(IsWindowVisible(TourWindow())) << "nobody is left to show it";
}

// A tour panel whose object 64 is shown by the page template while object 65 is visible, and a
// page 50 whose template has option B.
class TourPanelShownObject : public TourPanelKind {
protected:
    static constexpr int kShown = 64;
    static constexpr int kCondition = 65;
    static constexpr int kOptionTemplate = 10;
    static constexpr int kOptionPage = 50;

    std::vector<std::uint8_t> TourPanelRecord() override
    {
        zq::writers::BigEndianBytes tour;
        std::vector<std::pair<int, std::vector<std::uint8_t>>> objects;
        int left = 0;
        for (const int id : { kPauseButton, kShown, kCondition }) {
            zq::writers::BigEndianBytes hotspot;
            AppendBaseRecord(hotspot, { .id = id, .rect = ZQCRect(left, 20, left + 20, 30) });
            hotspot.Be16(0).Be16(5);
            objects.emplace_back(zq::obj::NormalHotspot.Get(), hotspot.Get());
            left += 30;
        }
        tour.Bytes(PanelOfObjects(3, objects));
        tour.Be16(-1).Be16(-1);
        for (const int button : { -1, -1, kPauseButton, -1, -1, -1, -1, -1 })
            tour.Be16(button);
        tour.Be16(kShown).Be16(kCondition);
        return tour.Get();
    }
    void AddPages(zq::writers::TemplateLibrarySpec& library, Records& records) override
    {
        zq::writers::TemplateSpec option { .pageKind = zq::page::BASE_PAGE.Get(), .id = kOptionTemplate,
            .panels = { { .kind = zq::panel::Display.Get(), .id = 1, .width = 100, .height = 80 } } };
        option.windowFlags[static_cast<int>(TemplateWindowFlag::OptionB)] = true;
        library.templates.push_back(option);
        records.resize(kOptionPage + 1);
        records[kOptionPage] = PageRecord(kOptionTemplate, { { .record = PanelRecord(1, {}) } });
    }
    ZQCDisplayObject* Object(int id) { return Tour()->FindObjectById(id); }
};

TEST_F(TourPanelShownObject, TheShownObjectFollowsTheTemplateWhileTheConditionObjectIsVisible)
{
    enum class Condition { Visible, Hidden, Gone };
    struct Case {
        const char* name;
        Condition condition;
        bool shownBefore;
        int page;
        bool shownAfter;
    };
    const Case cases[] = {
        { "a page whose template has option B shows it", Condition::Visible, false, kOptionPage, true },
        { "a page whose template has no option B hides it", Condition::Visible, true, 20, false },
        { "a hidden condition object leaves it shown", Condition::Hidden, true, 20, true },
        { "a hidden condition object leaves it hidden", Condition::Hidden, false, kOptionPage, false },
        { "without the condition object it is left alone", Condition::Gone, true, 20, true },
    };
    for (const Case& c : cases) {
        // From a page that is neither case's, so that the change below is a change.
        ChangeTo(30);
        ASSERT_NE(Object(kShown), nullptr) << c.name;
        Object(kShown)->SetBoolProperty(30, c.shownBefore);
        if (ZQCDisplayObject* condition = Object(kCondition)) {
            condition->SetBoolProperty(30, c.condition == Condition::Visible);
            if (c.condition == Condition::Gone) {
                Tour()->ForgetObject(condition);
                ASSERT_TRUE(Tour()->GetObjects().Remove(condition)) << c.name;
            }
        }
        ChangeTo(c.page);
        ASSERT_NE(Page(c.page), nullptr) << c.name << Log();
        EXPECT_EQ(static_cast<bool>(Object(kShown)->IsVisible()), c.shownAfter) << c.name;
    }
    // Without the shown object a page change changes nothing and reaches nothing freed.
    ZQCDisplayObject* shown = Object(kShown);
    Tour()->ForgetObject(shown);
    ASSERT_TRUE(Tour()->GetObjects().Remove(shown));
    ChangeTo(kOptionPage);
    ChangeTo(20);
    EXPECT_EQ(Title()->m_ActiveTourPanel, Tour());
}

}
}
