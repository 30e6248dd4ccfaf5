// The saved-tour lists: the folder scan (any letter case of the suffix, files too short to be tours
// deleted, damaged names read as empty), the name check of "TourLst", the replay and the confirmed
// deletion of "TourLoad", and dialogs whose handlers click the list again or close its page.
#include "actions/TourLists.h"
#include "actions/TourPanels.h"
#include "engine/DeferredFrees.h"
#include "objects/ZQCCollage.h"
#include "objects/ZQCEditBox.h"
#include "objects/ZQCGroupCollage.h"
#include "pages/ZQCDialogPanel.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/PanelEventListener.h"
#include "tests/support/StepWindow.h"
#include "tests/support/SpriteScene.h"
#include "tests/support/StyledTitle.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace zqtest {
namespace {

constexpr int kListTemplate = 7;
constexpr int kDialogTemplate = 8;
constexpr int kTourTemplate = 9;
enum PageId { Home = 0, Confirm = 1, NameTaken = 2, TourPage = 3 };
constexpr int kLoadList = 10;
constexpr int kNameList = 20;
constexpr int kNameBox = 12;
// A list whose character style the title lacks.
constexpr int kUnstyledList = 30;

// A tour file of no steps with the name.
std::string TourFile(const std::string& name)
{
    zq::writers::BigEndianBytes bytes;
    bytes.Be16(0).Be16(0).Text(name);
    const std::vector<std::uint8_t> data = bytes.Get();
    return std::string(data.begin(), data.end());
}

// A dialog panel whose button ids name nothing: the tests answer from inside its loop.
std::vector<std::uint8_t> DialogRecord()
{
    std::vector<std::uint8_t> record = PanelRecord(1, {});
    zq::writers::BigEndianBytes fields;
    fields.Be16(7);
    for (int i = 0; i < 8; ++i)
        fields.Be16(-1);
    const std::vector<std::uint8_t> tail = fields.Get();
    record.insert(record.end(), tail.begin(), tail.end());
    return record;
}

class TourLists : public ObjectBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        m_Registrations.emplace();
        m_Folder.Write("field.dib", SolidBmp(160, 24, 43));
        m_Folder.Write("Tours/zq0.trs", TourFile("Glen walk"));
        m_Folder.Write("Tours/ZQ1.TRS", TourFile("Valley"));
        m_Folder.Write("Tours/zq3.trs", "");
        m_Folder.Write("Tours/zq4.trs", "x");
        m_Folder.Write("Tours/zq5.trs", std::string("\0\1\0", 3));
        m_Folder.Write("Tours/notes.txt", TourFile("not a tour"));

        zq::writers::TemplateLibrarySpec library;
        library.startPages = { Home };
        const int popup = zq::page::POPUP_PAGE.Get();
        library.templates = {
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = kListTemplate,
                .panels = { { .kind = zq::panel::Display.Get(), .id = 1, .width = 400, .height = 300 } } },
            { .pageKind = popup, .id = kDialogTemplate, .width = 100, .height = 60,
                .panels = { { .kind = zq::panel::DialogPanel.Get(), .id = 1, .width = 100, .height = 60 } } },
        };
        zq::writers::TemplateSpec tour { .pageKind = zq::page::HIDING_PAGE.Get(), .id = kTourTemplate, .width = 120, .height = 60,
            .panels = { { .kind = zq::panel::TourPanel.Get(), .id = 3, .width = 120, .height = 60 } } };
        tour.windowFlags[3] = true;
        library.templates.push_back(tour);

        zq::writers::BigEndianBytes tourPanel;
        tourPanel.Bytes(PanelRecord(3, {})).Be16(-1).Be16(-1);
        for (int i = 0; i < 8; ++i)
            tourPanel.Be16(-1);
        // No shown object and no condition object.
        tourPanel.Be16(-1).Be16(-1);
        const StoredPanel dialog { .kind = zq::panel::DialogPanel.Get(), .record = DialogRecord() };
        Records records { PageRecord(kListTemplate, { { .record = PanelOfObjects(1, Objects()) } }), PageRecord(kDialogTemplate, { dialog }),
            PageRecord(kDialogTemplate, { dialog }), PageRecord(kTourTemplate, { { .kind = zq::panel::TourPanel.Get(), .record = tourPanel.Get() } }) };
        records[TourPage]->at(1) = static_cast<std::uint8_t>(zq::page::HIDING_PAGE.Get());
        ASSERT_TRUE(Bring(library, records, "LogErrors=1\n", {}, { "page", "field" }, new StyledTitle)) << Log();
        OpenFirstPage();
        ASSERT_NE(List(kLoadList), nullptr) << Log();
        m_Driver.emplace();
    }
    void TearDown() override
    {
        m_Driver.reset();
        ObjectBench::TearDown();
        m_Registrations.reset();
    }

    // The page's objects: the "TourLoad" list (replay on page 3, confirm on page 1, no name
    // display), the "TourLst" list (name-taken page 2) and the name box, the lists in the title's
    // character style, and a "TourLst" list of a style the title lacks.
    static std::vector<std::pair<int, std::vector<std::uint8_t>>> Objects()
    {
        std::vector<std::pair<int, std::vector<std::uint8_t>>> objects;
        const auto list = [&](int id, const char* handler, const ZQCRect& rect, const std::vector<std::uint8_t>& head, int style = StyledTitle::kId) {
            zq::writers::BigEndianBytes record;
            AppendBaseRecord(record, { .id = id, .rect = rect });
            record.Bytes({ 0, 0, 128 }).Be32(0).Text(handler).Text("TourRegular").Bytes(head);
            record.Be16(style).Be32(NameTaken).Be16(kNameBox);
            objects.emplace_back(zq::obj::Collage.Get(), record.Get());
        };
        zq::writers::BigEndianBytes load;
        load.Be32(TourPage).Be32(Confirm).Be16(-1);
        list(kLoadList, "TourLoad", ZQCRect(20, 20, 180, 120), load.Get());
        list(kNameList, "TourLst", ZQCRect(200, 20, 380, 120), {});
        list(kUnstyledList, "TourLst", ZQCRect(200, 160, 380, 260), {}, 77);
        zq::writers::BigEndianBytes box;
        AppendBaseRecord(box, { .id = kNameBox, .rect = ZQCRect(20, 130, 180, 154) });
        box.Be16(2).Be16(2).Be16(2).Be16(StyledTitle::kId);
        objects.emplace_back(zq::obj::EditBox.Get(), box.Get());
        return objects;
    }

    ZQCCollage* List(int id)
    {
        ZQCPanel* panel = PanelOf(1);
        return panel != nullptr ? dynamic_cast<ZQCCollage*>(panel->FindObjectById(id)) : nullptr;
    }
    ZQCtourData* Data(int id)
    {
        ZQCCollage* list = List(id);
        return list != nullptr ? dynamic_cast<ZQCtourData*>(list->GetDataHandler()) : nullptr;
    }
    std::vector<std::string> Names(int id)
    {
        std::vector<std::string> names;
        const ZQCTourDataArray& tours = Data(id)->GetTours();
        for (std::int32_t i = 0; i < tours.GetCount(); ++i)
            names.push_back(tours.GetAt(i)->m_TourName.CStr());
        return names;
    }
    void TypeName(const std::string& name)
    {
        ZQCEditBox* box = dynamic_cast<ZQCEditBox*>(PanelOf(1)->FindObjectById(kNameBox));
        ASSERT_NE(box, nullptr);
        box->SetStringProperty(31, name.c_str());
    }

    // Clicks the list's item in the mode; a dialog the click runs is met by the step, which
    // answers it (or, answering nothing, lets it be closed) once its page is open.
    ZQCBool Activate(int list, std::int32_t item, std::int32_t mode, std::function<std::int32_t()> step = nullptr)
    {
        m_DialogsShown = 0;
        m_Driver->Post([this, step] {
            zq::PageWindowBase* dialog = m_Real->FindOpenPage(Confirm);
            if (dialog == nullptr)
                dialog = m_Real->FindOpenPage(NameTaken);
            if (dialog == nullptr)
                return false;
            ++m_DialogsShown;
            // The step may close pages: the dialog is found again by its id.
            const std::int32_t dialogId = dialog->GetPageId();
            const std::int32_t answer = step ? step() : ZQCDialogPanel::kClosed;
            zq::SetDialogResult(answer);
            if (zq::PageWindowBase* open = m_Real->FindOpenPage(dialogId)) {
                EXPECT_TRUE(m_Real->RemoveOpenPage(open));
            }
            return true;
        });
        ZQCCollage* collage = List(list);
        ZQCBool answer = false;
        {
            // A list's item is activated from a click or a key, inside a dispatch.
            zq::DispatchScope dispatch;
            answer = collage != nullptr && zq::ActivateCollageItem(*collage, item, mode);
        }
        m_Driver->Clear();
        return answer;
    }

    std::optional<zq::TourListHandlers> m_Registrations;
    std::optional<StepWindow> m_Driver;
    int m_DialogsShown { 0 };
};

TEST_F(TourLists, TheScanListsToursByTheirNamesAndDeletesFilesTooShortToBeTours)
{
    // Found in the folder's order: the suffix in capitals counts, the text file does not, and a
    // file whose name field is cut lists with an empty name.
    EXPECT_EQ(Names(kLoadList), (std::vector<std::string> { "Valley", "Glen walk", "" }));
    EXPECT_EQ(Names(kNameList), Names(kLoadList)) << "each list scans for itself";
    EXPECT_EQ(m_Folder.Read("Tours/zq3.trs"), "<missing>");
    EXPECT_EQ(m_Folder.Read("Tours/zq4.trs"), "<missing>");
    EXPECT_NE(m_Folder.Read("Tours/zq5.trs"), "<missing>");
    EXPECT_EQ(List(kLoadList)->GetCellCount(), 3);
    // Without its style a list says so and is built all the same, rows of a fallback height.
    EXPECT_EQ(Names(kUnstyledList), Names(kLoadList));
    EXPECT_NE(Log().find("ZQCtourData::Character style specified was not defined"), std::string::npos) << Log();
    EXPECT_EQ(List(kUnstyledList)->GetCellCount(), 3);
    EXPECT_GT(List(kUnstyledList)->GetStyleHandler()->GetCellSize(), 1);

    // No folder: an empty list, and preparing it succeeds.
    ZQCTourDataArray none;
    std::filesystem::remove_all(m_Folder.Host("Tours"));
    EXPECT_TRUE(none.Create());
    EXPECT_EQ(none.GetCount(), 0);
}

TEST_F(TourLists, AFolderNamedLikeATourIsNeitherListedNorRemoved)
{
    std::filesystem::create_directories(m_Folder.Host("Tours/album.trs"));
    ZQCTourDataArray tours;
    EXPECT_TRUE(tours.Create());
    ASSERT_EQ(tours.GetCount(), 3);
    for (std::int32_t i = 0; i < tours.GetCount(); ++i)
        EXPECT_EQ(std::string(tours.GetAt(i)->m_Path.CStr()).find("album"), std::string::npos) << tours.GetAt(i)->m_Path.CStr();
    EXPECT_TRUE(std::filesystem::is_directory(m_Folder.Host("Tours/album.trs")));
}

TEST_F(TourLists, TheNameCheckRefusesATakenNameInAnyCaseAndOtherwiseAsksThePageToSave)
{
    PanelEventListener saves(zq::evt::on_savetour, PanelOf(1));
    struct Case {
        const char* name;
        const char* typed;
        bool taken;
    };
    const Case cases[] = {
        { "a saved name in other letters", "GLEN WALK", true },
        { "the empty name of a damaged file", "", true },
        { "a new name", "Brook", false },
        { "a saved name with more letters", "Glen walks", false },
    };
    for (const Case& c : cases) {
        TypeName(c.typed);
        saves.m_Heard = 0;
        EXPECT_FALSE(Activate(kNameList, -1, 0)) << c.name;
        EXPECT_EQ(m_DialogsShown, c.taken ? 1 : 0) << c.name;
        EXPECT_EQ(saves.m_Heard, c.taken ? 0 : 1) << c.name;
    }
}

TEST_F(TourLists, TheLoadListReplaysTheChosenTourAndDeletesOnlyConfirmedOnes)
{
    EXPECT_FALSE(Activate(kLoadList, -1, 0)) << "no item";
    EXPECT_FALSE(Activate(kLoadList, 1, 2)) << "an unknown mode";

    EXPECT_TRUE(Activate(kLoadList, 1, 0));
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_USER, WM_USER + 1, PM_REMOVE))
        DispatchMessageA(&message);
    zq::PageWindowBase* tourPage = m_Real->FindOpenPage(TourPage);
    ASSERT_NE(tourPage, nullptr) << Log();
    auto* contents = dynamic_cast<ZQCPageContents*>(tourPage->GetPageContents());
    auto* panel = dynamic_cast<ZQCTourFilePanel*>(static_cast<ZQCObject*>(contents->GetPanels().First()));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(std::string(panel->m_TourName.CStr()), "Glen walk");

    EXPECT_FALSE(Activate(kLoadList, 0, 1, [] { return 1; })) << "the second button keeps the tour";
    EXPECT_NE(m_Folder.Read("Tours/ZQ1.TRS"), "<missing>");
    EXPECT_EQ(m_DialogsShown, 1);
    for (int left = 2; left >= 0; --left) {
        EXPECT_TRUE(Activate(kLoadList, 0, 1, [] { return 0; })) << left;
        EXPECT_EQ(Data(kLoadList)->GetCount(), left);
        EXPECT_EQ(List(kLoadList)->GetCellCount(), left);
    }
    EXPECT_EQ(m_Folder.Read("Tours/ZQ1.TRS"), "<missing>");
    EXPECT_EQ(m_Folder.Read("Tours/zq0.trs"), "<missing>");
    EXPECT_FALSE(Activate(kLoadList, 0, 1, [] { return 0; })) << "an empty list";
    EXPECT_FALSE(Activate(kLoadList, 0, 0));
}

TEST_F(TourLists, AConfirmedTourWhoseFileCannotBeDeletedKeepsItsRow)
{
    // While the dialog runs the first tour's file turns into a folder with something in it, which
    // the delete cannot remove.
    const std::vector<std::string> before = Names(kLoadList);
    EXPECT_FALSE(Activate(kLoadList, 0, 1, [&] {
        const std::filesystem::path file = m_Folder.Host("Tours/ZQ1.TRS");
        std::filesystem::remove(file);
        std::filesystem::create_directories(file / "inside");
        return 0;
    }));
    EXPECT_EQ(Names(kLoadList), before);
    EXPECT_EQ(List(kLoadList)->GetCellCount(), 3);
}

TEST_F(TourLists, HandlersRunDuringTheConfirmDialogNeitherDeleteTwiceNorReachAGoneList)
{
    // A second delete-click while the dialog runs is ignored: one tour goes.
    ZQCBool nested = true;
    EXPECT_TRUE(Activate(kLoadList, 0, 1, [&] {
        nested = zq::ActivateCollageItem(*List(kLoadList), 1, 1);
        return 0;
    }));
    EXPECT_FALSE(nested);
    EXPECT_EQ(Names(kLoadList), (std::vector<std::string> { "Glen walk", "" }));

    // The list's page closing during the dialog: nothing more is done, nothing is deleted.
    EXPECT_FALSE(Activate(kLoadList, 0, 1, [&] {
        EXPECT_TRUE(m_Real->RemoveOpenPage(m_Real->FindOpenPage(Home)));
        return 0;
    }));
    EXPECT_NE(m_Folder.Read("Tours/zq0.trs"), "<missing>");
}

TEST_F(TourLists, TheNameTakenDialogClosingTheListsPageEndsTheCheck)
{
    TypeName("glen WALK");
    PanelEventListener saves(zq::evt::on_savetour, PanelOf(1));
    EXPECT_FALSE(Activate(kNameList, -1, 0, [&] {
        EXPECT_TRUE(m_Real->RemoveOpenPage(m_Real->FindOpenPage(Home)));
        return 0;
    }));
    EXPECT_EQ(m_DialogsShown, 1);
    EXPECT_EQ(saves.m_Heard, 0) << "a taken name asks no page to save";
    EXPECT_EQ(m_Real->FindOpenPage(Home), nullptr);
}

}
}
