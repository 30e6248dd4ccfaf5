// The tour actions: the Tour action's record with its ten codes and text form, its commands run on
// the tour panel that holds it (and on nothing else), the paths its save and load make, also below
// a page's folder, SaveTour's and LoadTour's tours.
#include "actions/TourActions.h"
#include "foundation/Settings.h"
#include "tests/support/TourBench.h"

#include <filesystem>
#include <memory>

namespace zqtest {
namespace {

// A Tour record: ten codes, the command, then what the command reads.
std::vector<std::uint8_t> TourRecord(const std::vector<int>& codes, int command, const std::vector<std::uint8_t>& tail)
{
    zq::writers::BigEndianBytes record;
    for (const int code : codes)
        record.Be16(code);
    record.Be16(command).Bytes(tail);
    return record.Get();
}

using TourActions = TourBench;

// Appends a tour step of one Delay that starts and ends on page 10.
void AppendPauseOnPage10(ZQCTourFilePanel& panel)
{
    std::vector<std::int32_t> pages { 10 }, values { 0 };
    auto* start = new ZQCPageLocation;
    ASSERT_TRUE(start->SetPath(pages.data(), values.data(), 1, 0, true));
    auto* end = new ZQCPageLocation;
    ASSERT_TRUE(end->SetPath(pages.data(), values.data(), 1, 0, true));
    ASSERT_TRUE(panel.GetSteps().Append(std::make_unique<ZQCTourLocationStep>(std::make_unique<ZQCDelayAction>(), std::unique_ptr<ZQCPageLocation>(start),
        std::unique_ptr<ZQCPageLocation>(end))));
}

TEST_F(TourActions, TheTourRecordReadsWhatItsCommandNeedsAndWritesItBack)
{
    const std::vector<int> ordered { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    const std::vector<std::uint8_t> walk { 0, 4, 'w', 'a', 'l', 'k' };
    struct Case {
        const char* name;
        std::vector<int> codes;
        int command;
        std::vector<std::uint8_t> tail;
        const char* text;
    };
    const Case cases[] = {
        { "play reads its flag", ordered, 4, { 0, 1 }, "4 1" },
        { "play with the flag off", ordered, 4, { 0, 0 }, "4 0" },
        { "save reads the name", ordered, 1, walk, "1,walk" },
        { "load reads the name", ordered, 2, walk, "2,walk" },
        { "stop reads nothing more", ordered, 5, {}, "5 1" },
        { "equal codes read as the earlier command", { 3, 3, 3, 3, 3, 3, 3, 3, 3, 3 }, 3, walk, "3,walk" },
        { "a command no code names reads nothing more", ordered, 40, {}, "40 1" },
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes = TourRecord(c.codes, c.command, c.tail);
        ZQCTourAction action;
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        ASSERT_TRUE(action.ReadFromStore(reader, nullptr)) << c.name;
        EXPECT_EQ(reader.Tell(), static_cast<std::int32_t>(bytes.size())) << c.name;
        ZQCString text;
        EXPECT_EQ(action.GetParameterText(text), 0) << c.name;
        EXPECT_EQ(std::string(text.CStr()), c.text) << c.name;
        EXPECT_EQ(action.SetParameterText("1"), 5) << c.name;

        std::unique_ptr<ZQCAction> copy(CloneAction(action));
        ASSERT_NE(copy, nullptr) << c.name;
        ZQCString copied;
        copy->GetParameterText(copied);
        EXPECT_EQ(std::string(copied.CStr()), c.text) << c.name;
    }

    // Cut short anywhere, the record is refused.
    const std::vector<std::uint8_t> save = TourRecord(ordered, 1, walk);
    for (std::size_t length = 0; length < save.size(); ++length) {
        ZQCTourAction action;
        ZQCBinaryReader reader(save.data(), static_cast<std::int32_t>(length));
        EXPECT_FALSE(action.ReadFromStore(reader, nullptr)) << "cut at " << length;
    }
}

TEST_F(TourActions, CommandsRunOnTheTourPanelThatHoldsTheAction)
{
    ZQCTourFilePanel& panel = *Tour();
    ZQCDisplayObject* button = panel.FindObjectById(kPauseButton);
    ASSERT_NE(button, nullptr);
    const auto command = [&](int code, ZQCEventObject* owner) {
        ZQCTourAction action;
        for (int i = 0; i < ZQCTourAction::kCommandCount; ++i)
            action.m_Codes[i] = i + 1;
        action.m_Command = code;
        action.SetOwner(owner);
        return static_cast<bool>(action.Execute());
    };
    struct Step { const char* name; int code; std::int32_t mode; bool suspended; };
    const Step steps[] = {
        { "record", 8, ZQCTourPanelBase::kRecording, false },
        { "pause", 6, ZQCTourPanelBase::kRecording, true },
        { "resume", 7, ZQCTourPanelBase::kRecording, false },
        { "stop", 5, ZQCTourPanelBase::kIdle, false },
        { "a code no command has", 11, ZQCTourPanelBase::kIdle, false },
    };
    for (const Step& step : steps) {
        EXPECT_TRUE(command(step.code, button)) << step.name;
        EXPECT_EQ(panel.GetMode(), step.mode) << step.name;
        EXPECT_EQ(static_cast<bool>(panel.IsSuspended()), step.suspended) << step.name;
    }
    // Held by nothing, or by an object outside a tour panel, the command changes nothing.
    EXPECT_TRUE(command(8, nullptr));
    EXPECT_TRUE(command(8, Hotspot()));
    EXPECT_EQ(panel.GetMode(), ZQCTourPanelBase::kIdle);

    // Loading reads the data directory's file and answers its result; so does saving.
    EXPECT_FALSE(command(2, button));
    ZQCTourAction save;
    for (int i = 0; i < ZQCTourAction::kCommandCount; ++i)
        save.m_Codes[i] = i + 1;
    save.m_Command = 1;
    save.m_Name = "walk.trs";
    save.SetOwner(button);
    EXPECT_TRUE(save.Execute()) << "an empty tour writes nothing and succeeds";
}

TEST_F(TourActions, SaveWritesTheNameAsGivenLoadReadsTheDataDirectoryAndBothAnswerTheFile)
{
    ZQCTourFilePanel& panel = *Tour();
    AppendPauseOnPage10(panel);
    const auto command = [&](int code, const char* name) {
        ZQCTourAction action;
        for (int i = 0; i < ZQCTourAction::kCommandCount; ++i)
            action.m_Codes[i] = i + 1;
        action.m_Command = code;
        action.m_Name = name;
        action.SetOwner(panel.FindObjectById(kPauseButton));
        return static_cast<bool>(action.Execute());
    };
    // Saved at the root of the drive under the name exactly, no extension added.
    EXPECT_TRUE(command(1, "trip"));
    EXPECT_NE(m_Folder.Read("trip"), "<missing>");
    EXPECT_EQ(m_Folder.Read("trip.trs"), "<missing>");
    EXPECT_FALSE(command(1, "absent\\trip")) << "a folder that is not there";

    // Loaded from the data directory, the extension added.
    ASSERT_TRUE(panel.SaveTourFile(ZQCString(GetDataDirectory()) + "\\trip2.trs"));
    panel.GetSteps().RemoveAll();
    EXPECT_TRUE(command(2, "trip2")) << Log();
    EXPECT_EQ(panel.GetSteps().GetCount(), 1);
    EXPECT_FALSE(command(2, "trip")) << "the saved file has no extension and is not in the data directory";

    // A panel that takes its files from its page's folder puts the page's stored name, which
    // carries a backslash on each side, between them: one separator each side, not the two that
    // would make a network name of the save's path.
    panel.SetUsesPageFolder(true);
    panel.GetPageContents()->SetName("\\hall\\");
    std::filesystem::create_directories(m_Folder.Host("hall"));
    EXPECT_TRUE(command(1, "trip3")) << Log();
    EXPECT_NE(m_Folder.Read("hall/trip3"), "<missing>");
    ASSERT_TRUE(panel.SaveTourFile(ZQCString(GetDataDirectory()) + "\\hall\\trip4.trs")) << Log();
    panel.GetSteps().RemoveAll();
    EXPECT_TRUE(command(2, "trip4")) << Log();
    EXPECT_EQ(panel.GetSteps().GetCount(), 1);
}

TEST_F(TourActions, LoadTourOpensTheTourPageWithTheTourAndSaveTourNamesNone)
{
    // A tour of one Delay step on page 10, saved where the load will find it.
    ZQCTourFilePanel& panel = *Tour();
    AppendPauseOnPage10(panel);
    panel.m_TourName = "One pause";
    ASSERT_TRUE(panel.SaveTourFile("C:\\pause.trs"));
    EXPECT_TRUE(m_Real->RemoveOpenPage(m_Real->FindOpenPage(kTourPage)));
    ASSERT_EQ(Tour(), nullptr);

    ZQCLoadTourAction load;
    (void)load.SetParameters(kTourPage, kPauseButton, "C:\\pause", nullptr);
    EXPECT_TRUE(load.Execute());
    Settle();
    ASSERT_NE(Tour(), nullptr) << Log();
    EXPECT_EQ(Tour()->GetSteps().GetCount(), 1);
    EXPECT_EQ(std::string(Tour()->m_TourName.CStr()), "One pause");

    // Without a name box SaveTour saves nothing and still answers true.
    ZQCSaveTourAction saveTour;
    saveTour.m_NameBoxId = 99;
    saveTour.SetOwner(Tour()->FindObjectById(kPauseButton));
    EXPECT_TRUE(saveTour.Execute());
    EXPECT_EQ(m_Folder.Read("Tours/zq0.trs"), "<missing>");
}

}
}
