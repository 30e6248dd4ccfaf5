// The file commands: FileSaveAs and FileOpen run the file hotspot that holds them and nothing
// else, and the tour hotspots save the tour panel's tour where the Save As dialog says and load
// the tour picked in the Open dialog, with cancels, an empty confirmed name, a tour page closed
// while a dialog runs, a tour file that names an action kind tours never carry and a save that
// cannot be written.
#include "actions/FileActions.h"
#include "actions/TourHotspots.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/testing/FileFaults.h"
#include "platform/testing/LayerHooks.h"
#include "platform/win32/Files.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/TourBench.h"

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zqtest {
namespace {

class FileCommands : public TourBench {
protected:
    void TearDown() override
    {
        plat::SetDialogShownHook(nullptr);
        plat::ResetDialogScript();
        TourBench::TearDown();
    }

    // A hotspot of the kind, with the source file and filter, placed on the panel.
    template <class Kind>
    Kind* PlaceOn(ZQCPanel& panel, const char* source, const char* extension = "trs")
    {
        auto* hotspot = new Kind;
        hotspot->m_SourceFile = source;
        hotspot->m_DefaultExtension = extension;
        hotspot->m_Filter = "Tours^*.trs^";
        hotspot->Attach(&panel, zq::obj::SaveTourHotspot);
        EXPECT_TRUE(panel.GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(hotspot)));
        return hotspot;
    }
    // A recorded tour of two page changes.
    void RecordTour()
    {
        ASSERT_TRUE(Tour()->StartRecording());
        ChangeTo(20);
        ChangeTo(30);
        ASSERT_TRUE(Tour()->Stop());
        ASSERT_GE(Tour()->GetSteps().GetCount(), 2) << Log();
    }
};

TEST_F(FileCommands, TheFileActionsRunTheCommandOfAFileHotspotOnly)
{
    m_Folder.Write("Tours/walk.trs", "");
    ZQCPanel& panel = *Tour();
    ZQCOpenTourHotspot* open = PlaceOn<ZQCOpenTourHotspot>(panel, "walk.trs");
    ZQCSaveTourHotspot* save = PlaceOn<ZQCSaveTourHotspot>(panel, "walk.trs");
    struct Case {
        const char* name;
        ZQCTypeId kind;
        ZQCEventObject* owner;
        bool result;
        std::size_t dialogs;
    };
    const Case cases[] = {
        { "FileOpen on the open-tour hotspot", zq::act::FileOpen, open, true, 1 },
        { "FileSaveAs on the same hotspot", zq::act::FileSaveAs, open, true, 1 },
        { "FileSaveAs on the save-tour hotspot", zq::act::FileSaveAs, save, true, 1 },
        { "a plain hotspot", zq::act::FileOpen, Hotspot(), false, 0 },
        { "a panel", zq::act::FileSaveAs, &panel, false, 0 },
        { "no owner", zq::act::FileOpen, nullptr, false, 0 },
    };
    for (const Case& c : cases) {
        std::unique_ptr<ZQCAction> action(CreateActionById(c.kind));
        ASSERT_NE(action, nullptr) << c.name;
        const std::vector<std::uint8_t> nothing;
        ZQCBinaryReader reader(nothing.data(), 0);
        ASSERT_TRUE(action->ReadFromStore(reader, c.owner)) << c.name << ": the actions store nothing";
        plat::ScriptFileDialogCancel();
        EXPECT_EQ(action->Execute(), c.result) << c.name;
        EXPECT_EQ(plat::TakeShownFileDialogs().size(), c.dialogs) << c.name;
        plat::ResetDialogScript();
    }

    // The save-as hotspot's own failure is the action's.
    ZQCSaveAsHotspot* copy = PlaceOn<ZQCSaveAsHotspot>(panel, "notes.txt", "");
    std::unique_ptr<ZQCAction> action(CreateActionById(zq::act::FileSaveAs));
    action->SetOwner(copy);
    EXPECT_FALSE(action->Execute());
}

TEST_F(FileCommands, TheTourHotspotsSaveAndLoadThroughTheirDialogs)
{
    RecordTour();
    m_Folder.Write("Saved/keep.txt", "");
    ZQCTourFilePanel& panel = *Tour();
    const std::vector<std::string> recorded = Describe(panel.GetSteps());
    ZQCSaveTourHotspot* save = PlaceOn<ZQCSaveTourHotspot>(panel, "walk.trs");
    ZQCOpenTourHotspot* open = PlaceOn<ZQCOpenTourHotspot>(panel, "walk.trs");

    // The save goes to exactly the path chosen.
    plat::ScriptFileDialogChoice("C:\\Saved\\walk.trs");
    EXPECT_TRUE(save->Create());
    ASSERT_TRUE(panel.SaveTourFile("C:\\Saved\\reference.trs"));
    EXPECT_EQ(m_Folder.Read("Saved/walk.trs"), m_Folder.Read("Saved/reference.trs"));
    EXPECT_STREQ(save->GetChosenFile().CStr(), "C:\\Saved\\walk.trs");

    // A cancel loads nothing; OK with an empty name keeps the dialog open for the next choice.
    panel.ClearSteps();
    plat::ScriptFileDialogCancel();
    EXPECT_TRUE(open->Create());
    EXPECT_EQ(panel.GetSteps().GetCount(), 0);
    plat::ScriptFileDialogChoice("");
    plat::ScriptFileDialogChoice("C:\\Saved\\walk.trs");
    EXPECT_TRUE(open->Create());
    EXPECT_EQ(Describe(panel.GetSteps()), recorded);

    const std::vector<plat::ShownFileDialog> shown = plat::TakeShownFileDialogs();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(shown[0].save);
    EXPECT_EQ(shown[0].defaultExtension, "trs");
    EXPECT_EQ(shown[0].initialFile, "walk.trs");
    EXPECT_FALSE(shown[2].save);
    EXPECT_EQ(shown[2].chosen, "C:\\Saved\\walk.trs") << "the empty name kept the dialog open";

    // A hotspot outside a tour panel asks, and nothing is saved.
    zq::PageWindowBase* page = m_Real->FindOpenPage(30);
    auto* contents = page != nullptr ? dynamic_cast<ZQCPageContents*>(page->GetPageContents()) : nullptr;
    ZQCPanel* other = contents != nullptr ? dynamic_cast<ZQCPanel*>(static_cast<ZQCObject*>(contents->GetPanels().First())) : nullptr;
    ASSERT_NE(other, nullptr);
    ZQCSaveTourHotspot* stray = PlaceOn<ZQCSaveTourHotspot>(*other, "walk.trs");
    plat::ScriptFileDialogChoice("C:\\Saved\\stray.trs");
    EXPECT_TRUE(stray->Create());
    EXPECT_EQ(m_Folder.Read("Saved/stray.trs"), "<missing>");
}

TEST_F(FileCommands, HostileDialogsAndFilesLeaveTheTourPanelSound)
{
    RecordTour();
    m_Folder.Write("Saved/keep.txt", "");
    ZQCTourFilePanel& panel = *Tour();
    const std::int32_t recorded = panel.GetSteps().GetCount();
    ASSERT_GT(recorded, 0);

    // A tour file from elsewhere that names the Command kind: the load fails, runs nothing and
    // leaves the recorded tour as it was.
    zq::writers::BigEndianBytes hostile;
    hostile.Be16(1).Be16(0).Be16(0);
    hostile.Be16(1).Be16(0).Be32(10).Be16(0).Be16(1).Be16(0).Be32(10).Be16(0).Be16(zq::act::Command.Get()).Be16(0).Be16(0);
    const std::vector<std::uint8_t> bytes = hostile.Get();
    m_Folder.Write("Saved/hostile.trs", std::string(bytes.begin(), bytes.end()));
    ZQCOpenTourHotspot* open = PlaceOn<ZQCOpenTourHotspot>(panel, "hostile.trs");
    plat::ScriptFileDialogChoice("C:\\Saved\\hostile.trs");
    EXPECT_TRUE(open->Create());
    EXPECT_EQ(panel.GetSteps().GetCount(), recorded);

    // The tour page closed by an action that runs while the dialog is open: neither the hotspot
    // nor the panel is touched afterwards, and nothing is written.
    RecordTour();
    for (const bool saving : { true, false }) {
        ZQCTourFilePanel& current = *Tour();
        ZQCFileOpenHotspot* hotspot = saving ? static_cast<ZQCFileOpenHotspot*>(PlaceOn<ZQCSaveTourHotspot>(current, "walk.trs"))
                                             : PlaceOn<ZQCOpenTourHotspot>(current, "walk.trs");
        plat::SetDialogShownHook([](HWND) {
            auto* close = new ZQCClosePageAction;
            (void)close->SetTarget(kTourPage);
            EXPECT_TRUE(close->Fire());
            delete close;
            Settle();
        });
        plat::ScriptFileDialogChoice("C:\\Saved\\closed.trs");
        EXPECT_TRUE(hotspot->Create());
        EXPECT_EQ(m_Real->FindOpenPage(kTourPage), nullptr) << Log();
        EXPECT_EQ(m_Folder.Read("Saved/closed.trs"), "<missing>");
        plat::SetDialogShownHook(nullptr);
        plat::ResetDialogScript();
        OpenTourPage();
        RecordTour();
    }
}

// The Save dialog answered, and the file cannot be put in place (a folder that refuses it) or
// cannot be written whole (a disk that fills): each save tells the user in an OK box that names
// the file, leaves nothing of it, and keeps the tour in the panel; the hotspot's answer stays true.
TEST_F(FileCommands, ATourSavedWhereItCannotBeWrittenIsToldAndLeavesNoFile)
{
    RecordTour();
    m_Folder.Write("Saved/keep.txt", "");
    ZQCTourFilePanel& panel = *Tour();
    const std::int32_t recorded = panel.GetSteps().GetCount();
    ZQCSaveTourHotspot* save = PlaceOn<ZQCSaveTourHotspot>(panel, "walk.trs");
    struct Case {
        const char* name;
        plat::HostFileFault fault;
        int error;
    };
    const Case cases[] = {
        { "a folder that refuses the file", plat::HostFileFault::Rename, EACCES },
        { "a disk that fills", plat::HostFileFault::Write, ENOSPC },
    };
    (void)plat::TakeShownMessageBoxes();
    for (const Case& c : cases) {
        plat::ScriptFileDialogChoice("C:\\Saved\\walk.trs");
        plat::ScriptMessageBoxAnswers({ IDOK });
        plat::InjectHostFileFault(c.fault, c.error);
        EXPECT_TRUE(save->Create()) << c.name;
        plat::InjectHostFileFault(c.fault, 0);
        const auto shown = plat::TakeShownMessageBoxes();
        plat::ResetDialogScript();
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_EQ(shown[0].text, "[1136]: Unable to open file C:\\Saved\\walk.trs.") << c.name;
        EXPECT_EQ(shown[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OK)) << c.name;
        EXPECT_EQ(panel.GetSteps().GetCount(), recorded) << c.name;
    }
    std::vector<std::string> saved;
    for (const auto& entry : std::filesystem::directory_iterator(m_Folder.Host("Saved")))
        saved.push_back(entry.path().filename().string());
    EXPECT_EQ(saved, std::vector<std::string> { "keep.txt" }) << "no part of the file is left";
}

}
}
