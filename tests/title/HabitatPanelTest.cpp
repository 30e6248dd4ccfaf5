// The habitat panel on a page of the engine with the real title object: the first habitat control
// names the page the panel opens as it opens, a panel without one opens nothing, and a Habitat run
// and option 10 leave the title's ambient sound switched as they should. Its mouse: hotspots follow
// moves only under a pop-up page, other objects show the arrow, and only the object that took the
// press hears the release.
#include "actions/ActionKinds.h"
#include "foundation/ZQCBinaryStream.h"
#include "platform/win32/User.h"
#include "tests/support/ObjectRecords.h"
#include "tests/support/PageBench.h"
#include "tests/support/ScenePages.h"
#include "title/ZQC3DActions.h"
#include "title/ZQCHabitat.h"
#include "title/ZQCTitleApp.h"
#include "tools/writers/HabitatWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class HabitatPages : public zqtest::PageBench {
protected:
    // Brings the engine up with the real title object on a library whose start page is the one
    // given: page 10's habitat panel holds two controls naming pages 20 and 30, page 11's none.
    void Start(int startPage)
    {
        zq::writers::TemplateLibrarySpec library;
        library.width = 600;
        library.height = 400;
        library.startPages = { startPage };
        library.templates = {
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = 7, .panels = { { .kind = zq::panel::HabitatPanel.Get(), .id = 1, .width = 200, .height = 150 } } },
            { .pageKind = zq::page::CHILD_PAGE.Get(), .id = 8, .panels = { { .kind = zq::panel::Display.Get(), .id = 2, .width = 50, .height = 50 } } },
        };
        const int control = zq::obj::HabitatControl.Get();
        Records records(31);
        records[10] = zqtest::PageRecord(7, { { .kind = zq::panel::HabitatPanel.Get(),
            .record = zqtest::PanelOfObjects(1, { { control, zq::writers::WriteHabitatControl(1, 20, 0) }, { control, zq::writers::WriteHabitatControl(2, 30, 0) } }) } });
        records[11] = zqtest::PageRecord(7, { { .kind = zq::panel::HabitatPanel.Get(), .record = zqtest::PanelOfObjects(1, {}) } });
        records[20] = zqtest::PageRecord(8, { { .record = zqtest::PanelRecord(2, {}) } });
        records[30] = zqtest::PageRecord(8, { { .record = zqtest::PanelRecord(2, {}) } });
        m_Title = new ZQCTitleApp;
        ASSERT_TRUE(Bring(library, records, "LogErrors=1\n", {}, { "page" }, m_Title)) << Log();
        OpenFirstPage();
        Settle();
    }
    // Runs the scheduler's steps and the pages' posted opens until none is left.
    static void Settle()
    {
        MSG message;
        for (int turns = 0; turns < 100 && PeekMessageA(&message, nullptr, WM_USER, WM_USER + 1, PM_REMOVE); ++turns)
            DispatchMessageA(&message);
    }

    ZQCTitleApp* m_Title { nullptr };
};

TEST_F(HabitatPages, TheFirstControlNamesThePageThePanelOpensAndAPanelWithoutOneOpensNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start(10));
    auto* panel = dynamic_cast<ZQCHabitatPanel*>(PanelOf(1));
    ASSERT_NE(panel, nullptr) << Log();
    EXPECT_EQ(panel->GetPageId(), 20);
    EXPECT_NE(Page(20), nullptr) << "the panel opened the first control's page" << Log();
    EXPECT_EQ(Page(30), nullptr);
}

TEST_F(HabitatPages, APanelWithoutAControlOpensNoPage)
{
    ASSERT_NO_FATAL_FAILURE(Start(11));
    auto* panel = dynamic_cast<ZQCHabitatPanel*>(PanelOf(1));
    ASSERT_NE(panel, nullptr) << Log();
    EXPECT_EQ(panel->GetPageId(), -1);
    EXPECT_EQ(Page(20), nullptr);
    EXPECT_EQ(Page(30), nullptr);
    EXPECT_EQ(m_Real->GetOpenPages().GetCount(), 1);
}

TEST_F(HabitatPages, AHabitatRunLeavesTheAmbientSoundAsItFoundItAndOption10SwitchesIt)
{
    ASSERT_NO_FATAL_FAILURE(Start(11));
    ZQCAmbientSound& ambient = m_Title->GetAmbientSound();
    // Pause answers whether the sound was on; Resume puts it back on for the next case.
    const auto wasOn = [&ambient] {
        const bool on = static_cast<bool>(ambient.Pause());
        ambient.Resume();
        return on;
    };

    const std::vector<std::uint8_t> bytes = zq::writers::WriteHabitatParameters({ 1, 0, 0, 640, 480, {} });
    for (const bool onBefore : { true, false }) {
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        ZQCHabitatAction habitat;
        ASSERT_TRUE(habitat.ReadFromStore(reader, nullptr));
        if (!onBefore)
            (void)ambient.Pause();
        EXPECT_TRUE(habitat.Execute());
        EXPECT_EQ(wasOn(), onBefore) << (onBefore ? "on stays on" : "off stays off");
    }

    // Option 10 of the title's options, on, then switched off and on.
    zq::writers::BigEndianBytes options;
    options.Be16(1).Be16(10).Be16(1).Be16(10);
    ZQCBinaryReader reader(options.Get().data(), static_cast<std::int32_t>(options.Size()));
    ASSERT_TRUE(m_Title->GetOptions()->Read(reader));
    for (const bool on : { false, true }) {
        m_Title->GetOptions()->SetState(10, on);
        const std::unique_ptr<ZQCAction> option(ZQCOptionAction::Make(10));
        ASSERT_NE(option, nullptr);
        EXPECT_TRUE(option->Execute());
        EXPECT_EQ(static_cast<bool>(ambient.Pause()), on) << "option 10 " << (on ? "on" : "off");
        ambient.Resume();
    }
}

// The habitat panel of the base page (400 x 300 at the window's origin, no habitat control) with
// probes placed on it, a pop-up page and a child page that open over it.
class HabitatMouse : public zqtest::ScenePages {
protected:
    static constexpr int kPopupPage = 1;
    static constexpr int kChildPage = 2;

    void SetUp() override
    {
        ScenePages::SetUp();
        ASSERT_TRUE(BringPages({ { .panelKind = zq::panel::HabitatPanel.Get(), .width = 400, .height = 300 },
            { .pageKind = zq::page::POPUP_PAGE.Get(), .width = 60, .height = 40, .place = std::pair(500, 400) },
            { .pageKind = zq::page::CHILD_PAGE.Get(), .width = 60, .height = 40 } }));
        m_Panel = dynamic_cast<ZQCHabitatPanel*>(PanelOfPage(0));
        ASSERT_NE(m_Panel, nullptr) << Log();
        m_Hotspot = Probe(1, zq::obj::Hotspot, ZQCRect(10, 10, 50, 50));
        m_Button = Probe(2, zq::obj::BUTTON, ZQCRect(60, 10, 100, 50));
        m_Picture = Probe(3, zq::obj::Bitmap, ZQCRect(110, 10, 150, 50));
        zqtest::g_ObjectEvents.clear();
    }

    zqtest::ProbeObject* Probe(int id, ZQCTypeId kind, const ZQCRect& rect)
    {
        auto* probe = new zqtest::ProbeObject({ .id = id, .rect = rect });
        probe->Attach(m_Panel, kind);
        EXPECT_TRUE(m_Panel->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(probe)));
        return probe;
    }
    std::string Cursor() { return m_Real->GetCursors().GetCurrent()->GetName().GetText(); }
    std::vector<std::string> TakeEvents()
    {
        std::vector<std::string> taken;
        taken.swap(zqtest::g_ObjectEvents);
        return taken;
    }

    ZQCHabitatPanel* m_Panel { nullptr };
    zqtest::ProbeObject* m_Hotspot { nullptr };
    zqtest::ProbeObject* m_Button { nullptr };
    zqtest::ProbeObject* m_Picture { nullptr };
};

TEST_F(HabitatMouse, HotspotsFollowTheMouseOnlyUnderAPopup)
{
    enum class Over { Nothing, Popup, Child };
    const struct {
        const char* name;
        Over over;
        ZQCPoint at;
        std::vector<std::string> events;
        const char* cursor;
    } cases[] = {
        { "a hotspot under a pop-up", Over::Popup, ZQCPoint(20, 20), { "o1 move 20,20" }, "Hand" },
        { "a hotspot under a child page", Over::Child, ZQCPoint(20, 20), {}, "Hand" },
        { "a hotspot with nothing over its page", Over::Nothing, ZQCPoint(20, 20), {}, "Hand" },
        { "a button under a pop-up", Over::Popup, ZQCPoint(70, 20), {}, "Arrow" },
        { "a picture", Over::Nothing, ZQCPoint(120, 20), {}, "Arrow" },
        { "no object", Over::Popup, ZQCPoint(300, 200), {}, "Arrow" },
    };
    for (const auto& c : cases) {
        CloseOverPages();
        if (c.over != Over::Nothing) {
            ASSERT_NE(OpenOver(c.over == Over::Popup ? kPopupPage : kChildPage), nullptr) << c.name;
        }
        // The hotspot sees the flag that would give it the arrow cleared, and it comes back.
        ASSERT_EQ(m_Panel->SetBoolProperty(22, true), PropertyResult::Done);
        bool closesDuringMove = true;
        zqtest::ProbeObject::s_Hook = [this, &closesDuringMove](zqtest::ProbeObject&, const std::string&) {
            closesDuringMove = static_cast<bool>(m_Panel->GetPageCloseIfClicked());
        };
        m_Real->SetCursorByName("Hand");
        TakeEvents();
        EXPECT_TRUE(m_Panel->OnMouseMove(c.at)) << c.name;
        zqtest::ProbeObject::s_Hook = nullptr;
        EXPECT_EQ(TakeEvents(), c.events) << c.name;
        EXPECT_EQ(Cursor(), c.cursor) << c.name;
        if (!c.events.empty()) {
            EXPECT_FALSE(closesDuringMove) << c.name;
        }
        EXPECT_TRUE(m_Panel->GetPageCloseIfClicked()) << c.name;
    }
}

TEST_F(HabitatMouse, AnObjectHoldingThePressTakesTheMoveUnlessItIsAButton)
{
    ASSERT_NE(OpenOver(kPopupPage), nullptr);
    m_Panel->SetCaptureObject(m_Picture);
    (void)m_Panel->OnMouseMove(ZQCPoint(20, 20));
    EXPECT_EQ(TakeEvents(), (std::vector<std::string> { "o3 move 20,20" })) << "the panel's own move gives it to the holder";
    m_Panel->SetCaptureObject(m_Button);
    m_Real->SetCursorByName("Hand");
    (void)m_Panel->OnMouseMove(ZQCPoint(20, 20));
    EXPECT_TRUE(TakeEvents().empty()) << "a button holding the press is no hotspot";
    EXPECT_EQ(Cursor(), "Arrow");
    m_Panel->ClearCaptureObject();
}

TEST_F(HabitatMouse, OnlyTheObjectThatTookThePressHearsTheRelease)
{
    const struct {
        const char* name;
        zqtest::ProbeObject* holder;
        int style;
        ZQCPoint at;
        std::vector<std::string> events;
    } cases[] = {
        { "released on the button that took the press", m_Button, 0, ZQCPoint(70, 20), { "o2 up 70,20" } },
        { "released off it", m_Button, 0, ZQCPoint(20, 20), {} },
        { "released off it, which keeps the mouse", m_Button, ZQCDisplayObject::OwnCapture, ZQCPoint(20, 20), { "o2 up 20,20" } },
        { "released on a button that took no press", nullptr, 0, ZQCPoint(70, 20), {} },
    };
    for (const auto& c : cases) {
        m_Button->ClearStyleBits(ZQCDisplayObject::OwnCapture);
        m_Button->SetStyleBits(static_cast<std::uint32_t>(c.style));
        if (c.holder != nullptr)
            m_Panel->SetCaptureObject(c.holder);
        TakeEvents();
        EXPECT_TRUE(m_Panel->OnMouseUp(c.at)) << c.name;
        EXPECT_EQ(TakeEvents(), c.events) << c.name;
        EXPECT_EQ(m_Panel->GetCaptureObject(), nullptr) << c.name;
    }
}

}
