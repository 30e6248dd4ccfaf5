// The file hotspots: their stored texts and script properties, the Open dialog's choice kept,
// and the save-as hotspot's copy of a page's data file through the scripted Save As dialog,
// with read and write failures, the source chosen as its own copy and a hotspot destroyed while
// its dialog runs.
#include "engine/DeferredFrees.h"
#include "objects/ZQCFileHotspots.h"
#include "platform/core/kernel/HostFile.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/testing/FileFaults.h"
#include "platform/testing/LayerHooks.h"
#include "platform/win32/CommonDialogs.h"
#include "platform/win32/Files.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/ObjectRecords.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

namespace zqtest {
namespace {

// The six stored texts in their order.
struct FileTexts {
    // The tests fill this by position, so the member order must stay the order in which the record
    // stores the texts.
    std::string source, title, chosen, extension, folder, filter;
};

// Builds the bytes that ReadFromStore expects: the base record, two 16-bit zeros, then the six
// texts. Each text takes two bytes more than its characters, which the cut-record test counts on
// when it works out where the texts begin.
std::vector<std::uint8_t> FileHotspotRecord(const FileTexts& texts)
{
    zq::writers::BigEndianBytes record;
    AppendBaseRecord(record, { .id = 9, .rect = ZQCRect(20, 20, 40, 30) });
    record.Be16(0).Be16(0);
    for (const std::string* text : { &texts.source, &texts.title, &texts.chosen, &texts.extension, &texts.folder, &texts.filter })
        record.Text(*text);
    return record.Get();
}

// The pattern repeats every ten bytes, which does not divide the 512-byte copy block. The second
// block therefore starts with '2', not '0', and a block written twice or read from the wrong
// offset shows up in the comparison.
std::string Digits(std::size_t size)
{
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('0' + i % 10);
    return text;
}

class FileHotspots : public ObjectBench {
protected:
    // The hook and the two injected faults live outside the fixture, so they would reach into the
    // next test if left set. Clearing them here also covers a test that stopped early at a failed
    // ASSERT.
    void TearDown() override
    {
        plat::SetDialogShownHook(nullptr);
        plat::InjectHostFileFault(plat::HostFileFault::Read, 0);
        plat::InjectHostFileFault(plat::HostFileFault::Write, 0);
        ObjectBench::TearDown();
    }

    // Reads a hotspot from a freshly built record and hands it to the panel's object list, which
    // owns it from then on. The returned pointer is a plain reference, good until the hotspot is
    // removed; null means that the reading or the insertion failed.
    template <class Kind>
    Kind* PlaceFileHotspot(const FileTexts& texts, ZQCTypeId kind)
    {
        const std::vector<std::uint8_t> bytes = FileHotspotRecord(texts);
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        auto made = std::make_unique<Kind>();
        // Taken before the move below, which leaves the unique_ptr empty.
        Kind* hotspot = made.get();
        if (!hotspot->ReadFromStore(reader, PanelOf(1), kind) || !PanelOf(1)->GetObjects().InsertByLayer(std::move(made)))
            return nullptr;
        return hotspot;
    }
    ZQCSaveAsHotspot* PlaceSaveAs(const FileTexts& texts) { return PlaceFileHotspot<ZQCSaveAsHotspot>(texts, zq::obj::SaveAsHotspot); }

    // The page's data file, as the program names it and under the program folder: the data
    // directory is the program's drive, and the page's name names its folder.
    std::string PageName()
    {
        // The local keeps the name alive until its characters have been copied into the returned
        // string.
        const ZQCString name = Page(0)->GetPageName();
        return name.GetLength() > 0 ? name.CStr() : "";
    }
    // With a page named "Park" this gives C:\Park\notes.txt, and with an unnamed page
    // C:\notes.txt. SourceHostPath gives the same place relative to the test folder, with forward
    // slashes, and must be kept in step with it.
    std::string SourcePath(const char* file = "notes.txt") { return "C:\\" + (PageName().empty() ? "" : PageName() + "\\") + file; }
    std::string SourceHostPath() { return (PageName().empty() ? "" : PageName() + "/") + "notes.txt"; }
};

TEST_F(FileHotspots, TheSixTextsReadInTheirStoredOrderAndTwoAreScriptProperties)
{
    const FileTexts texts { "notes.txt", "Keep a copy", "chosen.txt", "txt", "C:\\Saved", "Notes^*.txt^" };
    ZQCSaveAsHotspot* hotspot = PlaceSaveAs(texts);
    ASSERT_NE(hotspot, nullptr);
    // All six texts differ, so two members read in the wrong order cannot pass unnoticed.
    EXPECT_STREQ(hotspot->m_SourceFile.CStr(), "notes.txt");
    EXPECT_STREQ(hotspot->m_DialogTitle.CStr(), "Keep a copy");
    EXPECT_STREQ(hotspot->m_ChosenFile.CStr(), "chosen.txt");
    EXPECT_STREQ(hotspot->m_DefaultExtension.CStr(), "txt");
    EXPECT_STREQ(hotspot->m_InitialDirectory.CStr(), "C:\\Saved");
    EXPECT_STREQ(hotspot->m_Filter.CStr(), "Notes^*.txt^");

    std::int32_t label = 0;
    EXPECT_EQ(hotspot->GetPropertyType(ZQCFileOpenHotspot::kSourceFileProperty, label), PropertyType::String);
    EXPECT_EQ(label, 1330);
    EXPECT_EQ(hotspot->GetPropertyType(ZQCFileOpenHotspot::kDialogTitleProperty, label), PropertyType::String);
    EXPECT_EQ(label, 1331);
    EXPECT_EQ(hotspot->SetStringProperty(ZQCFileOpenHotspot::kSourceFileProperty, "other.txt"), PropertyResult::Done);
    ZQCString value;
    EXPECT_EQ(hotspot->GetStringProperty(ZQCFileOpenHotspot::kSourceFileProperty, value), PropertyResult::Done);
    EXPECT_STREQ(value.CStr(), "other.txt");
    // The variable is reused for the value here. It still holds 1331 from the label check, so
    // reading 20 proves that the call wrote it.
    EXPECT_EQ(hotspot->GetIntProperty(1, label), PropertyResult::Done) << "other ids are the hotspot's";
    EXPECT_EQ(label, 20);

    // A record cut anywhere in its texts is refused.
    const std::vector<std::uint8_t> whole = FileHotspotRecord(texts);
    // The sum is 12 bytes for the six texts' extra two each plus 53 characters, 65 in all. The
    // lengths are written out by hand, so changing a text above means changing its number here.
    const std::size_t textsStart = whole.size() - (6 * 2 + 9 + 11 + 10 + 3 + 8 + 12);
    // Starts with no text bytes at all and ends one byte short of the whole record. The buffer
    // stays complete; just the length given to the reader shrinks.
    for (std::size_t length = textsStart; length < whole.size(); ++length) {
        ZQCBinaryReader reader(whole.data(), static_cast<std::int32_t>(length));
        ZQCSaveAsHotspot cut;
        EXPECT_FALSE(cut.ReadFromStore(reader, PanelOf(1), zq::obj::SaveAsHotspot)) << "cut at " << length;
    }
}

TEST_F(FileHotspots, TheOpenDialogKeepsAConfirmedChoiceAndAnswersTrueEitherWay)
{
    m_Folder.Write("Tours/first.trs", "x");
    // The chosen name is stored empty, so the "first.trs" seen after the cancel can come just from
    // the source text, which the command proposes to the dialog.
    auto* hotspot = PlaceFileHotspot<ZQCFileOpenHotspot>({ "first.trs", "Pick a tour", "", "", "C:\\Tours", "Tours|*.trs|" },
        zq::obj::OpenTourHotspot);
    ASSERT_NE(hotspot, nullptr);
    plat::ScriptFileDialogCancel();
    EXPECT_TRUE(hotspot->Create());
    EXPECT_STREQ(hotspot->GetChosenFile().CStr(), "first.trs") << "a cancel leaves the proposed name";
    plat::ScriptFileDialogChoice("C:\\Tours\\first.trs");
    EXPECT_TRUE(hotspot->Create());
    EXPECT_STREQ(hotspot->GetChosenFile().CStr(), "C:\\Tours\\first.trs");

    // Both runs are counted, the cancelled one too; the details are checked on the first, which
    // was shown before any choice had replaced the proposed name.
    const std::vector<plat::ShownFileDialog> shown = plat::TakeShownFileDialogs();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FALSE(shown[0].save);
    EXPECT_EQ(shown[0].title, "Pick a tour");
    EXPECT_EQ(shown[0].filter, std::vector<std::string>({ "Tours", "*.trs" })) << "split at the filter's last character";
    EXPECT_EQ(shown[0].initialFile, "first.trs");
    EXPECT_EQ(shown[0].flags, OFN_HIDEREADONLY);
}

TEST_F(FileHotspots, TheSaveAsHotspotCopiesThePagesDataFile)
{
    struct Case {
        const char* name;
        std::size_t sourceSize;
        // Host reads or writes that go through before an injected failure; -1 for none.
        int readsBeforeFailure, writesBeforeFailure;
        bool cancel;
        bool result;
        // The bytes of the source that reach the destination; npos for no destination.
        std::size_t copied;
        bool reportsSavingError;
    };
    // Kept apart from 0, because an empty source must still produce an empty destination file.
    constexpr std::size_t none = std::string::npos;
    const Case cases[] = {
        { "a whole block and a part", 1000, -1, -1, false, true, 1000, false },
        { "an empty source", 0, -1, -1, false, true, 0, false },
        { "a read that fails after the first block", 1000, 1, -1, false, false, 512, true },
        { "a write that fails after the first block", 1000, -1, 1, false, false, 512, true },
        { "a cancel", 1000, -1, -1, true, false, none, false },
    };
    for (const Case& c : cases) {
        const std::string source = Digits(c.sourceSize);
        m_Folder.WriteOnDriveC(SourcePath(), source);
        ZQCSaveAsHotspot* hotspot = PlaceSaveAs({ "notes.txt", "", "", "txt", "", "Notes^*.txt^" });
        ASSERT_NE(hotspot, nullptr) << c.name;
        if (c.cancel)
            plat::ScriptFileDialogCancel();
        else
            plat::ScriptFileDialogChoice("C:\\copy");
        // Armed after the source is written and the hotspot placed, right before Create, so that
        // the count starts with the command's own file calls.
        if (c.readsBeforeFailure >= 0)
            plat::InjectHostFileFault(plat::HostFileFault::Read, EIO, c.readsBeforeFailure);
        if (c.writesBeforeFailure >= 0)
            plat::InjectHostFileFault(plat::HostFileFault::Write, ENOSPC, c.writesBeforeFailure);
        EXPECT_EQ(hotspot->Create(), c.result) << c.name;

        // A failed copy is not removed: the first block stays in the destination, and the user is
        // told through the message box.
        const std::string copy = m_Folder.Read("copy.txt");
        if (c.copied == none)
            EXPECT_EQ(copy, "<missing>") << c.name;
        else
            EXPECT_EQ(copy, source.substr(0, c.copied)) << c.name << ": the default extension is added";
        EXPECT_EQ(m_Folder.Read(SourceHostPath()), source) << c.name;
        const std::vector<plat::ShownMessageBox> boxes = plat::TakeShownMessageBoxes();
        // A cancel also answers false but shows no box, so the result alone does not tell a
        // failure from a cancel.
        EXPECT_EQ(boxes.size(), c.reportsSavingError ? 1u : 0u) << c.name;
        if (c.reportsSavingError && !boxes.empty()) {
            EXPECT_NE(boxes[0].text.find("An error has occurred saving file C:\\copy.txt."), std::string::npos) << c.name << ": " << boxes[0].text;
        }

        const std::vector<plat::ShownFileDialog> shown = plat::TakeShownFileDialogs();
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_TRUE(shown[0].save);
        EXPECT_EQ(shown[0].title, "Save As") << c.name << ": an empty caption is the dialog's own";
        EXPECT_EQ(shown[0].initialFile, "notes.txt");
        EXPECT_EQ(shown[0].defaultExtension, "txt");
        EXPECT_EQ(shown[0].filter, std::vector<std::string>({ "Notes", "*.txt" }));
        // OFN_NOCHANGEDIR keeps the dialog from changing the process's current directory, and
        // OFN_OVERWRITEPROMPT leaves the question about an existing file to the dialog.
        EXPECT_EQ(shown[0].flags, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN);
        // Each case must start clean: a copy.txt left by the failed write would break the cancel
        // case's check for a missing file, and a second hotspot with the same id would stay on the
        // panel.
        EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(hotspot));
        (void)DeleteFileA("C:\\copy.txt");
        plat::ResetDialogScript();
    }
}

TEST_F(FileHotspots, TheSaveAsHotspotRefusesWhatItCannotCopy)
{
    const std::string source = Digits(700);
    m_Folder.WriteOnDriveC(SourcePath(), source);

    // No default extension: message 1068 and no dialog.
    ZQCSaveAsHotspot* hotspot = PlaceSaveAs({ "notes.txt", "", "", "", "", "" });
    ASSERT_NE(hotspot, nullptr);
    EXPECT_FALSE(hotspot->Create());
    EXPECT_NE(Log().find("Temporary Error Invalid Action parameters in ZQCFileSaveAsAction::Create"), std::string::npos) << Log();
    // A missing source: no dialog either.
    hotspot->m_DefaultExtension = "txt";
    // The extension is filled in by now, so the missing source is the one reason left for the
    // refusal.
    hotspot->m_SourceFile = "gone.txt";
    EXPECT_FALSE(hotspot->Create());
    // Covers both refusals above, since the shown dialogs were not taken in between.
    EXPECT_TRUE(plat::TakeShownFileDialogs().empty());

    // The source itself chosen: nothing is copied and the source keeps its bytes.
    hotspot->m_SourceFile = "notes.txt";
    // The name differs from the source's in case alone, and Windows file names ignore case, so the
    // two must be recognised as one file. Opening it as a destination would empty it before it was
    // read. The command still answers true.
    plat::ScriptFileDialogChoice(SourcePath("NOTES.TXT"));
    plat::ScriptMessageBoxAnswers({ IDYES });
    EXPECT_TRUE(hotspot->Create());
    EXPECT_EQ(m_Folder.Read(SourceHostPath()), source);

    // A destination that does not open (its box answered Ignore) brings the dialog back for
    // another place.
    (void)plat::TakeShownMessageBoxes();
    // Two choices are queued below: the first meets the failing open, the second answers the
    // dialog when it comes back. The true result belongs to the second, and so does the chosen
    // file kept at the end.
    plat::InjectWriteOpenError(5);
    plat::ScriptMessageBoxAnswers({ IDIGNORE });
    plat::ScriptFileDialogChoice("C:\\locked.txt");
    plat::ScriptFileDialogChoice("C:\\free.txt");
    EXPECT_TRUE(hotspot->Create());
    EXPECT_EQ(m_Folder.Read("free.txt"), source);
    EXPECT_EQ(m_Folder.Read("locked.txt"), "<missing>");
    EXPECT_STREQ(hotspot->GetChosenFile().CStr(), "C:\\free.txt");
    (void)plat::TakeShownFileDialogs();
}

TEST_F(FileHotspots, AHotspotDestroyedWhileItsDialogRunsIsNotTouchedAgain)
{
    m_Folder.WriteOnDriveC(SourcePath(), Digits(600));
    for (const bool save : { false, true }) {
        // The save-as kind converts to the Open kind's pointer, so one variable serves both
        // rounds. It alone gets an extension, because without one it would refuse before showing
        // the dialog the hook waits for.
        ZQCFileOpenHotspot* hotspot = save ? PlaceSaveAs({ "notes.txt", "", "", "txt", "", "" })
                                           : PlaceFileHotspot<ZQCFileOpenHotspot>({ "notes.txt", "", "", "", "", "" }, zq::obj::OpenTourHotspot);
        ASSERT_NE(hotspot, nullptr);
        // Removes the hotspot from its panel while Create is still running on it. The Contains
        // check makes a repeated call of the hook harmless, as it looks for the pointer in the
        // list before removing it.
        plat::SetDialogShownHook([this, hotspot](HWND) {
            if (PanelOf(1)->GetObjects().Contains(hotspot)) {
                EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(hotspot));
            }
        });
        plat::ScriptFileDialogChoice("C:\\copy.txt");
        {
            // The command runs inside a dispatch, as a click's does.
            zq::DispatchScope dispatch;
            // Create has to notice after the dialog returns that its hotspot is gone, although the
            // choice was confirmed. The pointer must not be used after this scope, since the panel
            // no longer holds the object.
            EXPECT_EQ(hotspot->Create(), !save) << (save ? "nothing is copied for a hotspot that is gone" : "the Open command answers true");
        }
        EXPECT_EQ(m_Folder.Read("copy.txt"), "<missing>");
        // The hook captured this round's hotspot pointer, so it is taken off before the next round
        // places another one.
        plat::SetDialogShownHook(nullptr);
        plat::ResetDialogScript();
    }
}

}
}
