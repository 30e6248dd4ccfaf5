// The habitat panel on a page of the engine with the real title object: the first habitat control
// names the page the panel opens as it opens, a panel without one opens nothing, and a Habitat run
// and option 10 leave the title's ambient sound switched as they should.
#include "actions/ActionKinds.h"
#include "foundation/ZQCBinaryStream.h"
#include "platform/win32/User.h"
#include "tests/support/ObjectRecords.h"
#include "tests/support/PageBench.h"
#include "title/ZQC3DActions.h"
#include "title/ZQCHabitat.h"
#include "title/ZQCTitleApp.h"
#include "tools/writers/HabitatWriter.h"

#include <gtest/gtest.h>

#include <memory>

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
            ambient.Pause();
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

}
