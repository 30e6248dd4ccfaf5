// Tour files: a tour written and read back, the file's layout and what it leaves out, hostile
// files (cut short at every byte, counts and lengths out of range, action kinds a tour never
// carries) that fail the load and leave the tour in memory as it was, the first free "zq<n>.trs"
// name and failing writes.
#include "actions/MessageActions.h"
#include "actions/WaveActions.h"
#include "foundation/FileAccess.h"
#include "platform/core/kernel/HostFile.h"
#include "platform/testing/FileFaults.h"
#include "platform/win32/Files.h"
#include "tests/support/TourBench.h"

#include <cerrno>
#include <filesystem>
#include <memory>

namespace zqtest {
namespace {

ZQCPageLocation* Location(std::vector<std::int32_t> pages)
{
    std::vector<std::int32_t> values(pages.size());
    auto* location = new ZQCPageLocation;
    (void)location->SetPath(pages.data(), values.data(), static_cast<std::int32_t>(pages.size()), 0, true);
    return location;
}

std::unique_ptr<ZQCTourStep> Step(ZQCAction* action, std::vector<std::int32_t> start, std::vector<std::int32_t> end)
{
    return std::make_unique<ZQCTourLocationStep>(std::unique_ptr<ZQCAction>(action), std::unique_ptr<ZQCPageLocation>(Location(std::move(start))),
        std::unique_ptr<ZQCPageLocation>(end.empty() ? nullptr : Location(std::move(end))));
}

class TourFiles : public TourBench {
protected:
    // A tour of every kind a file carries, a wave step that has no record of its own and an
    // incomplete step.
    void MakeTour(ZQCTourFilePanel& panel)
    {
        ZQCTourStepList& steps = panel.GetSteps();
        auto* link = new ZQCLink2Action;
        (void)link->SetTarget(*std::unique_ptr<ZQCPageLocation>(Location({ 20, 11 })), 0);
        EXPECT_TRUE(steps.Append(Step(link, { 10 }, { 20, 11 })));
        auto* delay = new ZQCDelayAction;
        delay->SetSeconds(3);
        EXPECT_TRUE(steps.Append(Step(delay, { 20, 11 }, { 20, 11 })));
        auto* message = new ZQCObjectMessageAction;
        (void)message->SetParameters(kHotspotMessage, 5, nullptr);
        EXPECT_TRUE(steps.Append(Step(message, { 20 }, { 20 })));
        auto* change = new ZQCChangePageAction;
        (void)change->SetParameters(30, 2, nullptr);
        EXPECT_TRUE(steps.Append(Step(change, { 20 }, { 30 })));
        auto* open = new ZQCOpenPageAction;
        (void)open->SetParameters(12, 0, nullptr);
        EXPECT_TRUE(steps.Append(Step(open, { 30 }, { 30, 12 })));
        EXPECT_TRUE(steps.Append(Step(new ZQCPlayWaveAction, { 30, 12 }, { 30, 12 })));
        EXPECT_TRUE(steps.Append(Step(CreateActionById(zq::act::CHANGEPAGE).release(), { 30 }, {})));
        panel.m_TourName = "Valley walk";
    }
    std::vector<std::uint8_t> FileBytes(const std::string& relative)
    {
        const std::string text = m_Folder.Read(relative);
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }
    void WriteBytes(const std::string& relative, const std::vector<std::uint8_t>& bytes)
    {
        m_Folder.Write(relative, std::string(bytes.begin(), bytes.end()));
    }
};

TEST_F(TourFiles, ATourIsWrittenWithItsCountsAndReadBackTheSame)
{
    ZQCTourFilePanel& panel = *Tour();
    MakeTour(panel);
    ASSERT_TRUE(panel.SaveTourFile("C:\\walk.trs")) << Log();
    const std::vector<std::uint8_t> saved = FileBytes("walk.trs");
    // Five steps written, four of them places; the wave step and the incomplete one are left out.
    const std::vector<std::uint8_t> head { 0, 5, 0, 4, 0, 11, 'V', 'a', 'l', 'l', 'e', 'y', ' ', 'w', 'a', 'l', 'k' };
    ASSERT_GE(saved.size(), head.size());
    EXPECT_EQ(std::vector<std::uint8_t>(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(head.size())), head);

    // The name without its extension, in other letters, opens the same file.
    panel.m_TourName = "other";
    ASSERT_TRUE(panel.LoadTourFile("C:\\WALK")) << Log();
    EXPECT_EQ(std::string(panel.m_TourName.CStr()), "Valley walk");
    EXPECT_EQ(Describe(panel.GetSteps()), std::vector<std::string>({ "Link2 [10] > [20,11]", "Delay 3 [20,11] > [20,11]",
                                              "sendmessage [20] > [20]", "CHANGEPAGE [20] > [30]", "OPENPAGE [30] > [30,12]" }));
    EXPECT_EQ(panel.GetSteps().GetPlaceCount(), 4);
    auto* message = dynamic_cast<ZQCSendMessageAction*>(panel.GetSteps().GetCount() > 2 ? panel.GetSteps().Next(panel.GetSteps().Next(panel.GetSteps().First()))->GetAction() : nullptr);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->m_MessageId, kHotspotMessage);
    EXPECT_EQ(message->m_Value, 5);

    // What was read writes the same bytes again.
    ASSERT_TRUE(panel.LoadTourFile("C:\\walk.trs"));
    ASSERT_TRUE(panel.SaveTourFile("C:\\again.trs"));
    EXPECT_EQ(FileBytes("again.trs"), saved);
}

TEST_F(TourFiles, NamesLongerThanAStoredTextAreCutSoTheFileReadsBack)
{
    ZQCTourFilePanel& panel = *Tour();
    MakeTour(panel);
    panel.m_TourName = std::string(600, 'n').c_str();
    ASSERT_TRUE(panel.SaveTourFile("C:\\long.trs"));
    ASSERT_TRUE(panel.LoadTourFile("C:\\long")) << Log();
    EXPECT_EQ(panel.m_TourName.GetLength(), 511);
    EXPECT_EQ(panel.GetSteps().GetCount(), 5);
}

TEST_F(TourFiles, NameFieldsReadUpToAStoredTextAndTheExtensionInAnyCase)
{
    ZQCTourFilePanel& panel = *Tour();
    struct Case {
        std::int32_t length;
        bool loads;
    };
    for (const Case c : { Case { 511, true }, Case { 512, true }, Case { 513, false } }) {
        zq::writers::BigEndianBytes bytes;
        bytes.Be16(1).Be16(0).Be16(c.length).Bytes(std::vector<std::uint8_t>(static_cast<std::size_t>(c.length), 'n'));
        bytes.Be16(1).Be16(0).Be32(10).Be16(0).Be16(1).Be16(0).Be32(10).Be16(0).Be16(zq::act::Delay.Get()).Be32(2);
        WriteBytes("named.trs", bytes.Get());
        panel.m_TourName = "before";
        EXPECT_EQ(static_cast<bool>(panel.LoadTourFile("C:\\Named.TRS")), c.loads) << c.length;
        EXPECT_EQ(panel.m_TourName.GetLength(), c.loads ? c.length : 6) << c.length;
        EXPECT_EQ(panel.GetSteps().GetCount(), 1) << c.length << ": the step read, or the one read before";
    }

    // A name of a whole stored text set through the Text property is cut so that its file reads.
    MakeTour(panel);
    EXPECT_EQ(panel.SetStringProperty(31, std::string(512, 'p').c_str()), PropertyResult::Done);
    ASSERT_TRUE(panel.SaveTourFile("C:\\named.trs"));
    panel.m_TourName = "";
    ASSERT_TRUE(panel.LoadTourFile("C:\\named"));
    EXPECT_EQ(panel.m_TourName.GetLength(), 511);
}

TEST_F(TourFiles, HostileFilesFailTheLoadAndKeepTheTourThatWasThere)
{
    ZQCTourFilePanel& panel = *Tour();
    MakeTour(panel);
    ASSERT_TRUE(panel.SaveTourFile("C:\\good.trs"));
    const std::vector<std::uint8_t> good = FileBytes("good.trs");
    // The tour in memory, an unsaved recording among its steps.
    const std::vector<std::string> recorded = Describe(panel.GetSteps());
    ASSERT_EQ(recorded.size(), 7u);

    // Cut short at every byte: the load fails and the tour and its name stay as they were.
    for (std::size_t length = 0; length < good.size(); ++length) {
        WriteBytes("cut.trs", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)));
        EXPECT_FALSE(panel.LoadTourFile("C:\\cut")) << "cut at " << length;
        EXPECT_EQ(Describe(panel.GetSteps()), recorded) << "cut at " << length;
        EXPECT_EQ(std::string(panel.m_TourName.CStr()), "Valley walk") << "cut at " << length;
    }
    EXPECT_EQ(panel.GetSteps().GetPlaceCount(), 6);

    // One whole Delay step: locations [10] and [10], then id 25 and BE32 seconds 2.
    const auto delayStep = [](zq::writers::BigEndianBytes& bytes) {
        bytes.Be16(1).Be16(0).Be32(10).Be16(0).Be16(1).Be16(0).Be32(10).Be16(0).Be16(zq::act::Delay.Get()).Be32(2);
    };
    // A step of an action kind: whole locations, then the id and a few bytes of parameters.
    const auto stepOfKind = [](zq::writers::BigEndianBytes& bytes, ZQCTypeId id) {
        bytes.Be16(1).Be16(0).Be32(10).Be16(0).Be16(1).Be16(0).Be32(10).Be16(0).Be16(id.Get()).Be16(0).Be16(0).Be16(0);
    };
    struct Case {
        const char* name;
        std::function<void(zq::writers::BigEndianBytes&)> write;
    };
    const Case refused[] = {
        { "a negative step count", [](auto& b) { b.Be16(-1).Be16(0).Be16(0); } },
        { "a name longer than a stored text", [](auto& b) { b.Be16(0).Be16(0).Be16(600).Bytes(std::vector<std::uint8_t>(600, 'x')); } },
        { "a step count beyond the steps there", [&](auto& b) { b.Be16(30000).Be16(0).Be16(0); delayStep(b); } },
        { "a location deeper than the file", [](auto& b) { b.Be16(1).Be16(0).Be16(0).Be16(30000).Be16(0).Be32(10); } },
        { "a script command after a whole step", [&](auto& b) { b.Be16(2).Be16(0).Be16(0); delayStep(b); stepOfKind(b, zq::act::Command); } },
        { "a browser start", [&](auto& b) { b.Be16(1).Be16(0).Be16(0); stepOfKind(b, zq::act::Go_URL); } },
        { "a quit", [&](auto& b) { b.Be16(1).Be16(0).Be16(0); stepOfKind(b, zq::act::Quit); } },
        { "another tour command", [&](auto& b) { b.Be16(1).Be16(0).Be16(0); stepOfKind(b, zq::act::Tour); } },
        { "an id no kind has", [&](auto& b) { b.Be16(1).Be16(0).Be16(0); stepOfKind(b, ZQCTypeId { 999 }); } },
    };
    for (const Case& c : refused) {
        zq::writers::BigEndianBytes bytes;
        c.write(bytes);
        WriteBytes("hostile.trs", bytes.Get());
        EXPECT_FALSE(panel.LoadTourFile("C:\\hostile.trs")) << c.name;
        EXPECT_EQ(Describe(panel.GetSteps()), recorded) << c.name;
        EXPECT_EQ(std::string(panel.m_TourName.CStr()), "Valley walk") << c.name;
    }

    // A file that is not there leaves the tour and its name as they were.
    EXPECT_FALSE(panel.LoadTourFile("C:\\absent"));
    EXPECT_EQ(Describe(panel.GetSteps()), recorded);
    EXPECT_EQ(std::string(panel.m_TourName.CStr()), "Valley walk");

    // Files that read replace the tour.
    const Case read[] = {
        { "a wrong place count loads normally", [&](auto& b) { b.Be16(1).Be16(77).Be16(0); delayStep(b); } },
        { "no steps and no name", [](auto& b) { b.Be16(0).Be16(0).Be16(0); } },
    };
    const std::vector<std::vector<std::string>> tours { { "Delay 2 [10] > [10]" }, {} };
    for (std::size_t i = 0; i < std::size(read); ++i) {
        zq::writers::BigEndianBytes bytes;
        read[i].write(bytes);
        WriteBytes("hostile.trs", bytes.Get());
        EXPECT_TRUE(panel.LoadTourFile("C:\\hostile.trs")) << read[i].name;
        EXPECT_EQ(Describe(panel.GetSteps()), tours[i]) << read[i].name;
        EXPECT_EQ(panel.GetSteps().GetPlaceCount(), 0) << read[i].name;
        EXPECT_EQ(std::string(panel.m_TourName.CStr()), "") << read[i].name;
    }
}

TEST_F(TourFiles, NewToursTakeTheFirstFreeNumberInTheToursFolder)
{
    ZQCTourFilePanel& panel = *Tour();
    // An empty tour writes nothing and says so truly.
    EXPECT_TRUE(panel.SaveToNewFile());
    EXPECT_EQ(m_Folder.Read("Tours/zq0.trs"), "<missing>");

    EXPECT_TRUE(panel.GetSteps().Append(Step(new ZQCDelayAction, { 10 }, { 10 })));
    m_Folder.Write("Tours/zq0.trs", "x");
    m_Folder.Write("Tours/ZQ2.TRS", "x");
    // The name set through the panel's Text property goes into the file.
    EXPECT_EQ(panel.SetStringProperty(31, "Glen walk"), PropertyResult::Done);
    ASSERT_TRUE(panel.SaveToNewFile()) << Log();
    EXPECT_NE(m_Folder.Read("Tours/zq1.trs"), "<missing>");
    panel.m_TourName = "";
    ASSERT_TRUE(panel.LoadTourFile("C:\\Tours\\zq1"));
    ZQCString name;
    EXPECT_EQ(panel.GetStringProperty(31, name), PropertyResult::Done);
    EXPECT_EQ(std::string(name.CStr()), "Glen walk");
    ASSERT_TRUE(panel.SaveToNewFile());
    EXPECT_NE(m_Folder.Read("Tours/zq3.trs"), "<missing>");
    EXPECT_EQ(m_Folder.Read("Tours/zq0.trs"), "x");
}

TEST_F(TourFiles, ANewTourPassesOverAFolderOfATourNameAndFailsWhereToursIsAFile)
{
    ZQCTourFilePanel& panel = *Tour();
    EXPECT_TRUE(panel.GetSteps().Append(Step(new ZQCDelayAction, { 10 }, { 10 })));
    std::filesystem::create_directories(m_Folder.Host("Tours/zq0.trs"));
    ASSERT_TRUE(panel.SaveToNewFile()) << Log();
    EXPECT_NE(m_Folder.Read("Tours/zq1.trs"), "<missing>");

    std::filesystem::remove_all(m_Folder.Host("Tours"));
    m_Folder.Write("Tours", "not a folder");
    EXPECT_FALSE(panel.SaveToNewFile());
    EXPECT_NE(Log().find("Unable to open file"), std::string::npos) << Log();
    EXPECT_EQ(m_Folder.Read("Tours"), "not a folder");
}

TEST_F(TourFiles, SavesThatFailSayFalseAndLeaveTheOldFile)
{
    ZQCTourFilePanel& panel = *Tour();
    MakeTour(panel);
    m_Folder.Write("kept.trs", "old");

    // A folder that is not there takes no file.
    EXPECT_FALSE(panel.SaveTourFile("C:\\absent\\kept.trs"));
    EXPECT_NE(Log().find("Unable to open file C:\\absent\\kept.trs"), std::string::npos) << Log();

    plat::InjectHostFileFault(plat::HostFileFault::Write, ENOSPC);
    EXPECT_FALSE(panel.SaveTourFile("C:\\kept.trs"));
    plat::InjectHostFileFault(plat::HostFileFault::Write, 0);
    EXPECT_EQ(m_Folder.Read("kept.trs"), "old");

    // A new file's failure is the answer too.
    plat::InjectHostFileFault(plat::HostFileFault::Write, ENOSPC);
    EXPECT_FALSE(panel.SaveToNewFile());
    plat::InjectHostFileFault(plat::HostFileFault::Write, 0);
}

}
}
